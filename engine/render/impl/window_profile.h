// What differs between the desktop's window and the browser's canvas: the GL context
// asked for, the shaders' first lines and how the window follows its page. Internal.
#pragma once
#include <SDL2/SDL.h>

namespace engine::render_impl {

// The SDL GL attributes, before the window is made.
void RequestContext();
// Flags added to the window's own.
Uint32 WindowFlags();
// The first line(s) of every shader: the GLSL version (and default precision).
const char* ShaderPreamble();
// The version line Dear ImGui's GL back end compiles its shaders with.
const char* GuiGlslVersion();
// With the context current: whether it draws on the CPU (no graphics card to speak of).
bool SoftwareRenderer();
// The same told before any window is made: 1 or 0, or -1 where only the context tells.
int SoftwareRendererBeforeWindow();
// After the window opens and after every size change: fits the drawable to the page
// (the browser's canvas at the device's pixel ratio). Nothing on the desktop.
void FitWindow(SDL_Window* window);
// After each frame is shown: the browser's drawing size follows the frame time. True when
// the window's size changed (never on the desktop).
bool FramePresented(SDL_Window* window);

}  // namespace engine::render_impl
