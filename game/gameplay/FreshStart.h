#pragma once
// FreshStart: the first component of a level's root, so that it wakes before anything else of the
// level. It puts what the level's play hangs on in a defined state, twice: as the level comes in and
// again at the first press that starts it, the gameplay generator restarts from the level's `seed` and
// the physics steps' phase starts afresh; at the press the runner's turn settles, the level's
// animations start from their first frame and the simulation restarts too (PhysicsWorld::Restart). How long the level waited for that press (the iris opening
// after a retry, a player who looks before pressing) and whatever came before it in the run then
// change nothing of its play: the same touches from the start give the same play.

#include <cstdint>

#include "quorvel/core/events/EventArgs.h"
#include "quorvel/core/scene/ZKBehaviour.h"

class FreshStart final : public Quorvel::Managers::Game::ZKBehaviour {
    ENGINE_OBJECT(FreshStart, Quorvel::Managers::Game::ZKBehaviour, "FreshStart")

public:
    static void Bind(engine::TypeBuilder<FreshStart>& type);

    FreshStart() { priorityLevel = -1000; }  // its start handler runs before the level's others

    // The level's seed (authored; the level's description gives it).
    std::uint32_t seed = 1;

    void Awake() override;
    void OnSceneLoadComplete() override;
    void Started(Quorvel::Managers::Events::EventArgs* args);

private:
    void Reset() const;
};
