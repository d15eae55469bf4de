#pragma once
// Reference players: scripted fingers that play a level through the same touch input a person uses.
// They look at what the game shows (where the road goes, where the items are, the tilt) and answer
// only with touches; nothing here writes into the game's state.
//
//     bot::LevelView view = bot::LevelView::Find();       // once the level has loaded
//     bot::Finger finger;
//     auto player = bot::MakeBot();
//     every frame: player->Step(view, finger); then run the frame
//
// The players: an idle finger (pressed once in the middle, never moved), a finger held on one side
// (dragged until the runner stands at that edge of its band, then held still), seeded random swipes,
// the bot, which plans the rows of items in sight to catch the most without tipping the scale, and a
// dodger that plans the same way to catch the least.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class CollectableItem;
class PathFollower;
class PathFollowerMove;
class ScaleController;

namespace bot {

// One finger on the screen, fed to the engine's touch input. Positions are in screen pixels.
class Finger {
public:
    static constexpr float kY = 900.0f;

    void Down(float x);
    void MoveTo(float x);
    void Up();
    bool IsDown() const { return down_; }
    float X() const { return x_; }

private:
    bool down_ = false;
    float x_ = 0.0f;
};

// An item on its way to the runner, as the player sees it.
struct ComingItem {
    CollectableItem* item = nullptr;
    float ahead = 0.0f;   // metres along the road in front of the runner
    float across = 0.0f;  // where across the road it will come down, to the right of the middle
    float mass = 0.0f;
};

// What a player can see of the level under way: the runner, its scale and the items.
class LevelView {
public:
    // The level loaded now; throws std::runtime_error when it has no runner or scale.
    static LevelView Find();

    // The runner's sideways offset from the middle of the road, and the band it moves in.
    float Offset() const;
    float Band() const;
    // Pan 1's mass minus pan 0's, and the tilt shown.
    float Balance() const;
    float Tilt() const;
    // Items caught and riding in pan 0 and pan 1.
    int Caught(int pan) const;
    // The runner's root on the road.
    engine::Vector3 RunnerPosition() const;
    // How far along the present stretch of road, and how far to its right, a point lies.
    void OnRoad(const engine::Vector3& point, float& along, float& across) const;
    // Loose items within `range` metres ahead, nearest first.
    std::vector<ComingItem> Coming(float range) const;
    // How far ahead along the present stretch of road each ford within `range` metres lies, nearest
    // first: the water on the road that splashes the pans empty.
    std::vector<float> FordsAhead(float range) const;
    int ScreenWidth() const;

    PathFollowerMove* move = nullptr;
    PathFollower* follower = nullptr;
    ScaleController* scale = nullptr;

private:
    float LandingAcross(const CollectableItem& item) const;
};

class Player {
public:
    virtual ~Player() = default;
    virtual std::string Name() const = 0;
    // Called once a frame, before the frame runs, from the level's load until it ends.
    virtual void Step(const LevelView& view, Finger& finger) = 0;
};

std::unique_ptr<Player> MakeIdleFinger();
// side -1 holds the runner at the left edge, +1 at the right.
std::unique_ptr<Player> MakeHeldFinger(int side);
std::unique_ptr<Player> MakeRandomSwipes(std::uint32_t seed);
// The bot, which wins every shipped level with two stars or more.
std::unique_ptr<Player> MakeBot();
// Steers clear of the items, catching as few as the road lets it.
std::unique_ptr<Player> MakeDodger();

} // namespace bot
