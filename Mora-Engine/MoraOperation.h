#pragma once
// The frame every engine operation of the front end runs in. A CMoraException leaving the body
// gains the entry "<class>::<operation><-" and is thrown on; anything else (a core exception, a
// failed allocation) becomes a new CMoraException "Unknown exception" with the engine module's
// file, line -1 and the same entry. So a failure raised inside an operation's own body carries
// that operation's entry first.

#include <string>
#include <utility>

#include "Mora-Engine/CMoraException.h"

namespace mora {

inline std::string CallStackEntry(const char* className, const char* operation) {
    return std::string(className) + "::" + operation;
}

template <class Body>
decltype(auto) RunOperation(const char* className, const char* operation, const char* file, Body&& body) {
    try {
        return std::forward<Body>(body)();
    } catch (CMoraException& failure) {
        failure.AddToCallStack(CallStackEntry(className, operation));
        throw;
    } catch (...) {
        CMoraException unknown("Unknown exception", file, -1);
        unknown.AddToCallStack(CallStackEntry(className, operation));
        throw unknown;
    }
}

}  // namespace mora

// MORA_OPERATION("CVektEngine", "LoadMesh", [&] { ... }) — the body of an engine operation,
// recording this source file for failures of other types.
#define MORA_OPERATION(className, operation, ...) ::mora::RunOperation(className, operation, __FILE__, __VA_ARGS__)
