#pragma once
// Cubbie: one pan of the balance scale, a trigger volume on the pan's object. An object tagged
// "Throwable" that enters the volume is weighed: its kind's mass joins the pan's total, the scale
// recomputes its balance, and the item rides along with the pan, frozen in it after 2.5 s of real
// time. Leaving the volume takes the mass off again and lets the item fall free.
//
// An object tagged "Throwable" without a CollectableItem or without its data cannot be weighed: the
// pan logs a warning naming it and leaves it alone.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/gameplay/CollectableItem.h"

class ScaleController;

class Cubbie final : public engine::Component {
    ENGINE_OBJECT(Cubbie, engine::Component, "Cubbie")

public:
    static void Bind(engine::TypeBuilder<Cubbie>& type);

    // How long an item lies loose in the pan before it is frozen there, in seconds of real time.
    static constexpr float kFreezeSeconds = 2.5f;

    // The sum of the masses of the items counted in this pan.
    float TotalMass = 0.0f;
    // The scale this pan belongs to (authored).
    engine::Ref<ScaleController> scaleController;
    // Items that entered the volume and have not left it, in order of entry.
    std::vector<engine::Ref<CollectableItem>> Items;

    // Takes the item off the list (trimming the list's storage) and moves its object to layer 0.
    // The pan's total is left as it is.
    void RemoveOBJ(CollectableItem& other);
    // Takes the last listed item that still rides in this pan (the first listed one when none does)
    // off the list with RemoveOBJ and returns it; none when the list is empty or the item has been
    // destroyed.
    CollectableItem* GetItem();

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

private:
    // The item of a "Throwable" object, or none, with a warning, when it cannot be weighed.
    CollectableItem* Weighable(engine::SceneObject& object) const;
    ScaleController& Scale() const;
};
