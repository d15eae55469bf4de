/*
 * Paints a scene's roads from above into an image held in memory. DrawTrackPreview gathers the
 * roads and middle pieces, takes the surface corners from the road meshes into world space, and
 * fits a box around them to the wanted pixel size. It then paints through Canvas from back to
 * front: ground, grid, pieces, roads with their edges, dashes and end dots, and last the marks, so
 * the order of the steps decides what covers what. WriteTrackPreview runs the same drawing and
 * saves the result as a PNG.
 */
#include "TrackPreview.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color32.h"
#include "engine/render/Image.h"
#include "quorvel/pathgen/MultiplePathGenerator.h"
#include "quorvel/pathgen/RoadMeshCreator.h"

using namespace engine;

namespace tools {

namespace {

// The game's road palette on a deep green ground.
const Color kGround(0.36f, 0.58f, 0.42f);
const Color kGroundLine(0.40f, 0.62f, 0.46f);
const Color kRoad(0.96f, 0.93f, 0.88f);
const Color kEdge(0.55f, 0.49f, 0.44f);
const Color kStripe(0.86f, 0.66f, 0.30f);
const Color kPiece(0.62f, 0.45f, 0.30f);
const Color kStart(0.20f, 0.70f, 0.30f);
const Color kFinish(0.85f, 0.25f, 0.25f);
// The most grid lines either way.
constexpr int kMaxGridLines = 100;

// Maps world x and z to pixels and paints there. The origin, the scale, the image size and the
// pixel array must all be set before anything is drawn. Height (y) is ignored, and row 0 holds the
// lowest z.
struct Canvas {
    Image image;
    float minX = 0, minZ = 0, scale = 1;  // pixels per metre

    Vector2 ToPixel(const Vector3& p) const { return {(p.x - minX) * scale, (p.z - minZ) * scale}; }
    void Blend(int x, int y, const Color& color, float coverage) {
        // Pixels outside the image are dropped here, so shapes may reach past its border.
        if (x < 0 || y < 0 || x >= image.width || y >= image.height || coverage <= 0.0f) return;
        Color32& pixel = image.pixels[static_cast<std::size_t>(y * image.width + x)];
        pixel = Color32(Color::Lerp(Color(pixel), color, std::min(coverage, 1.0f)));
    }
    // A filled triangle, hard-edged so neighbours meet without a seam; lines soften the outline.
    void Triangle(Vector2 a, Vector2 b, Vector2 c, const Color& color) {
        // Twice the signed area. A sliver near zero is skipped, and a negative sign means the
        // corners run the other way round, so two are swapped to make the inside positive for all
        // three edges. With a (0,0), b (0,4), c (4,0) the area is -16, and swapping b and c makes
        // it 16.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-6f) return;
        if (area < 0) std::swap(b, c);
        // The bounds are clamped to the image, so a triangle wholly outside it gives an empty
        // range and the loops do not run.
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))) - 1);
        const int x1 = std::min(image.width - 1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))) + 1);
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))) - 1);
        const int y1 = std::min(image.height - 1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))) + 1);
        // Signed distance in pixels from the line through p and q to r, positive on the inner side
        // once the corners are in order.
        const auto edge = [](Vector2 p, Vector2 q, Vector2 r) {
            const Vector2 d = q - p;
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            return length > 0 ? (d.x * (r.y - p.y) - d.y * (r.x - p.x)) / length : 0.0f;
        };
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // A pixel centre exactly on an edge counts as inside. Two triangles sharing that
                // edge may both paint it, which does not show because the coverage is full.
                if (std::min({edge(a, b, p), edge(b, c, p), edge(c, a, p)}) >= 0.0f) Blend(x, y, color, 1.0f);
            }
    }
    // A line of the given width in pixels, with round ends.
    void Line(Vector2 a, Vector2 b, float width, const Color& color) {
        const float r = width * 0.5f;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min(a.x, b.x) - r - 1)));
        const int x1 = std::min(image.width - 1, static_cast<int>(std::ceil(std::max(a.x, b.x) + r + 1)));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min(a.y, b.y) - r - 1)));
        const int y1 = std::min(image.height - 1, static_cast<int>(std::ceil(std::max(a.y, b.y) + r + 1)));
        const Vector2 d = b - a;
        const float span = d.x * d.x + d.y * d.y;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const Vector2 p(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
                // How far along the segment the point nearest to this pixel lies, held to 0..1,
                // which is what rounds the ends. When both ends coincide it stays 0 and the line
                // becomes a disc; Dot relies on that.
                const float t = span > 0 ? std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / span, 0.0f, 1.0f) : 0.0f;
                const Vector2 q(a.x + d.x * t - p.x, a.y + d.y * t - p.y);
                // Coverage falls from 1 to 0 over one pixel around the outline. For a width of 6,
                // r is 3: a pixel centre 2 away gets 1.5, cut to 1 by Blend, one 3 away gets 0.5,
                // and one 3.5 away gets 0.
                Blend(x, y, color, r + 0.5f - std::sqrt(q.x * q.x + q.y * q.y));
            }
    }
    void Dot(Vector2 at, float radius, const Color& color) { Line(at, at, radius * 2.0f, color); }
};

} // namespace

Image DrawTrackPreview(const Scene& scene, const std::string& path, int size, const std::vector<PreviewMark>& marks,
                       PreviewStats* stats) {
    std::vector<const RoadMeshCreator*> roads;
    std::vector<MiddlePartAnchors*> pieces;
    for (SceneObject* root : scene.RootObjects()) {
        std::vector<RoadMeshCreator*> found;
        root->GetComponentsInChildren(found, true);
        // Roads without a mesh, holder or path are left out, since all three are dereferenced
        // below.
        for (const RoadMeshCreator* road : found)
            if (road->mesh && road->meshHolder && road->pathComponent) roads.push_back(road);
        root->GetComponentsInChildren(pieces, true);
    }
    if (roads.empty()) throw std::runtime_error(fmt::format("{}: the scene has no road to draw", path));

    // World-space surface corners of every road, and the box around them.
    struct Road {
        // left[i] and right[i] are the two sides of the road at the same place along it, so both
        // lists must stay the same length.
        std::vector<Vector3> left, right;
        const VertexPath* path;
    };
    std::vector<Road> drawn;
    // Starting from inverted infinities lets the first corner set all four bounds.
    float minX = Mathf::Infinity, maxX = -Mathf::Infinity, minZ = Mathf::Infinity, maxZ = -Mathf::Infinity;
    for (const RoadMeshCreator* road : roads) {
        const Matrix4x4& toWorld = road->meshHolder->GetTransform().LocalToWorldMatrix();
        const std::vector<Vector3>& vertices = road->mesh->GetVertices();
        Road r{{}, {}, &road->path()};
        // This relies on the mesh having eight vertices for each step along the road, with the
        // left and right surface corners first. With 24 vertices, v takes 0, 8 and 16 and gives
        // three pairs.
        for (std::size_t v = 0; v + 1 < vertices.size(); v += 8) {
            r.left.push_back(toWorld.MultiplyPoint3x4(vertices[v]));
            r.right.push_back(toWorld.MultiplyPoint3x4(vertices[v + 1]));
            for (const Vector3& p : {r.left.back(), r.right.back()}) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
            }
        }
        drawn.push_back(std::move(r));
    }
    // The margin is 6% of the longer side plus two metres. A track 100 m by 40 m gets 8 m on every
    // side and becomes 116 m by 56 m.
    const float margin = 0.06f * std::max(maxX - minX, maxZ - minZ) + 2.0f;
    minX -= margin, maxX += margin, minZ -= margin, maxZ += margin;
    // At least 9:16 either way round, the shape of the game's screen, so a straight track still
    // shows the ground beside it.
    const auto widen = [](float& low, float& high, float least) {
        const float grow = std::max(0.0f, least - (high - low)) * 0.5f;
        low -= grow, high += grow;
    };
    // At most one of these two calls changes anything. For 116 m along z and 56 m along x, the
    // least width is 65.25 m, so x grows by 4.625 m at each end, and z is already long enough.
    widen(minX, maxX, (maxZ - minZ) * 9.0f / 16.0f);
    widen(minZ, maxZ, (maxX - minX) * 9.0f / 16.0f);
    const float extent = std::max(maxX - minX, maxZ - minZ);

    Canvas canvas;
    // The longer side comes out at `size` pixels and the other follows in proportion, never below
    // one pixel.
    canvas.scale = static_cast<float>(size) / extent;
    canvas.minX = minX;
    canvas.minZ = minZ;
    canvas.image.width = std::max(1, static_cast<int>(std::lround((maxX - minX) * canvas.scale)));
    canvas.image.height = std::max(1, static_cast<int>(std::lround((maxZ - minZ) * canvas.scale)));
    canvas.image.pixels.assign(static_cast<std::size_t>(canvas.image.width * canvas.image.height), Color32(kGround));
    // A faint grid gives the picture a scale: ten metres, or ten times that as often as it takes to
    // keep the lines apart on a long or wide track. Lines are counted, not stepped: far from the
    // origin adding ten metres to a float no longer moves it.
    double spacing = 10;
    while (extent / spacing > kMaxGridLines) spacing *= 10;
    // Calls `line` for every multiple of the spacing between low and high. From -23 to 47 with a
    // spacing of 10, first is -2 and count is 7, giving lines at -20 to 40. A count that is not a
    // number fails the comparison and gives no lines, so it never reaches the cast to int.
    const auto grid = [&](float low, float high, const auto& line) {
        const double first = std::ceil(low / spacing);
        const double count = std::floor(high / spacing) - first + 1;  // not a number for a track that is not
        const int lines = count >= 1 ? static_cast<int>(std::min(count, double(kMaxGridLines) + 1)) : 0;
        for (int i = 0; i < lines; ++i) line(static_cast<float>((first + i) * spacing));
    };
    grid(minX, maxX, [&](float x) {
        canvas.Line(canvas.ToPixel({x, 0, minZ}), canvas.ToPixel({x, 0, maxZ}), 1.0f, kGroundLine);
    });
    grid(minZ, maxZ, [&](float z) {
        canvas.Line(canvas.ToPixel({minX, 0, z}), canvas.ToPixel({maxX, 0, z}), 1.0f, kGroundLine);
    });

    // Middle pieces as a plank from where they are entered to where the next segment begins.
    for (const MiddlePartAnchors* piece : pieces)
        if (piece->endAnchorTransform)
            canvas.Line(canvas.ToPixel(piece->StartAnchor()), canvas.ToPixel(piece->EndAnchor()), 6.0f * canvas.scale, kPiece);

    // Widths are in metres but have a floor in pixels, so the edges do not fade away on a long
    // track.
    const float edgeWidth = std::max(1.5f, 0.6f * canvas.scale);
    for (const Road& road : drawn) {
        const std::size_t n = road.left.size();
        // A closed loop has one more quad, joining the last pair back to the first: four pairs
        // make four quads closed and three open. With no pairs n - 1 wraps round to a huge number,
        // so the loops also need their n > 1 test.
        const std::size_t quads = road.path->IsClosedLoop() ? n : n - 1;
        for (std::size_t i = 0; i < quads && n > 1; ++i) {
            const std::size_t j = (i + 1) % n;
            const Vector2 a = canvas.ToPixel(road.left[i]), b = canvas.ToPixel(road.right[i]);
            const Vector2 c = canvas.ToPixel(road.left[j]), d = canvas.ToPixel(road.right[j]);
            // The two triangles share the diagonal from b to c and so fill the quad between them.
            canvas.Triangle(a, c, b, kRoad);
            canvas.Triangle(b, c, d, kRoad);
        }
        // The edges get a pass of their own, because filling the next quad would paint over part
        // of the edges just drawn.
        for (std::size_t i = 0; i < quads && n > 1; ++i) {
            const std::size_t j = (i + 1) % n;
            canvas.Line(canvas.ToPixel(road.left[i]), canvas.ToPixel(road.left[j]), edgeWidth, kEdge);
            canvas.Line(canvas.ToPixel(road.right[i]), canvas.ToPixel(road.right[j]), edgeWidth, kEdge);
        }
        // Dashes of two metres every five along the centre line, where five metres span a few pixels.
        const VertexPath& path = *road.path;
        const float stripe = std::max(1.0f, 0.3f * canvas.scale);
        // Counts only dashes that end before the path does: the first covers 1.5 m to 3.5 m. A 20
        // m path gives ceil(16.5 / 5) = 4, the last from 16.5 m to 18.5 m. The cap in the loop
        // keeps the cast to int within range.
        const double dashes = 5.0f * canvas.scale >= 3.0f ? std::ceil((double(path.Length()) - 3.5) / 5.0) : 0.0;
        for (int i = 0; i < (dashes >= 1 ? static_cast<int>(std::min(dashes, 1e6)) : 0); ++i) {
            const float at = 1.5f + 5.0f * static_cast<float>(i);
            // Path points are used without a transform, so they are taken to be in world space
            // already, unlike the mesh vertices.
            canvas.Line(canvas.ToPixel(path.GetPointAtDistance(at)), canvas.ToPixel(path.GetPointAtDistance(at + 2.0f)),
                        stripe, kStripe);
        }
        // The end dots get twice this as their radius, which is one metre, or four pixels where a
        // metre is smaller than that.
        const float dot = std::max(2.0f, 0.5f * canvas.scale);
        canvas.Dot(canvas.ToPixel(path.GetPointAtDistance(0)), 2.0f * dot, kStart);
        canvas.Dot(canvas.ToPixel(path.GetPointAtDistance(path.Length())), 2.0f * dot, kFinish);
    }
    // What stands on the track, at least a few pixels across to stay visible on a long one.
    for (const PreviewMark& mark : marks) {
        const float across = std::max(3.0f, mark.size * canvas.scale);
        switch (mark.shape) {
        case PreviewMark::Shape::Dot: canvas.Dot(canvas.ToPixel(mark.at), across * 0.5f, mark.color); break;
        case PreviewMark::Shape::Ring: {
            const Vector2 centre = canvas.ToPixel(mark.at);
            const float r = across * 0.5f;
            for (int i = 0; i < 24; ++i) {
                // The circle is made of 24 short lines whose round ends close the joints. The
                // stroke is centred on the radius, so the ring reaches a little beyond the mark's
                // size: 16 pixels across gives a radius of 8 and a stroke of 4, covering 6 to 10
                // pixels from the centre.
                const float a0 = 6.2831853f * static_cast<float>(i) / 24.0f, a1 = 6.2831853f * static_cast<float>(i + 1) / 24.0f;
                canvas.Line({centre.x + r * std::cos(a0), centre.y + r * std::sin(a0)},
                            {centre.x + r * std::cos(a1), centre.y + r * std::sin(a1)}, std::max(1.5f, across * 0.25f),
                            mark.color);
            }
            break;
        }
        case PreviewMark::Shape::Band:
            // The size is the band's width, and the round ends reach half of it beyond `at` and
            // `to`.
            canvas.Line(canvas.ToPixel(mark.at), canvas.ToPixel(mark.to), across, mark.color);
            break;
        }
    }
    // The road count covers only the roads drawn, not those skipped for lacking a mesh, holder or
    // path.
    if (stats) *stats = {canvas.image.width, canvas.image.height, static_cast<int>(drawn.size()), 1.0f / canvas.scale};
    // The image is a member of a local object, so it would be copied on return without the
    // explicit move.
    return std::move(canvas.image);
}

PreviewStats WriteTrackPreview(const Scene& scene, const std::string& path, int size, const std::vector<PreviewMark>& marks) {
    PreviewStats stats;
    // The path also serves as the picture's name in the error for a scene without roads. That
    // error comes before WritePNG is called, so no file is written then.
    WritePNG(path, DrawTrackPreview(scene, path, size, marks, &stats));
    return stats;
}

} // namespace tools
