// Sets reach the device's storage (the store's file itself, not only its write-ahead log) when the store
// is synced: on demand, when it closes, and when the app goes to the background or quits.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/App.h"
#include "prefs/TempFolder.h"

using engine::PrefsStore;
using testing_support::CopyFileAlone;
using testing_support::TempFolder;

namespace {

// The value of "Level" in what the file itself holds, or -1 when it holds none.
int LevelInFileAlone(const TempFolder& folder, const std::filesystem::path& file) {
    const std::filesystem::path copy = folder / "copy.db";
    std::filesystem::remove(copy);
    CopyFileAlone(file, copy);
    return PrefsStore(copy).GetInt("Level", -1);
}

TEST(PrefsSync, SetsReachTheFileItselfWhenSyncedOrClosed) {
    TempFolder folder;
    const std::filesystem::path file = folder / "prefs.db";
    engine::LogCapture log;
    {
        PrefsStore store(file);
        store.SetInt("Level", 3);
        EXPECT_EQ(LevelInFileAlone(folder, file), -1) << "a set alone waited for the file";
        store.Sync();
        EXPECT_EQ(LevelInFileAlone(folder, file), 3);
        store.Sync();  // nothing new to sync
        store.SetInt("Level", 4);
        EXPECT_EQ(store.GetInt("Level"), 4);
        EXPECT_EQ(LevelInFileAlone(folder, file), 3);
    }
    EXPECT_EQ(LevelInFileAlone(folder, file), 4);
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
}

TEST(PrefsSync, TheAppSyncsWhenItGoesToTheBackgroundAndWhenItQuits) {
    struct Case {
        const char* name;
        std::function<void(engine::App&)> trigger;
    };
    const std::vector<Case> cases = {
        {"background", [](engine::App& app) { app.EnterBackground(); }},
        {"quit", [](engine::App& app) { app.Shutdown(); }},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const std::filesystem::path file = folder / "prefs.db";
        engine::Prefs::Open(file);
        auto app = std::make_unique<engine::App>();
        engine::Prefs::SetInt("Level", 7);
        EXPECT_EQ(LevelInFileAlone(folder, file), -1) << c.name;
        c.trigger(*app);
        EXPECT_EQ(LevelInFileAlone(folder, file), 7) << c.name;
        app.reset();
        engine::Prefs::Close();
    }
    engine::Prefs::Sync();  // with no store open, nothing is opened
    engine::LogCapture log;
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
}

} // namespace
