#pragma once
// TrackPlacement: puts its object on the level's track when it wakes: `distance` along the track
// from its start (a negative distance counts back from its end), `offset` to the right of its middle and `height` above it, turned to face along
// the track and then by `yaw` degrees. Level files place their objects by where they stand on the
// track, so a generated track can change shape without moving them off the road. With `attach` the
// object also becomes a child of the path's own object, keeping its place: a collider on it then
// counts as that stretch's road for the runner's path detector (a floor laid over the joint before
// a stretch lets a runner anywhere in its band see the stretch before the last one ends).

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/path/PathComponent.h"

class TrackPlacement : public engine::Component {
    ENGINE_OBJECT(TrackPlacement, engine::Component, "TrackPlacement")
public:
    static void Bind(engine::TypeBuilder<TrackPlacement>& type);

    // The track; when unset, path number `segment` of those loaded, in hierarchy order (a
    // track of several segments has one path per segment).
    engine::Ref<engine::PathComponent> track;
    int segment = 0;
    float distance = 0.0f;
    float offset = 0.0f;
    float height = 0.0f;
    float yaw = 0.0f;
    bool attach = false;

    void Awake() override;
    // Places the object now.
    void Place();
};
