#pragma once
// Factories for the standard controls, built from a supplied set of sprites. Each returns a new UI
// element (a root of the active scene, to be parented where it belongs) with its parts named and
// wired, sized for a 1080 x 1920 reference canvas.

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"

namespace engine::ui {

class Text;
class Toggle;

class DefaultControls {
public:
    // The sprites the controls are made of; any may be none (the part is then a plain rectangle).
    struct Resources {
        Ref<Sprite> standard;    // buttons and fills: a rounded rectangle
        Ref<Sprite> background;  // panels and tracks
        Ref<Sprite> inputField;
        Ref<Sprite> knob;
        Ref<Sprite> checkmark;
        Ref<Sprite> dropdown;
        Ref<Sprite> mask;
    };
    // The toolkit's own sprites, drawn in code (UiSprites).
    static Resources Standard();

    // "Text": a label of 480 x 90 units, dark grey, 44 units high.
    static SceneObject* CreateText(const Resources& resources);
    // "Toggle": a background box with a "Checkmark" image in it and a "Label" text beside it.
    static SceneObject* CreateToggle(const Resources& resources);
    // "Button": a rounded, sliced image with a centred "Text" label.
    static SceneObject* CreateButton(const Resources& resources);
    // "Slider": a "Background" track, a "Fill Area"/"Fill" bar and a "Handle Slide Area"/"Handle" knob.
    static SceneObject* CreateSlider(const Resources& resources);
};

} // namespace engine::ui
