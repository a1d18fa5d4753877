// The desktop window: an OpenGL 3.3 core context.
#include "engine/render/impl/window_profile.h"

#include <string_view>

#include "engine/render/impl/gl.h"

namespace engine::render_impl {

void RequestContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
}

Uint32 WindowFlags() { return 0; }
const char* ShaderPreamble() { return "#version 330 core\n"; }
const char* GuiGlslVersion() { return "#version 330 core"; }
void FitWindow(SDL_Window*) {}
bool FramePresented(SDL_Window*) { return false; }

int SoftwareRendererBeforeWindow() { return -1; }

bool SoftwareRenderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // With no current context the string is null, and a string_view must not be made from null; the
  // answer is then the same as for a graphics card.
  if (!name) return false;
  const std::string_view n(name);
  // Finding one of these inside a longer name is enough. The search minds case, hence both
  // spellings of the last word.
  for (const char* cpu : {"llvmpipe", "softpipe", "SwiftShader", "Software", "software"})
    if (n.find(cpu) != std::string_view::npos) return true;
  return false;
}

}  // namespace engine::render_impl
