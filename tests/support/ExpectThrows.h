#pragma once
// Checks for the engine's exception types, which do not derive from std::exception.

#include <gtest/gtest.h>

#include <string>

#include "Mora-Engine/CMoraException.h"
#include "Vekt-Common/Interface/Exceptions.h"

namespace testing_support {

// Runs body, which must throw a CFatalException; returns it for further checks.
template <class Body>
vekt::CFatalException CatchFatal(Body&& body) {
    try {
        body();
    } catch (const vekt::CFatalException& fatal) {
        return fatal;
    }
    ADD_FAILURE() << "expected a vekt::CFatalException";
    return vekt::CFatalException("no exception", "", -1);
}

template <class Body>
mora::CMoraException CatchMora(Body&& body) {
    try {
        body();
    } catch (const mora::CMoraException& failure) {
        return failure;
    }
    ADD_FAILURE() << "expected a mora::CMoraException";
    return mora::CMoraException("no exception", "", -1);
}

}  // namespace testing_support

// EXPECT_FATAL(statement, "Invalid parameter"): the statement throws a CFatalException with that message.
#define EXPECT_FATAL(statement, message) \
    EXPECT_EQ(::testing_support::CatchFatal([&] { statement; }).Message(), std::string(message))

// EXPECT_MORA(statement, "Mesh not found"): the statement throws a CMoraException with that message.
#define EXPECT_MORA(statement, message) \
    EXPECT_EQ(::testing_support::CatchMora([&] { statement; }).GetMessage(), std::string(message))
