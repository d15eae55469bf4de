// Frames drawn with real GL into an offscreen surface, checked pixel by pixel.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Gizmos.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"
#include "engine/render/ShadowDisc.h"
#include "engine/render/Texture.h"
#include "engine/backends/gl/GlRenderer.h"
#include "render/OffscreenTestSupport.h"

using namespace engine;
using offscreen_tests::OffscreenTest;

namespace {

// Builds small scenes through the engine's own API, renders them with the GL backend and compares
// chosen pixels, counters and log texts with values worked out by hand. Lit, Place and Card set up
// materials and objects; the fixture supplies the camera, the backend and the frames. A check
// reads a pixel either by its coordinates, with row 0 at the bottom, or by a world position seen
// through a camera. Many tests render, change one setting on the live scene and render again, so
// their steps depend on the order in which they stand.
constexpr Color kSkyTop{0.20f, 0.40f, 0.90f};
constexpr Color kSkyBottom{0.95f, 0.80f, 0.50f};

// Every call makes a new material, so tinting one object leaves the others as they are.
Material* Lit(const Color& color) {
    Material* material = Material::Create("Lit");
    material->SetMainColor(color);
    return material;
}

// The angles are in degrees. The renderer is used unchecked, so this relies on CreateObject
// returning an object that already has a MeshRenderer. With the defaults the object keeps unit
// scale and no rotation.
SceneObject* Place(PrimitiveType type, Material* material, const Vector3& position, const Vector3& scale = Vector3::one,
                   const Vector3& euler = Vector3::zero) {
    SceneObject* object = Primitives::CreateObject(type);
    object->GetComponent<MeshRenderer>()->SetSharedMaterial(material);
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetEulerAngles(euler);
    object->GetTransform().SetLocalScale(scale);
    return object;
}

// A square card facing the camera at the origin, wider than a view from 2 units away, textured once
// across; its mesh, for tests that edit it.
constexpr float kCardHalfSize = 3.0f;
Mesh* Card(Material* material) {
    Mesh* mesh = Mesh::Create();
    const float s = kCardHalfSize;
    mesh->SetVertices({{-s, -s, 0}, {-s, s, 0}, {s, s, 0}, {s, -s, 0}});
    mesh->SetUV({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    SceneObject* object = SceneObject::Create("Card");
    object->AddComponent<MeshFilter>()->SetMesh(mesh);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    return mesh;
}

// A file that cannot be opened gives an empty vector rather than an error, so callers check the
// bytes or the file's existence themselves.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

using OffscreenRenderTest = OffscreenTest;

// Takes the picture through a PNG file instead of straight from the frame, so writing and decoding
// are checked along with the lighting. The expected colours are ambient plus intensity times the
// cosine between the face's normal and the direction to the light.
TEST_F(OffscreenRenderTest, ALitBoxOnAGradientSkyWithAShadowDiscOnTheRoad) {
    Camera* camera = MakeCamera({0, 3, -6}, {0, 0.3f, 0});
    camera->clearFlags = CameraClearFlags::Background;
    Material* sky = Material::Create("Gradient");
    sky->SetColor("_TopColor", kSkyTop);
    sky->SetColor("_BottomColor", kSkyBottom);
    camera->backgroundMaterial = sky;
    SceneObject* sun = SceneObject::Create("Sun");
    // The vector is the way the light travels, and its length is about 0.995. Dividing by that
    // gives the cosines used below: 0.7071 / 0.995 = 0.7107 for the lit face and 0.7 / 0.995 =
    // 0.7035 for the road.
    sun->GetTransform().SetRotation(Quaternion::LookRotation({0.5f, -0.7f, 0.5f}));  // from above, front and left
    sun->AddComponent<Light>()->intensity = 0.6f;
    RenderSystem::Current().ambientLight = Color(0.4f, 0.4f, 0.4f);

    Place(PrimitiveType::Plane, Lit(Color(0.7f, 0.7f, 0.7f)), {0, 0, 0}, {0.3f, 1, 0.3f});
    // A unit box centred at 0.5 stands on the road at height 0. The 45 degree turn points one
    // upright face straight at the light's horizontal direction and puts the next one edge-on to
    // it.
    Place(PrimitiveType::Box, Lit(Color::white), {0, 0.5f, 0}, Vector3::one, {0, 45, 0});
    SceneObject* floating = SceneObject::Create("Floating");
    // The object floats 0.3 above the road and has no mesh of its own, so the disc is all it can
    // add to the picture.
    floating->GetTransform().SetPosition({0.9f, 0.3f, -0.9f});
    ShadowDisc* disc = floating->AddComponent<ShadowDisc>();
    disc->radius = 0.35f;
    disc->opacity = 0.5f;

    backend.RunFrames(1);
    const std::string path = testing::TempDir() + "offscreen-lit-box.png";
    // The file is read on the next line, so it has to be complete when this call returns.
    backend.Screenshot(path);
    const std::vector<std::uint8_t> bytes = ReadFile(path);
    ASSERT_FALSE(bytes.empty()) << path;
    Texture* shot = Texture::DecodePNG(bytes, path);
    ASSERT_EQ(shot->Width(), kWidth);
    ASSERT_EQ(shot->Height(), kHeight);
    // The decoded pixels go into an Image so that the same sampling helpers work on them as on a
    // rendered frame.
    Image image;
    image.width = shot->Width();
    image.height = shot->Height();
    image.pixels.assign(shot->Pixels().begin(), shot->Pixels().end());

    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight - 1), kSkyTop)) << "the top row is the sky's top colour";
    EXPECT_TRUE(Near(image.At(kWidth / 2, 0), kSkyBottom)) << "the bottom row is the sky's bottom colour";
    // Column 3 lies well to the side of the scene, where only sky shows. The extra half in 20.5 is
    // the centre of row kHeight / 2 + 20, the point at which the gradient is evaluated.
    EXPECT_TRUE(Near(image.At(3, kHeight / 2 + 20), Color::LerpUnclamped(kSkyBottom, kSkyTop, (kHeight / 2 + 20.5f) / kHeight), 4))
        << "in between the colours blend";

    // The centres of the two faces: each is 0.5 from the box's axis, and 0.5 times the cosine of
    // 45 degrees is 0.3536 along both x and z.
    const Color32 litFace = At(image, *camera, {-0.3536f, 0.5f, -0.3536f});
    const Color32 shadedFace = At(image, *camera, {0.3536f, 0.5f, -0.3536f});
    // Comes to 0.4 + 0.6 * 0.7107 = 0.826 in each channel, since the box is white.
    EXPECT_TRUE(Near(litFace, Color(0.4f + 0.6f * 0.7107f, 0.4f + 0.6f * 0.7107f, 0.4f + 0.6f * 0.7107f), 4));
    EXPECT_TRUE(Near(shadedFace, Color(0.4f, 0.4f, 0.4f), 4)) << "the side turned from the light has ambient only";

    // The two points mirror each other in x, so they get the same light and differ only by the
    // disc. The bare road comes to 0.7 * (0.4 + 0.6 * 0.7035) = 0.576.
    const Color32 road = At(image, *camera, {-0.9f, 0.0f, -0.9f});
    const Color32 shadow = At(image, *camera, {0.9f, 0.0f, -0.9f});
    EXPECT_TRUE(Near(road, Color(0.7f, 0.7f, 0.7f) * (0.4f + 0.6f * 0.7035f), 4));
    EXPECT_LT(Luminance(shadow), Luminance(road) * 0.6f) << "the disc darkens the road under it by about half";
    EXPECT_GT(Luminance(shadow), Luminance(road) * 0.4f);

    const RenderStats& stats = RenderSystem::Current().Stats();
    EXPECT_EQ(stats.cameras, 1);
    // The gradient behind the scene is not among the counted draw calls.
    EXPECT_EQ(stats.drawCalls, 3) << "road, box, disc";
}

// A broken shader must not stop the frame: the object is still drawn, in magenta, and the log says
// which shader and which stage failed.
TEST_F(OffscreenRenderTest, AShaderThatFailsToCompileIsLoggedByNameAndDrawsAsMissing) {
    ShaderDesc broken;
    broken.name = "Tests/Broken";
    broken.vertexSource = ShaderLibrary::StandardVertex();
    // The undefined name stands on the second line of this source, which is why the message is
    // searched for 0:2. Adding a line above it would change that number.
    broken.fragmentSource = "out vec4 fragColor;\nvoid main() { fragColor = vec4(1.0) * undefinedTint; }\n";
    ShaderLibrary::Register(broken);
    MakeCamera({0, 0, -3}, {0, 0, 0});
    Place(PrimitiveType::Box, Material::Create("Tests/Broken"), {0, 0, 0});

    // Capturing starts before the first frame because the error is expected while drawing, not
    // while registering.
    LogCapture log;
    // Two frames are needed: a report repeated each frame would show up as a second error.
    const Image image = Frame(2);
    const std::vector<std::string> errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "reported once, not every frame";
    EXPECT_NE(errors[0].find("Shader 'Tests/Broken' failed to compile (fragment stage)"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("undefinedTint"), std::string::npos) << "the driver's message: " << errors[0];
    EXPECT_NE(errors[0].find("0:2"), std::string::npos) << "lines count from the shader's own source: " << errors[0];
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::magenta));
}

// Every step reuses the same card, texture and material, so the scale set midway still holds for
// the texture and mesh edits after it.
TEST_F(OffscreenRenderTest, TextureScaleAndOffsetMoveTheTextureAndAnEditedMeshIsUploadedAgain) {
    Camera* camera = MakeCamera({0, 0, -2}, {0, 0, 0});
    Texture* halves = Texture::Create(2, 1);
    halves->SetPixel(0, 0, Color::red);
    halves->SetPixel(1, 0, Color::blue);
    // Point filtering without mipmaps keeps the border between the two texels sharp, so a sample
    // near the middle is purely one colour.
    halves->SetFilterMode(FilterMode::Point);
    halves->SetMipmaps(false);
    Material* material = Material::Create("Unlit");
    material->SetMainTexture(halves);

    const float s = kCardHalfSize;
    Mesh* mesh = Card(material);

    const Vector3 left{-0.5f, 0, 0}, right{0.5f, 0, 0};
    Image image = Frame();
    EXPECT_TRUE(Near(At(image, *camera, left), Color::red));
    EXPECT_TRUE(Near(At(image, *camera, right), Color::blue));

    // The left point moves from u = 0.417 to 0.917, out of the red half and into the blue one.
    material->SetMainTextureOffset({0.5f, 0.0f});
    image = Frame();
    EXPECT_TRUE(Near(At(image, *camera, left), Color::blue)) << "the offset shifts the texture by half";
    material->SetMainTextureOffset({0.0f, 0.0f});
    // At x = -0.2 the card has u = 0.467, which is red untiled; doubled it is 0.933, which is
    // blue. The offset is put back to zero first so that the scale acts alone.
    material->SetMainTextureScale({2.0f, 1.0f});
    image = Frame();
    EXPECT_TRUE(Near(At(image, *camera, {-0.2f, 0, 0}), Color::blue)) << "tiled twice across";

    halves->SetPixel(1, 0, Color::green);
    image = Frame();
    EXPECT_TRUE(Near(At(image, *camera, {-0.2f, 0, 0}), Color::green)) << "an edited texture is uploaded again";

    // The left edge moves from -s to the centre while the triangles and texture coordinates stay.
    // The point at x = -0.5 is then uncovered and shows the background.
    mesh->SetVertices({{0, -s, 0}, {0, s, 0}, {s, s, 0}, {s, -s, 0}});
    image = Frame();
    EXPECT_TRUE(Near(At(image, *camera, left), Color::black)) << "the edited mesh covers only the right half";
    EXPECT_FALSE(Near(At(image, *camera, right), Color::black));
}

// Mipmaps are made by the renderer itself, level by level: a fine checkerboard of odd size tiled so
// densely that every pixel covers many texels shows their average everywhere (a missing level would
// leave the texture incomplete, which GL draws black; no mipmaps at all, a pattern of red and blue).
TEST_F(OffscreenRenderTest, AFineMipmappedTextureSeenFromAfarShowsTheAverageOfItsTexels) {
    Camera* camera = MakeCamera({0, 0, -2}, {0, 0, 0});
    Texture* checker = Texture::Create(65, 33);
    // Neighbouring texels alternate, so red and blue are present in practically equal numbers and
    // average to half red, half blue.
    for (int y = 0; y < checker->Height(); ++y)
        for (int x = 0; x < checker->Width(); ++x) checker->SetPixel(x, y, (x + y) % 2 ? Color::red : Color::blue);
    // Nothing here turns mipmaps on, so this also holds the default in place; without them the
    // rest of the test would mean nothing.
    ASSERT_TRUE(checker->GetMipmaps());
    Material* material = Material::Create("Unlit");
    material->SetMainTexture(checker);
    // Gives nearly the same density both ways: 65 * 40 = 2600 texels across the card and 33 * 80 =
    // 2640 up it.
    material->SetMainTextureScale({40.0f, 80.0f});
    Card(material);
    const Image image = Frame();
    for (const Vector3& at : {Vector3(-0.4f, 0.6f, 0), Vector3(0, 0, 0), Vector3(0.3f, -0.5f, 0)})
        EXPECT_TRUE(Near(At(image, *camera, at), Color(0.5f, 0.0f, 0.5f), 40)) << at;
}

// Renders the same scene without and then with the depth mode, using a shader that paints the
// depth it reads as grey: white is the far plane, darker is nearer.
TEST_F(OffscreenRenderTest, ACameraAskingForDepthLetsShadersReadTheScenesDepth) {
    ShaderDesc show;
    show.name = "Tests/ShowDepth";
    show.vertexSource = ShaderLibrary::StandardVertex();
    show.fragmentSource = R"(uniform highp sampler2D _CameraDepthTexture;
out vec4 fragColor;
void main() {
    float depth = texture(_CameraDepthTexture, gl_FragCoord.xy * u_ScreenSize.zw).r;
    fragColor = vec4(vec3(depth), 1.0);
}
)";
    // The card has to come after the box and lie over it without taking part in depth itself,
    // hence the late queue with depth test and write both off.
    show.queue = RenderQueues::kOverlay;
    show.depthTest = false;
    show.depthWrite = false;
    show.cull = CullMode::Off;
    ShaderLibrary::Register(show);

    Camera* camera = MakeCamera({0, 0, -5}, {0, 0, 0});
    camera->farClipPlane = 20.0f;
    Place(PrimitiveType::Box, Lit(Color::white), {0, 0, 0});
    // A card over the whole view, just beyond the near plane, showing the depth behind it.
    Place(PrimitiveType::Plane, Material::Create("Tests/ShowDepth"), {0, 0, -4}, {1, 1, 1}, {-90, 0, 0});

    Image image = Frame();
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::white)) << "without the mode shaders read 'far'";

    camera->depthTextureMode = DepthTextureMode::Depth;
    image = Frame();
    const Color32 box = image.At(kWidth / 2, kHeight / 2);
    // A pixel near the corner, outside the box's outline, where no geometry has written depth.
    const Color32 empty = image.At(5, 5);
    EXPECT_TRUE(Near(empty, Color::white)) << "nothing there: the far plane";
    EXPECT_LT(box.r, empty.r) << "the box is nearer than the far plane";
    EXPECT_GT(box.r, 100) << "but farther than the near plane";
}

// Draws a red sphere and a green line and counts how often it is asked to, so a test can tell a
// hook that was not called from shapes that were not shown.
class GizmoDrawer final : public Component {
    ENGINE_OBJECT(GizmoDrawer, Component, "Tests.GizmoDrawer")
public:
    // The hook is bound under its name; the method overrides nothing, so this binding is what
    // connects it to the engine.
    static void Bind(TypeBuilder<GizmoDrawer>& type) { type.Method("OnDrawGizmos", &GizmoDrawer::OnDrawGizmos); }
    void OnDrawGizmos() {
        ++calls;
        Gizmos::SetColor(Color::red);
        Gizmos::DrawSphere({0, 0, 0}, 0.5f);
        Gizmos::SetColor(Color::green);
        // At height 1 the line passes clear of the sphere, whose radius is 0.5, so each can be
        // sampled alone.
        Gizmos::DrawLine({-5, 1, 0}, {5, 1, 0});
    }
    int calls = 0;
};

// Runs off, on, off: the first frame checks the default, the last that shapes from the frame
// before are not kept.
TEST_F(OffscreenRenderTest, GizmosDrawOnlyWhenTurnedOnAndNeverInTheGameByDefault) {
    Camera* camera = MakeCamera({0, 0, -4}, {0, 0, 0});
    GizmoDrawer* drawer = SceneObject::Create("Handles")->AddComponent<GizmoDrawer>();
    Image image = Frame();
    EXPECT_EQ(drawer->calls, 0);
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::black));

    RenderSystem::Current().SetGizmosEnabled(true);
    image = Frame();
    EXPECT_EQ(drawer->calls, 1);
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::red));
    const Color32 line = At(image, *camera, {-1.0f, 1.0f, 0.0f});
    // The green limit is well below 255 because a line this thin may cover only some of a pixel's
    // samples; red and blue must stay near zero.
    EXPECT_TRUE(line.g > 150 && line.r < 8 && line.b < 8) << "the line, one pixel wide and multisampled: "
                                                          << int(line.r) << ", " << int(line.g) << ", " << int(line.b);

    RenderSystem::Current().SetGizmosEnabled(false);
    image = Frame();
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::black)) << "gizmos last one render only";
}

// Zero emission rate, no looping and a single burst of one at time 0 leave exactly one particle.
// With no speed it stays at the centre, where the pixel is read.
TEST_F(OffscreenRenderTest, ParticlesShowWhileTheyLive) {
    MakeCamera({0, 0, -4}, {0, 0, 0});
    ParticleSystem* effect = SceneObject::Create("Flash")->AddComponent<ParticleSystem>();
    effect->emissionRate = 0.0f;
    effect->looping = false;
    effect->bursts = {{0.0f, 1}};
    effect->startSpeed = 0.0f;
    effect->startSize = 2.0f;
    effect->startLifetime = 0.5f;
    effect->endColorScale = Color::white;
    Image image = Frame();
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::white));
    // These frames together must outlast the 0.5 second lifetime; at 60 frames a second, 40 of
    // them take about 0.67 seconds.
    image = Frame(40);
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::black));
}

// The camera with the higher depth draws later and so lies on top within its rectangle.
TEST_F(OffscreenRenderTest, CamerasDrawTheirRectanglesInDepthOrder) {
    Camera* back = MakeCamera({0, 0, -4}, {0, 0, 0}, Color::red);
    Camera* front = MakeCamera({0, 0, -4}, {0, 0, 0}, Color::blue);
    front->depth = 1.0f;
    // The rectangle is in fractions of the screen: x from 0.5 to 1 over the full height, the right
    // half.
    front->rect = Rect(0.5f, 0.0f, 0.5f, 1.0f);
    back->depth = 0.0f;
    Image image = Frame();
    EXPECT_TRUE(Near(image.At(10, kHeight / 2), Color::red));
    EXPECT_TRUE(Near(image.At(kWidth - 10, kHeight / 2), Color::blue));
    EXPECT_EQ(RenderSystem::Current().Stats().cameras, 2);

    front->depth = -1.0f;  // now drawn first, and covered by the full-screen one
    image = Frame();
    EXPECT_TRUE(Near(image.At(kWidth - 10, kHeight / 2), Color::red));
}

TEST_F(OffscreenRenderTest, FacesShowFromTheFrontOnlyAndMirroredObjectsStillShowTheirOutside) {
    // The small z offset keeps the view from being exactly vertical, where the up direction would
    // no longer fix the camera's roll.
    Camera* camera = MakeCamera({0, 4, -0.01f}, {0, 0, 0});
    Place(PrimitiveType::Plane, Material::Create("Unlit"), {0, 0, 0});
    Image image = Frame();
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::white)) << "seen from above";
    camera->GetTransform().SetPosition({0, -4, -0.01f});
    camera->GetTransform().LookAt({0, 0, 0});
    image = Frame();
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::black)) << "the plane has no underside";

    // From here the plane is still in the scene but seen exactly edge-on, so it does not get in
    // the way of the box.
    camera->GetTransform().SetPosition({0, 0, -4});
    camera->GetTransform().LookAt({0, 0, 0});
    Material* material = Material::Create("Unlit");
    material->SetMainColor(Color::green);
    // A negative scale on one axis reverses the winding of the triangles on screen, so the choice
    // of front side has to take the sign into account.
    Place(PrimitiveType::Box, material, {0, 0, 0}, {-1, 1, 1});
    image = Frame();
    EXPECT_TRUE(Near(image.At(kWidth / 2, kHeight / 2), Color::green));
}

// Covers both ways to take a screenshot: the request to the render system, which waits for a
// frame, and the backend's direct call, which throws when it cannot write.
TEST_F(OffscreenRenderTest, ScreenshotsAreWrittenAfterTheFrameAndBadPathsFailLoudly) {
    MakeCamera({0, 0, -4}, {0, 0, 0}, Color::green);
    const std::string path = testing::TempDir() + "offscreen-capture.png";
    // A file left by an earlier run would make the existence checks below meaningless.
    std::filesystem::remove(path);
    RenderSystem::Current().CaptureScreenshot(path);
    EXPECT_FALSE(std::filesystem::exists(path));
    backend.RunFrames(1);
    ASSERT_TRUE(std::filesystem::exists(path));
    Texture* shot = Texture::DecodePNG(ReadFile(path), path);
    EXPECT_TRUE(Near(shot->GetPixel32(0, 0), Color::green));

    // The folder does not exist, so the file cannot be created; the error has to contain the full
    // path.
    const std::string bad = testing::TempDir() + "no-such-folder/shot.png";
    try {
        backend.Screenshot(bad);
        ADD_FAILURE() << "no error for " << bad;
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find(bad), std::string::npos) << error.what();
    }
}

TEST_F(OffscreenRenderTest, GpuCopiesOfDestroyedMeshesAreFreed) {
    MakeCamera({0, 0, -4}, {0, 0, 0});
    Mesh* mesh = Primitives::Create(PrimitiveType::Sphere);
    SceneObject* object = SceneObject::Create("Ball");
    object->AddComponent<MeshFilter>()->SetMesh(mesh);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(Lit(Color::white));
    backend.RunFrames(1);
    // The upload count and the collection belong to the GL renderer, so the device is cast to it,
    // and the test stops if another device is in use.
    auto* renderer = dynamic_cast<GlRenderer*>(RenderSystem::Current().Device());
    ASSERT_NE(renderer, nullptr);
    // Compared as a difference, so uploads made for anything else do not matter.
    const std::size_t held = renderer->MeshUploads();
    // The object and its mesh filter stay alive, so the next frame also runs with a filter whose
    // mesh has been destroyed.
    Object::Destroy(mesh);
    backend.RunFrames(1);
    renderer->CollectGarbage();
    EXPECT_EQ(renderer->MeshUploads(), held - 1);
}

TEST_F(OffscreenRenderTest, TheInstanceBufferIsKeptAcrossCamerasAndFramesAndGrowsOnlyWhenItMust) {
    MakeCamera({0, 0, -4}, {0, 0, 0});
    // Looks at the same boxes from above, so each frame draws the instances twice, once for each
    // camera.
    MakeCamera({0, 4, -0.01f}, {0, 0, 0})->depth = 1;
    for (int i = 0; i < 3; ++i) Place(PrimitiveType::Box, Lit(Color::white), {static_cast<float>(i), 0, 0});
    backend.RunFrames(1);
    auto* renderer = dynamic_cast<GlRenderer*>(RenderSystem::Current().Device());
    ASSERT_NE(renderer, nullptr);
    const int allocations = renderer->InstanceBufferAllocations();
    EXPECT_EQ(allocations, 1);
    backend.RunFrames(10);
    EXPECT_EQ(renderer->InstanceBufferAllocations(), allocations) << "two cameras, ten frames, the same store";
    // Raises the number of boxes from 3 to 203 to outgrow the store; if its first size were ever
    // made larger than that, this count would have to rise too.
    for (int i = 0; i < 200; ++i) Place(PrimitiveType::Box, Lit(Color::white), {0, static_cast<float>(i) * 0.01f, 0});
    backend.RunFrames(1);
    EXPECT_GT(renderer->InstanceBufferAllocations(), allocations) << "more instances than it holds: it grows";
}


// Pixels neither the shape's colour nor the background's: the blend a smooth edge is made of.
int EdgeBlends(const Image& image) {
    int count = 0;
    // Red alone is enough because the scenes counted here are black and white. With four samples
    // averaged evenly, partly covered pixels come to about 64, 128 or 191, all inside the limits.
    for (const Color32& pixel : image.pixels) count += pixel.r > 24 && pixel.r < 232;
    return count;
}

TEST_F(OffscreenRenderTest, SlantedEdgesAreSmoothWithMultisamplingAndHardWithout) {
    MakeCamera({0, 0, -4}, {0, 0, 0});
    Material* white = Material::Create("Unlit");
    white->SetMainColor(Color::white);
    // The 30 degree turn keeps the outline from running along pixel rows or columns, where it
    // would look hard even with multisampling.
    Place(PrimitiveType::Box, white, {0, 0, 0}, {1.5f, 1.5f, 1.5f}, {0, 0, 30});

    RenderSystem::Current().antiAliasing = 1;
    const Image hard = Frame();
    EXPECT_EQ(EdgeBlends(hard), 0) << "without multisampling every pixel is the box or the background";

    // Changed between two frames of the same scene, so the renderer has to pick up the new sample
    // count without being set up again.
    RenderSystem::Current().antiAliasing = 4;
    const Image smooth = Frame();
    EXPECT_GT(EdgeBlends(smooth), 150) << "the box's outline, some 400 pixels long, blends into the background";
    EXPECT_TRUE(Near(smooth.At(kWidth / 2, kHeight / 2), Color::white)) << "inside, the box is as it was";
    EXPECT_TRUE(Near(smooth.At(3, 3), Color::black));
    for (const Color32& pixel : smooth.pixels)
        ASSERT_TRUE(pixel.r == pixel.g && pixel.g == pixel.b) << "a blend of white and black stays grey";
}

// The shader judges depth by what lies behind the surface along the view. The first frame, without
// a depth texture, gives the deep colour that the second is measured against.
TEST_F(OffscreenRenderTest, WaterFoamsWhereItMeetsTheSceneAndDeepensAwayFromIt) {
    Camera* camera = MakeCamera({0, 4, -6}, {0, 0, 0});
    camera->farClipPlane = 40.0f;
    Place(PrimitiveType::Box, Lit(Color(0.6f, 0.5f, 0.4f)), {0, -2.5f, 0}, {20, 1, 20});  // the bed, 2 below
    // Reaches from -2 to 1 in height, from the bed up through the surface at 0, and its front face
    // is at z = -0.5.
    Place(PrimitiveType::Box, Lit(Color(0.8f, 0.3f, 0.3f)), {0, -0.5f, 0}, {1, 3, 1});   // a post through it
    Material* water = Material::Create("Water");
    water->SetColor("_Color", Color(0.05f, 0.15f, 0.45f, 1.0f));
    water->SetColor("_ShallowColor", Color(0.10f, 0.45f, 0.55f, 1.0f));
    water->SetColor("_FoamColor", Color(1.0f, 1.0f, 1.0f, 1.0f));
    Place(PrimitiveType::Plane, water, {0, 0, 0}, {2, 1, 2});

    // Only 0.06 in front of the post, so the view ray meets the post just below the surface.
    const Vector3 byThePost{0.0f, 0.0f, -0.56f};
    // From here the ray goes on to the bed, 2 below, and passes beside the post.
    const Vector3 openWater{0.8f, 0.0f, -2.5f};
    Image image = Frame();
    const float deepWithout = Luminance(At(image, *camera, byThePost));
    EXPECT_NEAR(deepWithout, Luminance(At(image, *camera, openWater)), 4.0f)
        << "with no depth texture the water is deep everywhere";

    camera->depthTextureMode = DepthTextureMode::Depth;
    image = Frame();
    EXPECT_GT(Luminance(At(image, *camera, byThePost)), 180.0f) << "foam along the post";
    EXPECT_NEAR(Luminance(At(image, *camera, openWater)), deepWithout, 4.0f) << "open water over the bed is deep";
}

// The shader measures edges and centre stripe in u and dashes in v, so the mesh is laid out to
// make both easy to work out from a position.
TEST_F(OffscreenRenderTest, TheRoadPaintsItsEdgesAndCentreDashesAndBlendsDashesTooFineForAPixel) {
    Camera* camera = MakeCamera({0, 0, -2}, {0, 0, 0});
    Material* road = Material::Create("Road");
    road->SetMainColor(Color::white);
    road->SetColor("_EdgeColor", Color(0.2f, 0.2f, 0.8f));
    road->SetFloat("_EdgeWidth", 0.1f);
    road->SetFloat("_StripeWidth", 0.1f);
    road->SetFloat("_DashLength", 0.5f);
    // Half of each 0.5 long period is painted: a dash for v from 0 to 0.25, then a gap up to 0.5.
    road->SetFloat("_DashFill", 0.5f);
    // A card one unit wide, its texture coordinates 0..1 across and world units up.
    Mesh* mesh = Mesh::Create();
    const float s = 3.0f;
    mesh->SetVertices({{-0.5f, -s, 0}, {-0.5f, s, 0}, {0.5f, s, 0}, {0.5f, -s, 0}});
    // Here u = 0.5 - x and v = y. The edge samples at x = -0.46 and 0.46 fall at u = 0.96 and
    // 0.04, inside the outer tenths, and x = 0.25 falls at u = 0.25, on bare road.
    mesh->SetUV({{1, -s}, {1, s}, {0, s}, {0, -s}});
    mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
    SceneObject* object = SceneObject::Create("Road");
    object->AddComponent<MeshFilter>()->SetMesh(mesh);
    object->AddComponent<MeshRenderer>()->SetSharedMaterial(road);

    Image image = Frame();
    const Color32 plain = At(image, *camera, {0.25f, 0.1f, 0});
    const Color32 edge = At(image, *camera, {-0.46f, 0.1f, 0});
    EXPECT_EQ(plain.r, plain.b) << "between the edge and the centre the road is its own colour";
    EXPECT_GT(edge.b, edge.r + 60) << "an edge band on each side";
    EXPECT_TRUE(Near(At(image, *camera, {0.46f, -0.3f, 0}), Color(edge)));
    EXPECT_TRUE(Near(At(image, *camera, {0.0f, 0.125f, 0}), Color(edge))) << "a dash at the centre";
    EXPECT_TRUE(Near(At(image, *camera, {0.0f, 0.375f, 0}), Color(plain))) << "and the gap after it";
    // Below zero the pattern has to go on without mirroring: -0.125 is 0.375 into its period, a
    // gap.
    EXPECT_TRUE(Near(At(image, *camera, {0.0f, -0.125f, 0}), Color(plain)));
    // This is u = 0.38, while the stripe, 0.1 wide around 0.5, ends at 0.45.
    EXPECT_TRUE(Near(At(image, *camera, {0.12f, 0.125f, 0}), Color(plain))) << "the dash is thin";

    // Some six dashes to a pixel: each pixel shows their average, not whichever one it happens to hit.
    road->SetMainTextureScale({1.0f, 400.0f});
    image = Frame();
    // The plain mean is the right target because exactly half of each period is painted; another
    // fill would need a weighted one.
    const int mid = (plain.r + edge.r) / 2;
    // Several heights are tried because a shader that picks one dash or gap per pixel could land
    // near the mean at none of them, but would show full paint or bare road.
    for (float y : {-0.6f, -0.3f, 0.0f, 0.2f, 0.5f}) {
        const Color32 pixel = At(image, *camera, {0.0f, y, 0});
        EXPECT_NEAR(pixel.r, mid, 12) << "at " << y;
    }
}

} // namespace
