#pragma once
// Small widgets for authored screens: a smoothed frame-rate label, a fill bar, and a rectangle that
// fits itself to the screen's safe area (the part a notch or rounded corners leave free).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace Quorvel::Utility {

// Shows 1 / the frame time, averaged with weight 0.1 from 0 (so the first frames read far too high)
// and rounded up. It counts scaled time: while the game is paused the shown rate climbs.
class FPSText : public engine::Component {
    ENGINE_OBJECT(FPSText, engine::Component, "Quorvel.Utility.FPSText")

public:
    static void Bind(engine::TypeBuilder<FPSText>& type);

    engine::Ref<engine::ui::Text> fpsText;
    // The smoothed frame time.
    float deltaTime = 0.0f;

    void Update() override;
};

class FillPanel : public engine::Component {
    ENGINE_OBJECT(FillPanel, engine::Component, "Quorvel.Utility.FillPanel")

public:
    static void Bind(engine::TypeBuilder<FillPanel>& type);

    engine::Ref<engine::ui::Image> fillImage;

    // The image's fill amount, 0..1.
    void SetFill(float fillAmount);
};

} // namespace Quorvel::Utility

// Before its first frame, sets its rectangle's anchors to the screen's safe area as shares of the
// screen, so everything below keeps clear of notches. It does not follow later changes of the screen.
class SafeArea : public engine::Component {
    ENGINE_OBJECT(SafeArea, engine::Component, "SafeArea")

public:
    void Start() override;

    engine::ui::RectTransform* rectTransform = nullptr;
    engine::Rect safeArea;
    engine::Vector2 minAnchor;
    engine::Vector2 maxAnchor;
};
