/*
 * Checks that component and data-asset fields keep their values when saved to text and loaded
 * again. The central test fills an Everything with telling values, saves its scene, writes that
 * text out as a scene file, loads it beside the original and compares the two trees. Other tests
 * pin down the exact text for defaults and for assets, and the shorter input forms the reader
 * accepts. Files have to be written under the fixture's temporary asset root before anything loads
 * them by path.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/Resources.h"
#include "engine/scene/Serializer.h"
#include "scene/SceneTestSupport.h"

namespace scene_tests {
namespace {

using testing::HasSubstr;

class FieldRoundTrip : public TempAssets {};

// Fills every field with something other than its default, pointing references at `self`'s tree.
void Fill(Everything& e, SceneObject& target, Everything& other, Settings& settings) {
    // A field that saving or loading skipped would come back as its default, so a value equal to
    // the default would hide the loss. A field added to Everything needs a line here and one in
    // ExpectSameValues.
    e.flag = true;
    e.count = -42;
    // Needs more than 32 bits (2^32 is 4294967296), so a trip through a 32-bit integer or a float
    // would change it.
    e.big = 1234567890123ll;
    // Neither 0.1f nor 1.0 / 3.0 is exact in binary. Both are later compared with EXPECT_EQ, so
    // the text must carry enough digits to read back as the very same number.
    e.speed = 0.1f;
    e.precise = 1.0 / 3.0;
    // The inner quotes have to be escaped in JSON, and the comma must not be taken for a
    // separator.
    e.label = "quoted \"text\", with commas";
    e.flavor = Flavor::Sour;
    e.v2 = {1.5f, -2};
    e.v3 = {0.25f, 3, -7.125f};
    e.v4 = {1, 2, 3, 4};
    e.i2 = {3, -4};
    e.i3 = {5, 6, -7};
    e.turn = Quaternion::Euler(10, 200, 30);
    e.tint = Color(0.2f, 0.4f, 0.6f, 0.5f);
    e.area = Rect(1, 2, 30, 40);
    e.mask = LayerMask::Of({0, 8, 31});
    e.curve = AnimationCurve({{0, 0, 0, 1.5f}, {0.5f, 2, -1, 0.25f}, {2, 1, 0, 0}});
    e.numbers = {3, 1, 2};
    e.triple = {0.5f, 1.5f, 2.5f};
    e.pair[0] = 9;
    e.pair[1] = -9;
    // One entry with a reference and one without, so that both cases are met inside a list of
    // structs.
    e.entries = {{"first", 1, Ref<SceneObject>(&target)}, {"second", 2, nullptr}};
    // Refers to the object under the other root, so the reference has to resolve across separate
    // trees of the scene.
    e.single = {"only", 5, Ref<SceneObject>(&other.GetSceneObject())};
    e.object = &target;
    e.other = &other;
    e.settings = &settings;
    e.anchor = &target.GetTransform();
    // Three listeners cover a call without an argument, with an integer and with a string.
    e.onDone.Add(other, "Hit");
    e.onDone.Add(other, "Add", 3);
    e.onDone.Add(other, "Name", std::string("done"));
    e.colors = {{"_TopColor", Color::red}, {"_BottomColor", Color(0, 0, 0.5f)}};
    e.indices = {0, 1, 99};
}

// Compares plain values only. References to scene objects are left out because the copy has to
// point into its own scene, not at the same addresses; the calling test checks those. A failed
// ASSERT in here leaves this helper but not the test that called it.
void ExpectSameValues(const Everything& a, const Everything& b) {
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.count, b.count);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.precise, b.precise);
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.flavor, b.flavor);
    EXPECT_EQ(a.v2, b.v2);
    EXPECT_EQ(a.v3, b.v3);
    EXPECT_EQ(a.v4, b.v4);
    EXPECT_EQ(a.i2, b.i2);
    EXPECT_EQ(a.i3, b.i3);
    // The rotation is compared by the angle between the two, since q and -q are the same turn and
    // rounding may shift single components slightly.
    EXPECT_LT(Quaternion::Angle(a.turn, b.turn), 0.01f);
    EXPECT_EQ(a.tint, b.tint);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(a.mask, b.mask);
    EXPECT_EQ(a.curve, b.curve);
    EXPECT_EQ(a.numbers, b.numbers);
    EXPECT_EQ(a.triple, b.triple);
    EXPECT_EQ(a.pair[0], b.pair[0]);
    EXPECT_EQ(a.pair[1], b.pair[1]);
    // Stops here when the sizes differ, as the loop below would otherwise index past the end of
    // the shorter list.
    ASSERT_EQ(a.entries.size(), b.entries.size());
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        EXPECT_EQ(a.entries[i].key, b.entries[i].key);
        EXPECT_EQ(a.entries[i].count, b.entries[i].count);
    }
    EXPECT_EQ(a.single.key, b.single.key);
    EXPECT_EQ(a.single.count, b.single.count);
    EXPECT_EQ(a.settings.Get(), b.settings.Get()) << "an asset is shared, not copied";
    EXPECT_EQ(a.colors, b.colors);
    EXPECT_EQ(a.indices, b.indices);
    ASSERT_EQ(a.onDone.Entries().size(), b.onDone.Entries().size());
    for (std::size_t i = 0; i < a.onDone.Entries().size(); ++i) {
        EXPECT_EQ(a.onDone.Entries()[i].method, b.onDone.Entries()[i].method);
        EXPECT_EQ(a.onDone.Entries()[i].argument, b.onDone.Entries()[i].argument);
    }
}

// Runs the whole path: build a tree in code, save it, load the text as a second scene, compare
// values, then check that each reference leads to the matching object of the new scene.
TEST_F(FieldRoundTrip, EveryFieldKindSurvivesSaveAndLoadWithReferencesIntoTheNewScene) {
    Write("Managers/Main.asset", R"({"type": "Tests.Settings", "fields": {"delay": 2.5}})");
    Settings* settings = Resources::Load<Settings>("Managers/Main.asset");
    Scene& original = app.GetWorld().CreateScene("Authored");
    SceneObject* root = SceneObject::Create("Root", &original);
    SceneObject* target = SceneObject::Create("Target", root->GetTransform());
    target->GetTransform().SetLocalPosition({1, 2, 3});
    target->GetTransform().SetLocalScale({2, 2, 2});
    target->SetTag("Player");
    target->SetLayer(8);
    auto* other = SceneObject::Create("Other", &original)->AddComponent<Everything>();
    auto* everything = root->AddComponent<Everything>();
    Fill(*everything, *target, *other, *settings);
    // Switched off last, so the inactive state has to be saved too, and references to an inactive
    // object still have to resolve.
    other->GetSceneObject().SetActive(false);

    const std::string text = SaveScene(original);
    Scenes({{"scenes/Saved.scene", text}});
    // Additive keeps the authored scene loaded; a Single load would destroy the objects that the
    // copy is compared with.
    Scene& loaded = SceneManager::System().LoadSceneNow("Saved", LoadSceneMode::Additive);

    ASSERT_EQ(loaded.RootObjects().size(), 2u);
    SceneObject& newRoot = *loaded.RootObjects()[0];
    auto* copy = newRoot.GetComponent<Everything>();
    ASSERT_NE(copy, nullptr);
    ExpectSameValues(*everything, *copy);
    // Positions follow creation order: Target is the first child of Root, and Other was made after
    // Root, so it is the second root.
    SceneObject& newTarget = newRoot.GetTransform().GetChild(0).GetSceneObject();
    SceneObject& newOther = *loaded.RootObjects()[1];
    EXPECT_EQ(newTarget.GetTag(), "Player");
    EXPECT_EQ(newTarget.GetLayer(), 8);
    EXPECT_EQ(newTarget.GetTransform().GetLocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(newTarget.GetTransform().GetLocalScale(), Vector3(2, 2, 2));
    EXPECT_FALSE(newOther.ActiveSelf());
    EXPECT_EQ(copy->object.Get(), &newTarget);
    EXPECT_EQ(copy->other.Get(), newOther.GetComponent<Everything>());
    // The first entry must lead to the new Target rather than the old one, and the null of the
    // second entry must stay null.
    EXPECT_EQ(copy->entries[0].target.Get(), &newTarget);
    EXPECT_EQ(copy->entries[1].target.Get(), nullptr);
    EXPECT_EQ(copy->single.target.Get(), &newOther);
    EXPECT_EQ(copy->anchor.Get(), &newTarget.GetTransform());
    EXPECT_EQ(copy->onDone.Entries()[0].target.Get(), newOther.GetComponent<Everything>());
    EXPECT_EQ(copy->checks, 1) << "checked once its fields were read";

    // Saving what was loaded gives the same text: the format is stable.
    EXPECT_EQ(SaveScene(loaded), text);
}

TEST_F(FieldRoundTrip, FilesSayOnlyWhatDiffersAndUnsetFieldsKeepTheirDefaults) {
    Scene& scene = app.GetWorld().CreateScene("Plain");
    auto* plain = SceneObject::Create("Plain", &scene)->AddComponent<Everything>();
    plain->speed = 4;
    // Only speed was changed, so it is the only field written. The untouched transform, tag, layer
    // and active state leave no trace either, and the whole number 4 is written as 4.0 because the
    // field is a float.
    EXPECT_EQ(SaveScene(scene), R"({
  "objects": [
    {
      "name": "Plain",
      "components": [
        {
          "type": "Tests.Everything",
          "fields": {"speed": 4.0}
        }
      ]
    }
  ]
}
)");
    Scenes({{"scenes/Sparse.scene",
             R"({"objects": [{"name": "A", "components": [{"type": "Tests.Everything", "fields": {"count": 3}}]}]})"}});
    Scene& loaded = SceneManager::System().LoadSceneNow("Sparse", LoadSceneMode::Additive);
    auto* sparse = loaded.RootObjects()[0]->GetComponent<Everything>();
    EXPECT_EQ(sparse->count, 3);
    EXPECT_EQ(sparse->tint, Color::white) << "the type's own default, not a zero colour";
    EXPECT_TRUE(sparse->numbers.empty());
}

// Hand-written files may use shorter forms: a hex string for a colour, three angles for a
// rotation, an integer for a float and curve keys without tangents.
TEST_F(FieldRoundTrip, ReadingFormsBeyondTheWrittenOnes) {
    Scenes({{"scenes/Forms.scene", R"({"objects": [{"name": "A", "components": [{"type": "Tests.Everything",
        "fields": {"tint": "#FF000080", "turn": [0, 90, 0], "speed": 2, "curve": [{"time": 0, "value": 1}, {"time": 1, "value": 3}]}}]}]})"}});
    auto* e = SceneManager::System().LoadSceneNow("Forms").RootObjects()[0]->GetComponent<Everything>();
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_EQ(e->tint, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_LT(Quaternion::Angle(e->turn, Quaternion::Euler(0, 90, 0)), 1e-3f);
    EXPECT_EQ(e->speed, 2.0f) << "an integer is a fine float";
    // Halfway between the keys (0, 1) and (1, 3) the curve gives (1 + 3) / 2 = 2.
    EXPECT_FLOAT_EQ(e->curve.Evaluate(0.5f), 2.0f);
}

TEST_F(FieldRoundTrip, DataAssetFieldsRoundTripAndAssetsReferToEachOther) {
    Write(
        "Managers/A.asset",
        R"({"type": "Tests.Settings", "fields": {"delay": 0.5, "flavor": "Sweet", "next": {"asset": "Managers/B.asset"}}})");
    Write("Managers/B.asset", R"({"type": "Tests.Settings", "fields": {"next": {"asset": "Managers/A.asset"}}})");
    // Reading A leads to B, and B leads back to A. The reference in B must end at the instance
    // returned here and not start another load of A.
    Settings* a = Resources::Load<Settings>("Managers/A.asset");
    Settings* b = Resources::Load<Settings>("Managers/B.asset");
    EXPECT_EQ(a->next.Get(), b);
    EXPECT_EQ(b->next.Get(), a) << "a cycle between data assets resolves to the shared instances";
    EXPECT_EQ(a->GetName(), "A");
    EXPECT_EQ(SaveAsset(*a), R"({
  "type": "Tests.Settings",
  "fields": {
    "delay": 0.5,
    "flavor": "Sweet",
    "next": {"asset": "Managers/B.asset"}
  }
}
)");
}

} // namespace
} // namespace scene_tests
