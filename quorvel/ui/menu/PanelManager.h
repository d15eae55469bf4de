#pragma once
// PanelManager: the base of every menu panel, a UI element faded through the canvas group on its
// object. Appear activates the panel and raises the alpha from where it stands to 1, then makes the
// panel take the pointer (interactable, blocking rays); Disappear lowers it to 0, stops it taking the
// pointer and deactivates the panel. The fades run on real time, so they go on while the game is
// paused; starting one stops the other, and deactivating the panel ends either.
//
// Hidden (inactive) -> Appear -> Appearing -> Shown; any active state -> Disappear -> Disappearing
// -> Hidden. Disappear on a panel that is inactive by its own flag does nothing.

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Routine.h"
#include "engine/ui/CanvasGroup.h"
#include "quorvel/core/events/EventArgs.h"

namespace Quorvel::Managers {
class MainManager;
}

namespace Quorvel::Managers::Menu {

class PanelManager : public engine::Component {
    ENGINE_OBJECT(PanelManager, engine::Component, "Quorvel.Managers.Menu.PanelManager")

public:
    static void Bind(engine::TypeBuilder<PanelManager>& type);

    // Seconds of the fade-in and of the fade-out.
    float appearTime = 0.0f;
    float disappearTime = 0.0f;

    // Looks up the canvas group; overrides call it first. The menu manager hands down the registry,
    // which is still starting up.
    virtual void Initialize(const MainManager& registry);
    // `eventArgs` is ignored here; some panels read it.
    virtual void Appear(Events::EventArgs* eventArgs);
    virtual void Disappear();

    engine::Routine AppearRoutine();
    engine::Routine DisappearRoutine();

    engine::ui::CanvasGroup* Group() const { return canvasGroup.Get(); }

protected:
    engine::ui::CanvasGroup& CheckedGroup() const;

    engine::Ref<engine::ui::CanvasGroup> canvasGroup;
    engine::RoutineHandle appearDisappearRoutine;
};

} // namespace Quorvel::Managers::Menu
