// Draws the scene with one program (gl_shaders.h): vertex colour times material colour,
// one directional light with its shadow map, ambient light, linear distance fog; the
// shadow map with a depth-only program and the sky with a program of its own. Every mesh
// is drawn instanced: placement and colour come per instance, so renderers sharing a
// mesh go to the GPU in one call.
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/render/impl/backend.h"
#include "engine/render/impl/gl.h"
#include "engine/render/impl/gl_shaders.h"

namespace engine::render_impl {
namespace {

// Names of 0 mean nothing is uploaded yet: Mesh() tests `vao` for that, and Release skips zero
// names. `dynamic_` uses this type too, without an index buffer.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  int revision = 0;  // of the library's mesh when sent
};

// One instance's data, as the vertex shader reads it (locations 3 to 10).
struct Instance {
  // Floats only, 16 + 9 + 4 = 29 of them, so there is no padding and SetInstanceAttributes can
  // work out column offsets by counting floats. Field order is free, but sizes must match the
  // shader's types.
  float model[16];
  float normalMatrix[9];
  float color[4];
};
// The range DrawTriangles fills with constant values; it changes along with the shader's i_
// inputs.
constexpr GLuint kInstanceFirst = 3, kInstanceLast = 10;

// Records the per-vertex layout in the vertex array bound now, reading from the buffer bound to
// GL_ARRAY_BUFFER now. Both must be bound before the call.
void SetAttributes() {
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
}

// The per-instance attributes, read from `buffer` one step per instance.
void SetInstanceAttributes(GLuint buffer) {
  // glVertexAttribPointer remembers the buffer bound at the time of its call, so this comes first.
  // Attributes 0 to 2, set earlier, keep pointing at the mesh's own buffer.
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto stride = static_cast<GLsizei>(sizeof(Instance));
  auto attribute = [stride](GLuint location, GLint size, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, 1);
  };
  // GL takes a matrix attribute one column per location. Column 2 of the model matrix goes to
  // location 5 at byte 2 * 4 * 4 = 32.
  for (GLuint c = 0; c < 4; ++c) attribute(3 + c, 4, offsetof(Instance, model) + c * 4 * sizeof(float));
  // Columns of three floats here: column 2 goes to location 9, 24 bytes into normalMatrix.
  for (GLuint c = 0; c < 3; ++c) attribute(7 + c, 3, offsetof(Instance, normalMatrix) + c * 3 * sizeof(float));
  attribute(10, 4, offsetof(Instance, color));
}

// A scene program and its uniforms. Built twice, with and without the shadow map's
// reads: a software renderer would pay for them even where a flag skips them.
struct ScenePrograms {
  GLuint id = 0;
  GLint viewProjection = -1, lit = -1, lightDirection = -1, lightColor = -1, ambient = -1, cameraPosition = -1;
  GLint fog = -1, fogColor = -1, fogRange = -1;
  GLint shadowMatrix = -1, shadowOffset = -1, shadowFade = -1;

  static ScenePrograms Build(const char* defines) {
    ScenePrograms p;
    p.id = BuildProgram(kSceneVertexShader, kSceneFragmentShader, defines);
    auto at = [&p](const char* name) { return glGetUniformLocation(p.id, name); };
    p.viewProjection = at("u_viewProjection");
    p.lit = at("u_lit");
    p.lightDirection = at("u_lightDirection");
    p.lightColor = at("u_lightColor");
    p.ambient = at("u_ambient");
    p.cameraPosition = at("u_cameraPosition");
    p.fog = at("u_fog");
    p.fogColor = at("u_fogColor");
    p.fogRange = at("u_fogRange");
    p.shadowMatrix = at("u_shadowMatrix");
    p.shadowOffset = at("u_shadowOffset");
    p.shadowFade = at("u_shadowFade");
    glUseProgram(p.id);
    glUniform1i(at("u_shadowMap"), 0);
    glUseProgram(0);
    return p;
  }
};

class GLBackend final : public Backend {
 public:
  explicit GLBackend(int shadowMapSize) : shadowSize_(shadowMapSize) {
    scene_[0] = ScenePrograms::Build("");
    try {
      scene_[1] = ScenePrograms::Build("#define SHADOWS 1\n");
      depthProgram_ = BuildProgram(kDepthVertexShader, kDepthFragmentShader);
      skyProgram_ = BuildProgram(kSkyVertexShader, kSkyFragmentShader);
    } catch (...) {
      for (const ScenePrograms& p : scene_)
        if (p.id) glDeleteProgram(p.id);
      if (depthProgram_) glDeleteProgram(depthProgram_);
      throw;
    }
    uDepthViewProjection_ = glGetUniformLocation(depthProgram_, "u_viewProjection");
    auto sky = [this](const char* name) { return glGetUniformLocation(skyProgram_, name); };
    uSkyInverse_ = sky("u_inverseViewProjection");
    uSkyCamera_ = sky("u_cameraPosition");
    uSkyZenith_ = sky("u_zenith");
    uSkyHorizon_ = sky("u_horizon");
    uSkyToSun_ = sky("u_toSun");
    uSkySunColor_ = sky("u_sunColor");

    glGenBuffers(1, &instances_);
    glGenVertexArrays(1, &dynamic_.vao);
    glGenBuffers(1, &dynamic_.vbo);
    glBindVertexArray(dynamic_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_.vbo);
    SetAttributes();
    glGenVertexArrays(1, &emptyVao_);  // the sky's: its triangle comes from gl_VertexID
    glBindVertexArray(0);
    MakeShadowMap();
  }

  ~GLBackend() override {
    for (GpuMesh& m : meshes_) Release(m);
    Release(dynamic_);
    glDeleteBuffers(1, &instances_);
    glDeleteVertexArrays(1, &emptyVao_);
    ReleaseShadowMap();
    for (const ScenePrograms& p : scene_) glDeleteProgram(p.id);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(skyProgram_);
  }

  int shadowMapSize() const override { return shadowFbo_ ? shadowSize_ : 0; }

  void BeginCamera(const CameraPass& pass, const Lighting& l) override {
    glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (pass.clear == CameraClearFlags::SolidColor) {
      glClearColor(pass.clearColor.r, pass.clearColor.g, pass.clearColor.b, pass.clearColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (pass.clear == CameraClearFlags::DepthOnly) {
      glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The view mirrors z (the camera looks along +z), so outside faces arrive clockwise.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    blending_ = false;
    // Both programs get the pass's values: Draw picks one per call.
    shadowed_ = l.shadow.on && shadowFbo_;
    for (const ScenePrograms& p : scene_) {
      glUseProgram(p.id);
      glUniformMatrix4fv(p.viewProjection, 1, GL_FALSE, &pass.viewProjection[0][0]);
      glUniform3fv(p.lightDirection, 1, &l.lightDirection.x);
      glUniform3fv(p.lightColor, 1, &l.lightColor.x);
      glUniform3fv(p.ambient, 1, &l.ambient.x);
      glUniform3fv(p.cameraPosition, 1, &pass.cameraPosition.x);
      glUniform1f(p.fog, l.fog ? 1.0f : 0.0f);
      glUniform3fv(p.fogColor, 1, &l.fogColor.x);
      glUniform2f(p.fogRange, l.fogStart, l.fogEnd);
      if (&p == &scene_[1] && shadowed_) {
        glUniformMatrix4fv(p.shadowMatrix, 1, GL_FALSE, &l.shadow.toTexture[0][0]);
        glUniform1f(p.shadowOffset, 2.5f * l.shadow.texel);
        glUniform2f(p.shadowFade, l.shadow.fadeStart, std::max(l.shadow.fadeEnd, l.shadow.fadeStart + 1e-3f));
      }
    }
    program_ = &scene_[0];
    glUseProgram(program_->id);
    // Bound even when not read: a shadow sampler never meets a texture of another kind.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  }

  void BeginShadowMap(const ShadowMap& map, bool fixed) override {
    if (!shadowFbo_) return;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screenFbo_);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    blending_ = false;
    glDepthMask(GL_TRUE);
    if (fixed) {
      glBindFramebuffer(GL_FRAMEBUFFER, fixedFbo_);
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      // The fixed casters' depths, then the moving ones over them.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fixedFbo_);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo_);
      glBlitFramebuffer(0, 0, shadowSize_, shadowSize_, 0, 0, shadowSize_, shadowSize_, GL_DEPTH_BUFFER_BIT,
                        GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    }
    glViewport(0, 0, shadowSize_, shadowSize_);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Back faces only: the lit faces never shadow themselves, and a flat street (no back
    // faces) casts nothing.
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    glUseProgram(depthProgram_);
    glUniformMatrix4fv(uDepthViewProjection_, 1, GL_FALSE, &map.viewProjection[0][0]);
  }

  void DrawShadowCasters(std::span<const DrawItem* const> items) override {
    if (!shadowFbo_) return;
    DrawInstances(items);
  }

  void EndShadowMap() override {
    if (!shadowFbo_) return;
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(screenFbo_));
  }

  void DrawSky(const CameraPass& pass, const Sky& sky) override {
    Blend(false);
    glDepthMask(GL_FALSE);  // behind everything: drawn only where nothing was
    glUseProgram(skyProgram_);
    const Matrix4 inverse = glm::inverse(pass.viewProjection);
    glUniformMatrix4fv(uSkyInverse_, 1, GL_FALSE, &inverse[0][0]);
    glUniform3fv(uSkyCamera_, 1, &pass.cameraPosition.x);
    glUniform3fv(uSkyZenith_, 1, &sky.zenith.x);
    glUniform3fv(uSkyHorizon_, 1, &sky.horizon.x);
    glUniform3fv(uSkyToSun_, 1, &sky.toSun.x);
    glUniform3fv(uSkySunColor_, 1, &sky.sunColor.x);
    glBindVertexArray(emptyVao_);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glUseProgram(program_->id);
  }

  void Draw(std::span<const DrawItem* const> items, bool shadowed) override {
    if (items.empty()) return;
    if (const ScenePrograms* want = &scene_[shadowed && shadowed_ ? 1 : 0]; want != program_) {
      program_ = want;
      glUseProgram(program_->id);
    }
    Blend(items.front()->transparent);
    glUniform1f(program_->lit, items.front()->lit ? 1.0f : 0.0f);
    DrawInstances(items);
  }

  void DrawInstances(std::span<const DrawItem* const> items) {
    if (items.empty()) return;
    const DrawItem& first = *items.front();
    const GpuMesh& m = Mesh(first.mesh);
    const GLsizei count = first.indexCount < 0 ? m.count - first.firstIndex : static_cast<GLsizei>(first.indexCount);
    if (count <= 0) return;
    packed_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const DrawItem& item = *items[i];
      Instance& out = packed_[i];
      std::memcpy(out.model, &item.model[0][0], sizeof out.model);
      std::memcpy(out.normalMatrix, &item.normalMatrix[0][0], sizeof out.normalMatrix);
      std::memcpy(out.color, &item.color.r, sizeof out.color);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(Instance)), packed_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(m.vao);
    glDrawElementsInstanced(
        GL_TRIANGLES, count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(first.firstIndex) * sizeof(std::uint32_t)),
        static_cast<GLsizei>(items.size()));
  }

  void DrawTriangles(const std::vector<MeshVertex>& vertices, bool lit) override {
    Blend(true);
    // No instance arrays here: the attributes' constant values stand in, placed at the
    // world's origin and untinted.
    for (GLuint l = kInstanceFirst; l <= kInstanceLast; ++l) glVertexAttrib4f(l, 0, 0, 0, 0);
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(3 + c, c == 0, c == 1, c == 2, c == 3);
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3f(7 + c, c == 0, c == 1, c == 2);
    glVertexAttrib4f(10, 1, 1, 1, 1);
    glUniform1f(program_->lit, lit ? 1.0f : 0.0f);
    glBindVertexArray(dynamic_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glEnable(GL_CULL_FACE);
  }

 private:
  // Two depth textures, compared on reading and filtered (four comparisons a read): the
  // fixed casters' layer and the frame's; none, and no shadows, where the driver will not
  // make them.
  void MakeShadowMap() {
    if (shadowSize_ <= 0) return;
    bool complete = true;
    for (int i = 0; i < 2; ++i) {
      GLuint& texture = i == 0 ? shadowTexture_ : fixedTexture_;
      GLuint& fbo = i == 0 ? shadowFbo_ : fixedFbo_;
      glGenTextures(1, &texture);
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize_, shadowSize_, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
      glGenFramebuffers(1, &fbo);
      glBindFramebuffer(GL_FRAMEBUFFER, fbo);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
      const GLenum none = GL_NONE;
      glDrawBuffers(1, &none);
      glReadBuffer(GL_NONE);
      complete = complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);
    if (complete) return;
    ReleaseShadowMap();
  }

  void ReleaseShadowMap() {
    for (GLuint* fbo : {&shadowFbo_, &fixedFbo_})
      if (*fbo) glDeleteFramebuffers(1, fbo);
    for (GLuint* texture : {&shadowTexture_, &fixedTexture_})
      if (*texture) glDeleteTextures(1, texture);
    shadowFbo_ = fixedFbo_ = shadowTexture_ = fixedTexture_ = 0;
  }

  // Depth writes switch together with blending: a transparent surface is still tested against the
  // depths of opaque ones but doesn't hide what is drawn after it.
  void Blend(bool on) {
    if (on == blending_) return;
    blending_ = on;
    if (on) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glDepthMask(GL_FALSE);
    } else {
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
    }
  }

  // Uploads a mesh the first time it is drawn, and again once replaced; its buffers stay
  // for the whole run.
  const GpuMesh& Mesh(int id) {
    // Library ids index this vector directly, so ids not drawn yet leave empty entries. Growing it
    // moves the entries, so a reference returned earlier lasts only until a later call.
    if (id >= static_cast<int>(meshes_.size())) meshes_.resize(static_cast<std::size_t>(id) + 1);
    GpuMesh& m = meshes_[static_cast<std::size_t>(id)];
    const int revision = MeshLibrary::revision(id);
    // Fixed meshes report revision 0 every time and so are sent once; MeshLibrary::Replace raises
    // the number and brings a new upload under the same GL names.
    if (m.vao && m.revision == revision) return m;
    const MeshData& data = MeshLibrary::Get(id);
    if (!m.vao) {
      glGenVertexArrays(1, &m.vao);
      glGenBuffers(1, &m.vbo);
      glGenBuffers(1, &m.ibo);
    }
    m.revision = revision;
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    // The index buffer binding is part of the vertex array, so it must be made while `m.vao` is
    // bound. Unbinding the array at the end keeps later bindings from changing it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    SetAttributes();
    SetInstanceAttributes(instances_);
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(data.indices.size());
    return m;
  }

  // Resetting the names to 0 makes a second Release do nothing.
  static void Release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = {};
  }

  ScenePrograms scene_[2];                     // without and with shadows
  const ScenePrograms* program_ = &scene_[0];  // in use
  bool shadowed_ = false;                      // the camera pass reads the shadow map
  GLuint depthProgram_ = 0, skyProgram_ = 0;
  GLint uDepthViewProjection_ = -1;
  GLint uSkyInverse_ = -1, uSkyCamera_ = -1, uSkyZenith_ = -1, uSkyHorizon_ = -1, uSkyToSun_ = -1, uSkySunColor_ = -1;
  int shadowSize_ = 0;
  GLuint shadowTexture_ = 0, shadowFbo_ = 0;  // the frame's layer, read by the camera pass
  GLuint fixedTexture_ = 0, fixedFbo_ = 0;
  GLint screenFbo_ = 0;
  GLuint emptyVao_ = 0;
  std::vector<GpuMesh> meshes_;
  GpuMesh dynamic_;
  GLuint instances_ = 0;          // the instance data of the draw call being made
  std::vector<Instance> packed_;  // kept for its capacity
  bool blending_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeGLBackend(int shadowMapSize) { return std::make_unique<GLBackend>(shadowMapSize); }

}  // namespace engine::render_impl
