/*
 * Checks the small helpers for lists, numbers, layer masks, component searches, event triggers and
 * keyed records, largely by comparing results with tables of expected values. The shuffle tests
 * work on a seeded global generator and compare its state as well as the list, so a draw too many
 * or too few is noticed. Tests that need scene objects hold an engine App in their fixture, which
 * exists before the first object is created. The event trigger test goes through the engine's type
 * registry and reads its result from a shared journal, which it has to empty first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/math/Random.h"
#include "engine/runtime/App.h"
#include "engine/scene/Json.h"
#include "engine/scene/ValueCodec.h"
#include "quorvel/util/ComponentExtension.h"
#include "quorvel/util/DictionaryData.h"
#include "quorvel/util/LayerMaskExtension.h"
#include "quorvel/util/ListExtension.h"
#include "quorvel/util/ZKEventTrigger.h"
#include "quorvel/util/ZKMath.h"
#include "quorvel/util/ZKVector2Int.h"
#include "support/Journal.h"

using engine::Random;
using engine::SceneObject;
using engine::Vector2;
using engine::Vector3;
using Quorvel::Extensions::ComponentExtension;
using Quorvel::Extensions::LayerMaskExtension;
using Quorvel::Extensions::ListExtension;
using Quorvel::Utility::ZKEventTrigger;
using Quorvel::Utility::ZKMath;
using Quorvel::Utility::ZKVector2Int;
using testing::ElementsAre;
using testing::IsEmpty;
using testing_support::Recorder;

namespace {

// Restores the global generator after each test, so draws here do not leak into other tests.
class Seeded : public testing::Test {
protected:
    Seeded() { Random::InitState(2024); }
    ~Seeded() override { Random::SetState(saved); }
    // Member initializers run before the constructor's body, so this holds the state from before
    // the seeding. Saving it after InitState would hand the seeded state on to later tests.
    Random::State saved = Random::GetState();
};

using Shuffle = Seeded;

TEST_F(Shuffle, ShortListsComeBackUntouchedWithoutDrawing) {
    for (std::vector<int> list : {std::vector<int>{}, std::vector<int>{42}}) {
        const std::vector<int> before = list;
        const Random::State state = Random::GetState();
        // Comparing addresses shows that the caller's own list comes back, not a copy of it.
        EXPECT_EQ(&ListExtension::Shuffle(list), &list);
        EXPECT_EQ(list, before);
        EXPECT_EQ(Random::GetState(), state);
    }
}

TEST_F(Shuffle, ATwoItemListSwapsOnADrawOfZero) {
    int swapped = 0;
    for (int round = 0; round < 64; ++round) {
        const Random::State state = Random::GetState();
        // The draw is looked at in advance and the state then put back, so that Shuffle gets the
        // same number. 0 swaps the last item with the first; 1 swaps it with itself and leaves
        // "a", "b".
        const int draw = Random::Range(0, 2);
        Random::SetState(state);
        std::vector<std::string> list{"a", "b"};
        ListExtension::Shuffle(list);
        EXPECT_EQ(list, draw == 0 ? std::vector<std::string>({"b", "a"}) : std::vector<std::string>({"a", "b"}));
        swapped += draw == 0;
    }
    // Both outcomes must have come up in the 64 rounds, otherwise one side of the expectation
    // above was never tried.
    EXPECT_GT(swapped, 0);
    EXPECT_LT(swapped, 64);
}

TEST_F(Shuffle, DrawsOncePerPositionFromTheBack) {
    // The level order is replayed from these draws, so their number and order are part of the contract.
    const Random::State state = Random::GetState();
    std::vector<int> expected{0, 1, 2, 3, 4, 5, 6, 7};
    // This loop is the reference order: n falls from 8 to 2, and each step swaps item n - 1 with
    // one drawn from 0 to n - 1. Eight items thus take seven draws, and the last one left needs
    // none.
    for (int n = static_cast<int>(expected.size()); n > 1; --n) std::swap(expected[n - 1], expected[Random::Range(0, n)]);
    const Random::State after = Random::GetState();

    Random::SetState(state);
    std::vector<int> list{0, 1, 2, 3, 4, 5, 6, 7};
    ListExtension::Shuffle(list);
    EXPECT_EQ(list, expected);
    // Equal lists alone would not reveal an extra draw; equal generator states do.
    EXPECT_EQ(Random::GetState(), after);
}

TEST(ListHelpers, SwapExchangesOrRefusesOutOfRange) {
    std::vector<int> list{1, 2, 3};
    ListExtension::Swap(list, 0, 2);
    EXPECT_THAT(list, ElementsAre(3, 2, 1));
    ListExtension::Swap(list, 1, 1);
    EXPECT_THAT(list, ElementsAre(3, 2, 1));
    // One index is valid in both refused calls, and the list is unchanged afterwards, so both
    // indexes are checked before anything is written.
    EXPECT_THROW(ListExtension::Swap(list, 0, 3), std::out_of_range);
    EXPECT_THROW(ListExtension::Swap(list, -1, 0), std::out_of_range);
    EXPECT_THAT(list, ElementsAre(3, 2, 1));
}

TEST(ListHelpers, RemoveTakesTheFirstEqualItemAndReturnsTheArgument) {
    std::vector<int> list{4, 7, 4};
    EXPECT_EQ(ListExtension::ZK_Remove(list, 4), 4);
    EXPECT_THAT(list, ElementsAre(7, 4));
    // The argument comes back even when nothing was removed, so the returned value does not tell a
    // caller whether the item was there.
    EXPECT_EQ(ListExtension::ZK_Remove(list, 9), 9);
    EXPECT_THAT(list, ElementsAre(7, 4));
}

TEST(MathHelpers, RemapClampsToTheTargetRange) {
    // x1 to y1 is the source range and x2 to y2 the target. An empty source range, 4 to 4, gives
    // the target's start instead of a division by zero. Ranges may run backwards: 2 in 10 to 0 is
    // (2 - 10) / (0 - 10) = 0.8 of the way, and 5 in 0 to 10 lands on 150 between 200 and 100.
    const struct {
        float value, x1, y1, x2, y2, expected;
    } cases[] = {
        {5, 0, 10, 100, 200, 150},  {-3, 0, 10, 100, 200, 100}, {20, 0, 10, 100, 200, 200},
        {7, 4, 4, 1, 2, 1},         {2, 10, 0, 0, 1, 0.8f},     {5, 0, 10, 200, 100, 150},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ZKMath::Remap(c.value, c.x1, c.y1, c.x2, c.y2), c.expected)
            << "Remap(" << c.value << ", " << c.x1 << ", " << c.y1 << ", " << c.x2 << ", " << c.y2 << ")";
}

class Nearest : public testing::Test {
protected:
    Recorder* At(const char* name, const Vector3& position) {
        SceneObject* object = SceneObject::Create(name);
        object->GetTransform().SetPosition(position);
        Recorder* recorder = object->AddComponent<Recorder>();
        // Frame calls are of no interest here and would otherwise be recorded too.
        recorder->recordFrameCalls = false;
        return recorder;
    }
    engine::App app;
};

TEST_F(Nearest, FindsTheClosestAndTheFirstOnATie) {
    Recorder* far = At("far", {10, 0, 0});
    Recorder* left = At("left", {-2, 0, 0});
    Recorder* right = At("right", {2, 0, 0});
    Recorder* near = At("near", {0, 3, 0});
    // From (0, 2.5, 0) the nearest object is 0.5 away and the ones at the sides about 3.2.
    EXPECT_EQ(ZKMath::FindClosest(Vector3(0, 2.5f, 0), std::vector<Recorder*>{far, left, near, right}), near);
    // Left and right are both 2 away, so their order in the list decides, not the order in which
    // they were created. The next line has them the other way round and, with Ref elements, finds
    // the other one.
    EXPECT_EQ(ZKMath::FindClosest(Vector3::zero, std::vector<Recorder*>{far, right, left}), right);
    EXPECT_EQ(ZKMath::FindClosest(Vector3::zero, std::vector<engine::Ref<Recorder>>{far, left, right}), left);
}

TEST_F(Nearest, AnEmptyListOrAMissingElementIsAnError) {
    Recorder* only = At("only", Vector3::zero);
    EXPECT_THROW(ZKMath::FindClosest(Vector3::zero, std::vector<Recorder*>{}), std::out_of_range);
    // A valid element in front does not help: the search visits the whole list and throws at the
    // missing one.
    EXPECT_THROW(ZKMath::FindClosest(Vector3::zero, std::vector<Recorder*>{only, nullptr}), engine::MissingReference);
    const std::vector<engine::Ref<Recorder>> refs{only};
    // The Ref outlives its object. Once that is destroyed, the element counts as missing, just
    // like a null pointer.
    engine::Object::DestroyImmediate(&only->GetSceneObject());
    EXPECT_THROW(ZKMath::FindClosest(Vector3::zero, refs), engine::MissingReference);
}

TEST(IntVector, TruncatesTowardZeroAndSaturates) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Fractions are cut off, so -1.7 becomes -1 and not -2. 2147483648 is one more than INT_MAX,
    // which a float cannot hold exactly, and must saturate; its negative is INT_MIN itself.
    // Infinity saturates as well, and NaN becomes 0.
    const struct {
        Vector2 from;
        ZKVector2Int expected;
    } cases[] = {
        {{-1.7f, 2.9f}, {-1, 2}},
        {{0.99f, -0.99f}, {0, 0}},
        {{3e9f, -3e9f}, {INT_MAX, INT_MIN}},
        {{2147483648.0f, -2147483648.0f}, {INT_MAX, INT_MIN}},
        {{std::numeric_limits<float>::infinity(), nan}, {INT_MAX, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZKVector2Int(c.from), c.expected) << c.from.x << ", " << c.from.y;
        // Starts at (5, 5), a value no case expects, so a component that SetFromVector2 failed to
        // write would show.
        ZKVector2Int set(5, 5);
        set.SetFromVector2(c.from);
        EXPECT_EQ(set, c.expected);
    }
    EXPECT_EQ(ZKVector2Int(-4, 9).GetVector2(), Vector2(-4, 9));
}

// Signed overflow is undefined in C++, so a plain int addition cannot be relied on for this wrap.
// The second Add starts from the wrapped values and stays in range, which shows that they are
// ordinary numbers again.
TEST(IntVector, AddWrapsAroundInTwosComplement) {
    ZKVector2Int value(INT_MAX, INT_MIN);
    value.Add(ZKVector2Int(1, -1));
    EXPECT_EQ(value, ZKVector2Int(INT_MIN, INT_MAX));
    value.Add(ZKVector2Int(5, -3));
    EXPECT_EQ(value, ZKVector2Int(INT_MIN + 5, INT_MAX - 3));
}

TEST(LayerMasks, ContainsTestsTheLayerModulo32) {
    const engine::LayerMask mask = engine::LayerMask::Of({0, 1, 31});
    // The mask holds layers 0, 1 and 31. 33 counts as 1 and 34 as 2; negative layers wrap upwards,
    // so -1 is 31 and -30 is 2. INT_MIN is a multiple of 32 and counts as 0, INT_MAX as 31. C++
    // leaves shifts by negative or too large amounts undefined, so the layer must be reduced
    // before it is used as one.
    const struct {
        int layer;
        bool expected;
    } cases[] = {{0, true}, {1, true}, {2, false}, {31, true}, {32, true}, {33, true},
                 {34, false}, {-1, true}, {-31, true}, {-30, false}, {-32, true}, {INT_MIN, true}, {INT_MAX, true}};
    for (const auto& c : cases) EXPECT_EQ(LayerMaskExtension::Contains(mask, c.layer), c.expected) << "layer " << c.layer;
}

class Hierarchy : public testing::Test {
protected:
    Recorder* Add(SceneObject* object) {
        Recorder* recorder = object->AddComponent<Recorder>();
        recorder->recordFrameCalls = false;
        return recorder;
    }
    engine::App app;
};

TEST_F(Hierarchy, ComponentsInChildrenLeaveOutTheFirstAndInactiveObjects) {
    SceneObject* root = SceneObject::Create("root");
    Recorder* own = Add(root);
    SceneObject* child = SceneObject::Create("child", root->GetTransform());
    Recorder* childRecorder = Add(child);
    Recorder* grandchild = Add(SceneObject::Create("grandchild", child->GetTransform()));
    SceneObject* hidden = SceneObject::Create("hidden", root->GetTransform());
    Add(hidden);
    hidden->SetActive(false);
    Recorder* second = Add(root);

    // Just the first component found is left out, not everything on the starting object: `second`
    // sits on the root beside `own` and is still returned. The rest follows from parent to child,
    // without the recorder on the hidden object.
    EXPECT_THAT(ComponentExtension::GetComponentsInChildrensWithoutParent<Recorder>(*own),
                ElementsAre(second, childRecorder, grandchild));
    EXPECT_THAT(ComponentExtension::GetComponentsInChildrensWithoutParent<Recorder>(*grandchild), IsEmpty());
}

TEST_F(Hierarchy, ComponentsInChildrenWithNoneFoundIsAnError) {
    SceneObject* root = SceneObject::Create("bare");
    ZKEventTrigger* trigger = root->AddComponent<ZKEventTrigger>();
    // The trigger is no Recorder, so the search finds nothing and there is no first item to leave
    // out. That is an error, unlike the grandchild above, which finds itself and returns an empty
    // list.
    EXPECT_THROW(ComponentExtension::GetComponentsInChildrensWithoutParent<Recorder>(*trigger), std::length_error);
}

// Counts its calls; the trigger's authored list reaches it by operation name.
class Counter : public engine::Component {
    ENGINE_OBJECT(Counter, engine::Component, "Tests.Util.Counter")
public:
    // The string is the name by which authored calls find the method, so it must match the one
    // given to `calls.Add` below.
    static void Bind(engine::TypeBuilder<Counter>& type) { type.Method("Bump", &Counter::Bump); }
    // Writes the object's name and the argument, for example "second+2", so one journal shows who
    // was called, with what and in which order.
    void Bump(int by) { testing_support::Journal().push_back(GetName() + "+" + std::to_string(by)); }
};

TEST_F(Hierarchy, AnEventTriggerInvokesItsAuthoredCallsInOrder) {
    // The journal is shared, so entries from earlier tests are taken out and dropped before
    // anything is raised.
    testing_support::TakeJournal();
    Counter* first = SceneObject::Create("first")->AddComponent<Counter>();
    Counter* second = SceneObject::Create("second")->AddComponent<Counter>();
    ZKEventTrigger* trigger = SceneObject::Create("trigger")->AddComponent<ZKEventTrigger>();
    // Authored data reaches the private list through the registered field, as a scene file does.
    const engine::FieldInfo* field = ZKEventTrigger::StaticType().FindField("myEvent");
    ASSERT_NE(field, nullptr);
    // Address gives an untyped pointer, so the cast has to name the field's real type; nothing
    // checks it at run time.
    auto& calls = *static_cast<engine::CallbackList*>(field->Address(static_cast<engine::Object*>(trigger)));
    // `second` is added first although it was created last, so the expected order can come from
    // the list alone.
    calls.Add(*second, "Bump", 2);
    calls.Add(*first, "Bump", 1);

    const engine::MethodInfo* raise = ZKEventTrigger::StaticType().FindMethod("Raise");
    ASSERT_NE(raise, nullptr);
    // Raise is called through the registry with no arguments; the 2 and the 1 come from the
    // authored calls.
    raise->invoke(*trigger, {});
    EXPECT_THAT(testing_support::TakeJournal(), ElementsAre("second+2", "first+1"));
}

TEST(DictionaryRecords, ReadFromAuthoredData) {
    using Entry = Quorvel::Data::DictionaryData<int>;
    std::vector<Entry> entries;
    // The second record has no value on purpose: reading must accept that and leave the number at
    // 0.
    const engine::Json json = engine::ParseJson(R"([{"key": "Coin", "value": 3}, {"key": "Gem"}])", "catalogue.json");
    engine::ReadContext context;
    context.file = "catalogue.json";
    std::string path = "entries";
    engine::ReadValue(engine::ValueTypeOf<std::vector<Entry>>(), &entries, json, context, path);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].key, "Coin");
    EXPECT_EQ(entries[0].value, 3);
    EXPECT_EQ(entries[1].key, "Gem");
    EXPECT_EQ(entries[1].value, 0);
}

} // namespace
