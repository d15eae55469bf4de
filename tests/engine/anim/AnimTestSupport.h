#pragma once
// Shared by the animation tests: controllers written in place, an animated object with a child and
// a component whose operations and numbers clips can reach.

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "engine/scene/AssetFiles.h"

namespace anim_tests {

using namespace engine;

// Counts the animation events that reach it, and has numbers for tracks to animate.
class Listener : public Component {
    ENGINE_OBJECT(Listener, Component, "Tests.AnimListener")
public:
    float alpha = 1;
    Vector2 anchored;
    int frame = 0;
    double precise = 0;
    Vector4 corner;
    Color tint = Color::white;
    std::vector<float> heard;  // the argument of each Hit
    int pings = 0;

    // A property whose setter keeps the value in 0..1 and counts its calls.
    float volume = 0.5f;
    int volumeSets = 0;
    float Volume() const { return volume; }
    void SetVolume(float value) {
        volume = std::clamp(value, 0.0f, 1.0f);
        ++volumeSets;
    }
    // A property whose setter refuses values above 1.
    float fragile = 0;
    float Fragile() const { return fragile; }
    void SetFragile(float value) {
        if (value > 1) throw std::invalid_argument("above 1");
        fragile = value;
    }

    void Hit(float argument) { heard.push_back(argument); }
    void Ping() { ++pings; }

    static void Bind(TypeBuilder<Listener>& type) {
        type.Field("alpha", &Listener::alpha)
            .Field("anchored", &Listener::anchored)
            .Field("frame", &Listener::frame)
            .Field("precise", &Listener::precise)
            .Field("corner", &Listener::corner)
            .Field("tint", &Listener::tint)
            .Property("volume", &Listener::Volume, &Listener::SetVolume)
            .Property("fragile", &Listener::Fragile, &Listener::SetFragile)
            .Method("Hit", &Listener::Hit)
            .Method("Ping", &Listener::Ping);
    }
};

class AnimTest : public testing::Test {
protected:
    AnimTest() {
        RegisterType<Listener>();
        root = SceneObject::Create("Runner");
        model = SceneObject::Create("Model", root->GetTransform());
        listener = root->AddComponent<Listener>();
        animator = root->AddComponent<Animator>();
    }

    // A controller read from `text`, as a ".controller" file would be.
    AnimatorController* Controller(const std::string& text) {
        auto* controller = Asset::Create<AnimatorController>();
        controller->Read(ParseJson(text, "test.controller"), "test.controller");
        return controller;
    }
    void Use(const std::string& text) { animator->controller = Controller(text); }

    Vector3 ModelPosition() const { return model->GetTransform().GetLocalPosition(); }

    App app;
    SceneObject* root = nullptr;
    SceneObject* model = nullptr;
    Listener* listener = nullptr;
    Animator* animator = nullptr;
};

// A clip in place that holds the model at x for `length` seconds.
inline std::string HoldX(float x, float length = 1, bool loop = true) {
    return "{\"length\": " + std::to_string(length) + ", \"loop\": " + (loop ? "true" : "false") +
           ", \"tracks\": [{\"object\": \"Model\", \"property\": \"position\", \"keys\": [[0, [" + std::to_string(x) +
           ", 0, 0]]]}]}";
}

// A clip in place that moves the model's x from `from` to `to` over `length` seconds.
inline std::string MoveX(float from, float to, float length = 1, bool loop = false) {
    return "{\"length\": " + std::to_string(length) + ", \"loop\": " + (loop ? "true" : "false") +
           ", \"tracks\": [{\"object\": \"Model\", \"property\": \"position\", \"keys\": [[0, [" +
           std::to_string(from) + ", 0, 0]], [" + std::to_string(length) + ", [" + std::to_string(to) + ", 0, 0]]]}]}";
}

} // namespace anim_tests
