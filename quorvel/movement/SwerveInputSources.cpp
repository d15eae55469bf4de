/*
 * Turns the first touch into presses, drags and releases on the shared slots. SwerveSource::Update
 * sorts the touch by phase, and the subclasses decide what a drag carries. Each drag measures
 * against _previousHorizontal before moving it on to the present x, so the order of those two
 * steps matters.
 */
#include "quorvel/movement/SwerveInputSources.h"

#include "engine/math/Mathf.h"
#include "engine/runtime/App.h"
#include "engine/runtime/Clock.h"

using engine::Input;
using engine::Mathf;
using engine::Time;
using engine::TouchPhase;

void SwerveSource::Update() {
    if (Input::TouchCount() == 0) return;
    const engine::Touch touch = Input::GetTouch(0);
    switch (touch.phase) {
    case TouchPhase::Began:
        // Without this the first drag would measure from where the last touch left off and jump.
        _previousHorizontal = touch.position.x;
        OnInputPressed.Invoke();
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        Drag(touch);
        break;
    case TouchPhase::Ended:
        Release();
        break;
    case TouchPhase::Canceled:
        break;
    }
}

void SwerveInput_Default::Bind(engine::TypeBuilder<SwerveInput_Default>& type) {
    type.Field("inputSensitivity", &SwerveInput_Default::inputSensitivity);
}

void SwerveInput_Default::Drag(const engine::Touch& touch) {
    const float t = Mathf::Clamp01(Time::DeltaTime() * inputSensitivity);
    const float pointer = Input::MousePosition().x;
    // At 0.004 s and rate 100 the factor is 0.4: a steady 10 pixels a frame gives 4, then 6.4.
    // From 0.01 s up the factor is 1 and nothing is smoothed.
    _swipeDelta += (pointer - _previousHorizontal - _swipeDelta) * t;
    _previousHorizontal = touch.position.x;
    OnInputDrag.Invoke(engine::Vector2(_swipeDelta, 0.0f));
}

void SwerveInput_Default::Release() {
    _swipeDelta = 0.0f;
    OnInputReleased.Invoke();
}

void SwerveInput_Path::Drag(const engine::Touch& touch) {
    _swipeDelta = touch.position.x - _previousHorizontal;
    _previousHorizontal = touch.position.x;
    if (OnInputDrag.HasCallbacks()) OnInputDrag.Invoke(engine::Vector2(UpdateHorizontalValue(), 1.0f));
}

void SwerveInput_Path::Release() {
    _swipeDelta = 0.0f;
    // Takes one frame's step towards 0 rather than clearing the value, so the next touch steers on
    // from what is left.
    UpdateHorizontalValue();
    OnInputReleased.Invoke();
}

float SwerveInput_Path::UpdateHorizontalValue() {
    const float sign = _swipeDelta >= 0.0f ? 1.0f : -1.0f;
    const int width = engine::Screen::Width();
    // Before the screen has a size no share of it can be swiped; dividing would steer by NaN.
    const float share = width > 0 ? Mathf::Min(Mathf::Abs(_swipeDelta) / static_cast<float>(width), 1.0f) : 0.0f;
    // A swipe of 108 pixels on a width of 1080 aims at 0.1; from 0, a 0.02 s frame gets to 0.02.
    _horizontalValue = Mathf::MoveTowards(_horizontalValue, sign * share, Time::DeltaTime());
    return _horizontalValue;
}
