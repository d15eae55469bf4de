#pragma once
// Shaders: what a material's shader name stands for — GLSL ES 3.00 source and the render state it
// draws with (queue, blending, depth, culling), plus the values of the properties a material leaves
// unset. Plain descriptions; the GL renderer compiles them on first use.
//
// Sources are the bodies of the two stages. Each stage gets a prelude first (the version line,
// precision, and the inputs and uniforms below), then "#line 1", so the driver's messages count
// lines from the start of the body.
//
// Vertex inputs: a_position (vec3), a_normal (vec3), a_uv (vec2), a_color (vec4, white when the mesh
// has none), and per instance i_color (vec4); EngineModelMatrix() and EngineNormalMatrix() give the
// instance's object-to-world and normal matrices.
// Uniforms, both stages: u_ViewProj (mat4), u_CameraPosition (vec3), u_LightDirection (vec3, unit,
// toward the light), u_LightColor and u_Ambient (vec4), u_Time (float, seconds of game time),
// u_ScreenSize (vec4: width, height, 1/width, 1/height of the camera's pixels), u_ClipPlanes (vec4:
// near, far). A shader that declares "uniform highp sampler2D _CameraDepthTexture" reads the scene's
// depth (0 near .. 1 far) when its camera asks for a depth texture.
// Material properties are uniforms named as the properties: "uniform vec4 _TopColor;" reads the
// material's "_TopColor", a float uniform a float, a sampler2D a texture (white when none), and
// "<texture>_ST" (vec4) its scale in xy and offset in zw.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// Queues draw in ascending order; within a queue opaque draws are grouped by state and queues from
// kTransparentQueue on are drawn back to front.
namespace RenderQueues {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kShadows = 2500;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
} // namespace RenderQueues

enum class BlendMode { Opaque, Alpha, Additive };
enum class CullMode { Back, Off };

struct ShaderDesc {
    std::string name;
    std::string vertexSource;
    std::string fragmentSource;
    int queue = RenderQueues::kGeometry;
    BlendMode blend = BlendMode::Opaque;
    bool depthTest = true;
    bool depthWrite = true;
    CullMode cull = CullMode::Back;
    // Values for the properties a material does not set (colours, floats).
    std::map<std::string, Color, std::less<>> colorDefaults;
    std::map<std::string, float, std::less<>> floatDefaults;

    bool Transparent() const { return queue >= RenderQueues::kTransparent; }
    Color DefaultColor(std::string_view property) const;
    float DefaultFloat(std::string_view property) const;
};

// The shaders known to every app: the built-in ones ("Lit", "Unlit", "UnlitTransparent", "Road",
// "Gradient", "Water", "ShadowDisc", "Particle", and the renderer's own "Hidden/..." ones) and those
// added with Register. "Road" is lit like "Lit" and paints, from texture coordinates that run 0..1
// across and world units along (after "_MainTex_ST"), a band of "_EdgeColor" "_EdgeWidth" wide at
// each side and a centre dash of the same colour, "_StripeWidth" wide, "_DashFill" of every
// "_DashLength"; the widths are shares of the road's width. "Water" blends from "_ShallowColor" to
// "_Color" over "_DepthFade" world units of depth below its surface and draws a "_FoamColor" shore
// "_ShoreWidth" deep; it needs its camera's depth texture for both, and is deep everywhere without one.
class ShaderLibrary {
public:
    // Adds a shader, or replaces the one of the same name; the renderer rebuilds it on next use.
    static void Register(ShaderDesc shader);
    // The shader of that name, or none.
    static const ShaderDesc* Find(std::string_view name);
    // Every shader, by name: what a renderer builds in one batch when it starts.
    static std::vector<const ShaderDesc*> All();
    // Changes whenever a shader is registered, so a renderer can tell its programs are stale.
    static unsigned Generation();
    // The vertex body most shaders share: world position, normal, colour and texture coordinates
    // tiled by "_MainTex_ST", handed on as v_worldPosition, v_normal, v_color and v_uv.
    static const char* StandardVertex();
    // The text a stage is compiled from: prelude, "#line 1", body.
    static std::string VertexText(const ShaderDesc& shader);
    static std::string FragmentText(const ShaderDesc& shader);
};

} // namespace engine
