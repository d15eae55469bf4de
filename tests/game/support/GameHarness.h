#pragma once
// GameHarness: the game as it runs, headless. It points the preferences and the analytics store at
// a fresh folder, loads "ManagerScene" from the repository's assets alone, as the game starts, and
// drives frames of 1/60 s. An event log on the bus records every raise the flow makes, so tests can
// follow load, start, win and reload over many frames.
//
//     GameHarness game;
//     game.Settings().controllerType = ControllerType::None;   // before Boot: the asset is shared
//     game.Boot();
//     game.RunUntilRaised("LevelStart(0)");

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/runtime/App.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/backends/OffscreenBackend.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/gameplay/GameplayTypes.h"
#include "prefs/TempFolder.h"
#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/core/events/EventTypes.h"
#include "quorvel/core/level/LevelManager.h"
#include "quorvel/core/registry/EditorGameSettings.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/services/analytics/AnalyticsSdk.h"

namespace testing_support {

// Writes each raise it hears as "<Event>", "<Event>(<IntArgs value>)" or "<Event>(true|false)" for a
// BoolArgs, with the frame it came in.
class EventLog : public engine::Component {
    ENGINE_OBJECT(EventLog, engine::Component, "Tests.Support.EventLog")
public:
    struct Entry {
        std::string text;
        int frame;
    };

    void Listen(Quorvel::Managers::Events::EventManager& bus, const int& frame) {
        frameCounter = &frame;
        for (int kind = 0; kind <= static_cast<int>(EventTypes::PassedScore); ++kind) {
            const auto type = static_cast<EventTypes>(kind);
            bus.Register(type,
                         Quorvel::Managers::Events::EventHandler::Named(*this, "Log",
                                                                       [this, type](Quorvel::Managers::Events::EventArgs* args) { Note(type, args); }),
                         false);
        }
    }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const Entry& entry : entries) out.push_back(entry.text);
        return out;
    }
    // The frame of the first entry with this text, or -1.
    int FrameOf(const std::string& text) const {
        for (const Entry& entry : entries)
            if (entry.text == text) return entry.frame;
        return -1;
    }
    int Count(const std::string& text) const {
        int count = 0;
        for (const Entry& entry : entries) count += entry.text == text;
        return count;
    }
    void Clear() { entries.clear(); }

    std::vector<Entry> entries;

private:
    void Note(EventTypes type, Quorvel::Managers::Events::EventArgs* args) {
        std::string text = Quorvel::Managers::Events::EventTypeName(type);
        if (auto* number = dynamic_cast<Quorvel::Managers::Events::IntArgs*>(args))
            text += "(" + std::to_string(number->value) + ")";
        else if (auto* choice = dynamic_cast<Quorvel::Managers::Events::BoolArgs*>(args))
            text += choice->value ? "(true)" : "(false)";
        entries.push_back({text, frameCounter ? *frameCounter : 0});
    }

    const int* frameCounter = nullptr;
};

class GameHarness {
public:
    GameHarness() {
        engine::Prefs::UseFolder(folder.Path());
        Quorvel::Sdk::AnalyticsSdk::UseFolder(folder.Path());
        Quorvel::RegisterFrameworkTypes();
        // The levels are the game's own: their scale, items and level objects are gameplay types.
        RegisterGameplayTypes();
        engine::RegisterType<EventLog>();
    }
    ~GameHarness() {
        app.Shutdown();
        engine::Prefs::Close();
        Quorvel::Sdk::AnalyticsSdk::UseFolder({});
    }

    // The shared assets, to change before Boot.
    EditorGameSettings& Settings() {
        return *engine::Resources::Load<EditorGameSettings>("Managers/GameSettings.asset");
    }
    Quorvel::Managers::LevelManager& Levels() {
        return *engine::Resources::Load<Quorvel::Managers::LevelManager>("data/LevelManager.asset");
    }

    // Loads "ManagerScene" alone and runs the frame in which it comes in; the event log listens from
    // then on, after every service.
    void Boot() {
        engine::SceneManager::LoadScene("ManagerScene", engine::LoadSceneMode::Single);
        RunFrames(1);
        Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::Instance();
        ASSERT_NE(registry->EventManager(), nullptr) << "the bootstrap made no bus";
        auto* object = engine::SceneObject::Create("EventLog", engine::SceneManager::GetSceneByName("ManagerScene"));
        events = object->AddComponent<EventLog>();
        events->Listen(*registry->EventManager(), frame);
    }

    void RunFrames(int count) {
        for (int i = 0; i < count; ++i) {
            ++frame;
            if (drawing)
                drawing->RunFrames(1);
            else
                backend.RunFrames(1);
        }
    }
    void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }
    // Runs frames until the event log holds `text`, at most `maxFrames`; false when it never came.
    bool RunUntilRaised(const std::string& text, int maxFrames = 600) {
        for (int i = 0; i < maxFrames; ++i) {
            if (events && events->Count(text) > 0) return true;
            RunFrames(1);
        }
        return events && events->Count(text) > 0;
    }

    Quorvel::Managers::MainManager& Registry() { return *Quorvel::Managers::MainManager::Instance(); }
    Quorvel::Managers::Events::EventManager& Bus() { return *Registry().EventManager(); }
    // The names of the loaded scenes, in load order.
    std::vector<std::string> SceneNames() const {
        std::vector<std::string> names;
        for (int i = 0; i < engine::SceneManager::SceneCount(); ++i)
            names.push_back(engine::SceneManager::GetSceneAt(i).Name());
        return names;
    }

    TempFolder folder;
    engine::App app;
    engine::HeadlessBackend backend{app};
    // When set, frames are drawn with real GL by this backend of the same app instead.
    engine::OffscreenBackend* drawing = nullptr;
    EventLog* events = nullptr;
    int frame = 0;
};

} // namespace testing_support
