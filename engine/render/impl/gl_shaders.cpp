/*
 * Holds the GLSL bodies of the scene, shadow depth and sky programs, and turns a pair of them into
 * a linked GL program. BuildProgram passes each body to Compile, which puts the shared preamble
 * and the caller's defines in front of it, then links the two stages. A failure in either step
 * throws with the driver's log after deleting the GL objects made so far. All of it needs a
 * current GL context.
 */
#include "engine/render/impl/gl_shaders.h"

#include <stdexcept>
#include <string>

#include "engine/render/impl/window_profile.h"

namespace engine::render_impl {

// Lit per vertex: the meshes are flat-faced boxes and coarse round parts, so the light
// is the same across a face, and the fewer values passed on, the less a software
// renderer interpolates for every pixel.
const char* const kSceneVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_color;
layout(location = 3) in mat4 i_model;         // 3 to 6
layout(location = 7) in mat3 i_normalMatrix;  // 7 to 9
layout(location = 10) in vec4 i_color;
uniform mat4 u_viewProjection;
uniform float u_lit;
uniform vec3 u_lightDirection;
out vec3 v_world;
out vec4 v_color;
out float v_diffuse;  // the share of sunlight falling on the surface
#ifdef SHADOWS
uniform mat4 u_shadowMatrix;   // world to the shadow map's texture space
uniform float u_shadowOffset;  // metres along the normal the map is read from
out vec3 v_shadow;
#endif
void main() {
  vec4 world = i_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_color = a_color * i_color;
  vec3 normal = i_normalMatrix * a_normal;
  vec3 n = length(normal) > 0.0 ? normalize(normal) : vec3(0.0);
  v_diffuse = u_lit > 0.5 ? max(dot(n, -u_lightDirection), 0.0) : 0.0;
#ifdef SHADOWS
  // Read a little off the surface, so that it does not shadow itself.
  v_shadow = (u_shadowMatrix * vec4(world.xyz + n * u_shadowOffset, 1.0)).xyz;
#endif
  gl_Position = u_viewProjection * world;
}
)";

// Shadows fade by mixing the map's answer towards 1, full sunlight, and points outside the map
// count as sunlit too. Fog keeps a share of the lit colour: with a range of 10 to 110, a point 60
// away keeps (110 - 60) / 100 = 0.5. Alpha passes through both unchanged.
const char* const kSceneFragmentShader = R"(
precision mediump float;
in vec3 v_world;
in vec4 v_color;
in float v_diffuse;
uniform highp float u_lit;  // as the vertex shader has it: a uniform's precision must agree
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform vec3 u_cameraPosition;
uniform float u_fog;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
out vec4 o_color;
#ifdef SHADOWS
in highp vec3 v_shadow;
uniform vec2 u_shadowFade;  // metres from the camera where shadows start and end fading
uniform highp sampler2DShadow u_shadowMap;
// The share of sunlight reaching a point: one filtered read compares the four nearest
// texels, so that an edge is soft over a texel (the map holds still between placements,
// and its edges do not crawl as the camera drives). More reads would soften it further
// but cost a software renderer dearly.
float Sunlit(highp vec3 p) {
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  return texture(u_shadowMap, p);
}
#endif
void main() {
  vec3 rgb = v_color.rgb;
  float d = length(v_world - u_cameraPosition);
  if (u_lit > 0.5) {
    float diffuse = v_diffuse;
#ifdef SHADOWS
    float fade = clamp((d - u_shadowFade.x) / (u_shadowFade.y - u_shadowFade.x), 0.0, 1.0);
    diffuse *= mix(Sunlit(v_shadow), 1.0, fade);
#endif
    rgb *= u_ambient + u_lightColor * diffuse;
  }
  if (u_fog > 0.5) {
    float keep = clamp((u_fogRange.y - d) / (u_fogRange.y - u_fogRange.x), 0.0, 1.0);
    rgb = mix(u_fogColor, rgb, keep);
  }
  o_color = vec4(rgb, v_color.a);
}
)";

// Locations 0 and 3 must match the scene shader's, since the same mesh vertex arrays are drawn
// with both programs.
const char* const kDepthVertexShader = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 i_model;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * (i_model * vec4(a_position, 1.0)); }
)";

// Nothing to output: the rasteriser writes the depth itself, and the shadow framebuffers have no
// colour attachment.
const char* const kDepthFragmentShader = R"(
precision mediump float;
void main() {}
)";

// Needs no vertex buffer: ID 1 gives (2, 0), which times 2 minus 1 is (3, -1). With z equal to w
// the depth lands on the far plane, so the less-or-equal test passes only where the depth is still
// at its cleared value of 1.
const char* const kSkyVertexShader = R"(
uniform mat4 u_inverseViewProjection;
uniform vec3 u_cameraPosition;
out vec3 v_direction;
void main() {
  // Vertices 0, 1, 2 at (-1, -1), (3, -1), (-1, 3): one triangle over the view.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 far = u_inverseViewProjection * vec4(p, 1.0, 1.0);
  // Homogeneous, so that it interpolates straight across the screen.
  v_direction = far.xyz - u_cameraPosition * far.w;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Directions below the horizon clamp to its plain colour. The square root makes the blend climb
// quickly: a height of 0.25 is already halfway to the zenith. Power 600 gives a tight disc and
// power 8 a wide glow; at a cosine of 0.99 the disc has all but vanished while the glow still adds
// about 0.17.
const char* const kSkyFragmentShader = R"(
precision mediump float;
in vec3 v_direction;
uniform vec3 u_zenith;
uniform vec3 u_horizon;
uniform vec3 u_toSun;
uniform vec3 u_sunColor;
out vec4 o_color;
void main() {
  vec3 d = normalize(v_direction);
  float up = clamp(d.y, 0.0, 1.0);
  vec3 rgb = mix(u_horizon, u_zenith, sqrt(up));
  float sun = max(dot(d, u_toSun), 0.0);
  rgb += u_sunColor * (0.9 * pow(sun, 600.0) + 0.18 * pow(sun, 8.0));
  o_color = vec4(rgb, 1.0);
}
)";

namespace {

GLuint Compile(GLenum kind, const char* defines, const char* body) {
  // GL joins the strings in this order, so the defines are in force before the body's #ifdef lines
  // are reached.
  const char* sources[] = {ShaderPreamble(), defines, body};
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 3, sources, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zeroed so that it reads as an empty string if the driver writes nothing; longer logs are cut
    // to fit.
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    throw std::runtime_error(std::string("shader does not compile: ") + log);
  }
  return s;
}

}  // namespace

// Both stages get the same defines, because SHADOWS adds v_shadow to the vertex outputs and the
// fragment inputs alike. The caller owns the returned program and must delete it.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, const char* defines) {
  const GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertexBody);
  GLuint fs = 0;
  try {
    fs = Compile(GL_FRAGMENT_SHADER, defines, fragmentBody);
  } catch (...) {
    // Without this the vertex shader would leak when the fragment shader fails to compile.
    glDeleteShader(vs);
    throw;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Only marks the shaders for deletion: being attached, they live until the program is deleted,
  // so no handles need keeping.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    // The log has to be read before the program is deleted.
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    glDeleteProgram(program);
    throw std::runtime_error(std::string("shader program does not link: ") + log);
  }
  return program;
}

}  // namespace engine::render_impl
