#pragma once
// GlProgram: a shader description compiled and linked for the current GL context, with the uniforms
// it reads sorted into the engine's own (u_...) and the material's (_...).

#include <GLES3/gl3.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct ShaderDesc;

// Vertex input locations, as the shader prelude declares them: the model matrix spans four from
// kModel and the normal matrix three from kNormalMatrix.
enum GlAttribute : GLuint {
    kPosition = 0,
    kNormal = 1,
    kUV = 2,
    kColor = 3,
    kModel = 4,
    kNormalMatrix = 8,
    kInstanceColor = 11,
};

// A byte offset into the bound buffer, in the form glVertexAttribPointer takes it.
inline const void* GlBufferOffset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

class GlProgram {
public:
    enum class PropertyKind { Color, Float, Texture, TextureTransform };
    struct Property {
        std::string name;  // the material property: "_Color", or "_MainTex" for "_MainTex_ST"
        PropertyKind kind;
        GLint location;
        int unit;  // texture unit, for textures
    };
    // Locations of the engine's uniforms; -1 where the program does not read one.
    struct EngineUniforms {
        GLint viewProjection = -1;
        GLint cameraPosition = -1;
        GLint lightDirection = -1;
        GLint lightColor = -1;
        GLint ambient = -1;
        GLint time = -1;
        GLint screenSize = -1;
        GLint clipPlanes = -1;
        GLint cameraDepth = -1;
    };
    // The texture unit the camera's depth texture is bound to, and the one uploads use, so that an
    // upload never disturbs a material's bound textures. Materials get the units below these.
    static constexpr int kDepthTextureUnit = 7;
    static constexpr int kUploadTextureUnit = 6;

    // Compiles and links the shader; on failure logs an error naming the shader, the stage and the
    // driver's message, and returns none.
    static std::unique_ptr<GlProgram> Build(const ShaderDesc& shader);
    // The same from the two stages' full texts.
    static std::unique_ptr<GlProgram> Build(const std::string& name, const std::string& vertexText,
                                            const std::string& fragmentText);
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    GLuint Id() const { return id_; }
    const EngineUniforms& Engine() const { return engine_; }
    const std::vector<Property>& Properties() const { return properties_; }

    // The camera pass whose engine uniforms the program holds; the renderer sets them once per pass.
    unsigned pass = 0;

private:
    explicit GlProgram(GLuint id) : id_(id) {}
    void Reflect();

    GLuint id_;
    EngineUniforms engine_;
    std::vector<Property> properties_;
};

} // namespace engine
