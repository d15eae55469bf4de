// The game's entry point: a window when there is a display, otherwise a short headless run. The
// game starts as it does on a phone: the manager scene comes in alone, its bootstrap sets the
// services up and the level flow loads the stored level. `runner --help` lists the flags.

#include "game/Launch.h"
#include "game/gameplay/GameplayTypes.h"
#include "quorvel/core/registry/FrameworkTypes.h"
#include "quorvel/core/scene/EssentialScene.h"

int main(int argc, char** argv) {
    return Launch(argc, argv,
                  {"runner", "Balance Runner: a window when there is a display, a short headless run when there is none.",
                   "Balance Runner", true},
                  [] {
                      Quorvel::RegisterFrameworkTypes();
                      RegisterGameplayTypes();
                      Quorvel::Managers::Scene::LoadEssentialScene("ManagerScene");
                  });
}
