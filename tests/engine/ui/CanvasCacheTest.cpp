// A canvas is laid out and drawn again only after something under it changed. Each row of the table
// changes one thing the drawing depends on, in the ways code changes it (setters, fields, activity,
// the hierarchy, the screen), runs a frame, and checks that what the canvas drew that frame is what a
// drawing from scratch gives now; and that a canvas nothing changed under draws nothing anew.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/IrisCover.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "ui/UiTestSupport.h"

using namespace engine;
using namespace engine::ui;

namespace {

// A plain quad that counts how often it is drawn and asked for its size.
class CountingQuad : public Graphic {
    ENGINE_OBJECT(CountingQuad, Graphic, "Tests.UI.CountingQuad")
public:
    void Draw(const GraphicContext& context) const override {
        // Counted in const methods, hence the mutable fields. The counts are how the tests see
        // whether a kept drawing or measurement was used again.
        ++draws;
        DrawQuad(context, context.rect, Rect(0, 0, 1, 1), DrawColor(context), nullptr);
    }
    Vector2 PreferredSize() const override {
        ++measures;
        // A fixed size, so a fitter's result depends only on its own settings.
        return {40.0f, 30.0f};
    }
    mutable int draws = 0;
    mutable int measures = 0;
};

// Compares two draw lists exactly, in order, and sets why only when it returns false. No tolerance
// is needed, since both lists come from the same scene state.
bool SameList(const DrawList2D& a, const DrawList2D& b, std::string& why) {
    // Checked first so that the loops below can index both lists with one counter.
    if (a.Vertices().size() != b.Vertices().size() || a.Indices().size() != b.Indices().size() ||
        a.Commands().size() != b.Commands().size()) {
        why = "sizes differ: " + std::to_string(a.Vertices().size()) + " vertices against " +
              std::to_string(b.Vertices().size());
        return false;
    }
    for (std::size_t i = 0; i < a.Vertices().size(); ++i) {
        const Vertex2D& x = a.Vertices()[i];
        const Vertex2D& y = b.Vertices()[i];
        if (x.position != y.position || x.uv != y.uv || !(x.color == y.color)) {
            why = "vertex " + std::to_string(i) + " differs";
            return false;
        }
    }
    for (std::size_t i = 0; i < a.Indices().size(); ++i)
        if (a.Indices()[i] != b.Indices()[i]) {
            why = "index " + std::to_string(i) + " differs";
            return false;
        }
    for (std::size_t i = 0; i < a.Commands().size(); ++i) {
        const DrawCommand2D& x = a.Commands()[i];
        const DrawCommand2D& y = b.Commands()[i];
        // The clip rectangle is compared only for clipped commands; for the others it has no
        // effect on the drawing and may hold anything.
        if (x.texture != y.texture || x.material != y.material || x.clipped != y.clipped ||
            (x.clipped && x.clip != y.clip) || x.firstIndex != y.firstIndex || x.indexCount != y.indexCount) {
            why = "command " + std::to_string(i) + " differs";
            return false;
        }
    }
    return true;
}

class CanvasCache : public ui_tests::UiTest {
protected:
    CanvasCache() {
        RegisterType<CountingQuad>();
        RenderSystem::Current();  // whose overlay the canvases fill every frame
        Screen(1080, 1920);
        // The tree is Row with First and Second side by side, Fitted inside Second, and Label
        // beside Row. It gives the tests a layout group, a fitter, an alpha group, an image and a
        // text, so that one change can affect elements at several depths.
        row = Box("Row", {600, 200});
        layout = row->AddComponent<HorizontalLayoutGroup>();
        layout->spacing = 10;
        first = Box("First", {100, 100}, row);
        firstQuad = first->AddComponent<CountingQuad>();
        second = Box("Second", {100, 100}, row);
        second->AddComponent<ui::Image>()->SetColor(Color::blue);
        fitted = Box("Fitted", {10, 10}, second);
        fittedQuad = fitted->AddComponent<CountingQuad>();
        fitter = fitted->AddComponent<ContentSizeFitter>();
        // Only the width follows the content here. The height is left alone so that a later test
        // can switch it on as a change.
        fitter->horizontalFit = FitMode::PreferredSize;
        group = second->AddComponent<CanvasGroup>();
        label = Box("Label", {300, 80})->AddComponent<Text>();
        label->SetText("Level 1");
        // The first frame lays everything out, so each test starts from a settled canvas and not
        // from one that is new.
        backend.RunFrames(1);
    }

    // What the canvas draws now from its kept drawing, and what it draws when made to start afresh.
    void ExpectDrawingCurrent(const std::string& what) {
        DrawList2D kept, fresh;
        CanvasSystem& system = CanvasSystem::Current();
        // Has to come before the canvas is marked, because marking gives up the kept drawing that
        // is under test.
        system.Build(kept);
        CanvasSystem::MarkChanged(*canvasObject);
        // Marking alone places nothing; the layout must run again before the second Build for the
        // fresh list to reflect it. Afterwards the canvas is up to date, so calling this between
        // changes does not hide the next one. It does draw the graphics once more, which matters
        // to tests that count draws.
        system.Layout();
        system.Build(fresh);
        std::string why;
        EXPECT_TRUE(SameList(kept, fresh, why)) << what << ": " << why;
    }

    SceneObject* row = nullptr;
    HorizontalLayoutGroup* layout = nullptr;
    SceneObject* first = nullptr;
    CountingQuad* firstQuad = nullptr;
    SceneObject* second = nullptr;
    SceneObject* fitted = nullptr;
    CountingQuad* fittedQuad = nullptr;
    ContentSizeFitter* fitter = nullptr;
    CanvasGroup* group = nullptr;
    Text* label = nullptr;
};

TEST_F(CanvasCache, ACanvasNothingChangedUnderIsNeitherLaidOutNorDrawnAgain) {
    // Each frame's overlay built as a render device builds it.
    DrawList2D overlay;
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            backend.RunFrames(1);
            overlay.Clear();
            CanvasSystem::Current().Build(overlay);
        }
    };
    // Lets layout and drawing settle before the counts are taken, so that the first build is not
    // mistaken for a repeated one.
    frames(2);
    // The draw count watches the drawing and the measure count watches the layout; either one
    // could be repeated without the other.
    const int draws = firstQuad->draws, measures = fittedQuad->measures;
    frames(30);
    EXPECT_EQ(firstQuad->draws, draws);
    EXPECT_EQ(fittedQuad->measures, measures) << "the fitter measured its content again";
    // One change draws once more, and only once.
    firstQuad->SetColor(Color::red);
    // Five frames for one change: the first redraws, and the other four must reuse the result.
    frames(5);
    EXPECT_EQ(firstQuad->draws, draws + 1);
    ExpectDrawingCurrent("after one change");
}

TEST_F(CanvasCache, WithNoRenderDeviceCanvasesAreLaidOutButDrawnOnlyWhenTheOverlayIsBuilt) {
    const int draws = firstQuad->draws;
    const float secondAt = second->GetTransform().GetLocalPosition().x;
    firstQuad->SetColor(Color::red);
    // Second follows one gap in the row, so 30 more spacing moves it by exactly 30. Layout has to
    // keep running without a device, since game code may read positions.
    layout->spacing += 30;
    // RunFrames alone builds no overlay here, unlike the frames helper of the previous test, so
    // the draw count stays as it was.
    backend.RunFrames(3);
    EXPECT_EQ(firstQuad->draws, draws) << "drawn with no device to show it";
    EXPECT_FLOAT_EQ(second->GetTransform().GetLocalPosition().x - secondAt, 30.0f) << "laid out all the same";
    ExpectDrawingCurrent("built after headless frames");
    EXPECT_EQ(firstQuad->draws, draws + 2);  // the kept drawing brought up to date, then the fresh one
}

TEST_F(CanvasCache, EveryKindOfChangeIsDrawnTheFrameItIsMade) {
    SceneObject* outside = CreateUiObject("Outside");  // a root of its own, under no canvas
    outside->AddComponent<CountingQuad>();
    RT(*outside).SetSizeDelta({50, 50});
    // Set by the row that adds the inner canvas and used by the row after it.
    SceneObject* inner = nullptr;
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The order matters, because the changes pile up on one canvas: an element is deactivated
    // before it is activated again, moved in before it is destroyed, and the inner canvas is added
    // before it is disabled.
    const std::vector<Change> changes = {
        {"a graphic's colour", [&] { firstQuad->SetColor(Color::green); }},
        {"a text", [&] { label->SetText("Level 12"); }},
        {"an image's fill", [&] { second->GetComponent<ui::Image>()->SetFillAmount(0.5f); }},
        {"a parent's anchored position", [&] { RT(*row).SetAnchoredPosition({30, -40}); }},
        {"a parent's size", [&] { RT(*row).SetSizeDelta({700, 260}); }},
        {"a transform's scale", [&] { first->GetTransform().SetLocalScale({1.2f, 0.8f, 1.0f}); }},
        {"a group's alpha", [&] { group->SetAlpha(0.5f); }},
        {"a layout group's field", [&] { layout->spacing = 40; }},
        {"a fitter's field", [&] { fitter->verticalFit = FitMode::PreferredSize; }},
        {"a sibling the row arranges, deactivated", [&] { first->SetActive(false); }},
        {"and activated again", [&] { first->SetActive(true); }},
        {"a component disabled", [&] { second->GetComponent<ui::Image>()->SetEnabled(false); }},
        {"the sibling order", [&] { second->GetTransform().SetAsFirstSibling(); }},
        {"an element moved in from outside", [&] { outside->GetTransform().SetParent(&row->GetTransform(), false); }},
        {"an element destroyed", [&] { Object::Destroy(outside); }},
        {"the scaler's field", [&] { canvasObject->GetComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f; }},
        {"the screen", [&] { app.SetScreen(720, 1600); }},
        {"a canvas inside, added",
         [&] {
             inner = Box("Inner", {80, 80});
             inner->AddComponent<Canvas>();
             inner->AddComponent<CountingQuad>();
         }},
        {"and the canvas inside disabled", [&] { inner->GetComponent<Canvas>()->SetEnabled(false); }},
    };
    for (const Change& change : changes) {
        change.make();
        // Exactly one frame, so a change that is picked up a frame late shows as a difference.
        backend.RunFrames(1);
        ExpectDrawingCurrent(change.what);
    }
}

// Every element of `a` sits where its counterpart in `b`, a copy laid out from scratch, sits.
void ExpectSamePlacement(const SceneObject& a, const SceneObject& b, const std::string& what) {
    // Null for an object without a RectTransform. Such objects are passed over, but both trees
    // must agree on it, and their children are still compared.
    const RectTransform* x = RectTransform::Of(a);
    const RectTransform* y = RectTransform::Of(b);
    ASSERT_EQ(x != nullptr, y != nullptr) << what;
    if (x) {
        EXPECT_EQ(x->GetLocalPosition(), y->GetLocalPosition()) << what << ": " << a.GetName() << " placed elsewhere";
        EXPECT_EQ(x->GetRect(), y->GetRect()) << what << ": " << a.GetName() << " sized otherwise";
    }
    // The children are paired by index, so the counts must match first. A failed ASSERT leaves
    // only the current call; the callers further up go on with their remaining children.
    ASSERT_EQ(a.GetTransform().ChildCount(), b.GetTransform().ChildCount()) << what;
    for (int i = 0; i < a.GetTransform().ChildCount(); ++i)
        ExpectSamePlacement(a.GetTransform().GetChild(i).GetSceneObject(), b.GetTransform().GetChild(i).GetSceneObject(),
                            what);
}

TEST_F(CanvasCache, PlacingAgainOnlyWhatChangedPlacesEverythingAsPlacingFromScratchDoes) {
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // These changes also pile up, so each one is placed on top of the results of those before it.
    // A position left wrong by an earlier row would carry over into the later ones.
    const std::vector<Change> changes = {
        {"the anchors of an element two levels down", [&] { RT(*fitted).SetAnchorsAndPivot({0, 0}, {1, 0.5f}, {0, 1}); }},
        {"an element's local position set directly", [&] { first->GetTransform().SetLocalPosition({5, 7, 0}); }},
        {"a parent's size", [&] { RT(*row).SetSizeDelta({800, 300}); }},
        {"a parent's pivot", [&] { RT(*row).SetPivot({0, 0}); }},
        {"an element moved under another parent", [&] { fitted->GetTransform().SetParent(&first->GetTransform(), false); }},
        {"the screen", [&] { app.SetScreen(720, 1280); }},
    };
    for (const Change& change : changes) {
        change.make();
        backend.RunFrames(1);
        // Cloned after the change has been laid out. The copy has the same settings but has not
        // been through a layout pass of its own, so the next frame places it in full, which gives
        // the reference to compare with.
        SceneObject* fresh = World::Current().Clone(*canvasObject);
        backend.RunFrames(1);
        ExpectSamePlacement(*canvasObject, *fresh, change.what);
        // Removed, with a frame to carry it out, so that only the original canvas is there when
        // the next change is made.
        Object::Destroy(fresh);
        backend.RunFrames(1);
    }
}

TEST_F(CanvasCache, AnIrisWhoseHoleLiesUnderAnotherCanvasFollowsItEveryFrame) {
    SceneObject* coverObject = Box("Cover", {1080, 1920});
    auto* cover = coverObject->AddComponent<IrisCover>();
    SceneObject* otherCanvas = CreateUiObject("Other");
    otherCanvas->AddComponent<Canvas>();
    SceneObject* hole = Box("Hole", {200, 200}, otherCanvas);
    // The cover's drawing depends on an element of another canvas, so a change there marks nothing
    // under the cover's own canvas. The cover has to notice it by itself.
    cover->hole = &RT(*hole);
    backend.RunFrames(2);
    // Only the hole changes, from 200 to 600 on each side. A cover that kept its drawing would
    // still show the small opening and differ from the fresh one.
    RT(*hole).SetSizeDelta({600, 600});
    backend.RunFrames(1);
    ExpectDrawingCurrent("the hole of another canvas");
}

} // namespace
