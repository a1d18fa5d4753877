// Draws with one shader program: vertex colour times material colour, one directional
// light plus ambient, linear distance fog. GLSL kept to what also compiles as ES 3.00.
#include <stdexcept>
#include <string>

#include "engine/render/impl/backend.h"
#include "engine/render/impl/gl.h"

namespace engine::render_impl {
namespace {

const char* const kVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProjection;
uniform mat3 u_normalMatrix;
out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_color = a_color;
  gl_Position = u_viewProjection * world;
}
)";

const char* const kFragmentShader = R"(
precision mediump float;
in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;
uniform vec4 u_color;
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
  vec4 base = v_color * u_color;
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

GLuint Compile(GLenum kind, const char* body) {
  const char* sources[] = {"#version 330 core\n", body};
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

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
};

void SetAttributes() {
  const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
}

class GLBackend final : public Backend {
 public:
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
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
      glDeleteProgram(program_);
      throw std::runtime_error("shader program does not link");
    }
    auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
    uModel_ = at("u_model");
    uViewProjection_ = at("u_viewProjection");
    uNormalMatrix_ = at("u_normalMatrix");
    uColor_ = at("u_color");
    uLit_ = at("u_lit");
    uLightDirection_ = at("u_lightDirection");
    uLightColor_ = at("u_lightColor");
    uAmbient_ = at("u_ambient");
    uCameraPosition_ = at("u_cameraPosition");
    uFog_ = at("u_fog");
    uFogColor_ = at("u_fogColor");
    uFogRange_ = at("u_fogRange");

    glGenVertexArrays(1, &dynamic_.vao);
    glGenBuffers(1, &dynamic_.vbo);
    glBindVertexArray(dynamic_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_.vbo);
    SetAttributes();
    glBindVertexArray(0);
  }

  ~GLBackend() override {
    for (GpuMesh& m : meshes_) Release(m);
    Release(dynamic_);
    glDeleteProgram(program_);
  }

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
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, &pass.viewProjection[0][0]);
    glUniform3fv(uLightDirection_, 1, &l.lightDirection.x);
    glUniform3fv(uLightColor_, 1, &l.lightColor.x);
    glUniform3fv(uAmbient_, 1, &l.ambient.x);
    glUniform3fv(uCameraPosition_, 1, &pass.cameraPosition.x);
    glUniform1f(uFog_, l.fog ? 1.0f : 0.0f);
    glUniform3fv(uFogColor_, 1, &l.fogColor.x);
    glUniform2f(uFogRange_, l.fogStart, l.fogEnd);
  }

  void Draw(const DrawItem& item) override {
    const GpuMesh& m = Mesh(item.mesh);
    Blend(item.transparent);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, &item.model[0][0]);
    glUniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, &item.normalMatrix[0][0]);
    glUniform4f(uColor_, item.color.r, item.color.g, item.color.b, item.color.a);
    glUniform1f(uLit_, item.lit ? 1.0f : 0.0f);
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
  }

  void DrawTriangles(const std::vector<MeshVertex>& vertices, bool lit) override {
    Blend(true);
    const Matrix4 identity(1);
    const glm::mat3 normals(1);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, &identity[0][0]);
    glUniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, &normals[0][0]);
    glUniform4f(uColor_, 1, 1, 1, 1);
    glUniform1f(uLit_, lit ? 1.0f : 0.0f);
    glBindVertexArray(dynamic_.vao);
    glBindBuffer(GL_ARRAY_BUFFER, dynamic_.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)),
                 vertices.data(), GL_STREAM_DRAW);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
    glEnable(GL_CULL_FACE);
  }

 private:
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

  // Uploads a mesh the first time it is drawn; its buffers stay for the whole run.
  const GpuMesh& Mesh(int id) {
    if (id >= static_cast<int>(meshes_.size())) meshes_.resize(static_cast<std::size_t>(id) + 1);
    GpuMesh& m = meshes_[static_cast<std::size_t>(id)];
    if (m.vao) return m;
    const MeshData& data = MeshLibrary::Get(id);
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    SetAttributes();
    glBindVertexArray(0);
    m.count = static_cast<GLsizei>(data.indices.size());
    return m;
  }

  static void Release(GpuMesh& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.ibo) glDeleteBuffers(1, &m.ibo);
    m = {};
  }

  GLuint program_ = 0;
  GLint uModel_ = -1, uViewProjection_ = -1, uNormalMatrix_ = -1, uColor_ = -1, uLit_ = -1;
  GLint uLightDirection_ = -1, uLightColor_ = -1, uAmbient_ = -1, uCameraPosition_ = -1;
  GLint uFog_ = -1, uFogColor_ = -1, uFogRange_ = -1;
  std::vector<GpuMesh> meshes_;
  GpuMesh dynamic_;
  bool blending_ = false;
};

}  // namespace

std::unique_ptr<Backend> MakeGLBackend() { return std::make_unique<GLBackend>(); }

}  // namespace engine::render_impl
