#pragma once
// A started Irrlicht front end for the tests of this folder, with the message boxes it shows.

#include <IVideoDriver.h>
#include <IrrlichtDevice.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "3DEngine/IrrlichtEngine.h"
#include "LoadedLibraries.h"
#include "Mora-Engine/Mora-Engine.h"
#include "Platform/Win32/Testing.h"

namespace irrlicht_testing {

inline const std::string kMediaFolder = std::string(MORA_TEST_DATA_DIR) + "/irrlicht";
constexpr int kWidth = 320;
constexpr int kHeight = 240;

class IrrlichtTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = mora::New3DEngine(mora::kIrrlicht);
        ASSERT_NE(engine, nullptr);
        engine->StartWindowed(kWidth, kHeight);
        KeepLoadedLibrariesLoaded();  // the GL driver among them
        engine->AddMediaFolder(kMediaFolder);
    }

    void TearDown() override {
        if (engine != nullptr) engine->Delete();
    }

    irr::IrrlichtDevice* Device() const { return static_cast<mora::CIrrlichtEngine*>(engine)->GetDevice(); }

    // The messages of the boxes shown since the last call, without the file and call stack.
    std::vector<std::string> TakeWarnings() {
        std::vector<std::string> messages;
        for (const auto& box : boxes.Boxes()) {
            EXPECT_EQ(box.caption, "Mora-Engine Error");
            messages.push_back(box.text.substr(0, box.text.find('\n')));
        }
        boxes.Clear();
        return messages;
    }

    win32_testing::MessageBoxCapture boxes;
    mora::I3DEngine* engine = nullptr;
};

}  // namespace irrlicht_testing
