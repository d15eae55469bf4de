/*
 * Follows one SceneSingleton type through a series of destroys to show when it keeps its
 * remembered instance, when it searches again and when it makes a new one. TryInstance returns
 * null if no live one exists, while Instance creates one on a new scene object. The steps build on
 * each other, so their order matters.
 */
#include <gtest/gtest.h>

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/App.h"
#include "quorvel/core/registry/SceneSingleton.h"

using engine::Object;
using engine::SceneObject;

namespace {

class Keeper : public Quorvel::Utility::SceneSingleton<Keeper> {
    ENGINE_OBJECT(Keeper, Quorvel::Utility::SceneSingleton<Keeper>, "Tests.Registry.Keeper")
};

Keeper* MakeKeeper(const char* name) { return SceneObject::Create(name)->AddComponent<Keeper>(); }

// A lookup after a destroy searches once and keeps what it found; each later destroy searches again.
TEST(SceneSingleton, EachDestroyLeadsToTheNextLiveOneAndThenToANewOne) {
    engine::App app;
    Keeper* first = MakeKeeper("first");
    Keeper* second = MakeKeeper("second");
    EXPECT_EQ(Keeper::TryInstance(), first);

    Object::DestroyImmediate(&first->GetSceneObject());
    EXPECT_EQ(Keeper::TryInstance(), second);
    Keeper* third = MakeKeeper("third");
    // Adding third does not disturb the remembered second; it is found only once second is
    // destroyed.
    EXPECT_EQ(Keeper::TryInstance(), second);
    EXPECT_EQ(Keeper::Instance(), second);

    Object::DestroyImmediate(&second->GetSceneObject());
    EXPECT_EQ(Keeper::Instance(), third);
    Object::DestroyImmediate(&third->GetSceneObject());
    EXPECT_EQ(Keeper::TryInstance(), nullptr);
    Keeper* made = Keeper::Instance();
    ASSERT_NE(made, nullptr);
    // The created object takes its name from the type's registered name plus a suffix.
    EXPECT_EQ(made->GetSceneObject().GetName(), "Tests.Registry.Keeper (Singleton)");
    EXPECT_EQ(Keeper::TryInstance(), made);
}

} // namespace
