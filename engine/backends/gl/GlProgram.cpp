/*
 * Turns the two stage texts of a shader into a linked GL program and sorts its active uniforms
 * into locations the renderer can set by kind. The path runs from texts to compiled stages, to a
 * linked program, to reflection, and a failure at compiling or linking is logged, frees what was
 * made so far and yields null. Texture units are handed out during reflection and written into the
 * program then, so drawing later needs just to bind textures to those units. A GL context must be
 * current throughout, destruction included.
 */
#include "engine/backends/gl/GlProgram.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"

namespace engine {
namespace {

// Programs and shaders have separate query functions, so `program` must say which kind `object`
// is.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length GL reports counts the terminating zero, so a message of 10 characters gives 11
    // here; the trimming below drops that zero along with trailing newlines and spaces.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    if (length > 0) {
        if (program)
            glGetProgramInfoLog(object, length, nullptr, text.data());
        else
            glGetShaderInfoLog(object, length, nullptr, text.data());
    }
    while (!text.empty() && (text.back() == '\0' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? "no message from the driver" : text;
}

// Returns the shader object, which the caller then owns, or 0 after logging the driver's message.
// The log has to be read before the shader is deleted.
GLuint Compile(const std::string& name, GLenum stage, const std::string& text) {
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    Log::Error(fmt::format("Shader '{}' failed to compile ({} stage): {}", name,
                           stage == GL_VERTEX_SHADER ? "vertex" : "fragment", InfoLog(shader, false)));
    glDeleteShader(shader);
    return 0;
}

// True just when something stands before the suffix: "_MainTex_ST" ends with "_ST", but "_ST"
// alone does not, so cutting the suffix off leaves a name that is not empty.
bool EndsWith(const std::string& text, const char* suffix) {
    const std::string_view tail(suffix);
    return text.size() > tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::unique_ptr<GlProgram> GlProgram::Build(const ShaderDesc& shader) {
    return Build(shader.name, ShaderLibrary::VertexText(shader), ShaderLibrary::FragmentText(shader));
}

std::unique_ptr<GlProgram> GlProgram::Build(const std::string& name, const std::string& vertexText,
                                            const std::string& fragmentText) {
    const GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexText);
    if (!vertex) return nullptr;
    const GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentText);
    if (!fragment) {
        // The vertex stage compiled, and no program owns it yet, so it has to be released here.
        glDeleteShader(vertex);
        return nullptr;
    }
    const GLuint id = glCreateProgram();
    glAttachShader(id, vertex);
    glAttachShader(id, fragment);
    glLinkProgram(id);
    // A shader attached to a program is only marked for deletion, and GL frees it with the
    // program. Deleting both here therefore covers the failed link as well as the good one.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
        Log::Error(fmt::format("Shader '{}' failed to link: {}", name, InfoLog(id, true)));
        glDeleteProgram(id);
        return nullptr;
    }
    std::unique_ptr<GlProgram> program(new GlProgram(id));
    program->Reflect();
    return program;
}

GlProgram::~GlProgram() { glDeleteProgram(id_); }

// Fills engine_ and properties_ from the active uniforms. It leaves this program current, which
// callers that remember the bound program must allow for.
void GlProgram::Reflect() {
    // glUniform1i writes to the current program, so the sampler units set below need this one in
    // use.
    glUseProgram(id_);
    GLint count = 0;
    glGetProgramiv(id_, GL_ACTIVE_UNIFORMS, &count);
    GLint longest = 0;
    glGetProgramiv(id_, GL_ACTIVE_UNIFORM_MAX_LENGTH, &longest);
    // At least one byte, so that a program without uniforms still has a valid buffer to hand over.
    std::string buffer(static_cast<std::size_t>(longest > 0 ? longest : 1), '\0');
    int nextUnit = 0;
    for (GLint i = 0; i < count; ++i) {
        GLsizei length = 0;
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(id_, static_cast<GLuint>(i), longest, &length, &size, &type, buffer.data());
        const std::string name(buffer.data(), static_cast<std::size_t>(length));
        const GLint location = glGetUniformLocation(id_, name.c_str());
        // Uniforms without a location, such as those inside a uniform block, cannot be set through
        // glUniform, and arrays fit no property kind; both are passed over.
        if (location < 0 || size != 1) continue;
        if (name == "u_ViewProj") engine_.viewProjection = location;
        else if (name == "u_CameraPosition") engine_.cameraPosition = location;
        else if (name == "u_LightDirection") engine_.lightDirection = location;
        else if (name == "u_LightColor") engine_.lightColor = location;
        else if (name == "u_Ambient") engine_.ambient = location;
        else if (name == "u_Time") engine_.time = location;
        else if (name == "u_ScreenSize") engine_.screenSize = location;
        else if (name == "u_ClipPlanes") engine_.clipPlanes = location;
        else if (name == "_CameraDepthTexture" && type == GL_SAMPLER_2D) {
            // Its unit is fixed and it stays out of properties_, so no material can bind a texture
            // over it.
            engine_.cameraDepth = location;
            glUniform1i(location, kDepthTextureUnit);
        } else if (name.front() == '_') {
            if (type == GL_FLOAT_VEC4 && EndsWith(name, "_ST"))
                properties_.push_back({name.substr(0, name.size() - 3), PropertyKind::TextureTransform, location, 0});
            else if (type == GL_FLOAT_VEC4)
                properties_.push_back({name, PropertyKind::Color, location, 0});
            else if (type == GL_FLOAT)
                properties_.push_back({name, PropertyKind::Float, location, 0});
            else if (type == GL_SAMPLER_2D && nextUnit < kUploadTextureUnit) {
                // Units go out in the order the driver lists the samplers: the first gets 0, the
                // second 1, up to 5. With kUploadTextureUnit at 6, a seventh sampler gets no
                // property and no unit.
                properties_.push_back({name, PropertyKind::Texture, location, nextUnit});
                glUniform1i(location, nextUnit++);
            }
        }
    }
}

} // namespace engine
