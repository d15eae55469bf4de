#include "engine/render/Primitives.h"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {

constexpr int kSegments = 16;
constexpr int kSphereRings = 10;

// Collects flat triangles: every triangle gets its own three vertices and its face normal.
class FlatBuilder {
public:
    // Adds a triangle whose front faces `outward`; the corners are reordered if they run the other way.
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc, const Vector3& outward) {
        Vector3 normal = Vector3::Cross(b - a, c - a);
        if (Vector3::Dot(normal, outward) < 0.0f) {
            std::swap(b, c);
            std::swap(ub, uc);
            normal = -normal;
        }
        normal = normal.Normalized();
        const auto first = static_cast<std::uint32_t>(vertices_.size());
        for (const auto& [p, uv] : {std::pair{a, ua}, std::pair{b, ub}, std::pair{c, uc}}) {
            vertices_.push_back(p);
            normals_.push_back(normal);
            uv_.push_back(uv);
        }
        indices_.insert(indices_.end(), {first, first + 1, first + 2});
    }

    // A four-cornered face, corners in order around it.
    void Quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d, Vector2 ua, Vector2 ub, Vector2 uc,
              Vector2 ud, const Vector3& outward) {
        Triangle(a, b, c, ua, ub, uc, outward);
        Triangle(a, c, d, ua, uc, ud, outward);
    }

    void Into(Mesh& mesh) {
        mesh.Clear();
        mesh.SetVertices(std::move(vertices_));
        mesh.SetNormals(std::move(normals_));
        mesh.SetUV(std::move(uv_));
        mesh.SetTriangles(std::move(indices_), 0);
    }

private:
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector2> uv_;
    std::vector<std::uint32_t> indices_;
};

// A point of a profile turned about the y axis: its distance from the axis and its height.
struct ProfilePoint {
    float radius;
    float y;
};

// Turns a profile, listed from the bottom up, about the y axis in `segments` flat facets.
void Lathe(const std::vector<ProfilePoint>& profile, int segments, Mesh& mesh) {
    FlatBuilder builder;
    const float bottom = profile.front().y;
    const float height = profile.back().y - bottom;
    auto at = [&](const ProfilePoint& p, int segment) {
        const float angle = 2.0f * Mathf::PI * static_cast<float>(segment) / static_cast<float>(segments);
        return Vector3(p.radius * std::sin(angle), p.y, p.radius * std::cos(angle));
    };
    auto uv = [&](const ProfilePoint& p, int segment) {
        return Vector2(static_cast<float>(segment) / static_cast<float>(segments), height > 0 ? (p.y - bottom) / height : 0);
    };
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const ProfilePoint& lower = profile[k];
        const ProfilePoint& upper = profile[k + 1];
        const float dr = upper.radius - lower.radius;
        const float dy = upper.y - lower.y;
        for (int s = 0; s < segments; ++s) {
            const float middle = 2.0f * Mathf::PI * (static_cast<float>(s) + 0.5f) / static_cast<float>(segments);
            const Vector3 radial(std::sin(middle), 0.0f, std::cos(middle));
            // The profile runs upwards with the outside on its right: outward is its tangent turned a quarter.
            const Vector3 outward = radial * dy - Vector3::up * dr;
            const Vector3 a = at(lower, s), b = at(lower, s + 1), c = at(upper, s + 1), d = at(upper, s);
            const Vector2 ua = uv(lower, s), ub = uv(lower, s + 1), uc = uv(upper, s + 1), ud = uv(upper, s);
            if (lower.radius == 0.0f && upper.radius == 0.0f) continue;
            if (lower.radius == 0.0f)
                builder.Triangle(a, c, d, ua, uc, ud, outward);
            else if (upper.radius == 0.0f)
                builder.Triangle(a, b, c, ua, ub, uc, outward);
            else
                builder.Quad(a, b, c, d, ua, ub, uc, ud, outward);
        }
    }
    builder.Into(mesh);
}

// Half a sphere's profile of `rings` steps, from the pole at `from` degrees latitude to `to`, lifted by `lift`.
void AddArc(std::vector<ProfilePoint>& profile, float from, float to, int rings, float lift) {
    for (int i = 0; i <= rings; ++i) {
        const float latitude = (from + (to - from) * static_cast<float>(i) / static_cast<float>(rings)) * Mathf::Deg2Rad;
        float radius = 0.5f * std::cos(latitude);
        if (i == 0 && std::fabs(from) == 90.0f) radius = 0.0f;
        if (i == rings && std::fabs(to) == 90.0f) radius = 0.0f;
        profile.push_back({radius, 0.5f * std::sin(latitude) + lift});
    }
}

void BuildBox(Mesh& mesh) {
    FlatBuilder builder;
    // Per face: its outward axis and the axes texture u and v run along; the top and bottom read
    // as a map of x and z, the sides as a picture with v upwards.
    struct Face {
        Vector3 normal;
        Vector3 u;
        Vector3 v;
    };
    const Face faces[] = {
        {Vector3::up, Vector3::right, Vector3::forward},   {Vector3::down, Vector3::right, Vector3::forward},
        {Vector3::right, Vector3::forward, Vector3::up},   {Vector3::left, Vector3::back, Vector3::up},
        {Vector3::forward, Vector3::left, Vector3::up},    {Vector3::back, Vector3::right, Vector3::up},
    };
    for (const Face& face : faces) {
        const Vector3 centre = face.normal * 0.5f;
        const Vector3 u = face.u * 0.5f, v = face.v * 0.5f;
        builder.Quad(centre - u - v, centre + u - v, centre + u + v, centre - u + v, {0, 0}, {1, 0}, {1, 1}, {0, 1},
                     face.normal);
    }
    builder.Into(mesh);
}

void BuildPlane(Mesh& mesh) {
    FlatBuilder builder;
    builder.Quad({-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, Vector3::up);
    builder.Into(mesh);
}

} // namespace

void Primitives::Build(PrimitiveType type, Mesh& mesh) {
    std::vector<ProfilePoint> profile;
    switch (type) {
    case PrimitiveType::Box: BuildBox(mesh); return;
    case PrimitiveType::Plane: BuildPlane(mesh); return;
    case PrimitiveType::Sphere: AddArc(profile, -90.0f, 90.0f, kSphereRings, 0.0f); break;
    case PrimitiveType::Capsule:
        AddArc(profile, -90.0f, 0.0f, kSphereRings / 2, -0.5f);
        AddArc(profile, 0.0f, 90.0f, kSphereRings / 2, 0.5f);
        break;
    case PrimitiveType::Cylinder: profile = {{0.0f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}}; break;
    case PrimitiveType::Cone: profile = {{0.0f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}}; break;
    }
    Lathe(profile, kSegments, mesh);
}

Mesh* Primitives::Create(PrimitiveType type) {
    Mesh* mesh = Mesh::Create();
    mesh->SetName(Name(type));
    Build(type, *mesh);
    return mesh;
}

Mesh* Primitives::Shared(PrimitiveType type) { return &RenderSystem::Current().SharedPrimitive(type); }

SceneObject* Primitives::CreateObject(PrimitiveType type, std::string name) {
    RenderSystem& system = RenderSystem::Current();
    SceneObject* object = SceneObject::Create(name.empty() ? Name(type) : std::move(name));
    object->AddComponent<MeshFilter>()->SetMesh(&system.SharedPrimitive(type));
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(&system.DefaultMaterial());
    return object;
}

const char* Primitives::Name(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::Box: return "Box";
    case PrimitiveType::Sphere: return "Sphere";
    case PrimitiveType::Cylinder: return "Cylinder";
    case PrimitiveType::Capsule: return "Capsule";
    case PrimitiveType::Plane: return "Plane";
    case PrimitiveType::Cone: return "Cone";
    }
    return "Primitive";
}

} // namespace engine
