/*
 * Draws each frame's cameras through OpenGL ES 3.0. Render picks the framebuffer, clears it where
 * needed and runs DrawCamera per camera, which fills a queue of batches, uploads their instances
 * in one go and draws background, batches and lines in that order. Meshes, textures and programs
 * are built on demand and kept until their source changes or dies. A cache of the GL state last
 * set skips repeated calls, so code that changes such state directly must update the cache too. A
 * multisampled frame is drawn aside and copied at the end to the framebuffer that was bound on
 * entry.
 */
#include "engine/backends/gl/GlRenderer.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// One interleaved vertex of a mesh buffer: 12 floats, so 48 bytes, with the parts at byte offsets
// 0, 12, 24 and 32. The attribute pointers set in Upload follow this layout through offsetof.
struct Vertex {
    float position[3];
    float normal[3];
    float uv[2];
    float color[4];
};

// One end of a line, 28 bytes. It carries no normal or texture coordinate, so the line vertex
// array leaves those attributes disabled.
struct LineVertex {
    float position[3];
    float color[4];
};

constexpr int kGarbageInterval = 120;  // frames between sweeps of stale uploads

// Packs the generation above the index: generation 2 with index 5 gives 0x200000005. An object
// that takes over a dead one's index with another generation therefore gets its own entry and
// never the old upload.
std::uint64_t Key(ObjectId id) { return (static_cast<std::uint64_t>(id.generation) << 32) | id.index; }

// Points the per-instance attributes at the instance that starts at byte base of the buffer bound
// to GL_ARRAY_BUFFER, and records that in the bound vertex array. Both must be bound beforehand.
// ES 3.0 has no draw call with a base instance, so a batch that starts further into the buffer is
// reached by moving these pointers.
void InstancePointers(std::size_t base) {
    constexpr GLsizei stride = sizeof(InstanceData);
    // A matrix attribute takes one location per column: the model fills 4 to 7 and, below, the
    // normal matrix 8 to 10. Column 2 of the model starts 2 * 4 * 4 = 32 bytes into it.
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(kModel + c, 4, GL_FLOAT, GL_FALSE, stride,
                              GlBufferOffset(base + offsetof(InstanceData, model) + c * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kNormalMatrix + c, 3, GL_FLOAT, GL_FALSE, stride,
                              GlBufferOffset(base + offsetof(InstanceData, normal) + c * 3 * sizeof(float)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, stride, GlBufferOffset(base + offsetof(InstanceData, color)));
}

void EnableInstanceAttributes() {
    // The loop relies on the instance locations being contiguous, 4 to 11. A divisor of 1 advances
    // them once per instance instead of once per vertex.
    for (GLuint location = kModel; location <= kInstanceColor; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
}

// Mipmaps matter only when a texture is shrunk: GL rejects the mipmap filters for magnification,
// so minifying = false yields only GL_NEAREST or GL_LINEAR. With mipmaps, Trilinear blends two
// levels, while the remaining smooth mode takes the nearest level.
GLint Filter(FilterMode mode, bool mipmaps, bool minifying) {
    if (mode == FilterMode::Point) return minifying && mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
    if (!minifying || !mipmaps) return GL_LINEAR;
    return mode == FilterMode::Trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
}

GLint Wrap(TextureWrapMode mode) {
    switch (mode) {
    case TextureWrapMode::Repeat: return GL_REPEAT;
    case TextureWrapMode::Clamp: return GL_CLAMP_TO_EDGE;
    case TextureWrapMode::Mirror: return GL_MIRRORED_REPEAT;
    }
    // Reached only by a value outside the enumeration's cases above.
    return GL_REPEAT;
}

// Makes an untinted instance from a model matrix. The normal matrix stays the identity whatever
// the model holds, so a rotation or scale in the model does not reach the normals.
InstanceData Instance(const Matrix4x4& model) {
    InstanceData instance;
    std::memcpy(instance.model, model.m, sizeof(instance.model));
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(instance.normal, identity, sizeof(identity));
    instance.color = Color::white;
    return instance;
}

} // namespace

GlRenderer::GlRenderer() {
    // Only the name is made here; UploadInstances gives the buffer its store once there are
    // instances to hold.
    glGenBuffers(1, &instanceBuffer_);

    // The background is the quad scaled over the whole of clip space.
    const InstanceData background = Instance(Matrix4x4::Scale({2.0f, 2.0f, 1.0f}));
    glGenBuffers(1, &backgroundInstance_);
    glBindBuffer(GL_ARRAY_BUFFER, backgroundInstance_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(background), &background, GL_STATIC_DRAW);

    // The vertex array remembers lineBuffer_ together with the pointers, so DrawLines can refill
    // the buffer without describing the layout again.
    glGenVertexArrays(1, &lineVao_);
    glGenBuffers(1, &lineBuffer_);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), GlBufferOffset(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), GlBufferOffset(offsetof(LineVertex, color)));
    glBindVertexArray(0);

    // One white texel, bound wherever a material has no texture or an empty one, and also in place
    // of the camera's depth when no depth pass ran.
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minification filter expects mipmaps; with a single level and that default the
    // texture would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // Every shader there is, compiled now in one batch, so that no frame stops to build one when a
    // level first shows a material of a new kind.
    shaderGeneration_ = ShaderLibrary::Generation();
    // A failed build is stored as an empty pointer, so it is not compiled again at each use;
    // ProgramFor sees the empty entry and falls back.
    for (const ShaderDesc* shader : ShaderLibrary::All()) programs_.emplace(shader, GlProgram::Build(*shader));
    glUseProgram(0);
}

// Deletes GL objects, so the context they were made in must still be current. The programs are
// cleared by hand at the start rather than left to the member's own destruction.
GlRenderer::~GlRenderer() {
    programs_.clear();
    for (auto& [key, mesh] : meshes_) {
        glDeleteVertexArrays(1, &mesh.vao);
        glDeleteBuffers(1, &mesh.vertices);
        glDeleteBuffers(1, &mesh.indices);
    }
    for (auto& [key, texture] : textures_) glDeleteTextures(1, &texture.texture);
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &backgroundInstance_);
    glDeleteVertexArrays(1, &lineVao_);
    glDeleteBuffers(1, &lineBuffer_);
    glDeleteTextures(1, &white_);
    // These names, like the ones for the depth target, are zero as long as nothing has created
    // them.
    if (vao2D_) glDeleteVertexArrays(1, &vao2D_);
    if (vertices2D_) glDeleteBuffers(1, &vertices2D_);
    if (indices2D_) glDeleteBuffers(1, &indices2D_);
    if (depthFramebuffer_) glDeleteFramebuffers(1, &depthFramebuffer_);
    if (depthTexture_) glDeleteTextures(1, &depthTexture_);
    FreeMultisampleTarget();
}

// Finds or builds the program for a shader. The pointer is taken by reference because a shader
// that did not build is swapped for the missing-shader one: the caller must go on with the changed
// pointer, so that state and defaults match the program returned. Returns null when the fallback
// is not there or did not build either.
GlProgram* GlRenderer::ProgramFor(const ShaderDesc*& shader) {
    // The map is keyed by the address of the description, so after the library changes no old
    // entry is kept. The lookup below then misses and builds afresh.
    if (shaderGeneration_ != ShaderLibrary::Generation()) {
        programs_.clear();
        shaderGeneration_ = ShaderLibrary::Generation();
    }
    auto it = programs_.find(shader);
    if (it == programs_.end()) {
        it = programs_.emplace(shader, GlProgram::Build(*shader)).first;
        // Without these two resets Use could take the old program for the bound one and skip the
        // bind, and BindMaterial could skip sending uniforms the new program has never had.
        state_.program = 0;  // building leaves the new program bound
        state_.material = nullptr;
    }
    if (it->second) return it->second.get();
    // A shader that did not build (its error is in the log) draws in the missing-shader colour.
    const ShaderDesc* missing = ShaderLibrary::Find("Hidden/Missing");
    // Ends the recursion: when the fallback itself has no program, the second call returns here.
    if (!missing || missing == shader) return nullptr;
    shader = missing;
    return ProgramFor(shader);
}

// Binds the program and, the first time it is used in a camera pass, sends the camera, light and
// time values. GL keeps uniform values in the program object, so they survive switches to other
// programs and back within the pass.
void GlRenderer::Use(GlProgram& program, const FrameConstants& frame) {
    if (state_.program != program.Id()) {
        glUseProgram(program.Id());
        state_.program = program.Id();
        // The cache knows only the last material sent, not which one each program holds, so a
        // switch of program has to send the material again.
        state_.material = nullptr;
    }
    if (program.pass == pass_) return;
    program.pass = pass_;
    const GlProgram::EngineUniforms& u = program.Engine();
    if (u.viewProjection >= 0) glUniformMatrix4fv(u.viewProjection, 1, GL_FALSE, view_.viewProjection.m);
    if (u.cameraPosition >= 0) glUniform3f(u.cameraPosition, view_.position.x, view_.position.y, view_.position.z);
    if (u.lightDirection >= 0) glUniform3f(u.lightDirection, frame.direction.x, frame.direction.y, frame.direction.z);
    if (u.lightColor >= 0) glUniform4f(u.lightColor, frame.color.r, frame.color.g, frame.color.b, frame.color.a);
    if (u.ambient >= 0) glUniform4f(u.ambient, frame.ambient.r, frame.ambient.g, frame.ambient.b, frame.ambient.a);
    if (u.time >= 0) glUniform1f(u.time, frame.time);
    if (u.screenSize >= 0) {
        // The lower bound of 1 keeps the reciprocals finite. A 540 x 960 view sends (540, 960,
        // 0.00185, 0.00104), the last two being the size of a pixel as a fraction of the view.
        const float w = std::max(1.0f, view_.pixelRect.width), h = std::max(1.0f, view_.pixelRect.height);
        glUniform4f(u.screenSize, w, h, 1.0f / w, 1.0f / h);
    }
    if (u.clipPlanes >= 0) glUniform4f(u.clipPlanes, view_.nearClip, view_.farClip, 0.0f, 0.0f);
}

// Brings blending, depth and culling to what the shader asks for, touching GL only where the
// cached value differs. Render resets the cache at the start of a frame, so changes made to GL
// between frames do not leave it out of step.
void GlRenderer::ApplyState(const ShaderDesc& shader, bool mirrored) {
    const int blend = static_cast<int>(shader.blend);
    if (blend != state_.blend) {
        state_.blend = blend;
        if (shader.blend == BlendMode::Opaque) {
            glDisable(GL_BLEND);
        } else {
            // In Alpha mode, a source alpha of 0.5 over a stored 1.0 gives 0.5 + 1.0 * (1 - 0.5) =
            // 1.0. The other branch adds the colour weighted by its alpha and, through GL_ZERO and
            // GL_ONE, keeps the stored alpha as it is.
            glEnable(GL_BLEND);
            // Alpha is accumulated as coverage, so the framebuffer stays opaque where it was.
            if (shader.blend == BlendMode::Alpha)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        }
    }
    // GL_LEQUAL lets a surface at exactly the stored depth through, so geometry drawn a second
    // time at the same depth still shows. Disabling the test also stops depth writes, whatever the
    // depth mask says.
    if (int test = shader.depthTest; test != state_.depthTest) {
        state_.depthTest = test;
        if (test) {
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
        } else {
            glDisable(GL_DEPTH_TEST);
        }
    }
    // The mask governs glClear as well as drawing, which is why code that clears depth turns it on
    // first.
    if (int write = shader.depthWrite; write != state_.depthWrite) {
        state_.depthWrite = write;
        glDepthMask(write ? GL_TRUE : GL_FALSE);
    }
    if (int cull = shader.cull == CullMode::Back; cull != state_.cull) {
        state_.cull = cull;
        if (cull) {
            glEnable(GL_CULL_FACE);
            glCullFace(GL_BACK);
        } else {
            glDisable(GL_CULL_FACE);
        }
    }
    // Clockwise triangles are the front ones. A mirroring transform reverses their winding on
    // screen, so the front face is reversed with it; otherwise culling would remove the side that
    // faces the camera.
    if (int front = mirrored; front != state_.frontFace) {
        state_.frontFace = front;
        glFrontFace(mirrored ? GL_CCW : GL_CW);
    }
}

// Sends the material's values to the program that is bound, so Use must run first. The same
// material twice in a row is skipped by address: a change made to it between two such draws is not
// sent.
void GlRenderer::BindMaterial(GlProgram& program, const Material& material, const ShaderDesc& shader) {
    if (state_.material == &material) return;
    state_.material = &material;
    for (const GlProgram::Property& property : program.Properties()) {
        switch (property.kind) {
        case GlProgram::PropertyKind::Color: {
            // A property the material does not set takes the shader's default, and is sent all the
            // same: the program may still hold the value of the material before.
            const Color c = material.HasColor(property.name) ? material.GetColor(property.name)
                                                             : shader.DefaultColor(property.name);
            glUniform4f(property.location, c.r, c.g, c.b, c.a);
            break;
        }
        case GlProgram::PropertyKind::Float:
            glUniform1f(property.location, material.HasFloat(property.name) ? material.GetFloat(property.name)
                                                                          : shader.DefaultFloat(property.name));
            break;
        case GlProgram::PropertyKind::TextureTransform: {
            const Vector2 scale = material.GetTextureScale(property.name);
            const Vector2 offset = material.GetTextureOffset(property.name);
            glUniform4f(property.location, scale.x, scale.y, offset.x, offset.y);
            break;
        }
        case GlProgram::PropertyKind::Texture: {
            const Texture* texture = material.GetTexture(property.name);
            // Upload may switch the active texture unit to its own, so it has to run before
            // glActiveTexture selects the property's unit.
            const GLuint id = texture ? Upload(*texture) : white_;
            glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(property.unit));
            glBindTexture(GL_TEXTURE_2D, id);
            break;
        }
        }
    }
}

// Returns the mesh's GL buffers, filling them when the mesh is new or its version has changed. An
// up-to-date mesh returns without binding anything, so callers bind the vertex array themselves.
const GlRenderer::MeshBuffers& GlRenderer::Upload(const Mesh& mesh) {
    MeshBuffers& buffers = meshes_[Key(mesh.Id())];
    if (buffers.vao && buffers.version == mesh.Version()) return buffers;
    if (!buffers.vao) {
        buffers.id = mesh.Id();
        glGenVertexArrays(1, &buffers.vao);
        glGenBuffers(1, &buffers.vertices);
        glGenBuffers(1, &buffers.indices);
        glBindVertexArray(buffers.vao);
        glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
        glEnableVertexAttribArray(kPosition);
        glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), GlBufferOffset(offsetof(Vertex, position)));
        glEnableVertexAttribArray(kNormal);
        glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), GlBufferOffset(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(kUV);
        glVertexAttribPointer(kUV, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), GlBufferOffset(offsetof(Vertex, uv)));
        glEnableVertexAttribArray(kColor);
        glVertexAttribPointer(kColor, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), GlBufferOffset(offsetof(Vertex, color)));
        // Only enabled here: where the instance attributes read from differs by batch, and is set
        // before each draw by InstancePointers.
        EnableInstanceAttributes();
        // The index buffer binding is part of the vertex array, so it is made once while that
        // array is bound and comes back with it.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers.indices);
    } else {
        // Needed before the index upload below: GL_ELEMENT_ARRAY_BUFFER means the index buffer of
        // whichever vertex array is bound, and without this another mesh's indices could be
        // overwritten.
        glBindVertexArray(buffers.vao);
    }
    buffers.version = mesh.Version();

    // Attributes a mesh leaves out read as no normal, (0, 0) and white.
    const auto& positions = mesh.GetVertices();
    const auto& normals = mesh.GetNormals();
    const auto& uv = mesh.GetUV();
    const auto& colors = mesh.GetColors();
    std::vector<Vertex> vertices(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        Vertex& v = vertices[i];
        v = Vertex{{positions[i].x, positions[i].y, positions[i].z}, {0, 0, 0}, {0, 0}, {1, 1, 1, 1}};
        // An attribute that is present is read at every position's index, so its array must be at
        // least as long as the positions.
        if (!normals.empty()) std::memcpy(v.normal, &normals[i], sizeof(v.normal));
        if (!uv.empty()) std::memcpy(v.uv, &uv[i], sizeof(v.uv));
        if (!colors.empty()) std::memcpy(v.color, &colors[i], sizeof(v.color));
    }
    std::vector<std::uint32_t> indices;
    indices.reserve(static_cast<std::size_t>(mesh.TotalIndexCount()));
    buffers.subMeshes.clear();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& triangles = mesh.GetTriangles(s);
        // All submeshes share one index buffer, and each entry holds its first index and its
        // count. Submeshes of 6 and 3 indices are stored as (0, 6) and (6, 3); an empty one keeps
        // its place with count 0, so submesh numbers still match.
        buffers.subMeshes.emplace_back(static_cast<std::uint32_t>(indices.size()),
                                       static_cast<std::uint32_t>(triangles.size()));
        indices.insert(indices.end(), triangles.begin(), triangles.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, buffers.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STATIC_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    return buffers;
}

// Returns the GL texture for a texture object, sending the pixels again only when its version has
// changed. An actual upload leaves kUploadTextureUnit active, with the texture bound there. A
// texture without any area gives the white texel.
GLuint GlRenderer::Upload(const Texture& texture) {
    if (texture.Width() <= 0 || texture.Height() <= 0) return white_;
    TextureBuffer& buffer = textures_[Key(texture.Id())];
    if (buffer.texture && buffer.version == texture.Version()) return buffer.texture;
    if (!buffer.texture) {
        buffer.id = texture.Id();
        glGenTextures(1, &buffer.texture);
    }
    buffer.version = texture.Version();
    glActiveTexture(GL_TEXTURE0 + GlProgram::kUploadTextureUnit);
    glBindTexture(GL_TEXTURE_2D, buffer.texture);
    // Four bytes per texel make each row a multiple of 4, so this alignment reads the rows without
    // padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.Width(), texture.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texture.Pixels().data());
    // The same flag decides the mip levels and the minification filter. A mipmap filter on a
    // texture without its full chain of levels would sample as black.
    const bool mipmaps = texture.GetMipmaps();
    if (mipmaps) UploadMipmaps(texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, Filter(texture.GetFilterMode(), mipmaps, true));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, Filter(texture.GetFilterMode(), mipmaps, false));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, Wrap(texture.GetWrapModeU()));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, Wrap(texture.GetWrapModeV()));
    return buffer.texture;
}

// Fills levels 1 and up of the texture that Upload has just bound; it binds nothing itself.
void GlRenderer::UploadMipmaps(const Texture& texture) {
    // Each level averages the 2 x 2 texels below it (an odd edge repeats its last texel), worked out
    // here: a software driver's glGenerateMipmap runs a shader it first has to compile, which took the
    // first frame 75 ms on Mesa's llvmpipe for a handful of small sprites.
    int width = texture.Width(), height = texture.Height();
    const std::span<const Color32> pixels = texture.Pixels();
    // Works on a copy, since the buffer is overwritten with each smaller level in turn.
    mipScratch_.assign(pixels.begin(), pixels.end());
    // Adding 2 before the division rounds to the nearest value, halves upwards: 0, 0, 1, 1 gives 4
    // / 4 = 1, and 0, 0, 0, 1 gives 3 / 4 = 0. Four times 255 gives 1022 / 4 = 255, so the result
    // fits a byte.
    const auto average = [](int p, int q, int r, int t) { return static_cast<std::uint8_t>((p + q + r + t + 2) / 4); };
    // Runs down to 1 x 1, as a complete chain requires: 8 x 2 gives 4 x 1, 2 x 1 and 1 x 1 as
    // levels 1 to 3. A 1 x 1 texture adds no level.
    for (int level = 1; width > 1 || height > 1; ++level) {
        const int w = std::max(1, width / 2), h = std::max(1, height / 2);
        mipLevel_.resize(std::size_t(w) * std::size_t(h));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The bounds matter once an edge is down to one texel. Going from 4 x 1 to 2 x 1,
                // y0 and y1 are both 0, so the single row counts twice and each result is the mean
                // of two neighbours.
                const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
                const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
                const Color32& a = mipScratch_[std::size_t(y0) * std::size_t(width) + std::size_t(x0)];
                const Color32& b = mipScratch_[std::size_t(y0) * std::size_t(width) + std::size_t(x1)];
                const Color32& c = mipScratch_[std::size_t(y1) * std::size_t(width) + std::size_t(x0)];
                const Color32& d = mipScratch_[std::size_t(y1) * std::size_t(width) + std::size_t(x1)];
                mipLevel_[std::size_t(y) * std::size_t(w) + std::size_t(x)] =
                    Color32(average(a.r, b.r, c.r, d.r), average(a.g, b.g, c.g, d.g), average(a.b, b.b, c.b, d.b),
                            average(a.a, b.a, c.a, d.a));
            }
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, mipLevel_.data());
        // The level just made becomes the source of the next, and the old source's memory is
        // reused for the result.
        mipScratch_.swap(mipLevel_);
        width = w;
        height = h;
    }
}

// Deletes the uploads of meshes and textures that no longer exist. Nothing reports an object's
// death to the renderer, so Render calls this every kGarbageInterval frames; until then a dead
// entry only takes up memory.
void GlRenderer::CollectGarbage() {
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (Object::IsAlive(it->second.id)) {
            ++it;
            continue;
        }
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vertices);
        glDeleteBuffers(1, &it->second.indices);
        it = meshes_.erase(it);
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (Object::IsAlive(it->second.id)) {
            ++it;
            continue;
        }
        glDeleteTextures(1, &it->second.texture);
        it = textures_.erase(it);
    }
}

// Writes one camera's instances over those of the camera before. GL carries out commands in order,
// so draws already issued still read the earlier contents.
void GlRenderer::UploadInstances(const std::vector<InstanceData>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const std::size_t bytes = instances.size() * sizeof(InstanceData);
    // The store grows by doubling and is otherwise kept: a new store per camera would make the driver
    // keep every frame's old ones alive until the GPU is done with them.
    if (bytes > instanceCapacity_) {
        // With room for 2000 bytes and 3000 needed, the store becomes max(3000, 4000) = 4000; with
        // 5000 needed it becomes 5000. The contents are not carried over, as the whole list is
        // written next.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
        ++instanceAllocations_;
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

// Draws one batch with the program and state already set. Its instances must be in
// instanceBuffer_, so UploadInstances has to run before.
void GlRenderer::Draw(const DrawBatch& batch, RenderStats& stats) {
    const MeshBuffers& buffers = Upload(*batch.mesh);
    // A submesh number past the mesh's last one draws nothing and is not counted.
    if (batch.subMesh >= static_cast<int>(buffers.subMeshes.size())) return;
    const auto [first, count] = buffers.subMeshes[static_cast<std::size_t>(batch.subMesh)];
    if (count == 0) return;
    glBindVertexArray(buffers.vao);
    // Upload can leave the mesh's own vertex buffer bound, and attribute pointers take whichever
    // buffer is bound when they are set. They are set for each batch because batches of one mesh
    // share its vertex array.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    InstancePointers(static_cast<std::size_t>(batch.firstInstance) * sizeof(InstanceData));
    // The start is given in bytes: first index 6 is at 6 * 4 = 24.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                            GlBufferOffset(first * sizeof(std::uint32_t)), static_cast<GLsizei>(batch.instanceCount));
    ++stats.drawCalls;
    stats.instances += static_cast<int>(batch.instanceCount);
    // 36 indices drawn for 10 instances count as 12 * 10 = 120 triangles. Batches of the depth
    // pass come through here too, so they are counted again in the main pass.
    stats.triangles += static_cast<int>(count / 3 * batch.instanceCount);
}

// Makes the depth texture and its framebuffer match the given size. There is one target for all
// cameras, so cameras of different sizes that use it specify its storage anew at each change.
void GlRenderer::EnsureDepthTarget(int width, int height) {
    if (depthFramebuffer_ && width == depthWidth_ && height == depthHeight_) return;
    if (!depthFramebuffer_) {
        glGenFramebuffers(1, &depthFramebuffer_);
        glGenTextures(1, &depthTexture_);
    }
    depthWidth_ = width;
    depthHeight_ = height;
    glActiveTexture(GL_TEXTURE0 + GlProgram::kUploadTextureUnit);
    glBindTexture(GL_TEXTURE_2D, depthTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, width, height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // ES 3.0 cannot filter a depth texture read as plain values; a linear filter would make it
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depthTexture_, 0);
    // The framebuffer has no colour attachment, so colour output and reading are turned off. Both
    // settings belong to this framebuffer and do not affect the others.
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("The camera's depth texture cannot be drawn into on this GL driver");
    // Goes back to the framebuffer the frame is being drawn into, which is the multisampled one
    // when that is in use.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
}

// Picks how many samples to draw with, where 1 means straight into the output. The output must be
// the bound framebuffer, since the queries read its properties. The format is set for the caller
// only where multisampling is possible.
int GlRenderer::SamplesFor(int requested, GLint output, GLenum& format) {
    if (requested <= 1 || msaaFailed_) return 1;
    if (chosen_.valid && chosen_.output == output && chosen_.requested == requested) {
        format = chosen_.format;
        return chosen_.samples;
    }
    // Stored before the checks, with one sample, so that a refusal below is remembered as well and
    // the queries are not repeated each frame for the same output and request.
    chosen_ = {true, output, requested, 0, 1};
    // A window that is multisampled already resolves by itself, and cannot be blitted into.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    if (sampleBuffers > 0) return 1;
    // A resolve needs the very format of the framebuffer it lands in.
    const GLenum attachment = output == 0 ? GL_BACK : GL_COLOR_ATTACHMENT0;
    GLint bits[4] = {0, 0, 0, 0};
    const GLenum names[4] = {GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE,
                             GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE};
    for (int i = 0; i < 4; ++i) glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, names[i], &bits[i]);
    struct Known {
        GLint r, g, b, a;
        GLenum format;
    };
    static constexpr Known kKnown[] = {{8, 8, 8, 8, GL_RGBA8},   {8, 8, 8, 0, GL_RGB8},       {5, 6, 5, 0, GL_RGB565},
                                       {4, 4, 4, 4, GL_RGBA4},   {5, 5, 5, 1, GL_RGB5_A1},    {10, 10, 10, 2, GL_RGB10_A2}};
    format = 0;
    for (const Known& known : kKnown)
        if (known.r == bits[0] && known.g == bits[1] && known.b == bits[2] && known.a == bits[3]) format = known.format;
    // Only an exact match of all four bit counts will do: 8, 8, 8, 8 gives GL_RGBA8, while an
    // unlisted layout is drawn without multisampling.
    if (format == 0) return 1;
    chosen_.format = format;
    // The counts are asked for without GL_NUM_SAMPLE_COUNTS, which WebGL2 does not know: the list is
    // short, and the entries left at zero are those not offered.
    GLint offered[16] = {};
    glGetInternalformativ(GL_RENDERBUFFER, format, GL_SAMPLES, 16, offered);
    // The list runs from the most samples down: take the fewest that meet the request, else the most.
    int chosen = offered[0];
    // With 8, 4, 2 offered and 3 requested, chosen goes from 8 to 4 and stays, as 2 is too few.
    // With 16 requested it stays at 8. The zero entries never qualify, because a request here is
    // at least 2.
    for (GLint count : offered)
        if (count >= requested) chosen = count;
    chosen_.samples = chosen > 1 ? chosen : 1;
    return chosen_.samples;
}

// Makes the multisampled framebuffer match the size, sample count and format. On failure it is
// freed, and msaaFailed_ makes SamplesFor answer 1 from then on, so the warning is logged once.
bool GlRenderer::EnsureMultisampleTarget(int width, int height, int samples, GLenum format) {
    if (msaaFramebuffer_ && width == msaaWidth_ && height == msaaHeight_ && samples == msaaSamples_ &&
        format == msaaFormat_)
        return true;
    if (!msaaFramebuffer_) {
        glGenFramebuffers(1, &msaaFramebuffer_);
        glGenRenderbuffers(1, &msaaColor_);
        glGenRenderbuffers(1, &msaaDepth_);
    }
    msaaWidth_ = width;
    msaaHeight_ = height;
    msaaSamples_ = samples;
    msaaFormat_ = format;
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth_);
    // Depth needs the same sample count as colour, or the framebuffer would be incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth_);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Bound again in either case; Render binds the multisampled framebuffer itself after a
    // success.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    if (complete) return true;
    Log::Warning(fmt::format("This GL driver cannot draw with {} samples per pixel; the 3D view is drawn without "
                             "multisampling",
                             samples));
    FreeMultisampleTarget();
    msaaFailed_ = true;
    return false;
}

void GlRenderer::FreeMultisampleTarget() {
    if (msaaFramebuffer_) glDeleteFramebuffers(1, &msaaFramebuffer_);
    if (msaaColor_) glDeleteRenderbuffers(1, &msaaColor_);
    if (msaaDepth_) glDeleteRenderbuffers(1, &msaaDepth_);
    // With the names at zero, a second call does nothing and EnsureMultisampleTarget would create
    // new objects.
    msaaFramebuffer_ = msaaColor_ = msaaDepth_ = 0;
    msaaSamples_ = 0;
}

// Draws the depth of the solid batches into a texture that the main pass can read. It uses the
// queue and instances already prepared for this camera, and restores framebuffer and viewport for
// the main pass.
void GlRenderer::DepthPrepass(const FrameConstants& frame, RenderStats& stats) {
    const ShaderDesc* depth = ShaderLibrary::Find("Hidden/Depth");
    GlProgram* program = depth ? ProgramFor(depth) : nullptr;
    // depthReady_ stays false here, so shaders that read the depth get the white texel instead.
    if (!program) return;
    const int width = std::max(1, static_cast<int>(view_.pixelRect.width));
    const int height = std::max(1, static_cast<int>(view_.pixelRect.height));
    EnsureDepthTarget(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFramebuffer_);
    // The texture is just as large as the camera's view, so drawing starts at its corner and not
    // at the view's place on the screen.
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    state_.depthWrite = 1;
    glClear(GL_DEPTH_BUFFER_BIT);
    Use(*program, frame);
    for (const DrawBatch& batch : queue_.Batches()) {
        // Transparent batches and those that write no depth are left out, so what lies behind them
        // stays readable in the texture.
        if (batch.queue >= RenderQueues::kTransparent || !batch.shader->depthWrite) continue;
        // Culling and depth state come from the depth shader, not from the batch's own; only the
        // mirroring is the batch's.
        ApplyState(*depth, batch.mirrored);
        Draw(batch, stats);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
    const Rect& r = view_.pixelRect;
    glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
               static_cast<GLsizei>(r.height));
    // This unit is above those given to materials and apart from the one for uploads, so the
    // binding holds throughout the main pass.
    glActiveTexture(GL_TEXTURE0 + GlProgram::kDepthTextureUnit);
    glBindTexture(GL_TEXTURE_2D, depthTexture_);
    depthReady_ = true;
}

// Fills the camera's view with its background material, after the clear and before anything else.
// Without a material the cleared colour remains.
void GlRenderer::DrawBackground(const Camera& camera, RenderSystem& system, const FrameConstants& frame) {
    const Material* material = camera.backgroundMaterial.Get();
    if (!material) return;
    const ShaderDesc* shader = ShaderLibrary::Find(material->GetShader());
    if (!shader) shader = ShaderLibrary::Find("Hidden/Missing");
    GlProgram* program = shader ? ProgramFor(shader) : nullptr;
    if (!program) return;
    Use(*program, frame);
    // A changed copy of the description: with depth test, depth writes and culling off, the quad
    // covers the whole view and leaves the cleared depth alone, so everything drawn later lands in
    // front of it.
    ShaderDesc flat = *shader;
    flat.depthTest = false;
    flat.depthWrite = false;
    flat.cull = CullMode::Off;
    ApplyState(flat, false);
    BindMaterial(*program, *material, *shader);
    // Drawn straight in clip space; the program's camera uniforms are set again on its next use.
    if (program->Engine().viewProjection >= 0)
        glUniformMatrix4fv(program->Engine().viewProjection, 1, GL_FALSE, Matrix4x4::identity.m);
    program->pass = 0;
    const MeshBuffers& quad = Upload(system.QuadMesh());
    glBindVertexArray(quad.vao);
    glBindBuffer(GL_ARRAY_BUFFER, backgroundInstance_);
    InstancePointers(0);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(quad.subMeshes[0].second), GL_UNSIGNED_INT, GlBufferOffset(0), 1);
}

// Draws the queue in the order it was built. Use comes before BindMaterial, which sends its values
// to the bound program.
void GlRenderer::DrawBatches(RenderSystem&, const FrameConstants& frame, RenderStats& stats) {
    for (const DrawBatch& batch : queue_.Batches()) {
        // A local copy, because ProgramFor may swap it for the missing-shader one while the batch
        // keeps its own.
        const ShaderDesc* shader = batch.shader;
        GlProgram* program = ProgramFor(shader);
        if (!program) continue;
        Use(*program, frame);
        // Unit 7 may still hold the depth of an earlier camera. White reads as 1.0, the farthest
        // depth, so such a shader finds nothing in front of the far plane.
        if (program->Engine().cameraDepth >= 0 && !depthReady_) {
            glActiveTexture(GL_TEXTURE0 + GlProgram::kDepthTextureUnit);
            glBindTexture(GL_TEXTURE_2D, white_);
        }
        ApplyState(*shader, batch.mirrored);
        BindMaterial(*program, *batch.material, *shader);
        Draw(batch, stats);
    }
}

// Draws the lines over what the camera has drawn so far, subject to the line shader's depth
// setting. GL_LINES takes the vertices in pairs, so 10 lines become 20 vertices.
void GlRenderer::DrawLines(RenderSystem& system, const FrameConstants& frame) {
    const std::vector<GizmoLine>& lines = system.GizmoLines();
    if (lines.empty()) return;
    const ShaderDesc* shader = ShaderLibrary::Find("Hidden/Lines");
    GlProgram* program = shader ? ProgramFor(shader) : nullptr;
    if (!program) return;
    std::vector<LineVertex> vertices;
    vertices.reserve(lines.size() * 2);
    for (const GizmoLine& line : lines) {
        const Color& c = line.color;
        vertices.push_back({{line.from.x, line.from.y, line.from.z}, {c.r, c.g, c.b, c.a}});
        vertices.push_back({{line.to.x, line.to.y, line.to.z}, {c.r, c.g, c.b, c.a}});
    }
    Use(*program, frame);
    ApplyState(*shader, false);
    glBindVertexArray(lineVao_);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(LineVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size()));
}

// Draws one camera into its part of the target. view_ is set first because the steps below read
// it. The queue must be built and its instances uploaded before the depth pass and the main pass,
// which both draw from them.
void GlRenderer::DrawCamera(const Camera& camera, RenderSystem& system, const FrameConstants& frame, RenderStats& stats) {
    view_ = CameraView::Of(camera);
    const Rect& r = view_.pixelRect;
    // A view less than a pixel wide or high is skipped, and does not count as a camera in the
    // statistics.
    if (r.width < 1.0f || r.height < 1.0f) return;
    // A new pass number makes each program send its camera values again at its next use.
    ++pass_;
    depthReady_ = false;
    ++stats.cameras;
    glViewport(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
               static_cast<GLsizei>(r.height));
    // glClear ignores the viewport but respects the scissor, so this keeps the clear from wiping
    // what other cameras drew beside this one.
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(r.x), static_cast<GLint>(r.y), static_cast<GLsizei>(r.width),
              static_cast<GLsizei>(r.height));
    glDepthMask(GL_TRUE);
    state_.depthWrite = 1;
    const Color& bg = camera.backgroundColor;
    switch (camera.clearFlags) {
    case CameraClearFlags::SolidColor:
    case CameraClearFlags::Background:
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClearFlags::Nothing: break;
    }
    // Off again before the depth pass, whose target starts at its own corner: a scissor at the
    // view's place on the screen would cut it.
    glDisable(GL_SCISSOR_TEST);
    if (camera.clearFlags == CameraClearFlags::Background) DrawBackground(camera, system, frame);

    queue_.Build(camera, system);
    stats.culled += queue_.Culled();
    UploadInstances(queue_.Instances());
    if (camera.depthTextureMode == DepthTextureMode::Depth) DepthPrepass(frame, stats);
    DrawBatches(system, frame, stats);
    DrawLines(system, frame);
}

// Draws a whole frame into the framebuffer bound by the caller and leaves that one bound. The
// statistics cover this frame alone.
RenderStats GlRenderer::Render(RenderSystem& system, int width, int height) {
    RenderStats stats;
    GLint output = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &output);
    target_ = output;
    state_ = State{};
    // Detaches any vertex array left bound from before, so that an index buffer bound outside a
    // mesh's own array cannot change it.
    glBindVertexArray(0);

    GLenum format = 0;
    samples_ = SamplesFor(system.antiAliasing, output, format);
    // The target is made only when more than one sample was chosen. If that fails, target_ stays
    // the output and the frame is drawn straight into it.
    if (samples_ > 1 && EnsureMultisampleTarget(width, height, samples_, format)) {
        target_ = static_cast<GLint>(msaaFramebuffer_);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFramebuffer_);
    } else {
        samples_ = 1;
    }

    // Without a light the scene has only its ambient light.
    FrameConstants frame{Vector3::up, Color(0, 0, 0, 1), system.ambientLight,
                         static_cast<float>(system.GetApp().GetClock().GameTime())};
    // Only the first light is used; further ones do not change the frame's constants.
    if (!system.Lights().empty()) {
        const Light& first = *system.Lights().front();
        frame.direction = first.DirectionToLight();
        frame.color = first.color * first.intensity;
    }

    const std::vector<Camera*> cameras = Camera::AllCameras();
    // Where no camera clears the whole screen, what lies outside the cameras shows the clear colour.
    const bool covered = !cameras.empty() && cameras.front()->clearFlags != CameraClearFlags::Depth &&
                         cameras.front()->clearFlags != CameraClearFlags::Nothing &&
                         cameras.front()->PixelRect().width >= static_cast<float>(width) &&
                         cameras.front()->PixelRect().height >= static_cast<float>(height);
    glViewport(0, 0, width, height);
    // Only the first camera in the list is looked at. In a 540 x 960 window, a first camera 540 x
    // 480 in size leaves half the screen untouched, so everything is cleared here beforehand.
    if (!covered) {
        glDepthMask(GL_TRUE);
        const Color& c = system.clearColor;
        glClearColor(c.r, c.g, c.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (const Camera* camera : cameras) DrawCamera(*camera, system, frame, stats);

    // Blitting from a multisampled framebuffer averages its samples. ES 3.0 demands the same
    // rectangle on both sides for this, hence no scaling; depth is not copied.
    if (target_ != output) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFramebuffer_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(output));
        glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
        target_ = output;
    }
    glBindVertexArray(0);
    // Leaves depth writing on, so that a later depth clear by the caller takes effect.
    glDepthMask(GL_TRUE);
    // Comes after the last draw, when no reference to a mesh's buffers is in use any more.
    if (++frames_ % kGarbageInterval == 0) CollectGarbage();
    CheckErrors();
    return stats;
}

// Copies the bound framebuffer's pixels as RGBA bytes, with the bottom row first as GL delivers
// it. A zero or negative size gives an image without pixels and makes no GL call.
Image GlRenderer::ReadPixels(int width, int height) {
    Image image;
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    if (image.pixels.empty()) return image;
    GLint target = 0;
    // This query gives the framebuffer bound for drawing. Binding it for reading too makes sure
    // the pixels come from where the frame was drawn.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(target));
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    CheckErrors();
    return image;
}

// Reports the first GL error of the renderer's life; later ones are cleared without a message. The
// code is shown in hexadecimal as in the GL headers: 1282 appears as 0x0502, GL_INVALID_OPERATION.
void GlRenderer::CheckErrors() {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    // GL can hold several error flags and returns one per call, so they are emptied here lest an
    // old one turn up in the next check.
    while (glGetError() != GL_NO_ERROR) {
    }
    // One report is enough to find the fault; a message per frame would bury the log.
    if (reportedError_) return;
    reportedError_ = true;
    Log::Error(fmt::format("GL reported error 0x{:04X} while drawing", error));
}

} // namespace engine
