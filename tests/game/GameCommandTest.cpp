// What the game's command line asks for: its options, the screen the game starts on, and the data
// folder the installed game starts in.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ExpectThrows.h"
#include "FakeEngine.h"
#include "game/CGame.h"
#include "game/DataFolder.h"
#include "game/GameOptions.h"

namespace game {
namespace {

struct SAccepted {
    std::vector<std::string> arguments;
    bool fullscreen;
    int width;
    int height;
    int frames;
    bool help;
    bool version;
};

TEST(GameOptions, AcceptsWhatTheUsageOffers) {
    const SAccepted cases[] = {
        {{}, false, 1280, 720, 0, false, false},
        {{"--window", "640", "360"}, false, 640, 360, 0, false, false},
        {{"--window", "1", "16384", "--frames", "3"}, false, 1, 16384, 3, false, false},
        {{"--fullscreen"}, true, 1280, 720, 0, false, false},
        {{"--frames", "5", "--fullscreen"}, true, 1280, 720, 5, false, false},
        {{"--help"}, false, 1280, 720, 0, true, false},
        {{"-h", "--version"}, false, 1280, 720, 0, true, true},
        {{"--version"}, false, 1280, 720, 0, false, true},
    };
    for (const SAccepted& accepted : cases) {
        std::string error;
        const auto options = ParseGameOptions(accepted.arguments, error);
        ASSERT_TRUE(options.has_value()) << error;
        EXPECT_EQ(options->screen.fullscreen, accepted.fullscreen);
        EXPECT_EQ(options->screen.width, accepted.width);
        EXPECT_EQ(options->screen.height, accepted.height);
        EXPECT_EQ(options->frames, accepted.frames);
        EXPECT_EQ(options->help, accepted.help);
        EXPECT_EQ(options->version, accepted.version);
        EXPECT_TRUE(error.empty());
    }
}

TEST(GameOptions, RefusesWhatItCannotDoAndSaysWhy) {
    const std::string windowSize = "--window takes a width and a height, whole numbers from 1 to 16384";
    const std::string frameCount = "--frames takes a whole number above 0";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--fast"}, "unknown option --fast"},
        {{"-f"}, "unknown option -f"},
        {{"island.x"}, "unexpected argument 'island.x'"},
        {{"--window"}, windowSize},
        {{"--window", "640"}, windowSize},
        {{"--window", "640", "0"}, windowSize},
        {{"--window", "-640", "360"}, windowSize},
        {{"--window", "640x", "360"}, windowSize},
        {{"--window", "16385", "360"}, windowSize},
        {{"--window", "99999999999", "360"}, windowSize},
        {{"--frames"}, frameCount},
        {{"--frames", "0"}, frameCount},
        {{"--frames", "two"}, frameCount},
        {{"--fullscreen", "--window", "640", "360"}, "--fullscreen and --window exclude each other"},
        {{"--window", "640", "360", "--fullscreen"}, "--fullscreen and --window exclude each other"},
    };
    for (const auto& [arguments, message] : cases) {
        std::string error;
        EXPECT_FALSE(ParseGameOptions(arguments, error).has_value()) << arguments.front();
        EXPECT_EQ(error, message);
    }
}

TEST(GameScreen, StartsTheEngineAsAsked) {
    const std::pair<SGameScreen, std::string> cases[] = {
        {SGameScreen{}, "StartWindowed 1280 720"},
        {SGameScreen{false, 640, 360}, "StartWindowed 640 360"},
        {SGameScreen{true, 1920, 1080}, "StartFullscreen 1920 1080"},
    };
    for (const auto& [screen, start] : cases) {
        fake::CFakeEngine engine;
        engine.OfferFullScreen(true);
        CGame game(&engine, 7u);
        game.Setup(screen);
        ASSERT_GE(engine.Log().size(), 2u);
        EXPECT_EQ(engine.Log()[0], start);
        EXPECT_EQ(engine.Log()[1], "AddMediaFolder ./media");
        EXPECT_EQ(engine.GetWidth(), screen.width);
    }
}

TEST(GameScreen, AFullScreenTheDisplayCannotGiveIsAnError) {
    fake::CFakeEngine engine;
    CGame game(&engine, 7u);
    EXPECT_MORA(game.Setup(SGameScreen{true, 1920, 1080}),
                "The display offers no full-screen mode of 32 bits per pixel: start the game in a window");
    EXPECT_EQ(engine.Log(), fake::CallLog{"StartFullscreen 1920 1080"});
}

// bin/ and share/sphere-arcade/ side by side, as the build installs them.
TEST(DataFolder, IsFoundBesideTheInstalledCommandWhenItHoldsTheMedia) {
    namespace fs = std::filesystem;
    const fs::path prefix = fs::temp_directory_path() / ("data-folder-test-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "share" / "sphere-arcade");
    const fs::path command = prefix / "bin" / "sphere-arcade";
    EXPECT_FALSE(InstalledDataFolder(command).has_value()) << "no media yet";
    fs::create_directories(prefix / "share" / "sphere-arcade" / "media");
    EXPECT_EQ(InstalledDataFolder(command), prefix / "share" / "sphere-arcade");
    // The run folder's program has no such folder beside it: it keeps its working directory.
    fs::create_directories(prefix / "build" / "run" / "media");
    EXPECT_FALSE(InstalledDataFolder(prefix / "build" / "run" / "game").has_value());
    fs::remove_all(prefix);
}

}  // namespace
}  // namespace game
