/*
 * Builds one shared vertex array and one shared index array, with commands that each name a run of
 * consecutive indices. Geometry goes through CommandFor, which picks the command from the texture,
 * the material and the top of the clip stack, and the caller then appends indices and raises that
 * command's count. AddRect feeds AddQuad, while Append splices in a finished list without
 * consulting the clip stack. Commands stay contiguous because indices are only added at the end,
 * for the last command.
 */
#include "engine/render/DrawList2D.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

void DrawList2D::Clear() {
    vertices_.clear();
    indices_.clear();
    commands_.clear();
    // Clips still pushed are dropped too, so a PopClip after this needs a new PushClip.
    clips_.clear();
}

// Call it before appending indices, since a new command takes the current index count as its
// start. The reference holds only until commands_ next grows.
DrawCommand2D& DrawList2D::CommandFor(const Texture* texture, const Material* material) {
    const bool clipped = !clips_.empty();
    const Rect clip = clipped ? clips_.back() : Rect{};
    if (!commands_.empty()) {
        DrawCommand2D& last = commands_.back();
        // Only the last command is compared: joining an earlier one would change the drawing order
        // and break its run of indices.
        if (last.texture == texture && last.material == material && last.clipped == clipped &&
            (!clipped || last.clip == clip))
            return last;
    }
    DrawCommand2D& made = commands_.emplace_back();
    made.texture = texture;
    made.material = material;
    made.clipped = clipped;
    made.clip = clip;
    made.firstIndex = static_cast<std::uint32_t>(indices_.size());
    return made;
}

void DrawList2D::AddTriangles(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                              const Texture* texture, const Material* material) {
    if (indices.size() % 3 != 0) throw std::invalid_argument("DrawList2D: an index count that is not whole triangles");
    // All checks come before the first change, so a rejected call leaves the list as it was.
    for (std::uint32_t index : indices)
        if (index >= vertices.size()) throw std::out_of_range("DrawList2D: an index past the triangles' vertices");
    // Leaving before CommandFor avoids a command with no indices.
    if (indices.empty()) return;
    DrawCommand2D& command = CommandFor(texture, material);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    const std::size_t at = indices_.size();
    indices_.resize(at + indices.size());
    // Indices become absolute: with 8 vertices already here, a caller's index 2 is stored as 10.
    for (std::size_t i = 0; i < indices.size(); ++i) indices_[at + i] = base + indices[i];
    command.indexCount += static_cast<std::uint32_t>(indices.size());
}

void DrawList2D::AddQuad(const Vector2 (&corners)[4], const Rect& uv, Color32 color, const Texture* texture,
                         const Material* material) {
    DrawCommand2D& command = CommandFor(texture, material);
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    vertices_.push_back({corners[0], {uv.XMin(), uv.YMin()}, color});
    vertices_.push_back({corners[1], {uv.XMin(), uv.YMax()}, color});
    vertices_.push_back({corners[2], {uv.XMax(), uv.YMax()}, color});
    vertices_.push_back({corners[3], {uv.XMax(), uv.YMin()}, color});
    // Two triangles share the diagonal from corner 0 to corner 2; with base 4 they are 4, 5, 6 and
    // 4, 6, 7.
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    command.indexCount += 6;
}

void DrawList2D::AddRect(const Rect& rect, const Rect& uv, Color32 color, const Texture* texture,
                         const Material* material) {
    const Vector2 corners[4] = {rect.Min(), {rect.XMin(), rect.YMax()}, rect.Max(), {rect.XMax(), rect.YMin()}};
    AddQuad(corners, uv, color, texture, material);
}

void DrawList2D::Append(const DrawList2D& other) {
    // The other list's commands carry their own clips, which are copied as they are and not
    // narrowed to one pushed here.
    if (!clips_.empty()) throw std::logic_error("DrawList2D: Append while a clip is pushed");
    const auto base = static_cast<std::uint32_t>(vertices_.size());
    const auto firstIndex = static_cast<std::uint32_t>(indices_.size());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    for (std::uint32_t index : other.indices_) indices_.push_back(base + index);
    for (std::size_t i = 0; i < other.commands_.size(); ++i) {
        DrawCommand2D command = other.commands_[i];
        command.firstIndex += firstIndex;
        // Only the first command can meet the last one here. If that covers indices 0 to 5 and the
        // other's first has 6, the joined command counts 12.
        if (i == 0 && !commands_.empty()) {
            DrawCommand2D& last = commands_.back();
            if (last.texture == command.texture && last.material == command.material && last.clipped == command.clipped &&
                (!command.clipped || last.clip == command.clip)) {
                last.indexCount += command.indexCount;
                continue;
            }
        }
        commands_.push_back(command);
    }
}

void DrawList2D::PushClip(const Rect& rect) {
    Rect clip = rect;
    if (!clips_.empty()) {
        const Rect& outer = clips_.back();
        const float x0 = std::max(outer.XMin(), rect.XMin()), y0 = std::max(outer.YMin(), rect.YMin());
        const float x1 = std::min(outer.XMax(), rect.XMax()), y1 = std::min(outer.YMax(), rect.YMax());
        // The upper edges never fall below the lower ones: an outer span of 0 to 100 and a rect of
        // 150 to 200 give 150 to 150, an empty clip instead of a negative width.
        clip = Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
    }
    clips_.push_back(clip);
}

void DrawList2D::PopClip() {
    if (clips_.empty()) throw std::logic_error("DrawList2D: PopClip without a PushClip");
    clips_.pop_back();
}

} // namespace engine
