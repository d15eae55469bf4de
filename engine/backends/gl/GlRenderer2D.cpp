// The GL renderer's 2D half: the overlay list drawn over the 3D view in screen pixels.

#include <cmath>
#include <cstddef>

#include "engine/render/DrawList2D.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/backends/gl/GlRenderer.h"

namespace engine {
namespace {

// The look of plain 2D triangles: the texture tinted by the vertex colour.
const ShaderDesc& PlainShader() {
    // Built once and kept, because programs_ is keyed by the description's address: a new object
    // per call would miss the program already built for it.
    static const ShaderDesc shader = [] {
        ShaderDesc made;
        made.name = "Hidden/UI";
        made.vertexSource = R"(out vec2 v_uv;
out vec4 v_color;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_ViewProj * vec4(a_position.xy, 0.0, 1.0);
}
)";
        made.fragmentSource = R"(uniform sampler2D _MainTex;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, v_uv) * v_color; }
)";
        made.queue = RenderQueues::kOverlay;
        made.blend = BlendMode::Alpha;
        made.depthTest = false;
        made.depthWrite = false;
        made.cull = CullMode::Off;
        return made;
    }();
    return shader;
}

} // namespace

// Fills the buffers that Draw2DCommand's index ranges refer to, so it runs once per list, before
// the first command. The layout is recorded once in the vertex array, while the contents are
// replaced on each call.
void GlRenderer::Prepare2D(const DrawList2D& list) {
    if (!vao2D_) {
        glGenVertexArrays(1, &vao2D_);
        glGenBuffers(1, &vertices2D_);
        glGenBuffers(1, &indices2D_);
        glBindVertexArray(vao2D_);
        glBindBuffer(GL_ARRAY_BUFFER, vertices2D_);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), GlBufferOffset(offsetof(Vertex2D, position)));
        glEnableVertexAttribArray(kUV);
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex2D), GlBufferOffset(offsetof(Vertex2D, uv)));
        glEnableVertexAttribArray(kColor);
        // Four normalized bytes, so a channel of 255 reaches the shader as 1.0.
        glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex2D), GlBufferOffset(offsetof(Vertex2D, color)));
        // The index buffer binding is stored in the vertex array, so binding that array later is
        // enough for the index upload and the draws to find it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices2D_);
    }
    glBindVertexArray(vao2D_);
    // The array buffer binding is not part of the vertex array, so it is set again here, or the
    // upload would go to whichever buffer was bound last.
    glBindBuffer(GL_ARRAY_BUFFER, vertices2D_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Vertices().size_bytes()), list.Vertices().data(),
                 GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.Indices().size_bytes()), list.Indices().data(),
                 GL_STREAM_DRAW);
    // Attributes without an array read these constants: an identity model and normal matrix, white.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttrib4f(kModel + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f, c == 3 ? 1.0f : 0.0f);
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttrib3f(kNormalMatrix + c, c == 0 ? 1.0f : 0.0f, c == 1 ? 1.0f : 0.0f, c == 2 ? 1.0f : 0.0f);
    // These constants belong to the context and not to the vertex array, so they are set on every
    // call.
    glVertexAttrib4f(kInstanceColor, 1.0f, 1.0f, 1.0f, 1.0f);
}

void GlRenderer::Draw2DCommand(const DrawCommand2D& command, const FrameConstants& frame) {
    if (command.indexCount == 0) return;
    const ShaderDesc* shader = &PlainShader();
    if (command.material) {
        shader = ShaderLibrary::Find(command.material->GetShader());
        // The plain shader is only for commands without a material. A material whose shader is
        // unknown gets the missing-shader look, and the command is dropped if that is not
        // registered either.
        if (!shader) shader = ShaderLibrary::Find("Hidden/Missing");
        if (!shader) return;
    }
    // This may turn `shader` to the missing-shader description, so the state and the material
    // binding below must read it only after this call.
    GlProgram* program = ProgramFor(shader);
    if (!program) return;
    Use(*program, frame);
    // The changes go into a copy, since the description is shared with other users of the shader.
    // An opaque blend becomes alpha here and other modes stay; depth and culling are off, so
    // commands simply cover each other in list order.
    ShaderDesc flat = *shader;
    flat.blend = shader->blend == BlendMode::Opaque ? BlendMode::Alpha : shader->blend;
    flat.depthTest = false;
    flat.depthWrite = false;
    flat.cull = CullMode::Off;
    ApplyState(flat, false);
    if (command.material) BindMaterial(*program, *command.material, *shader);
    // The command's texture stands in for the main texture a material leaves unset.
    const bool ownTexture = command.material && command.material->GetMainTexture();
    // This comes after BindMaterial so that the command's texture, or white_ when it has none, is
    // the one left on the sampler's unit.
    if (!ownTexture) {
        for (const GlProgram::Property& property : program->Properties()) {
            if (property.kind == GlProgram::PropertyKind::Texture && property.name == Material::kMainTexture) {
                // Uploading works on a unit of its own, so the texture is bound to the sampler's unit after it.
                const GLuint id = command.texture ? Upload(*command.texture) : white_;
                glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(property.unit));
                glBindTexture(GL_TEXTURE_2D, id);
                state_.material = nullptr;  // the next material binds its own textures again
            }
        }
    }
    if (command.clipped) {
        const Rect& r = command.clip;
        // Rounds outward so that partly covered pixels stay inside: a clip from 10.4 to 20.2
        // starts at 10 and is 21 - 10 = 11 pixels wide.
        const float x0 = std::floor(r.XMin()), y0 = std::floor(r.YMin());
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(x0), static_cast<GLint>(y0), static_cast<GLsizei>(std::ceil(r.XMax()) - x0),
                  static_cast<GLsizei>(std::ceil(r.YMax()) - y0));
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
    // The offset is in bytes: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(command.indexCount), GL_UNSIGNED_INT,
                   GlBufferOffset(command.firstIndex * sizeof(std::uint32_t)));
}

void GlRenderer::Draw2D(const DrawList2D& list, int width, int height) {
    if (list.Empty() || width <= 0 || height <= 0) return;
    glViewport(0, 0, width, height);
    view_ = CameraView{};
    // List coordinates are pixels: with a width of 800, x = 0 lands on clip -1, 400 on 0 and 800
    // on 1.
    view_.viewProjection = Matrix4x4::Ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    view_.pixelRect = Rect(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    ++pass_;
    const FrameConstants frame{Vector3::up, Color::white, Color::white, 0.0f};
    Prepare2D(list);
    for (const DrawCommand2D& command : list.Commands()) Draw2DCommand(command, frame);
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // Clearing depth obeys this mask, and the commands turned depth writes off; left so, a later
    // depth clear would do nothing.
    glDepthMask(GL_TRUE);
    // The GL state was just changed without going through ApplyState, so the cached copy is
    // dropped and the next user sets everything afresh.
    state_ = State{};
    CheckErrors();
}

} // namespace engine
