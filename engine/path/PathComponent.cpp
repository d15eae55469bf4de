/*
 * Owns a Bézier path and the sampling settings that turn it into a vertex path, which is built on
 * first request and cached. Each setter that changes something drops the cache and tells the
 * sibling components, which can then fetch a freshly built path. Loading checks the same ranges as
 * the setters and drops the cache without notifying.
 */
#include "engine/path/PathComponent.h"

#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/core/SceneObject.h"

namespace engine {

void PathComponent::Bind(TypeBuilder<PathComponent>& type) {
    RegisterPathEnums();
    type.Field("bezierPath", &PathComponent::bezierPath_)
        .Field("maxAngleError", &PathComponent::maxAngleError_)
        .Field("minVertexSpacing", &PathComponent::minVertexSpacing_)
        .AfterLoad(&PathComponent::AfterLoad)
        .RunsWhileEdited();
}

void PathComponent::SetBezierPath(BezierPath path) {
    // Paths aren't compared, so setting an equal one still rebuilds and notifies.
    bezierPath_ = std::move(path);
    NotifyPathModified();
}

void PathComponent::SetMaxAngleError(float degrees) {
    if (!std::isfinite(degrees) || degrees <= 0.0f)
        throw std::invalid_argument(fmt::format("PathComponent: maxAngleError must be above 0, not {}", degrees));
    // An unchanged value keeps the cached vertex path and notifies no one.
    if (degrees == maxAngleError_) return;
    maxAngleError_ = degrees;
    NotifyPathModified();
}

void PathComponent::SetMinVertexSpacing(float spacing) {
    if (!std::isfinite(spacing) || spacing < 0.0f)
        throw std::invalid_argument(fmt::format("PathComponent: minVertexSpacing must be 0 or more, not {}", spacing));
    if (spacing == minVertexSpacing_) return;
    minVertexSpacing_ = spacing;
    NotifyPathModified();
}

const VertexPath& PathComponent::GetVertexPath() const {
    // The returned reference refers to the cached object, so don't hold it across a path or
    // setting change.
    if (!vertexPath_) vertexPath_.emplace(bezierPath_, &GetTransform(), maxAngleError_, minVertexSpacing_);
    return *vertexPath_;
}

void PathComponent::NotifyPathModified() {
    // Dropped before the listeners run, so one that calls GetVertexPath gets the new shape.
    vertexPath_.reset();
    // Listeners are collected first because a handler may add or remove components, which could
    // upset a loop over the live list. A null Get below skips those that are gone.
    std::vector<Ref<Component>> tools;
    for (const auto& component : GetSceneObject().Components()) tools.emplace_back(component.get());
    for (const Ref<Component>& tool : tools) {
        Component* listener = tool.Get();
        if (!listener || listener == this) continue;
        // Handlers are found by name through reflection, so components without OnPathModified are
        // passed over.
        if (const MethodInfo* method = listener->GetType().FindMethod("OnPathModified")) method->invoke(*listener, {});
    }
}

void PathComponent::AfterLoad() {
    try {
        bezierPath_.Validate();
    } catch (const std::invalid_argument& error) {
        // Prefixes the nested field, giving for example "bezierPath.anchors[2]: points must be
        // finite".
        throw std::invalid_argument(fmt::format("bezierPath.{}", error.what()));
    }
    if (!std::isfinite(maxAngleError_) || maxAngleError_ <= 0.0f)
        throw std::invalid_argument(fmt::format("maxAngleError: must be above 0, not {}", maxAngleError_));
    if (!std::isfinite(minVertexSpacing_) || minVertexSpacing_ < 0.0f)
        throw std::invalid_argument(fmt::format("minVertexSpacing: must be 0 or more, not {}", minVertexSpacing_));
    vertexPath_.reset();
}

} // namespace engine
