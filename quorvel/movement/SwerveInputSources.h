#pragma once
// The two touch-screen input sources. Each frame they look at the first touch only and do nothing
// in a frame without one: its beginning is a press, its moving or resting a drag, its end a release
// (a cancelled touch is passed over).
//
// SwerveInput_Default drags with (smoothed horizontal pixels moved this frame, 0). SwerveInput_Path
// drags with (h, 1), the steering value h in -1..1 following the share of the screen's width swiped
// this frame, at most one unit per second of game time: the path-following runner's source.

#include "engine/input/Input.h"
#include "quorvel/movement/InputBase.h"

// What both sources share: the first touch's phases, and its x in the previous frame.
class SwerveSource : public InputBase {
    ENGINE_OBJECT(SwerveSource, InputBase, "SwerveSource")

public:
    // A began touch records its x and is a press; the other phases go to Drag and Release.
    void Update() override;

    float SwipeDelta() const { return _swipeDelta; }

protected:
    virtual void Drag(const engine::Touch& touch) = 0;
    virtual void Release() = 0;

    float _previousHorizontal = 0.0f;
    float _swipeDelta = 0.0f;
};

class SwerveInput_Default : public SwerveSource {
    ENGINE_OBJECT(SwerveInput_Default, SwerveSource, "SwerveInput_Default")

public:
    static void Bind(engine::TypeBuilder<SwerveInput_Default>& type);

    // The smoothing rate: the factor per frame is frame time x this, at most 1.
    float inputSensitivity = 100.0f;

protected:
    void Drag(const engine::Touch& touch) override;
    void Release() override;
};

class SwerveInput_Path : public SwerveSource {
    ENGINE_OBJECT(SwerveInput_Path, SwerveSource, "SwerveInput_Path")

public:
    // The steering value, -1..1.
    float _horizontalValue = 0.0f;

    // Moves the steering value one frame's time towards the share of the screen's width swiped this
    // frame (signed) and returns it. With no screen width yet the share is 0.
    float UpdateHorizontalValue();

protected:
    void Drag(const engine::Touch& touch) override;
    void Release() override;
};
