/*
 * Runs an SDKManager against a temporary folder, an event bus and an app without a display.
 * Creating the manager starts both services; calling Initialize on it then hooks it to the bus,
 * after which level events become lines in the analytics store and messages in the log. The social
 * service finishes starting only when a frame runs, so those tests step the frames themselves. The
 * preferences and the analytics folder are global state, which the fixture redirects before each
 * test and releases afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/scene/Json.h"
#include "prefs/TempFolder.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"
#include "quorvel/services/analytics/SDKManager.h"
#include "quorvel/services/analytics/SocialSdk.h"

namespace {

using engine::Prefs;
using engine::SceneObject;
using Quorvel::Managers::SDKManager;
using Quorvel::Sdk::AnalyticsSdk;
using Quorvel::Sdk::SocialSdk;
using namespace Quorvel::Managers::Events;
using testing::ElementsAre;
using testing::IsEmpty;

class SdkTest : public testing::Test {
protected:
    SdkTest() {
        Prefs::UseFolder(folder.Path());
        AnalyticsSdk::UseFolder(folder.Path());
        bus.Initialize();
    }
    // The destructor body runs before the members are destroyed, so both stores let go of the
    // folder before the TempFolder goes away.
    ~SdkTest() override {
        AnalyticsSdk::UseFolder({});
        Prefs::Close();
    }

    SDKManager& MakeManager() { return *SceneObject::Create("SDK")->AddComponent<SDKManager>(); }

    // The store's records as "<status> <progression>", checking that each line is whole JSON with a time.
    std::vector<std::string> Stored() const {
        // Reads the file afresh on each call. A line that is not whole JSON makes parse throw, and
        // a missing status or progression makes at throw, so a half-written record fails the test.
        std::vector<std::string> records;
        std::ifstream in(folder / "analytics.jsonl");
        for (std::string line; std::getline(in, line);) {
            const engine::Json record = engine::Json::parse(line);
            EXPECT_TRUE(record.contains("time")) << line;
            records.push_back(record.at("status").get<std::string>() + " " + record.at("progression").get<std::string>());
        }
        return records;
    }

    void RaiseStart() {
        // The level is read at the moment of the raise, so a start after a success carries the
        // advanced number. An unset level counts as 0.
        IntArgs level(Prefs::GetInt("Level", 0));
        bus.InvokeEvent(EventTypes::LevelStart, &level);
    }

    // Declared first and so destroyed last, it captures the log through the setup and teardown of
    // the other members. The order also matters for the backend, which needs a built app.
    engine::LogCapture quiet;
    testing_support::TempFolder folder;
    engine::App app;
    engine::HeadlessBackend headless{app};
    EventManager bus;
};

TEST_F(SdkTest, TheStoreHoldsEachProgressionEventWithTheLevelBeingPlayed) {
    SDKManager& sdk = MakeManager();
    sdk.Initialize(bus);
    // The level flow registers after the services, so its advance comes after the report.
    bus.Register(EventTypes::LevelSuccess,
                 EventHandler::Static("LevelSuccess", [](EventArgs*) { Prefs::SetInt("Level", Prefs::GetInt("Level") + 1); }),
                 false);
    // Opened after Initialize so that messages from starting up do not appear in the exact list
    // below.
    engine::LogCapture log;

    RaiseStart();
    bus.InvokeEvent(EventTypes::LevelSuccess);
    RaiseStart();
    bus.InvokeEvent(EventTypes::LevelFail);
    // Raised without an argument, this start is still recorded with level 1.
    bus.InvokeEvent(EventTypes::LevelStart);

    // The success is stored as 0 although the same raise moves the level to 1. If the level were
    // advanced before the report, it would read Complete 1.
    EXPECT_THAT(Stored(), ElementsAre("Start 0", "Complete 0", "Start 1", "Fail 1", "Start 1"));
    EXPECT_THAT(log.Texts(engine::LogLevel::Info),
                ElementsAre("Analytics progression Start: 0", "Analytics progression Complete: 0",
                            "Analytics progression Start: 1", "Analytics progression Fail: 1",
                            "Analytics progression Start: 1"));
    EXPECT_EQ(Prefs::GetInt("Level"), 1);
}

TEST_F(SdkTest, ASecondInitializeRegistersNothing) {
    SDKManager& sdk = MakeManager();
    sdk.Initialize(bus);
    EXPECT_TRUE(sdk.isInitialized);
    EventManager second;
    second.Initialize();
    // Tries another bus first and then the original one. Had either call registered handlers
    // again, the two raises below would store more than one record.
    sdk.Initialize(second);
    sdk.Initialize(bus);
    second.InvokeEvent(EventTypes::LevelFail);
    bus.InvokeEvent(EventTypes::LevelFail);
    EXPECT_THAT(Stored(), ElementsAre("Fail 0"));
}

TEST_F(SdkTest, AStoreThatCannotBeWrittenCostsTheRecordOnly) {
    // A plain file stands where a folder is needed, so the folder below it cannot be created and
    // the write fails on any system.
    testing_support::WriteFile(folder / "blocker", "a file where the folder should be");
    AnalyticsSdk::UseFolder(folder / "blocker" / "analytics");
    MakeManager().Initialize(bus);
    bool later = false;
    // Registered after the manager, this handler runs only if the failed write does not break off
    // the raise. It refers to a local variable, so the bus must not raise this event once the test
    // body has ended.
    bus.Register(EventTypes::LevelFail, EventHandler::Static("later", [&](EventArgs*) { later = true; }), false);
    engine::LogCapture log;
    bus.InvokeEvent(EventTypes::LevelFail);
    EXPECT_TRUE(later) << "the raise goes on to the next handler";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Analytics progression Fail: 0"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Analytics: the Fail event for \"0\" was not stored in " +
                                                            (folder / "blocker" / "analytics" / "analytics.jsonl").string()));
}

// Uses no fixture, since the fixture would redirect the very path being checked. An empty folder
// selects the default location.
TEST(AnalyticsStore, LivesNextToThePreferences) {
    AnalyticsSdk::UseFolder({});
    const std::filesystem::path prefs = engine::PrefsStore::DefaultPath(engine::Prefs::kAppFolder);
    EXPECT_EQ(AnalyticsSdk::StorePath(), prefs.parent_path() / "analytics.jsonl");
    EXPECT_EQ(prefs.parent_path().filename(), "BalanceRunner");
}

TEST_F(SdkTest, TheSocialServiceIsInitialisedOnTheNextFrameThenActivated) {
    EXPECT_FALSE(SocialSdk::IsInitialized());
    // No Initialize call is needed for the services to start; adding the component is enough.
    MakeManager();
    EXPECT_TRUE(AnalyticsSdk::IsInitialized());
    EXPECT_FALSE(SocialSdk::IsInitialized()) << "the service completes later";
    headless.RunFrames(1);
    EXPECT_TRUE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 1);
    EXPECT_TRUE(SocialSdk::AdvertiserTrackingEnabled());
    EXPECT_TRUE(SocialSdk::AutoLogAppEventsEnabled());

    // No frame is run after this second manager, so the count of 2 shows that activation happens
    // at once when the service is already up.
    MakeManager();
    EXPECT_EQ(SocialSdk::ActivationCount(), 2) << "an initialised service is only activated";
}

TEST_F(SdkTest, ASocialServiceThatFailsToInitialiseIsReportedAndTheSwitchesStillGoOn) {
    // Must be set before the manager is created, because creation begins the attempt.
    SocialSdk::SetReachable(false);
    engine::LogCapture log;
    MakeManager();
    // One frame is enough for a successful start. The second gives a late activation or a repeated
    // warning the chance to show.
    headless.RunFrames(2);
    EXPECT_FALSE(SocialSdk::IsInitialized());
    EXPECT_EQ(SocialSdk::ActivationCount(), 0);
    EXPECT_THAT(log.Texts(engine::LogLevel::Warning), ElementsAre("Failed to initialise the social SDK"));
    // The two switches do not depend on the outcome of the start, so they are on here just as in
    // the successful case.
    EXPECT_TRUE(SocialSdk::AdvertiserTrackingEnabled());
    EXPECT_TRUE(SocialSdk::AutoLogAppEventsEnabled());
}

} // namespace
