// The display: the window (SDL2 + OpenGL 3.3 core) or a headless stand-in chosen at
// start, the SDL event stream and the 2D overlay drawn with Dear ImGui.
//
// Engine-internal: for sibling engine modules (input, ui, audio). Game code does not
// include it. No SDL, GL or ImGui header is included here; events pass as `const void*`
// pointing at an `SDL_Event`, which the receiver casts back.
//
// Frame order:
//   Stage::PreUpdate  the window pumps SDL events once and hands each to the listeners
//                     (registered before input reads its state); SDL_QUIT calls
//                     Runtime::Quit(); focus changes pause the game when asked to.
//   Stage::Render     cameras draw; then the ImGui frame begins (ImGui::NewFrame), so
//                     ImGui calls are valid in OnGUI and in later Render/Present systems.
//   Stage::Present    overlay passes in ascending order, ImGui::Render, the ImGui draw
//                     data is drawn over the 3D image, screenshots are read back, swap.
//
// Headless: no SDL video, no window, no GL. width()/height() are a fixed logical size
// (1280x720 unless told). An ImGui context still exists with the default font built and
// a fixed display size, so UI code can measure text, and the ImGui frame still begins
// and ends every frame. The cameras and the overlay passes do not run headless (nothing
// would see their work) unless `drawHeadless` asks for them, as tests of draw lists and
// draw counts do. Before Init, width()/height() report the headless default and there
// is no ImGui context.
#pragma once
#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

struct DisplayError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

enum class DisplayMode { Headless, Window };

// The sun's shadows: Auto has them on unless the window draws with a software renderer.
enum class ShadowMode { Auto, On, Off };

struct DisplayOptions {
  DisplayMode mode = DisplayMode::Headless;
  // Window size in pixels, or the fixed logical screen size when headless.
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  // Phones-style behaviour: the game's time scale goes to 0 while the window has no focus.
  bool pauseOnFocusLoss = false;
  std::string title = "Errand City";
  // Headless only: run the cameras and the overlay passes every frame all the same.
  bool drawHeadless = false;
  // Samples a pixel of the window for smooth edges (0 or 1: none; -1: 4, or none on a
  // software renderer); none where the platform refuses them.
  int samples = -1;
  ShadowMode shadows = ShadowMode::Auto;

  // The options from the settings "window.width", "window.height", "window.fullscreen",
  // "window.vsync", "window.pause_on_focus_loss", "render.msaa" and "render.shadows".
  // Throws DisplayError naming the key when a value is unusable (not a number, size not
  // positive, samples not auto or 0 to 16, shadows not on, off or auto).
  static DisplayOptions FromSettings(DisplayMode mode);
};

class Display {
 public:
  // Opens the window or the headless stand-in and registers the display's frame systems
  // (once). Throws DisplayError when the window or GL 3.3 context cannot be made, or the
  // size is not positive; nothing is left half open then. Init while open re-opens.
  static void Init(const DisplayOptions& options);
  // Closes the window and the ImGui context; listeners and overlay passes stay registered.
  static void Shutdown();
  static bool initialized();
  static bool isHeadless();

  // Drawable size in pixels (window not high-DPI: one pixel per window point).
  static int width();
  static int height();
  // Samples a pixel of the window (0: not multisampled, and always headless).
  static int samples();

  static bool fullscreen();
  static void fullscreen(bool on);
  static bool vsync();
  static void vsync(bool on);
  static bool pauseOnFocusLoss();
  static void pauseOnFocusLoss(bool on);
  static bool hasFocus();

  // Every SDL event pumped by the window, as `const SDL_Event*`. Returns an id for removal.
  static int AddEventListener(std::function<void(const void* sdlEvent)> listener);
  static void RemoveEventListener(int id);
  // Handles one event as the pump does (quit, focus, resize, ImGui, then the listeners).
  // Works headless too, so tests can feed made-up events.
  static void DispatchEvent(const void* sdlEvent);

  // A 2D drawing pass run every frame inside the ImGui frame, lower `order` first
  // (equal orders in the order added). Returns an id for removal.
  static int AddOverlayPass(int order, std::function<void()> draw);
  static void RemoveOverlayPass(int id);
};

}  // namespace engine
