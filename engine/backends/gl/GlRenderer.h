#pragma once
// GlRenderer: the render device for OpenGL ES 3.0. It draws what each camera's RenderQueue holds
// into the framebuffer that is current when it renders, keeping GPU copies of meshes and textures
// that it uploads again when their Version() moves and frees once their asset is gone.
//
// Conventions are turned into GL's here and only here: the engine's left-handed camera space maps
// onto GL's clip space by the projection, so a triangle whose corners run clockwise on screen is a
// front face (GL_CW), and pixel rows count from the bottom as GL's do.
//
// With the render system's antiAliasing above 1 the 3D view is drawn into a multisampled buffer of
// the same format as the framebuffer and resolved into it when the cameras are done, so slanted edges
// come out smooth; the 2D overlay is drawn over the resolved picture as before.

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/RenderQueue.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/backends/gl/GlProgram.h"

namespace engine {

class Camera;
class Texture;

class GlRenderer final : public RenderDevice {
public:
    // Needs a current OpenGL ES 3.0 context, which must stay current until it is destroyed.
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    RenderStats Render(RenderSystem& system, int width, int height) override;
    void Draw2D(const DrawList2D& list, int width, int height) override;
    Image ReadPixels(int width, int height) override;

    // GPU copies held, for tests that check uploads and their release.
    std::size_t MeshUploads() const { return meshes_.size(); }
    std::size_t TextureUploads() const { return textures_.size(); }
    // How often the instance buffer got a new store: it grows, it is not remade per camera.
    int InstanceBufferAllocations() const { return instanceAllocations_; }
    // Frees the copies of assets that no longer exist; Render does it every so often by itself.
    void CollectGarbage();
    // Samples per pixel the last frame's 3D view was drawn with: 1 when it was not multisampled.
    int Samples() const { return samples_; }

private:
    struct MeshBuffers {
        ObjectId id;
        std::uint64_t version = 0;
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> subMeshes;  // first index, index count
    };
    struct TextureBuffer {
        ObjectId id;
        std::uint64_t version = 0;
        GLuint texture = 0;
    };
    struct FrameConstants {
        Vector3 direction;
        Color color;
        Color ambient;
        float time;
    };
    struct State {
        GLuint program = 0;
        int blend = -1;
        int depthTest = -1;
        int depthWrite = -1;
        int cull = -1;
        int frontFace = -1;
        const Material* material = nullptr;
    };

    void DrawCamera(const Camera& camera, RenderSystem& system, const FrameConstants& frame, RenderStats& stats);
    void DrawBackground(const Camera& camera, RenderSystem& system, const FrameConstants& frame);
    void DepthPrepass(const FrameConstants& frame, RenderStats& stats);
    void DrawBatches(RenderSystem& system, const FrameConstants& frame, RenderStats& stats);
    void DrawLines(RenderSystem& system, const FrameConstants& frame);
    void Draw(const DrawBatch& batch, RenderStats& stats);
    void UploadInstances(const std::vector<InstanceData>& instances);

    // The shader's program; for one that fails to build, the missing-shader program, with `shader`
    // turned to that one's description.
    GlProgram* ProgramFor(const ShaderDesc*& shader);
    void Use(GlProgram& program, const FrameConstants& frame);
    void ApplyState(const ShaderDesc& shader, bool mirrored);
    void BindMaterial(GlProgram& program, const Material& material, const ShaderDesc& shader);
    const MeshBuffers& Upload(const Mesh& mesh);
    GLuint Upload(const Texture& texture);
    // The bound texture's smaller levels, from its pixels.
    void UploadMipmaps(const Texture& texture);
    void EnsureDepthTarget(int width, int height);
    // The samples the output framebuffer can be drawn with for a request, and the colour format that
    // resolves into it; 1 when it cannot be multisampled.
    int SamplesFor(int requested, GLint output, GLenum& format);
    // Makes the multisampled buffer; false (logged once) when the driver cannot.
    bool EnsureMultisampleTarget(int width, int height, int samples, GLenum format);
    void FreeMultisampleTarget();
    // The 2D list's buffers, made on first use (GlRenderer2D.cpp).
    void Prepare2D(const DrawList2D& list);
    void Draw2DCommand(const DrawCommand2D& command, const FrameConstants& frame);
    void CheckErrors();

    std::unordered_map<std::uint64_t, MeshBuffers> meshes_;
    std::unordered_map<std::uint64_t, TextureBuffer> textures_;
    std::vector<Color32> mipScratch_, mipLevel_;  // UploadMipmaps', kept for their storage
    std::unordered_map<const ShaderDesc*, std::unique_ptr<GlProgram>> programs_;  // none: failed to build
    unsigned shaderGeneration_ = 0;
    RenderQueue queue_;
    State state_;
    unsigned pass_ = 0;
    std::int64_t frames_ = 0;
    GLint target_ = 0;  // the framebuffer being drawn into
    int samples_ = 1;
    GLuint msaaFramebuffer_ = 0;
    GLuint msaaColor_ = 0;
    GLuint msaaDepth_ = 0;
    int msaaWidth_ = 0;
    int msaaHeight_ = 0;
    int msaaSamples_ = 0;
    GLenum msaaFormat_ = 0;
    struct SampleChoice {
        bool valid = false;
        GLint output = 0;
        int requested = 0;
        GLenum format = 0;
        int samples = 1;
    } chosen_;  // what SamplesFor found for the last output and request
    bool msaaFailed_ = false;  // the driver refused the buffer: drawn without from then on
    CameraView view_;
    GLuint instanceBuffer_ = 0;
    int instanceAllocations_ = 0;
    std::size_t instanceCapacity_ = 0;
    GLuint backgroundInstance_ = 0;
    GLuint lineVao_ = 0;
    GLuint lineBuffer_ = 0;
    GLuint white_ = 0;
    GLuint depthFramebuffer_ = 0;
    GLuint depthTexture_ = 0;
    int depthWidth_ = 0;
    int depthHeight_ = 0;
    bool depthReady_ = false;  // the depth texture holds this camera's scene
    bool reportedError_ = false;
    GLuint vao2D_ = 0;
    GLuint vertices2D_ = 0;
    GLuint indices2D_ = 0;
};

} // namespace engine
