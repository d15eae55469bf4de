#pragma once
// DrawList2D: flat drawing in screen pixels (origin lower-left, y up), filled by the UI every frame
// and drawn by the render device over the 3D view, command by command in the order they were added.
// A command is a run of indexed triangles that share a texture (none: plain white), an optional
// material of their own and a clip rectangle; adding triangles with the same three extends the last
// command, so a canvas of many images on one atlas costs one draw.
//
// Plain data with no GPU state: headless runs fill it the same and tests can read it back.

#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

namespace engine {

class Material;
class Texture;

struct Vertex2D {
    Vector2 position;  // screen pixels
    Vector2 uv;
    Color32 color;     // multiplies the texture's colour
};

struct DrawCommand2D {
    const Texture* texture = nullptr;    // none: white
    const Material* material = nullptr;  // none: the plain textured, vertex-coloured look
    Rect clip;                           // pixels outside are left untouched, when `clipped`
    bool clipped = false;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

class DrawList2D {
public:
    // Empties the list, keeping its storage for the next frame.
    void Clear();
    bool Empty() const { return commands_.empty(); }

    // Triangles of `vertices`, with `indices` counting from the first of them. Drawn with `texture`
    // (none: white) or with `material`, which then takes the texture as its "_MainTex" when it has none.
    void AddTriangles(std::span<const Vertex2D> vertices, std::span<const std::uint32_t> indices,
                      const Texture* texture, const Material* material = nullptr);
    // A quad from four corners in the order lower-left, upper-left, upper-right, lower-right, with
    // `uv` the texture rect in the same corner order.
    void AddQuad(const Vector2 (&corners)[4], const Rect& uv, Color32 color, const Texture* texture,
                 const Material* material = nullptr);
    // An axis-aligned quad.
    void AddRect(const Rect& rect, const Rect& uv, Color32 color, const Texture* texture,
                 const Material* material = nullptr);
    // Everything in `other` after what is here, as if drawn here: its first command joins the last one
    // here when they share texture, material and clip. Throws std::logic_error while a clip is pushed.
    void Append(const DrawList2D& other);

    // Later additions are clipped to `rect` within the current clip; PopClip restores the one before.
    void PushClip(const Rect& rect);
    void PopClip();

    std::span<const Vertex2D> Vertices() const { return vertices_; }
    std::span<const std::uint32_t> Indices() const { return indices_; }
    std::span<const DrawCommand2D> Commands() const { return commands_; }

private:
    // The command that the next triangles of this kind join, made when the last one differs.
    DrawCommand2D& CommandFor(const Texture* texture, const Material* material);

    std::vector<Vertex2D> vertices_;
    std::vector<std::uint32_t> indices_;
    std::vector<DrawCommand2D> commands_;
    std::vector<Rect> clips_;
};

} // namespace engine
