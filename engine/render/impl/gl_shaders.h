// The GL back end's shader programs: the lit scene, the shadow map's depth and the sky.
// GLSL kept to what also compiles as ES 3.00 (only the preamble differs). Internal.
#pragma once
#include "engine/render/impl/gl.h"

namespace engine::render_impl {

// Vertex colour times instance colour, one directional light, ambient light and linear
// distance fog; built with "#define SHADOWS" the light is shadowed by the shadow map.
extern const char* const kSceneVertexShader;
extern const char* const kSceneFragmentShader;
// Depth only, the same instanced vertex layout.
extern const char* const kDepthVertexShader;
extern const char* const kDepthFragmentShader;
// A triangle over the whole view at the far plane: horizon to zenith, and the sun.
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

// Compiles and links, `defines` (lines of #define) after the preamble; throws
// std::runtime_error with the driver's log when it fails.
GLuint BuildProgram(const char* vertexBody, const char* fragmentBody, const char* defines = "");

}  // namespace engine::render_impl
