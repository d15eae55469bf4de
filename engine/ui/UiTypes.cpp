/*
 * Registers the UI module's classes with one RegisterType call each, from the rectangle and canvas
 * types to the layout groups and controls, plus the font. The headers above supply the full class
 * definitions those calls need.
 */
#include "engine/ui/UiTypes.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasSystem.h"
#include "engine/ui/Controls.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/IrisCover.h"
#include "engine/ui/Layout.h"
#include "engine/ui/OnScreenJoystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine::ui {

// A new UI type needs its own line here before files can name it.
void RegisterUiTypes() {
    RegisterType<RectTransform>();
    RegisterType<Canvas>();
    RegisterType<CanvasScaler>();
    RegisterType<CanvasGroup>();
    RegisterType<RectMask2D>();
    RegisterType<Image>();
    RegisterType<Text>();
    RegisterType<Font>();
    RegisterType<IrisCover>();
    RegisterType<HorizontalLayoutGroup>();
    RegisterType<VerticalLayoutGroup>();
    RegisterType<ContentSizeFitter>();
    RegisterType<Button>();
    RegisterType<Toggle>();
    RegisterType<Slider>();
    RegisterType<OnScreenJoystick>();
}

} // namespace engine::ui
