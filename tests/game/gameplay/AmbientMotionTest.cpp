// Props that swing, bob and spin on their own, over real frames of game time.

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/math/Quaternion.h"
#include "engine/runtime/App.h"
#include "engine/runtime/Clock.h"
#include "engine/backends/HeadlessBackend.h"
#include "game/gameplay/AmbientMotion.h"
#include "game/gameplay/SimpleRotator.h"

using engine::AnimationCurve;
using engine::Quaternion;
using engine::Vector3;

namespace {

class AmbientMotionTest : public testing::Test {
protected:
    template <class T>
    T* Prop(void (*author)(T&)) {
        engine::SceneObject* object = engine::SceneObject::Create("Prop");
        object->SetActive(false);
        T* motion = object->AddComponent<T>();
        author(*motion);
        object->SetActive(true);
        return motion;
    }

    // Degrees between the prop's local rotation and the given Euler angles.
    static float AngleTo(const engine::Component& prop, const Vector3& euler) {
        return Quaternion::Angle(prop.GetTransform().GetLocalRotation(), Quaternion::Euler(euler));
    }

    engine::App app;
    engine::HeadlessBackend headless{app, 0.125};  // eight frames a second, exact in binary
};

TEST_F(AmbientMotionTest, RotateAnimationTurnsFromFromToToOncePerCycleAndJumpsBack) {
    RotateAnimation* swing = Prop<RotateAnimation>([](RotateAnimation& r) {
        r.speed = 0.5f;  // a cycle every 2 s
        r.from = {0, 0, -20};
        r.to = {0, 0, 20};
    });
    struct Case {
        int frames;  // run since the last row
        float z;     // expected z angle after them
    };
    // Game time reaches 0.5, 1, 1.875 and then 2 (a new cycle) seconds.
    for (const Case& c : {Case{4, -10.0f}, Case{4, 0.0f}, Case{7, 17.5f}, Case{1, -20.0f}}) {
        headless.RunFrames(c.frames);
        EXPECT_NEAR(AngleTo(*swing, {0, 0, c.z}), 0.0f, 0.05f) << "at " << engine::Time::GameTime() << " s";
    }
}

TEST_F(AmbientMotionTest, RotateAnimationAtSpeedZeroHoldsThePoseOfItsEaseAtZero) {
    RotateAnimation* swing = Prop<RotateAnimation>([](RotateAnimation& r) {
        r.speed = 0.0f;
        r.offset = 0.7f;
        r.from = {0, 0, 0};
        r.to = {0, 90, 0};
        r.ease = AnimationCurve::Linear(0.0f, 0.25f, 1.0f, 1.0f);
    });
    for (int i = 0; i < 3; ++i) {
        headless.RunFrames(5);
        EXPECT_NEAR(AngleTo(*swing, {0, 22.5f, 0}), 0.0f, 0.05f);
    }
}

TEST_F(AmbientMotionTest, RotateAnimationClampsItsEaseAndFollowsAgainOnEachEnable) {
    RotateAnimation* swing = Prop<RotateAnimation>([](RotateAnimation& r) {
        r.speed = 0.25f;
        r.from = {0, 0, 0};
        r.to = {40, 0, 0};
        r.ease = AnimationCurve::Linear(0.0f, -1.0f, 1.0f, 3.0f);  // below 0 until a quarter, above 1 past half
    });
    headless.RunFrames(1);
    EXPECT_NEAR(AngleTo(*swing, {0, 0, 0}), 0.0f, 0.05f) << "an ease below 0 holds from";
    headless.RunFrames(11);  // 1.5 s: p = 0.375, ease 0.5
    EXPECT_NEAR(AngleTo(*swing, {20, 0, 0}), 0.0f, 0.05f);

    swing->SetEnabled(false);
    headless.RunFrames(4);  // 2 s: ease above 1, but nobody follows
    EXPECT_NEAR(AngleTo(*swing, {20, 0, 0}), 0.0f, 0.05f) << "disabled, it stands still";
    swing->SetEnabled(true);
    headless.RunFrames(1);
    EXPECT_NEAR(AngleTo(*swing, {40, 0, 0}), 0.0f, 0.05f) << "enabled again it follows, clamped at to";
}

TEST_F(AmbientMotionTest, SineMoveAnimationGoesThereAndBackAndStaysOnceDisabled) {
    SineMoveAnimation* bob = Prop<SineMoveAnimation>([](SineMoveAnimation& s) {
        s.speed = 0.5f;  // 2 s out, 2 s back
        s.startPos = {1, 0, 0};
        s.endPos = {1, 2, 0};
    });
    struct Case {
        int frames;
        float y;
    };
    // Game time 1, 2, 3 and 4 s: half way out, there, half way back, home.
    for (const Case& c : {Case{8, 1.0f}, Case{8, 2.0f}, Case{8, 1.0f}, Case{8, 0.0f}}) {
        headless.RunFrames(c.frames);
        EXPECT_NEAR(bob->GetTransform().GetLocalPosition().y, c.y, 1e-4f) << "at " << engine::Time::GameTime() << " s";
        EXPECT_FLOAT_EQ(bob->GetTransform().GetLocalPosition().x, 1.0f);
    }
    headless.RunFrames(4);
    const float stopped = bob->GetTransform().GetLocalPosition().y;
    bob->SetEnabled(false);
    bob->SetEnabled(true);
    headless.RunFrames(4);
    EXPECT_FLOAT_EQ(bob->GetTransform().GetLocalPosition().y, stopped) << "its one subscription ended with the disable";
}

TEST_F(AmbientMotionTest, SimpleRotatorSpinsAboutItsOwnAxesByItsSpeedTimesFrameTime) {
    Quorvel::Utility::SimpleRotator* spin = Prop<Quorvel::Utility::SimpleRotator>(
        [](Quorvel::Utility::SimpleRotator& s) { s.rotationSpeed = {0, 90, 0}; });
    spin->GetTransform().SetLocalEulerAngles({0, 0, 30});
    headless.RunFrames(8);  // one second: a quarter turn about its own, tilted, y axis
    const Quaternion expected = Quaternion::Euler(0, 0, 30) * Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(spin->GetTransform().GetLocalRotation(), expected), 0.0f, 0.05f);
}

} // namespace
