/*
 * Runs the pooling manager against templates and pool data written as temporary asset files, and
 * checks the life of a pooled object from start-up through fetch and return to the end of a level.
 * Start-up clones each entry's template into a queue of inactive objects; a fetch takes the
 * oldest, or makes one more when the queue is empty, and a return puts it at the back. An object
 * returns either by an explicit call or, if its entry says so, by being deactivated. The event bus
 * must be initialized, and the pool parent and data set, before the manager is initialized. A
 * second fixture covers fetches of particle effects, which also start the effect.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/backends/HeadlessBackend.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Resources.h"
#include "quorvel/core/events/EventManager.h"
#include "quorvel/services/pool/PoolingManager.h"
#include "scene/SceneTestSupport.h"
#include "support/Journal.h"

namespace pool_tests {

using engine::Quaternion;
using engine::SceneObject;
using engine::Vector3;
using Quorvel::Managers::PoolingManager;
using Quorvel::Managers::Events::EventManager;
using Quorvel::Managers::Pool::PoolElement;
using Quorvel::Managers::Pool::PoolingData;
using testing::ElementsAre;
using testing_support::Journal;
using testing_support::TakeJournal;

// Notes when a pooled object wakes and each time it is enabled, with the local scale it has then.
class Probe : public engine::Component {
    ENGINE_OBJECT(Probe, engine::Component, "Tests.Pool.Probe")
public:
    void Awake() override { Journal().push_back("Awake"); }
    void OnEnable() override {
        const Vector3 scale = GetTransform().GetLocalScale();
        // The scale is written as a whole number, so the tests use whole scales to get exact
        // journal texts.
        Journal().push_back("OnEnable scale " + std::to_string(static_cast<int>(scale.x)));
    }
};

// The constructor prepares files, bus, pool parent and manager but does not initialize the
// manager. A test can therefore replace the pool data before it calls Start.
class PoolTest : public scene_tests::TempAssets {
protected:
    PoolTest() {
        // The asset files name their components by type, so the types have to be registered before
        // anything is loaded from them.
        engine::RegisterType<PoolElement>();
        engine::RegisterType<PoolingData>();
        engine::RegisterType<Probe>();
        // The scale of 2 makes it visible whether a clone keeps its template's scale or is given
        // another.
        Write("Pool/Coin.template", R"({"object": {"name": "Coin", "transform": {"scale": [2, 2, 2]}, "components": [
                {"type": "Quorvel.Managers.Pool.PoolElement"}, {"type": "Tests.Pool.Probe"}]}})");
        // The template says true here while its pool entry says false, which shows which of the
        // two wins.
        Write("Pool/Text.template", R"({"object": {"name": "Text", "components": [
                {"type": "Quorvel.Managers.Pool.PoolElement", "fields": {"goBackOnDisable": true}}]}})");
        Write("Pool/Bare.template", R"({"object": {"name": "Bare"}})");
        // Three kinds of pool: filled and returning on disable, empty at the start, and filled but
        // returned only by an explicit call. The entries stand in the order of the pool ids, which
        // matters because start-up fills the queues by index.
        WriteData(R"([
            {"objectTemplate": {"asset": "Pool/Coin.template"}, "poolName": "Currency", "objectCount": 2, "goBackOnDisable": true},
            {"objectTemplate": {"asset": "Pool/Coin.template"}, "poolName": "CurrencyDropElement", "objectCount": 0, "goBackOnDisable": true},
            {"objectTemplate": {"asset": "Pool/Text.template"}, "poolName": "CurrencyText", "objectCount": 2, "goBackOnDisable": false}])");
        bus.Initialize();
        poolRoot = SceneObject::Create("Pools");
        // The parent is away from the origin so that a world position mistaken for a local one
        // ends up 100 units off.
        poolRoot->GetTransform().SetPosition(Vector3(100, 0, 0));
        manager = SceneObject::Create("Managers")->AddComponent<PoolingManager>();
        manager->poolParent = &poolRoot->GetTransform();
    }

    // The argument is the JSON array of pool entries, pasted in as it stands.
    void WriteData(const std::string& entries) {
        Write("Pool/Data.asset", R"({"type": "Quorvel.Managers.Pool.PoolingData", "fields": {"poolObjects": )" + entries + "}}");
    }
    void Start() {
        manager->poolingData = engine::Resources::Load<PoolingData>("Pool/Data.asset");
        manager->Initialize(bus);
        // Empties the journal, so that a test reads only what happens after start-up.
        TakeJournal();
    }
    static PoolElement& Element(SceneObject* object) { return *object->GetComponent<PoolElement>(); }
    static bool Near(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b) < 1e-4f; }

    EventManager bus;
    engine::HeadlessBackend headless{app};
    SceneObject* poolRoot = nullptr;
    PoolingManager* manager = nullptr;
};

TEST_F(PoolTest, StartUpFillsEachPoolWithInactiveClonesUnderThePoolParent) {
    Start();
    EXPECT_EQ(manager->IdleCount(PoolID::Currency), 2u);
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyDropElement), 0u);
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyText), 2u);
    ASSERT_EQ(poolRoot->GetTransform().ChildCount(), 4);
    // Children follow the order of the entries: 0 and 1 are coins, 2 and 3 are texts, and the
    // entry with a count of 0 adds none.
    for (int i = 0; i < 4; ++i) {
        SceneObject& clone = poolRoot->GetTransform().GetChild(i).GetSceneObject();
        SCOPED_TRACE(clone.GetName() + " " + std::to_string(i));
        EXPECT_FALSE(clone.ActiveSelf());
        EXPECT_EQ(clone.GetTransform().GetLocalScale(), i < 2 ? Vector3(2, 2, 2) : Vector3::one)
            << "kept at the template's local placement under the parent";
        EXPECT_EQ(Element(&clone).PoolId(), i < 2 ? PoolID::Currency : PoolID::CurrencyText);
        EXPECT_EQ(Element(&clone).goBackOnDisable, i < 2) << "copied from the entry, not the template";
        EXPECT_EQ(Element(&clone).Manager(), manager);
    }
    EXPECT_TRUE(Journal().empty()) << "an idle clone runs nothing before it is first handed out";
}

TEST_F(PoolTest, FetchesHandOutTheObjectIdleLongestPlacedAndActive) {
    Start();
    SceneObject* a = manager->GetObjectById(PoolID::CurrencyText);
    SceneObject* b = manager->GetObjectById(PoolID::CurrencyText, Vector3(1, 2, 3), Quaternion::Euler(0, 90, 0));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->ActiveInHierarchy());
    // A fetch without a position places the object at the world origin, not at the pool parent's
    // (100, 0, 0).
    EXPECT_TRUE(Near(a->GetTransform().GetPosition(), Vector3::zero));
    EXPECT_TRUE(Near(b->GetTransform().GetPosition(), Vector3(1, 2, 3)));
    EXPECT_LT(Quaternion::Angle(b->GetTransform().GetRotation(), Quaternion::Euler(0, 90, 0)), 0.01f);
    EXPECT_EQ(b->GetTransform().GetParent(), &poolRoot->GetTransform()) << "it stays under the pool parent";

    // Returned in the order a, b and expected back in the same order. A pool that reused the
    // latest return first would hand out b.
    manager->GoBackToPool(PoolID::CurrencyText, *a);
    manager->GoBackToPool(PoolID::CurrencyText, *b);
    EXPECT_FALSE(a->ActiveSelf());
    EXPECT_EQ(manager->GetObjectById(PoolID::CurrencyText), a);
    EXPECT_EQ(manager->GetObjectById(PoolID::CurrencyText), b);

    SceneObject* marker = SceneObject::Create("Marker");
    marker->GetTransform().SetPositionAndRotation(Vector3(4, 5, 6), Quaternion::Euler(0, 0, 30));
    // Only a goes back while b stays out, so the fetch by transform can return nothing but a, and
    // its new placement must come from the marker.
    manager->GoBackToPool(PoolID::CurrencyText, *a);
    EXPECT_EQ(manager->GetObjectById(PoolID::CurrencyText, marker->GetTransform()), a);
    EXPECT_TRUE(Near(a->GetTransform().GetPosition(), Vector3(4, 5, 6)));
    EXPECT_LT(Quaternion::Angle(a->GetTransform().GetRotation(), Quaternion::Euler(0, 0, 30)), 0.01f);
}

// This pool starts with no objects, so the first fetch has to clone the template on the spot. The
// clone must end up with the same pool id, return setting and parent as one made at start-up.
TEST_F(PoolTest, AnEmptyPoolGrowsByOneCloneThatJoinsTheQueueWhenReturned) {
    Start();
    SceneObject* made = manager->GetObjectById(PoolID::CurrencyDropElement, Vector3(1, 0, 0));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->ActiveInHierarchy());
    EXPECT_EQ(made->GetTransform().GetParent(), &poolRoot->GetTransform());
    EXPECT_TRUE(Near(made->GetTransform().GetPosition(), Vector3(1, 0, 0))) << "placed in the world, then parented";
    EXPECT_TRUE(Near(made->GetTransform().GetLossyScale(), Vector3(2, 2, 2)));
    EXPECT_EQ(Element(made).PoolId(), PoolID::CurrencyDropElement);
    EXPECT_TRUE(Element(made).goBackOnDisable);
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyDropElement), 0u);

    // Deactivating is the whole return here: the entry has goBackOnDisable set, so the element
    // queues itself.
    made->SetActive(false);
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyDropElement), 1u);
    EXPECT_EQ(manager->GetObjectById(PoolID::CurrencyDropElement), made);
    made->SetActive(false);
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyDropElement), 1u) << "the pool keeps the one it grew by";
}

// Start-up fills queues by entry index, while growing a pool looks up an entry by its exact name.
// The second entry sits at index 1 but is named "currencytext", which matches no pool, so the two
// ways can be told apart.
TEST_F(PoolTest, APoolWithoutAnEntryOfItsNameHandsOutNothing) {
    WriteData(R"([{"objectTemplate": {"asset": "Pool/Coin.template"}, "poolName": "Currency", "objectCount": 0},
                  {"objectTemplate": {"asset": "Pool/Coin.template"}, "poolName": "currencytext", "objectCount": 1}])");
    Start();
    EXPECT_EQ(manager->GetObjectById(PoolID::CurrencyText), nullptr) << "names compare exactly";
    // An id beyond the known pools gives null, not an exception.
    EXPECT_EQ(manager->GetObjectById(static_cast<PoolID>(7)), nullptr);
    // No entry is called CurrencyDropElement, so this object can only be the one clone that entry
    // 1 put into the queue at index 1.
    EXPECT_NE(manager->GetObjectById(PoolID::CurrencyDropElement), nullptr) << "pool 1 was filled from its index";
    // Here the queue starts empty and the name matches, so the fetch succeeds by growing.
    EXPECT_NE(manager->GetObjectById(PoolID::Currency), nullptr);
}

// Covers both a waiting clone and one made on demand. Activating first and scaling afterwards
// would let OnEnable see the template's scale of 2, and effects that read their scale on waking
// would start at the wrong size.
TEST_F(PoolTest, TheTargetScaleIsInPlaceBeforeTheObjectWakes) {
    Start();
    SceneObject* reused = manager->GetObjectById(PoolID::Currency, Vector3::zero, Quaternion::identity, Vector3(3, 3, 3));
    SceneObject* grown = manager->GetObjectById(PoolID::CurrencyDropElement, Vector3::zero, Quaternion::identity, Vector3(5, 5, 5));
    // The waiting clone also notes Awake, because it was inactive from the start and wakes only on
    // its first fetch.
    EXPECT_THAT(TakeJournal(), ElementsAre("Awake", "OnEnable scale 3", "Awake", "OnEnable scale 5"));
    EXPECT_EQ(reused->GetTransform().GetLocalScale(), Vector3(3, 3, 3));
    EXPECT_EQ(grown->GetTransform().GetLocalScale(), Vector3(5, 5, 5));
}

TEST_F(PoolTest, ALevelEndGathersWhatIsStillOut) {
    Start();
    SceneObject* canvas = SceneObject::Create("Canvas");
    SceneObject* flying = manager->GetObjectById(PoolID::Currency);
    // A user of the pool may move an object under its own parent while it is out. The level end
    // has to find it there and bring it back.
    flying->GetTransform().SetParent(&canvas->GetTransform());
    flying->GetTransform().SetPosition(Vector3(7, 0, 0));
    SceneObject* text = manager->GetObjectById(PoolID::CurrencyText);
    SceneObject* idle = manager->GetObjectById(PoolID::Currency);
    // This coin returns by itself before the level ends, so the count of 2 expected later means
    // one more return and not a second entry for this coin.
    idle->SetActive(false);
    ASSERT_EQ(manager->IdleCount(PoolID::Currency), 1u);

    bus.InvokeEvent(EventTypes::LevelFinish);
    EXPECT_EQ(flying->GetTransform().GetParent(), &poolRoot->GetTransform());
    EXPECT_TRUE(Near(flying->GetTransform().GetPosition(), Vector3(7, 0, 0))) << "its world placement is kept";
    EXPECT_FALSE(flying->ActiveSelf());
    EXPECT_EQ(manager->IdleCount(PoolID::Currency), 2u) << "go-back-on-disable objects return to their queue";
    EXPECT_FALSE(text->ActiveSelf());
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyText), 1u) << "the others are deactivated but not queued";
    // Its owner can still return the text after the level end. Had the gathering queued it
    // already, this call would be a repeat and the count would have been 2 before it.
    manager->GoBackToPool(PoolID::CurrencyText, *text);
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyText), 2u);

    SceneObject* again = manager->GetObjectById(PoolID::Currency);
    again->GetTransform().SetParent(&canvas->GetTransform());
    // A restart gathers objects in the same way as a finish.
    bus.InvokeEvent(EventTypes::LevelRestart);
    EXPECT_EQ(again->GetTransform().GetParent(), &poolRoot->GetTransform());
    EXPECT_EQ(manager->IdleCount(PoolID::Currency), 2u);
    EXPECT_EQ(canvas->GetTransform().ChildCount(), 0);
}

// A coin sent to a counter whose panel has closed lands, and is switched off, out of sight: the level
// end still brings it home and queues it, or every level would leave the pool a few clones larger.
TEST_F(PoolTest, AnObjectPutAwayUnderAHiddenParentIsGatheredAtTheLevelEnd) {
    Start();
    SceneObject* panel = SceneObject::Create("Panel");
    // The panel is hidden before the coin is moved under it, so the coin is already inactive in
    // the hierarchy when its own switch is turned off.
    panel->SetActive(false);
    SceneObject* landed = manager->GetObjectById(PoolID::Currency);
    landed->GetTransform().SetParent(&panel->GetTransform());
    landed->SetActive(false);
    SceneObject* waiting = manager->GetObjectById(PoolID::Currency);
    // An ordinary return for comparison: this coin is in the queue before the level ends and must
    // not be queued again.
    waiting->SetActive(false);

    engine::LogCapture log;
    bus.InvokeEvent(EventTypes::LevelFinish);
    EXPECT_EQ(landed->GetTransform().GetParent(), &poolRoot->GetTransform());
    EXPECT_EQ(panel->GetTransform().ChildCount(), 0);
    EXPECT_EQ(manager->IdleCount(PoolID::Currency), 2u) << "each queued once";
    // A repeated return is logged as a warning, so an empty log shows that neither coin was
    // returned twice.
    EXPECT_TRUE(log.Texts(engine::LogLevel::Warning).empty());
    SceneObject* first = manager->GetObjectById(PoolID::Currency);
    SceneObject* second = manager->GetObjectById(PoolID::Currency);
    EXPECT_NE(first, second);
    // Two different objects, each one of the two original coins: both are in the queue, and no
    // clone was made in place of a lost one.
    EXPECT_TRUE((first == landed || second == landed) && (first == waiting || second == waiting))
        << "both are handed out again before the pool grows";
}

// Objects are also disabled while the application shuts down. The quit notice sets a flag on the
// element, and a deactivation after that must not call the manager.
TEST_F(PoolTest, DeactivationsWhileTheApplicationQuitsDoNotReachTheManager) {
    Start();
    SceneObject* out = manager->GetObjectById(PoolID::Currency);
    app.GetWorld().NotifyQuit();
    EXPECT_TRUE(Element(out).isApplicationQuitting);
    out->SetActive(false);
    // Only the coin that was never fetched is waiting; without the flag the count would be 2.
    EXPECT_EQ(manager->IdleCount(PoolID::Currency), 1u);
}

// An object queued twice would be handed to two callers at once. Both forms of return, by element
// and by id, must notice the repeat, leave the queue alone and log a warning.
TEST_F(PoolTest, AnObjectAlreadyInItsQueueIsNotQueuedAgain) {
    Start();
    engine::LogCapture log;
    SceneObject* out = manager->GetObjectById(PoolID::Currency);
    // This is the valid return; the two calls after the check are the repeats.
    out->SetActive(false);
    ASSERT_EQ(manager->IdleCount(PoolID::Currency), 2u);
    manager->GoBackToPool(Element(out));
    manager->GoBackToPool(PoolID::Currency, *out);
    EXPECT_EQ(manager->IdleCount(PoolID::Currency), 2u);
    EXPECT_THAT(log.Texts(engine::LogLevel::Warning),
                ElementsAre("PoolingManager: Coin is already waiting in the Currency pool; the repeated return is ignored",
                            "PoolingManager: Coin is already waiting in the Currency pool; the repeated return is ignored"));
    SceneObject* first = manager->GetObjectById(PoolID::Currency);
    SceneObject* second = manager->GetObjectById(PoolID::Currency);
    EXPECT_NE(first, second) << "one object is never handed to two callers";
    EXPECT_EQ(manager->GetObjectById(PoolID::Currency)->GetTransform().GetParent(), &poolRoot->GetTransform())
        << "and the next fetch grows the pool";
}

// Pooled objects can be destroyed from outside while they wait. A fetch drops such entries and
// goes on to the next live one, or grows the pool when none is left.
TEST_F(PoolTest, AFetchPassesOverPooledObjectsThatWereDestroyed) {
    Start();
    SceneObject* a = manager->GetObjectById(PoolID::CurrencyText);
    SceneObject* b = manager->GetObjectById(PoolID::CurrencyText);
    manager->GoBackToPool(PoolID::CurrencyText, *a);
    manager->GoBackToPool(PoolID::CurrencyText, *b);
    // The queue is now a, b with a dead at its head, so the fetch has to step over it to reach b.
    engine::Object::DestroyImmediate(a);
    EXPECT_EQ(manager->GetObjectById(PoolID::CurrencyText), b);
    manager->GoBackToPool(PoolID::CurrencyText, *b);
    // Unlike DestroyImmediate, this only marks the object, which still exists until the frame is
    // processed. A check for a null reference alone would hand out an object about to vanish.
    engine::Object::Destroy(b);
    SceneObject* grown = manager->GetObjectById(PoolID::CurrencyText);
    EXPECT_NE(grown, b) << "an object whose destruction is pending is passed over too";
    EXPECT_TRUE(grown->ActiveInHierarchy());
    // The passed-over entry has left the queue as well; kept, it would count as an idle object
    // that nobody can fetch.
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyText), 0u);
}

TEST_F(PoolTest, ReturnsByObjectByElementAndByName) {
    Start();
    SceneObject* canvas = SceneObject::Create("Canvas");
    SceneObject* text = manager->GetObjectById(PoolID::CurrencyText, Vector3(3, 0, 0));
    text->GetTransform().SetParent(&canvas->GetTransform());
    // No pool id is given, so the pool comes from the object's own PoolElement. The object goes
    // back under the pool parent without changing its place in the world.
    manager->GoBackToPool(*text);
    EXPECT_EQ(text->GetTransform().GetParent(), &poolRoot->GetTransform());
    EXPECT_TRUE(Near(text->GetTransform().GetPosition(), Vector3(3, 0, 0)));
    EXPECT_TRUE(text->ActiveSelf()) << "returning by object does not deactivate";
    EXPECT_EQ(manager->IdleCount(PoolID::CurrencyText), 2u);

    SceneObject* stray = SceneObject::Create("Stray");
    // An object without a PoolElement belongs to no pool, so returning it throws instead of being
    // ignored.
    EXPECT_THROW(manager->GoBackToPool(*stray), engine::MissingReference);

    SceneObject* coin = manager->GetObjectById(PoolID::Currency);
    // Calls the element's Deactivator by name after half a second. At 0.4 seconds the coin is
    // still active; at 0.6 it has been switched off, and its entry's return setting puts it back
    // in the queue.
    Element(coin).Invoke("Deactivator", 0.5f);
    headless.RunSeconds(0.4);
    EXPECT_TRUE(coin->ActiveSelf());
    headless.RunSeconds(0.2);
    EXPECT_FALSE(coin->ActiveSelf());
    EXPECT_EQ(manager->IdleCount(PoolID::Currency), 2u);
}

// Tells apart two kinds of bad data. A missing template costs only its own pool and is logged as
// an error, while a template without a PoolElement or a manager without a pool parent stops
// Initialize with an exception. Each message names the asset or object and the field, so the
// author can find it.
TEST_F(PoolTest, MissingAuthoredDataIsNamed) {
    struct Case {
        const char* entries;
        const char* message;
    };
    const Case cases[] = {
        {R"([{"objectTemplate": {"asset": "Pool/Bare.template"}, "poolName": "Currency", "objectCount": 1}])",
         "PoolingData Pool/Data.asset: poolObjects[0].objectTemplate (Bare) has no PoolElement"},
    };
    // A pool without its template (one whose file could not be read) stays empty, by name; the others fill.
    {
        // The loaded data object is destroyed before the file is rewritten, so that the load
        // further down reads the new entries and not the earlier object.
        if (auto* loaded = engine::Resources::Load<PoolingData>("Pool/Data.asset")) engine::Object::DestroyImmediate(loaded);
        WriteData(R"([{"poolName": "Currency"}, {"poolName": "CurrencyDropElement", "objectCount": 1},
                      {"objectTemplate": {"asset": "Pool/Coin.template"}, "poolName": "CurrencyText", "objectCount": 1}])");
        engine::LogCapture log;
        PoolingManager* fresh = SceneObject::Create("Fresh")->AddComponent<PoolingManager>();
        fresh->poolParent = &poolRoot->GetTransform();
        fresh->poolingData = engine::Resources::Load<PoolingData>("Pool/Data.asset");
        fresh->Initialize(bus);
        // Entry 0 has no template either, but it asks for no objects and is not reported. Entry 1
        // asks for one and gets the single error.
        EXPECT_THAT(log.Texts(engine::LogLevel::Error),
                    ElementsAre("PoolingData Pool/Data.asset: poolObjects[1].objectTemplate is not set; that pool stays "
                                "empty"));
        // Entry 2 comes after the faulty one, so an object here shows that start-up carried on
        // past the error.
        EXPECT_NE(fresh->GetObjectById(PoolID::CurrencyText), nullptr);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        if (auto* loaded = engine::Resources::Load<PoolingData>("Pool/Data.asset")) engine::Object::DestroyImmediate(loaded);
        WriteData(c.entries);
        PoolingManager* fresh = SceneObject::Create("Fresh")->AddComponent<PoolingManager>();
        fresh->poolParent = &poolRoot->GetTransform();
        fresh->poolingData = engine::Resources::Load<PoolingData>("Pool/Data.asset");
        try {
            // The exact text matters: it must give the index of the entry and the name of the
            // template, here 0 and Bare.
            fresh->Initialize(bus);
            ADD_FAILURE() << "Initialize went through";
        } catch (const engine::MissingReference& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    manager->poolingData = engine::Resources::Load<PoolingData>("Pool/Data.asset");
    // The data file still holds the last bad entry from the loop, yet the message expected is
    // about the parent, so the parent is checked before the entries.
    manager->poolParent = nullptr;
    try {
        manager->Initialize(bus);
        ADD_FAILURE() << "Initialize went through without a pool parent";
    } catch (const engine::MissingReference& error) {
        EXPECT_STREQ(error.what(), "PoolingManager Managers: poolParent is not set");
    }
}

TEST_F(PoolTest, ADestroyedElementIsLogged) {
    Start();
    engine::LogCapture log;
    // The notice is sent by hand, without destroying anything, so the log holds just this one
    // line.
    manager->OnPoolElementDestroyed(Element(manager->GetObjectById(PoolID::Currency)));
    EXPECT_THAT(log.Texts(engine::LogLevel::Info), ElementsAre("element Destroyed : Coin (Quorvel.Managers.Pool.PoolElement)"));
}

} // namespace pool_tests

namespace pool_tests_particles {

using namespace Quorvel::Managers;

// One pool's template has a particle system and the other's has not, for the working and the
// failing fetch. The data is the same for every test here, so the constructor initializes the
// manager itself.
class ParticlePoolTest : public scene_tests::TempAssets {
protected:
    ParticlePoolTest() {
        engine::RegisterType<Pool::PoolElement>();
        engine::RegisterType<Pool::PoolingData>();
        Write("Pool/Burst.template", R"({"object": {"name": "Burst", "components": [
                {"type": "Quorvel.Managers.Pool.PoolElement"}, {"type": "Engine.ParticleSystem"}]}})");
        Write("Pool/Plain.template", R"({"object": {"name": "Plain", "components": [
                {"type": "Quorvel.Managers.Pool.PoolElement"}]}})");
        Write("Pool/Data.asset", R"({"type": "Quorvel.Managers.Pool.PoolingData", "fields": {"poolObjects": [
            {"objectTemplate": {"asset": "Pool/Burst.template"}, "poolName": "Currency", "objectCount": 1},
            {"objectTemplate": {"asset": "Pool/Plain.template"}, "poolName": "CurrencyDropElement", "objectCount": 1}]}})");
        bus.Initialize();
        poolRoot = engine::SceneObject::Create("Pools");
        manager = engine::SceneObject::Create("Managers")->AddComponent<PoolingManager>();
        manager->poolParent = &poolRoot->GetTransform();
        manager->poolingData = engine::Resources::Load<Pool::PoolingData>("Pool/Data.asset");
        manager->Initialize(bus);
    }
    Events::EventManager bus;
    engine::SceneObject* poolRoot = nullptr;
    PoolingManager* manager = nullptr;
};

TEST_F(ParticlePoolTest, AParticleFetchPlacesScalesReparentsAndPlays) {
    engine::SceneObject* holder = engine::SceneObject::Create("Holder");
    // The reference is a child of the holder and stands elsewhere than the requested position, so
    // the test can tell its parent, its own transform and the given position apart.
    engine::SceneObject* reference = engine::SceneObject::Create("Reference", holder->GetTransform());
    reference->GetTransform().SetPosition({3, 1, 0});

    engine::SceneObject* burst =
        manager->GetParticleById(PoolID::Currency, {1, 2, 3}, {2, 2, 2}, &reference->GetTransform());
    ASSERT_NE(burst, nullptr);
    EXPECT_TRUE(burst->GetComponent<engine::ParticleSystem>()->IsPlaying());
    EXPECT_EQ(burst->GetTransform().GetParent(), &holder->GetTransform()) << "under the reference's parent";
    EXPECT_LT(engine::Vector3::Distance(burst->GetTransform().GetPosition(), {1, 2, 3}), 1e-4f);
    // The scale asked for is compared with the scale in the world, after the new parent has been
    // applied.
    EXPECT_LT(engine::Vector3::Distance(burst->GetTransform().GetLossyScale(), {2, 2, 2}), 1e-4f);

    manager->GoBackToPool(PoolID::Currency, *burst);
    // This form takes the position from the reference and has no scale argument.
    engine::SceneObject* again = manager->GetParticleById(PoolID::Currency, reference->GetTransform());
    EXPECT_EQ(again, burst);
    EXPECT_LT(engine::Vector3::Distance(again->GetTransform().GetPosition(), {3, 1, 0}), 1e-4f);
    // The same object was scaled to 2 by the first fetch. It has to come back at 1, or each reuse
    // would inherit the size chosen by the previous caller.
    EXPECT_EQ(again->GetTransform().GetLocalScale(), engine::Vector3::one);

    // The Plain template is validly pooled but has no particle system to play, so the fetch throws
    // instead of returning an object that shows nothing.
    EXPECT_THROW(manager->GetParticleById(PoolID::CurrencyDropElement, reference->GetTransform()),
                 engine::MissingReference);
}

} // namespace pool_tests_particles
