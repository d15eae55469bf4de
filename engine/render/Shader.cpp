/*
 * Keeps one process-wide table of shader descriptions by name and assembles the text each stage is
 * compiled from. The first call that touches the table builds it and fills it with the built-in
 * shaders, so lookups and registrations from outside find those already present. Built-in and
 * registered shaders go in through the same helper, which also moves the generation counter that
 * tells a renderer its programs are stale. A description holds only a stage's body; the shared
 * prelude is joined on when the text is asked for.
 */
#include "engine/render/Shader.h"

#include <memory>
#include <utility>

namespace engine {
namespace {

// Descriptions sit behind pointers so their addresses outlast changes to the map, and std::less<>
// lets a string_view look one up without building a string. The counter starts at 1 and moves once
// per Put, so after the eleven built-ins the first value a caller can see is 12.
struct Library {
    std::map<std::string, std::unique_ptr<ShaderDesc>, std::less<>> shaders;
    unsigned generation = 1;
};

void AddBuiltins(Library& library);

// The function-local static is built on first use, so it also works from another file's static
// initialiser. The built-ins go into a local Library rather than through Register, because calling
// back into TheLibrary during its own initialisation is undefined behaviour.
Library& TheLibrary() {
    static Library library = [] {
        Library made;
        AddBuiltins(made);
        return made;
    }();
    return library;
}

void Put(Library& library, ShaderDesc shader) {
    // The map copies the name as its key before the shader is moved from below. An unknown name
    // yields a null slot, which is how adding is told from replacing.
    auto& slot = library.shaders[shader.name];
    // Replacing in place keeps pointers to the description valid for renderers that hold one.
    if (slot)
        *slot = std::move(shader);
    else
        slot = std::make_unique<ShaderDesc>(std::move(shader));
    // Moves for additions and replacements alike, once the new description is in place.
    ++library.generation;
}

// The raw string must open directly with the version line, since GLSL ES accepts nothing before
// it. The float precision is stated because a fragment stage has no default for it, and because
// uniforms shared by both stages must agree in precision.
constexpr const char* kCommon = R"(#version 300 es
precision highp float;
precision highp int;
uniform mat4 u_ViewProj;
uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;
uniform vec4 u_LightColor;
uniform vec4 u_Ambient;
uniform float u_Time;
uniform vec4 u_ScreenSize;
uniform vec4 u_ClipPlanes;
)";

// Locations 0 to 3 vary per vertex and 4 to 11 per instance; code that sets up vertex arrays has
// to use the same numbers. The instance vectors are matrix columns, so i_model3 carries the
// translation.
constexpr const char* kVertexInputs = R"(layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec3 i_normal0;
layout(location = 9) in vec3 i_normal1;
layout(location = 10) in vec3 i_normal2;
layout(location = 11) in vec4 i_color;
mat4 EngineModelMatrix() { return mat4(i_model0, i_model1, i_model2, i_model3); }
mat3 EngineNormalMatrix() { return mat3(i_normal0, i_normal1, i_normal2); }
)";

// The vertex stage most shaders share: world placement, normal, tiled texture coordinates, colour.
constexpr const char* kStandardVertex = R"(uniform vec4 _MainTex_ST;
out vec3 v_worldPosition;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
void main() {
    vec4 world = EngineModelMatrix() * vec4(a_position, 1.0);
    v_worldPosition = world.xyz;
    v_normal = EngineNormalMatrix() * a_normal;
    v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
    v_color = a_color * i_color;
    gl_Position = u_ViewProj * world;
}
)";

// The light direction points toward the light, so surfaces facing away clamp to zero and keep only
// the ambient part. Interpolation shortens normals, hence the normalize. Light scales the colour
// but not the alpha.
constexpr const char* kLitFragment = R"(uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    // A mesh without normals reads as lit from straight above rather than as black.
    vec3 n = dot(v_normal, v_normal) > 1e-12 ? normalize(v_normal) : vec3(0.0, 1.0, 0.0);
    float diffuse = max(dot(n, u_LightDirection), 0.0);
    vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
    vec3 light = u_Ambient.rgb + u_LightColor.rgb * diffuse;
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
)";

// Road: edge bands and centre dashes painted from the texture coordinates. Each is box-filtered over
// the pixel's footprint, so it stays crisp near and fades to its average far away instead of
// shimmering, as a mipmapped texture would, with no texture to make or upload.
constexpr const char* kRoadFragment = R"(uniform vec4 _Color;
uniform vec4 _EdgeColor;
uniform float _EdgeWidth;
uniform float _StripeWidth;
uniform float _DashLength;
uniform float _DashFill;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
// The share of [x - w/2, x + w/2] that lies inside [a, b].
float Covered(float x, float w, float a, float b) {
    return clamp((min(x + 0.5 * w, b) - max(x - 0.5 * w, a)) / w, 0.0, 1.0);
}
// The integral from 0 to x of a train of unit pulses, each `fill` long, one per unit.
float Pulses(float x, float fill) { return floor(x) * fill + min(fract(x), fill); }
void main() {
    float u = v_uv.x;
    float du = max(fwidth(u), 1e-5);
    float edgeWidth = clamp(_EdgeWidth, 0.0, 0.5);
    float edge = Covered(u, du, -1.0, edgeWidth) + Covered(u, du, 1.0 - edgeWidth, 2.0);
    float halfStripe = 0.5 * clamp(_StripeWidth, 0.0, 1.0);
    float across = Covered(u, du, 0.5 - halfStripe, 0.5 + halfStripe);
    float period = max(_DashLength, 1e-3);
    float fill = clamp(_DashFill, 0.0, 1.0);
    float x = v_uv.y / period;
    float dx = max(fwidth(x), 1e-5);
    float along = clamp((Pulses(x + 0.5 * dx, fill) - Pulses(x - 0.5 * dx, fill)) / dx, 0.0, 1.0);
    float paint = clamp(edge + across * along, 0.0, 1.0);
    vec3 n = dot(v_normal, v_normal) > 1e-12 ? normalize(v_normal) : vec3(0.0, 1.0, 0.0);
    vec3 light = u_Ambient.rgb + u_LightColor.rgb * max(dot(n, u_LightDirection), 0.0);
    vec4 albedo = mix(_Color, _EdgeColor, paint) * v_color;
    fragColor = vec4(albedo.rgb * light, albedo.a);
}
)";

// Serves both Unlit and UnlitTransparent, which differ only in queue, blending and depth writes.
constexpr const char* kUnlitFragment = R"(uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, v_uv) * _Color * v_color;
}
)";

// The blend follows v alone: 0 gives the bottom colour, 0.25 a quarter of the way to the top one,
// and values outside 0..1 hold the end colours.
constexpr const char* kGradientFragment = R"(uniform vec4 _TopColor;
uniform vec4 _BottomColor;
in vec2 v_uv;
out vec4 fragColor;
void main() {
    fragColor = mix(_BottomColor, _TopColor, clamp(v_uv.y, 0.0, 1.0));
}
)";

// Water: deep colour where the scene lies far below the surface, the shallow colour near the ground
// and a foam band where the surface meets it, found from the camera's depth texture. Without one the
// scene reads as far away, so the water is deep everywhere and has no shore.
constexpr const char* kWaterFragment = R"(uniform vec4 _Color;
uniform vec4 _ShallowColor;
uniform vec4 _FoamColor;
uniform float _ShoreWidth;
uniform float _DepthFade;
uniform highp sampler2D _CameraDepthTexture;
in vec3 v_worldPosition;
in vec3 v_normal;
in vec4 v_color;
out vec4 fragColor;
float EyeDepth(float depth) {
    float near = u_ClipPlanes.x;
    float far = u_ClipPlanes.y;
    return 2.0 * near * far / ((far + near) - (2.0 * depth - 1.0) * (far - near));
}
void main() {
    float scene = EyeDepth(texture(_CameraDepthTexture, gl_FragCoord.xy * u_ScreenSize.zw).r);
    float below = max(scene - EyeDepth(gl_FragCoord.z), 0.0);
    float deep = clamp(below / max(_DepthFade, 1e-3), 0.0, 1.0);
    // The shore line breathes with a slow ripple along the water.
    float ripple = 0.5 + 0.5 * sin(u_Time * 1.7 + (v_worldPosition.x + v_worldPosition.z) * 1.3);
    float shore = 1.0 - smoothstep(0.0, max(_ShoreWidth, 1e-3) * (0.75 + 0.25 * ripple), below);
    vec3 n = dot(v_normal, v_normal) > 1e-12 ? normalize(v_normal) : vec3(0.0, 1.0, 0.0);
    vec3 light = u_Ambient.rgb + u_LightColor.rgb * max(dot(n, u_LightDirection), 0.0);
    vec4 water = mix(_ShallowColor, _Color, deep) * v_color;
    float foam = shore * _FoamColor.a;
    fragColor = vec4(mix(water.rgb * light, _FoamColor.rgb, foam), mix(water.a, 1.0, foam));
}
)";

// r is 0 at the centre of the quad and 1 at the middle of each side, so the corners are fully
// clear. With a softness of 0.6 the disc is solid up to r = 0.4 and at half coverage at r = 0.7.
// The lower clamp keeps the two smoothstep edges apart, as equal edges give an undefined result.
constexpr const char* kShadowDiscFragment = R"(uniform vec4 _Color;
uniform float _Softness;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    float r = length(v_uv * 2.0 - 1.0);
    float coverage = 1.0 - smoothstep(1.0 - clamp(_Softness, 0.01, 1.0), 1.0, r);
    fragColor = vec4(_Color.rgb, _Color.a * v_color.a * coverage);
}
)";

// Below 0.5, _Square rounds the quad by fading alpha from r = 0.55 to 1. The built-in sets no
// default for it, so DefaultFloat gives 0 and the particle is round.
constexpr const char* kParticleFragment = R"(uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform float _Square;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() {
    vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
    if (_Square < 0.5) c.a *= 1.0 - smoothstep(0.55, 1.0, length(v_uv * 2.0 - 1.0));
    fragColor = c;
}
)";

constexpr const char* kMissingFragment = R"(out vec4 fragColor;
void main() { fragColor = vec4(1.0, 0.0, 1.0, 1.0); }
)";

// Writes no colour at all; the draw's only product is the depth the fixed pipeline stores, so this
// shader needs depth writes on.
constexpr const char* kDepthFragment = R"(void main() {}
)";

// Positions are taken as world space already: neither the instance matrices nor i_color is
// applied.
constexpr const char* kLineVertex = R"(out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_ViewProj * vec4(a_position, 1.0);
}
)";

constexpr const char* kLineFragment = R"(in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = v_color; }
)";

// Fills in what the built-ins share. White is the neutral tint for the shaders that multiply by
// _Color, and depth testing keeps the description's default of on.
ShaderDesc Make(std::string name, const char* fragment, int queue, BlendMode blend, bool depthWrite, CullMode cull,
                const char* vertex = kStandardVertex) {
    ShaderDesc shader;
    shader.name = std::move(name);
    shader.vertexSource = vertex;
    shader.fragmentSource = fragment;
    shader.queue = queue;
    shader.blend = blend;
    shader.depthWrite = depthWrite;
    shader.cull = cull;
    shader.colorDefaults["_Color"] = Color::white;
    return shader;
}

// Every alpha-blended shader here leaves depth writes off, so a see-through surface does not hide
// what is drawn behind it afterwards.
void AddBuiltins(Library& library) {
    Put(library, Make("Lit", kLitFragment, RenderQueues::kGeometry, BlendMode::Opaque, true, CullMode::Back));
    Put(library, Make("Unlit", kUnlitFragment, RenderQueues::kGeometry, BlendMode::Opaque, true, CullMode::Back));
    Put(library, Make("UnlitTransparent", kUnlitFragment, RenderQueues::kTransparent, BlendMode::Alpha, false,
                      CullMode::Back));

    ShaderDesc road = Make("Road", kRoadFragment, RenderQueues::kGeometry, BlendMode::Opaque, true, CullMode::Back);
    road.colorDefaults["_EdgeColor"] = Color(0.55f, 0.49f, 0.44f);
    // Widths are shares of the road's width, lengths are units of v. A dash length of 4 with a
    // fill of 0.5 paints 2 units and skips 2: v = 5 is 1.25 periods, inside a dash, while v = 7 is
    // 1.75 periods, in a gap.
    road.floatDefaults["_EdgeWidth"] = 0.05f;
    road.floatDefaults["_StripeWidth"] = 0.025f;
    road.floatDefaults["_DashLength"] = 4.0f;
    road.floatDefaults["_DashFill"] = 0.5f;
    Put(library, std::move(road));

    // Drawn in the earliest queue and leaving no depth behind, so later geometry covers it
    // wherever its surface lies.
    ShaderDesc gradient =
        Make("Gradient", kGradientFragment, RenderQueues::kBackground, BlendMode::Opaque, false, CullMode::Off);
    gradient.colorDefaults["_TopColor"] = Color(0.55f, 0.78f, 0.96f);
    gradient.colorDefaults["_BottomColor"] = Color(0.98f, 0.86f, 0.74f);
    Put(library, std::move(gradient));

    ShaderDesc water = Make("Water", kWaterFragment, RenderQueues::kTransparent, BlendMode::Alpha, false, CullMode::Back);
    water.colorDefaults["_Color"] = Color(0.16f, 0.45f, 0.68f, 0.94f);
    water.colorDefaults["_ShallowColor"] = Color(0.42f, 0.80f, 0.86f, 0.70f);
    water.colorDefaults["_FoamColor"] = Color(1.0f, 1.0f, 1.0f, 0.9f);
    // The ripple moves the foam's outer limit between 0.225 and 0.3. Depth is measured along the
    // camera's view, and with a fade of 1.5 the colour is halfway to deep at 0.75.
    water.floatDefaults["_ShoreWidth"] = 0.3f;
    water.floatDefaults["_DepthFade"] = 1.5f;
    Put(library, std::move(water));

    // Queue 2500 blends the disc over opaque ground already drawn at 2000. It lies below 3000, so
    // Transparent() is false for this shader although it blends.
    ShaderDesc disc =
        Make("ShadowDisc", kShadowDiscFragment, RenderQueues::kShadows, BlendMode::Alpha, false, CullMode::Off);
    disc.colorDefaults["_Color"] = Color(0.0f, 0.0f, 0.0f, 1.0f);
    disc.floatDefaults["_Softness"] = 0.6f;
    Put(library, std::move(disc));

    Put(library,
        Make("Particle", kParticleFragment, RenderQueues::kTransparent, BlendMode::Alpha, false, CullMode::Off));
    Put(library, Make("Hidden/Depth", kDepthFragment, RenderQueues::kGeometry, BlendMode::Opaque, true,
                      CullMode::Back));
    Put(library, Make("Hidden/Lines", kLineFragment, RenderQueues::kOverlay, BlendMode::Alpha, false, CullMode::Off,
                      kLineVertex));
    Put(library, Make("Hidden/Missing", kMissingFragment, RenderQueues::kGeometry, BlendMode::Opaque, true,
                      CullMode::Back));
}

} // namespace

// White stands in for a name without a default, which leaves a multiplied colour unchanged.
Color ShaderDesc::DefaultColor(std::string_view property) const {
    auto it = colorDefaults.find(property);
    return it != colorDefaults.end() ? it->second : Color::white;
}

float ShaderDesc::DefaultFloat(std::string_view property) const {
    auto it = floatDefaults.find(property);
    return it != floatDefaults.end() ? it->second : 0.0f;
}

// The built-ins are in place before this stores anything, so registering "Lit" replaces the
// built-in one and is never overwritten by it.
void ShaderLibrary::Register(ShaderDesc shader) { Put(TheLibrary(), std::move(shader)); }

// Entries are never erased, so a found pointer stays good, but a later Register of the same name
// changes what it points to.
const ShaderDesc* ShaderLibrary::Find(std::string_view name) {
    const Library& library = TheLibrary();
    auto it = library.shaders.find(name);
    return it != library.shaders.end() ? it->second.get() : nullptr;
}

// Follows the map's key order, so "Gradient" comes before "Hidden/Depth" and that before "Lit".
std::vector<const ShaderDesc*> ShaderLibrary::All() {
    std::vector<const ShaderDesc*> all;
    for (const auto& [name, shader] : TheLibrary().shaders) all.push_back(shader.get());
    return all;
}

const char* ShaderLibrary::StandardVertex() { return kStandardVertex; }

unsigned ShaderLibrary::Generation() { return TheLibrary().generation; }

std::string ShaderLibrary::VertexText(const ShaderDesc& shader) {
    return std::string(kCommon) + kVertexInputs + "#line 1\n" + shader.vertexSource;
}

// Leaves out the vertex inputs, whose layout locations GLSL ES 3.00 does not allow on a fragment
// stage's inputs.
std::string ShaderLibrary::FragmentText(const ShaderDesc& shader) {
    return std::string(kCommon) + "#line 1\n" + shader.fragmentSource;
}

} // namespace engine
