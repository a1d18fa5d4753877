// Draws with one shader program: vertex colour times material colour, one directional
// light plus ambient, linear distance fog. GLSL kept to what also compiles as ES 3.00.
// Every mesh is drawn instanced: placement and colour come per instance, so renderers
// sharing a mesh go to the GPU in one call.
#include <cstring>
#include <stdexcept>
#include <string>

#include "engine/render/impl/backend.h"
#include "engine/render/impl/gl.h"
#include "engine/render/impl/window_profile.h"

namespace engine::render_impl {
namespace {

// Has no #version line of its own, since Compile puts ShaderPreamble() in front. The locations
// must agree with SetAttributes and SetInstanceAttributes: a mat4 takes four of them and a mat3
// three, which is why i_color comes at 10.
const char* const kVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in mat4 i_model;         // 3 to 6
layout(location = 7) in mat3 i_normalMatrix;  // 7 to 9
layout(location = 10) in vec4 i_color;
uniform mat4 u_viewProjection;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
out vec4 v_tint;
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = i_normalMatrix * a_normal;
  v_color = a_color;
  v_tint = i_color;
  gl_Position = u_viewProjection * world;
}
)";

// The normal is normalised again because interpolation between vertices shortens it. `keep` is the
// share of the surface's own colour left by the fog: with a range of 50 to 300, a point 175 away
// gives (300 - 175) / 250 = 0.5. Fog leaves alpha alone, so blending doesn't change with distance.
const char* const kFragmentShader = R"(
precision mediump float;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
in vec4 v_tint;
uniform float u_lit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPosition;
uniform float u_fog;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
void main() {
  vec4 base = v_color * v_tint;
  vec3 rgb = base.rgb;
  if (u_lit > 0.5) {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, -u_lightDirection), 0.0);
    rgb = base.rgb * (u_ambient + u_lightColor * diffuse);
  }
  if (u_fog > 0.5) {
    float d = length(v_world - u_cameraPosition);
    float keep = clamp((u_fogRange.y - d) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
    rgb = mix(u_fogColor, rgb, keep);
  }
  o_color = vec4(rgb, base.a);
}
)";

// Hands GL two strings, which it reads as one source with the preamble first, as #version must
// come before other code. The caller owns the shader returned; on failure it is deleted here and
// the start of GL's log goes into the exception.
GLuint Compile(GLenum kind, const char* body) {
  const char* sources[] = {ShaderPreamble(), body};
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 2, sources, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}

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

class GLBackend final : public Backend {
 public:
  // Needs a current GL context. A destructor doesn't run for an object whose constructor throws,
  // so each failing path deletes what it has made so far.
  GLBackend() {
    const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = 0;
    try {
      fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    } catch (...) {
      glDeleteShader(vs);
      throw;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // GL keeps an attached shader until its program is deleted, so these calls only give up our
    // hold on them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(program_);
      throw std::runtime_error("shader program does not link");
    }
    // Gives -1 for a uniform the linker dropped; GL ignores writes to location -1, so such a
    // uniform needs no special case.
    auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
    uViewProjection_ = at("u_viewProjection");
    uLit_ = at("u_lit");
    uLightDirection_ = at("u_lightDirection");
    uLightColor_ = at("u_lightColor");
    uAmbient_ = at("u_ambient");
    uCameraPosition_ = at("u_cameraPosition");
    uFog_ = at("u_fog");
    uFogColor_ = at("u_fogColor");
    uFogRange_ = at("u_fogRange");

    glGenBuffers(1, &instances_);
    glGenVertexArrays(1, &dynamic_.vao);
    glGenBuffers(1, &dynamic_.vbo);
    glBindVertexArray(dynamic_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_.vbo);
    // Only locations 0 to 2 are enabled in this vertex array. The instance locations stay off,
    // which is what lets DrawTriangles supply them as constants.
    SetAttributes();
    glBindVertexArray(0);
  }

  ~GLBackend() override {
    for (GpuMesh& m : meshes_) Release(m);
    Release(dynamic_);
    glDeleteBuffers(1, &instances_);
    glDeleteProgram(program_);
  }

  // Sets up the state that Draw and DrawTriangles rely on: program, uniforms, depth test, culling
  // and blending. It must run before them for each camera.
  void BeginCamera(const CameraPass& pass, const Lighting& l) override {
    glViewport(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    // glClear ignores the viewport but obeys the scissor box, so this keeps one camera's clear
    // from wiping the rest of the target.
    glEnable(GL_SCISSOR_TEST);
    glScissor(pass.viewport[0], pass.viewport[1], pass.viewport[2], pass.viewport[3]);
    // Clearing obeys the write masks as well. Blend(true) turns depth writes off, so without this
    // a clear after transparent drawing would leave the old depths in place.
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
    // Sets GL and `blending_` together, since Blend skips its GL calls when the flag already has
    // the wanted value.
    glDisable(GL_BLEND);
    blending_ = false;
    glUseProgram(program_);
    // GL_FALSE means no transpose: glm stores matrices by column, as GL expects. The glUniform
    // calls write to the program in use, so glUseProgram has to come before them.
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, &pass.viewProjection[0][0]);
    glUniform3fv(uLightDirection_, 1, &l.lightDirection.x);
    glUniform3fv(uLightColor_, 1, &l.lightColor.x);
    glUniform3fv(uAmbient_, 1, &l.ambient.x);
    glUniform3fv(uCameraPosition_, 1, &pass.cameraPosition.x);
    glUniform1f(uFog_, l.fog ? 1.0f : 0.0f);
    glUniform3fv(uFogColor_, 1, &l.fogColor.x);
    glUniform2f(uFogRange_, l.fogStart, l.fogEnd);
  }

  // Mesh, index range, lit and transparent are read from the first item alone; only placement and
  // colour come from each. The caller must therefore pass items that agree on the rest.
  void Draw(std::span<const DrawItem* const> items) override {
    if (items.empty()) return;
    const DrawItem& first = *items.front();
    const GpuMesh& m = Mesh(first.mesh);
    // A negative indexCount means everything from firstIndex on: a mesh of 36 indices with
    // firstIndex 6 draws 30.
    const GLsizei count = first.indexCount < 0 ? m.count - first.firstIndex : static_cast<GLsizei>(first.indexCount);
    if (count <= 0) return;
    Blend(first.transparent);
    glUniform1f(uLit_, first.lit ? 1.0f : 0.0f);
    packed_.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const DrawItem& item = *items[i];
      Instance& out = packed_[i];
      std::memcpy(out.model, &item.model[0][0], sizeof out.model);
      std::memcpy(out.normalMatrix, &item.normalMatrix[0][0], sizeof out.normalMatrix);
      std::memcpy(out.color, &item.color.r, sizeof out.color);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // Replaces the whole store on each call, so draws already queued keep their data. The meshes'
    // vertex arrays refer to the buffer by name and need no new setup.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed_.size() * sizeof(Instance)), packed_.data(),
                 GL_STREAM_DRAW);
    glBindVertexArray(m.vao);
    // With an index buffer bound, the pointer argument is a byte offset into it: firstIndex 36
    // becomes 144.
    glDrawElementsInstanced(
        GL_TRIANGLES, count, GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(first.firstIndex) * sizeof(std::uint32_t)),
        static_cast<GLsizei>(items.size()));
  }

  // Draws loose triangles, three vertices each, with positions already in world space. They are
  // blended and leave the depth buffer unchanged.
  void DrawTriangles(const std::vector<MeshVertex>& vertices, bool lit) override {
    Blend(true);
    // No instance arrays here: the attributes' constant values stand in, placed at the
    // world's origin and untinted.
    for (GLuint l = kInstanceFirst; l <= kInstanceLast; ++l) glVertexAttrib4f(l, 0, 0, 0, 0);
    // The four columns of an identity matrix: c = 1 sets location 4 to (0, 1, 0, 0).
    for (GLuint c = 0; c < 4; ++c) glVertexAttrib4f(3 + c, c == 0, c == 1, c == 2, c == 3);
    for (GLuint c = 0; c < 3; ++c) glVertexAttrib3f(7 + c, c == 0, c == 1, c == 2);
    glVertexAttrib4f(10, 1, 1, 1, 1);
    glUniform1f(uLit_, lit ? 1.0f : 0.0f);
    glBindVertexArray(dynamic_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STREAM_DRAW);
    // Both sides are to show, whatever the winding. Culling goes back on afterwards because Draw
    // doesn't set it itself.
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glEnable(GL_CULL_FACE);
  }

 private:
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

  GLuint program_ = 0;
  GLint uViewProjection_ = -1, uLit_ = -1;
  GLint uLightDirection_ = -1, uLightColor_ = -1, uAmbient_ = -1, uCameraPosition_ = -1;
  GLint uFog_ = -1, uFogColor_ = -1, uFogRange_ = -1;
  std::vector<GpuMesh> meshes_;
  GpuMesh dynamic_;
  GLuint instances_ = 0;          // the instance data of the draw call being made
  std::vector<Instance> packed_;  // kept for its capacity
  bool blending_ = false;
};

}  // namespace

// Throws std::runtime_error when the shaders don't compile or link.
std::unique_ptr<Backend> MakeGLBackend() { return std::make_unique<GLBackend>(); }

}  // namespace engine::render_impl
