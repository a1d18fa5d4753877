/*
 * Owns the window, its GL context and the ImGui context, and hooks them into the frame loop; a
 * headless run keeps the GUI for measuring text but has no window. Everything lives in one State.
 * Init() opens the window, installs the drawing backend, creates the GUI and registers the
 * systems. In a frame, events are pumped, cameras draw, a GUI frame opens, and Present() runs the
 * overlay passes into it and swaps. Shutdown() undoes this while the GL context still exists,
 * because both the GUI and the backend hold GL objects.
 */
#include <SDL2/SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/app_focus.h"
#include "engine/core/log.h"
#include "engine/core/number_text.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_file.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"
#include "engine/render/impl/backend.h"
#include "engine/render/impl/frame_hooks.h"
#include "engine/render/impl/gl.h"
#include "engine/render/impl/window_profile.h"
#include "engine/render/platform.h"
#include "engine/render/renderer.h"

namespace engine {
namespace {

// The constant exists for its initialiser, which declares the settings during static
// initialisation. The calls are chained with &&, so one that returned false would stop those after
// it.
[[maybe_unused]] const bool kDeclared =
    Settings::Declare("window.width", "1280", "Window width in pixels", Settings::Type::Int) &&
    Settings::Declare("window.height", "720", "Window height in pixels", Settings::Type::Int) &&
    Settings::Declare("window.fullscreen", "false", "Start in fullscreen", Settings::Type::Bool) &&
    Settings::Declare("window.vsync", "true", "Wait for the display's refresh before showing a frame",
                      Settings::Type::Bool) &&
    Settings::Declare("window.pause_on_focus_loss", "false",
                      "Stop the game's time while the window has no focus (as phones do)", Settings::Type::Bool) &&
    Settings::Declare("render.shadows", "auto",
                      "The sun's shadows: on, off, or auto (off on a software renderer, such as a browser's "
                      "without a graphics card)") &&
    Settings::Declare("render.msaa", "auto",
                      "Samples a pixel for smooth edges: 0 or 1 (none), 2, 4 or 8 where the platform has them, "
                      "or auto (4, none on a software renderer)");

// Largest width or height accepted, in pixels. The error texts below spell the number out, so they
// have to change with it.
constexpr int kMaxSize = 16384;

struct Listener {
  int id;
  std::function<void(const void*)> fn;
};
struct Pass {
  int order;
  int id;
  std::function<void()> draw;
};

// Listeners, passes and nextId are left alone by Shutdown(), so registrations carry over to the
// next Init().
struct State {
  bool open = false;
  DisplayOptions options;
  int width = 1280, height = 720;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  bool finishEachFrame = false;  // the window's swap does not pace the frames
  int samples = 0;               // the window's, a pixel
  bool imgui = false;
  // True from NewFrame until the frame is ended or rendered; it keeps a second NewFrame from
  // starting inside an open one.
  bool guiFrameOpen = false;
  bool focus = true;
  bool pausedForFocus = false;
  // Meaningful only while pausedForFocus is set.
  float timeScaleBeforePause = 1;
  int nextId = 1;
  std::vector<Listener> listeners;
  std::vector<Pass> passes;
};

// Built on first use, so calls made during static initialisation find it ready.
State& state() {
  static State s;
  return s;
}

bool Windowed() { return state().window != nullptr; }
// Whether this frame's cameras and overlay passes have anyone to draw for.
bool Drawing() { return Windowed() || state().options.drawHeadless; }

// The pausedForFocus flag makes repeated reports harmless. With a time scale of 0.5, the first
// loss saves 0.5 and sets 0; a second loss without the flag would save 0, and the game would stay
// stopped after focus returned. Regaining focus puts the saved scale back over whatever was set
// meanwhile.
void FocusChanged(bool focused) {
  State& s = state();
  s.focus = focused;
  AppFocus::Report(focused);
  if (!focused && s.options.pauseOnFocusLoss && !s.pausedForFocus) {
    s.pausedForFocus = true;
    s.timeScaleBeforePause = Time::timeScale();
    Time::timeScale(0);
  } else if (focused && s.pausedForFocus) {
    s.pausedForFocus = false;
    Time::timeScale(s.timeScaleBeforePause);
  }
}

void ReadDrawableSize() {
  State& s = state();
  int w = 0, h = 0;
  // The drawable size is in pixels and can be larger than the window size on high-density
  // displays.
  SDL_GL_GetDrawableSize(s.window, &w, &h);
  // An empty size keeps the last good one, so width and height stay above zero for code that
  // divides by them.
  if (w > 0 && h > 0) {
    s.width = w;
    s.height = h;
  }
}

// The game's font, at the sizes the screens use most: the text pass scales the nearest
// one down. Headless runs only measure text, and text scales with its size, so one will
// do there.
constexpr const char* kFontFile = "fonts/Comfortaa-Bold.ttf";
constexpr float kWindowFontSizes[] = {18, 28, 44, 72};
constexpr float kHeadlessFontSize = 28;

// A missing font is only a warning and falls back to the built-in one; a file that is there but
// cannot be loaded throws DisplayError.
void LoadFonts(ImFontAtlas& atlas, bool windowed) {
  const std::filesystem::path file = Assets::root() / kFontFile;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    Log::Warning("display: no font at " + file.string() + "; text uses the built-in font");
    atlas.AddFontDefault();
    return;
  }
  ImFontConfig config;
  config.OversampleH = 2;
  config.OversampleV = 1;
  const auto add = [&](float size) {
    if (!atlas.AddFontFromFileTTF(file.string().c_str(), size, &config))
      throw DisplayError("cannot read the font " + file.string());
  };
  if (windowed)
    for (float size : kWindowFontSizes) add(size);
  else
    add(kHeadlessFontSize);
}

void CreateGui() {
  State& s = state();
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the executable
  io.LogFilename = nullptr;
  LoadFonts(*io.Fonts, s.window != nullptr);
  s.imgui = true;
  if (s.window) {
    ImGui_ImplSDL2_InitForOpenGL(s.window, s.gl);
    ImGui_ImplOpenGL3_Init(render_impl::GuiGlslVersion());
  } else {
    // The pixels are not used: the call is made because ImGui needs a built atlas before NewFrame,
    // and there is no GL backend here to build it.
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // builds the atlas; no texture is made
    io.DisplaySize = ImVec2(static_cast<float>(s.width), static_cast<float>(s.height));
  }
}

// Closes a frame left open, then shuts the backends down before the ImGui context they are
// attached to. The GL context must still be current, since the OpenGL backend deletes its objects
// here.
void DestroyGui() {
  State& s = state();
  if (!s.imgui) return;
  if (s.guiFrameOpen) ImGui::EndFrame();
  s.guiFrameOpen = false;
  if (s.window) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
  }
  ImGui::DestroyContext();
  s.imgui = false;
}

void PumpEvents() {
  if (!Windowed()) return;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Display::DispatchEvent(&e);
}

// Does nothing when a frame is already open, so both the Render stage and Present() can call it.
void BeginGuiFrame() {
  State& s = state();
  if (!s.imgui || s.guiFrameOpen) return;
  ImGuiIO& io = ImGui::GetIO();
  if (s.window) {
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
  } else {
    io.DisplaySize = ImVec2(static_cast<float>(s.width), static_cast<float>(s.height));
    const float dt = Time::unscaledDeltaTime();
    // ImGui needs a positive time step, so a first frame with no elapsed time counts as 1/60 s.
    // Unscaled time keeps the GUI moving while the game is paused.
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
  }
  ImGui::NewFrame();
  s.guiFrameOpen = true;
}

// One empty frame so that text can be measured before the first real frame.
void PrimeGui() {
  BeginGuiFrame();
  ImGui::EndFrame();
  state().guiFrameOpen = false;
}

void Present() {
  State& s = state();
  if (!s.open) return;
  BeginGuiFrame();  // in case nothing drew this frame
  if (Drawing()) {
    // Passes may add or remove passes: run over a sorted copy.
    std::vector<Pass> passes = s.passes;
    // Lower orders draw first and so end up underneath; the stable sort keeps passes of equal
    // order in the sequence they were added.
    std::stable_sort(passes.begin(), passes.end(), [](const Pass& a, const Pass& b) { return a.order < b.order; });
    // Because this is a copy, a pass removed by an earlier one still draws this frame, and one
    // added now starts next frame.
    for (const Pass& p : passes) p.draw();
    ImGui::Render();
  } else {
    ImGui::EndFrame();
  }
  s.guiFrameOpen = false;
  if (s.window) {
    glViewport(0, 0, s.width, s.height);
    // There is draw data here because a window makes Drawing() true, so ImGui::Render() has run.
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }
  // Comes before the swap, after which the contents of the back buffer are undefined.
  render_impl::ServiceScreenshots(s.window != nullptr, s.width, s.height);
  if (s.window) SDL_GL_SwapWindow(s.window);
  if (s.window && render_impl::FramePresented(s.window)) ReadDrawableSize();
  // Nothing paces an off-screen window: its swap neither waits for the display nor for
  // the frame, so a software GL would queue frame after frame of drawing (gigabytes in
  // half a minute). Waiting for each frame to be drawn keeps one in flight.
  if (s.window && s.finishEachFrame) glFinish();
}

// Registers once per run: the systems stay after Shutdown(), so a second Init() must not add them
// again. That is why Present() and the GUI step check that the display is open.
void RegisterSystems() {
  if (Runtime::HasSystem("display.events")) return;
  Runtime::AddSystem(Stage::PreUpdate, "display.events", PumpEvents);
  Runtime::AddSystem(Stage::Render, "render.cameras", [] {
    if (Drawing()) Renderer::RenderFrame();
  });
  Runtime::AddSystem(Stage::Render, "display.gui_begin", [] {
    if (state().open) BeginGuiFrame();
  });
  Runtime::AddSystem(Stage::Present, "display.present", Present);
}

// Samples a pixel when render.msaa is auto and the renderer draws on a graphics card.
constexpr int kAutoSamples = 4;

// Opens the window and makes its context current, leaving the sample count it got in s.samples. On
// failure it throws DisplayError with the video subsystem released again.
void OpenWindow(State& s, int samplesWanted) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw DisplayError(std::string("cannot open a window: ") + SDL_GetError());
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | render_impl::WindowFlags();
  if (s.options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Multisampled where the platform has it (the browser's canvas too: SDL asks WebGL for
  // antialiasing); without, when the window or its context cannot be made so.
  const int samples = samplesWanted > 1 ? samplesWanted : 0;
  // Asking for 4 tries 4 and then 0; asking for 0 gives up after the first failure.
  for (const int tried : {samples, 0}) {
    // The context and pixel format attributes have to be set before SDL_CreateWindow, which picks
    // the format from them. For the same reason a retry destroys the window and makes a new one.
    render_impl::RequestContext();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, tried > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, tried);
    s.window = SDL_CreateWindow(s.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                s.options.width, s.options.height, flags);
    if (s.window) s.gl = SDL_GL_CreateContext(s.window);
    if (s.gl) {
      s.samples = tried;
      break;
    }
    if (s.window) SDL_DestroyWindow(s.window);
    s.window = nullptr;
    if (tried == 0) break;
    Log::Warning("display: no window with " + std::to_string(tried) + " samples a pixel (" + SDL_GetError() +
                 "); edges are not smoothed");
  }
  if (!s.window) {
    // Copied before the subsystem is shut down, which could change SDL's error text.
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("cannot open a window: " + why);
  }
  if (!s.gl) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw DisplayError("cannot make an OpenGL 3.3 core context: " + why);
  }
  SDL_GL_MakeCurrent(s.window, s.gl);
  SDL_GL_SetSwapInterval(s.options.vsync ? 1 : 0);
  const char* driver = SDL_GetCurrentVideoDriver();
  // The null check matters, as a string_view cannot be built from a null pointer. Present() reads
  // the flag to decide whether to wait for GL.
  s.finishEachFrame = driver != nullptr && std::string_view(driver) == "offscreen";
  render_impl::FitWindow(s.window);
  // The window may not have the size asked for, in fullscreen for example, so the real one
  // replaces it.
  ReadDrawableSize();
}

// The context goes before its window. The subsystem is released only if there was a window,
// matching the one SDL_InitSubSystem call in OpenWindow(); with no window this just resets the
// fields.
void CloseWindow(State& s) {
  if (s.gl) SDL_GL_DeleteContext(s.gl);
  if (s.window) SDL_DestroyWindow(s.window);
  if (s.window) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  s.gl = nullptr;
  s.window = nullptr;
  s.samples = 0;
}

}  // namespace

// Reads and checks the settings without touching the display. A SettingsError is turned into a
// DisplayError, so callers have one type to catch.
DisplayOptions DisplayOptions::FromSettings(DisplayMode mode) {
  DisplayOptions o;
  o.mode = mode;
  try {
    o.width = Settings::GetInt("window.width");
    o.height = Settings::GetInt("window.height");
    o.fullscreen = Settings::GetBool("window.fullscreen");
    o.vsync = Settings::GetBool("window.vsync");
    o.pauseOnFocusLoss = Settings::GetBool("window.pause_on_focus_loss");
    const std::string samples = Settings::GetString("render.msaa");
    if (samples == "auto") {
      // Init() takes a negative count as auto.
      o.samples = -1;
    } else if (const auto n = ParseWholeNumber(samples); n && *n >= 0 && *n <= 16) {
      o.samples = static_cast<int>(*n);
    } else {
      throw DisplayError(Settings::Describe("render.msaa") + ": expected auto or 0 to 16 samples, got \"" + samples +
                         "\"");
    }
    const std::string shadows = Settings::GetString("render.shadows");
    if (shadows == "on")
      o.shadows = ShadowMode::On;
    else if (shadows == "off")
      o.shadows = ShadowMode::Off;
    else if (shadows == "auto")
      o.shadows = ShadowMode::Auto;
    else
      throw DisplayError(Settings::Describe("render.shadows") + ": expected on, off or auto, got \"" + shadows + "\"");
  } catch (const SettingsError& e) {
    throw DisplayError(e.what());
  }
  if (o.width <= 0 || o.width > kMaxSize)
    throw DisplayError(Settings::Describe("window.width") + ": expected 1 to 16384 pixels, got " +
                       std::to_string(o.width));
  if (o.height <= 0 || o.height > kMaxSize)
    throw DisplayError(Settings::Describe("window.height") + ": expected 1 to 16384 pixels, got " +
                       std::to_string(o.height));
  return o;
}

void Display::Init(const DisplayOptions& options) {
  // Checked before the old display is shut down, so bad options leave a running one as it was.
  if (options.width <= 0 || options.height <= 0 || options.width > kMaxSize || options.height > kMaxSize)
    throw DisplayError("display size must be 1 to 16384 pixels each way, got " + std::to_string(options.width) + "x" +
                       std::to_string(options.height));
  if (initialized()) Shutdown();
  State& s = state();
  s.options = options;
  s.width = options.width;
  s.height = options.height;
  s.focus = true;
  bool software = false;
  if (options.mode == DisplayMode::Window) {
    // A software renderer pays for every sample: auto gives it none. Where it can only be
    // told from the context itself, the window is made again without.
    const int before = render_impl::SoftwareRendererBeforeWindow();
    const bool automatic = options.samples < 0;
    OpenWindow(s, automatic ? (before == 1 ? 0 : kAutoSamples) : options.samples);
    software = before >= 0 ? before == 1 : render_impl::SoftwareRenderer();
    // With auto and an unknown renderer the window opens with 4 samples; if its context proves to
    // be software, it is made again with 0. A count chosen in the options is kept, and a window
    // that already fell back to 0 is not remade.
    if (automatic && software && s.samples > 0) {
      CloseWindow(s);
      OpenWindow(s, 0);
    }
    try {
      // Needs the context that OpenWindow() made current. If it fails, the window is closed again
      // before the error goes on.
      render_impl::SetBackend(render_impl::MakeGLBackend());
    } catch (const std::exception& e) {
      CloseWindow(s);
      throw DisplayError(std::string("cannot set up drawing: ") + e.what());
    }
  } else {
    render_impl::SetBackend(std::make_unique<render_impl::NullBackend>());
  }
  // Auto turns shadows on unless the renderer is software; a headless display counts as not
  // software.
  Renderer::shadows(options.shadows == ShadowMode::On || (options.shadows == ShadowMode::Auto && !software));
  CreateGui();
  PrimeGui();
  s.open = true;
  RegisterSystems();
}

void Display::Shutdown() {
  State& s = state();
  if (!s.open) return;
  // Restores the time scale while it is still known; otherwise a display closed without focus
  // would leave the game's time stopped.
  if (s.pausedForFocus) FocusChanged(true);
  DestroyGui();
  render_impl::SetBackend(nullptr);  // GL objects go while the context is current
  CloseWindow(s);
  s.open = false;
  s.width = 1280;
  s.height = 720;
}

bool Display::initialized() { return state().open; }
bool Display::isHeadless() { return !Windowed(); }
int Display::width() { return state().width; }
int Display::height() { return state().height; }
int Display::samples() { return state().samples; }

bool Display::fullscreen() { return state().options.fullscreen; }
// Without a window only the stored option changes, and the next Init() replaces it with its own.
void Display::fullscreen(bool on) {
  State& s = state();
  s.options.fullscreen = on;
  if (s.window) {
    SDL_SetWindowFullscreen(s.window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    ReadDrawableSize();
  }
}

bool Display::vsync() { return state().options.vsync; }
void Display::vsync(bool on) {
  state().options.vsync = on;
  if (Windowed()) SDL_GL_SetSwapInterval(on ? 1 : 0);
}

bool Display::pauseOnFocusLoss() { return state().options.pauseOnFocusLoss; }
void Display::pauseOnFocusLoss(bool on) {
  State& s = state();
  s.options.pauseOnFocusLoss = on;
  // Switching the option off resumes a paused game at once instead of waiting for focus. Switching
  // it on while the window is unfocused pauses nothing until the next loss.
  if (!on && s.pausedForFocus) {
    s.pausedForFocus = false;
    Time::timeScale(s.timeScaleBeforePause);
  }
}
bool Display::hasFocus() { return state().focus; }

// Ids count up from 1 and are shared with the overlay passes, so an id from one list matches
// nothing in the other.
int Display::AddEventListener(std::function<void(const void*)> listener) {
  State& s = state();
  s.listeners.push_back({s.nextId, std::move(listener)});
  return s.nextId++;
}

void Display::RemoveEventListener(int id) {
  std::erase_if(state().listeners, [id](const Listener& l) { return l.id == id; });
}

// `sdlEvent` must point to an SDL_Event; null is ignored. ImGui sees the event first, then the
// display, then the listeners, so a listener already finds the new size and focus. Listeners get
// the event even if ImGui made use of it.
void Display::DispatchEvent(const void* sdlEvent) {
  if (!sdlEvent) return;
  State& s = state();
  const auto& e = *static_cast<const SDL_Event*>(sdlEvent);
  if (s.window && s.imgui) ImGui_ImplSDL2_ProcessEvent(&e);
  switch (e.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: Runtime::Quit(); break;
    // Mobile systems report going to the background this way; it is handled as a loss of focus,
    // and the pausedForFocus flag absorbs a window event saying the same.
    case SDL_APP_WILLENTERBACKGROUND: FocusChanged(false); break;
    case SDL_APP_DIDENTERFOREGROUND: FocusChanged(true); break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) FocusChanged(false);
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) FocusChanged(true);
      // SDL sends this for resizes by the user and by code alike, so one case covers both.
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && s.window) {
        render_impl::FitWindow(s.window);
        ReadDrawableSize();
      }
      break;
    default: break;
  }
  // A listener may add or remove listeners.
  const std::vector<Listener> listeners = s.listeners;
  // Runs over the copy, so a listener removed by an earlier one still receives this event.
  for (const Listener& l : listeners) l.fn(sdlEvent);
}

// `draw` runs inside the open GUI frame on each Present() that draws, until its id is removed.
int Display::AddOverlayPass(int order, std::function<void()> draw) {
  State& s = state();
  s.passes.push_back({order, s.nextId, std::move(draw)});
  return s.nextId++;
}

void Display::RemoveOverlayPass(int id) {
  std::erase_if(state().passes, [id](const Pass& p) { return p.id == id; });
}

}  // namespace engine
