// The browser's canvas: a WebGL 2 context (OpenGL ES 3.0), the shaders as GLSL ES 3.00.
// The page sizes the canvas with CSS (the whole page); its drawing buffer is that size
// times a pixel ratio (pixel_ratio.h: the device's, capped, lower while frames are slow),
// and the SDL window is given the same size, so window points, mouse positions and
// drawable pixels stay one and the same as on the desktop.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/render/impl/pixel_ratio.h"
#include "engine/render/impl/window_profile.h"

namespace engine::render_impl {
namespace {

std::optional<PixelRatio> pixelRatio;
double lastPresent = 0;

PixelRatio& Ratio() {
  if (!pixelRatio) pixelRatio.emplace(std::clamp(emscripten_get_device_pixel_ratio(), 1.0, 4.0));
  return *pixelRatio;
}

}  // namespace

void RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
}

Uint32 WindowFlags() { return 0; }
const char* ShaderPreamble() { return "#version 300 es\nprecision highp float;\nprecision highp int;\n"; }
const char* GuiGlslVersion() { return "#version 300 es"; }

// A WebGL 2 context names the renderer behind it where the browser tells (SwiftShader,
// llvmpipe: the browser draws on the CPU). Asked of a context of its own on a spare
// canvas, before the page's canvas has one: its antialiasing is fixed when it is made.
int SoftwareRendererBeforeWindow() {
  // clang-format off
  return EM_ASM_INT({
    try {
      var gl = document.createElement('canvas').getContext('webgl2');
      if (!gl) return 0;
      var info = gl.getExtension('WEBGL_debug_renderer_info');
      var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
      var lose = gl.getExtension('WEBGL_lose_context');
      if (lose) lose.loseContext();
      return /swiftshader|llvmpipe|softpipe|software/i.test(name) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  });
  // clang-format on
}

bool SoftwareRenderer() { return SoftwareRendererBeforeWindow() == 1; }

void FitWindow(SDL_Window* window) {
  double cssWidth = 0, cssHeight = 0;
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS) return;
  const double ratio = Ratio().ratio();
  const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  int now = 0, nowHeight = 0;
  SDL_GetWindowSize(window, &now, &nowHeight);
  if (now != width || nowHeight != height) SDL_SetWindowSize(window, width, height);
}

bool FramePresented(SDL_Window* window) {
  const double now = emscripten_get_now();
  const double ms = lastPresent > 0 ? now - lastPresent : -1;
  lastPresent = now;
  if (!Ratio().Frame(ms)) return false;
  FitWindow(window);
  return true;
}

}  // namespace engine::render_impl
