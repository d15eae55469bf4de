#pragma once
// The game booted headless through the real manager scene, with its menus reached by name and
// fingers that tap the real buttons where they are on screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/ui/menu/MenuManager.h"
#include "quorvel/ui/panels/SettingsPanel.h"
#include "quorvel/ui/panels/TutorialPanel.h"
#include "support/GameHarness.h"

namespace menu_tests {

class MenuTest : public testing::Test {
protected:
    // Boots with the given control scheme and runs until the first level has loaded.
    void Boot(Quorvel::Managers::ControllerType scheme = Quorvel::Managers::ControllerType::None) {
        game.Settings().controllerType = scheme;
        game.Boot();
        ASSERT_TRUE(game.RunUntilRaised("LevelLoaded"));
    }

    Quorvel::Managers::MenuManager& Menu() { return *game.Registry().MenuManager(); }
    Quorvel::Managers::Menu::GamePanel& GamePanel() { return *Menu().GamePanel(); }
    Quorvel::Managers::Menu::PanelManager& FailPanel() { return *Menu().FailPanel(); }
    Quorvel::Managers::Menu::PanelManager& WinPanel() { return *Menu().SuccessPanel(); }
    SettingsPanel& Settings() { return *Menu().SettingsPanel(); }
    TutorialPanel& Tutorial() { return *Menu().TutorialPanel(); }

    // The object of that path below a panel, e.g. "Card/NextButton".
    static engine::SceneObject& Part(const engine::Component& panel, const std::string& path) {
        engine::Transform* found = panel.GetTransform().Find(path);
        if (!found) throw std::runtime_error("no '" + path + "' below " + panel.GetName());
        return found->GetSceneObject();
    }
    static std::string TextOf(const engine::SceneObject& object) {
        return object.GetComponent<engine::ui::Text>()->GetText();
    }
    static bool Shown(const Quorvel::Managers::Menu::PanelManager& panel) {
        return panel.GetSceneObject().ActiveSelf() && panel.Group()->GetAlpha() == 1.0f;
    }

    // The centre of an element on screen, as laid out now.
    static engine::Vector2 Centre(const engine::SceneObject& object) {
        engine::ui::CanvasSystem::Current().Layout();
        return engine::ui::RectTransform::Of(object)->WorldRect().Center();
    }
    // A finger goes down on `object`, and comes up `drag` further on, a frame later each.
    void Tap(const engine::SceneObject& object, engine::Vector2 drag = engine::Vector2::zero) {
        const engine::Vector2 at = Centre(object);
        engine::InputSystem& input = engine::InputSystem::Current();
        input.FingerDown(++finger, at);
        game.RunFrames(1);
        if (drag != engine::Vector2::zero) {
            input.FingerMove(finger, at + drag);
            game.RunFrames(1);
        }
        input.FingerUp(finger, at + drag);
        game.RunFrames(1);
    }

    engine::LogCapture log;
    testing_support::GameHarness game;
    long long finger = 0;
};

} // namespace menu_tests
