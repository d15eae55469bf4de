// The scale demo: the balance scale on a runner standing on the road, with items of every kind
// dropped into its pans, so that the tilt, the fail and the falling parts can be watched. The scale
// raises its fail on a bus of the demo's own, with no level flow or menus around it. It takes the
// runner's flags; `scale_demo --help` lists them.

#include <optional>

#include "engine/scene/SceneManager.h"
#include "game/Launch.h"
#include "game/gameplay/GameplayTypes.h"
#include "game/gameplay/demo/DemoBus.h"

int main(int argc, char** argv) {
    std::optional<DemoBus> bus;
    return Launch(argc, argv,
                  {"scale_demo", "The balance scale with items dropped into its pans until it tips, and again.",
                   "Balance Runner: scale demo"},
                  [&bus] {
                      RegisterGameplayTypes();
                      bus.emplace();
                      engine::SceneManager::LoadScene("ScaleDemo", engine::LoadSceneMode::Single);
                  });
}
