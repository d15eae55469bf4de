#include "game/gameplay/hud/HoldToRunHint.h"

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "quorvel/core/registry/MainManager.h"
#include "quorvel/movement/PathFollowerMove.h"
#include "quorvel/ui/menu/MenuManager.h"
#include "quorvel/ui/panels/TutorialPanel.h"

void HoldToRunHint::Bind(engine::TypeBuilder<HoldToRunHint>& type) { type.Field("tutorial", &HoldToRunHint::tutorial); }

namespace {

// A finger on the screen this frame; the runner's movement hears of it only in its own update.
bool FingerDown() {
    for (const engine::Touch& touch : engine::Input::Touches())
        if (touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled) return true;
    return false;
}

} // namespace

void HoldToRunHint::Update() {
    const Quorvel::Managers::MainManager* registry = Quorvel::Managers::MainManager::TryInstance();
    const PathFollowerMove* runner = registry ? registry->Player.Get() : nullptr;
    const Quorvel::Managers::MenuManager* menu = registry ? registry->MenuManager().Get() : nullptr;
    const bool over = menu && (menu->youWin || menu->gameOver);
    const bool standing = runner && runner->shouldMove && !runner->IsPressed() && !FingerDown() && !over;
    if (standing == showing_) return;
    showing_ = standing;
    TutorialPanel* panel = tutorial.Get();
    if (!panel) return;
    if (standing)
        panel->GetSceneObject().SetActive(true);
    else if (over || FingerDown() || (runner && runner->IsPressed()))
        // A runner that went with its level leaves the panel to its own handlers, which show it
        // until the next level starts.
        panel->GetSceneObject().SetActive(false);
}
