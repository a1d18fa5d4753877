/*
 * Holds keys, mouse buttons, pointer, fingers and sticks in one shared State and answers the
 * game's polls from it. The Apply calls change that state at once; the Simulate calls queue
 * closures that run the same Apply calls in the PreUpdate stage. Presses and releases are stored
 * as frame numbers and compared with Time::frameCount(), so nothing has to clear them between
 * frames. An axis adds up keys, gamepad and virtual stick, unless an override replaces the sum.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr int kButtons = 3;
constexpr float kStickDeadZone = 0.15f;
// The steering keys move "Horizontal" like a stick pushed, not a switch: from centre to full
// in kKeySteerRise seconds, back to centre in kKeySteerReturn, and through centre at once when
// the other key is pressed.
constexpr float kKeySteerRise = 0.25f;
constexpr float kKeySteerReturn = 0.05f;

// A press and a release within one frame leave both frame numbers equal to that frame, so the down
// and up queries both answer true although held is already false.
struct Switch {
  bool held = false;
  std::int64_t downFrame = -1, upFrame = -1;

  void Set(bool down, std::int64_t frame) {
    // A repeated report of the same state must not renew the frame number, or a key kept down
    // would read as newly pressed.
    if (down == held) return;
    held = down;
    (down ? downFrame : upFrame) = frame;
  }
};

struct Finger {
  Touch touch;
  // Frame of the last ApplyTouch for this finger; it tells a fresh phase and delta from stale ones
  // and when an ended finger may go.
  std::int64_t changedFrame = -1;
};

struct State {
  std::array<Switch, static_cast<int>(KeyCode::Count)> keys{};
  std::array<Switch, kButtons> buttons{};
  Vector2 pointer{0, 0};
  // These count changes of button 0 only.
  std::uint64_t presses = 0, releases = 0;
  bool pointerTouch = false;
  std::vector<Finger> fingers;
  Vector2 stick{0, 0};
  bool gamepad = false;
  Vector2 virtualStick{0, 0};
  std::map<std::string, float> overrides;
  float keySteer = 0;                           // the steering keys' ramped share of "Horizontal"
  std::vector<std::function<void()>> injected;  // applied at the next PreUpdate
  bool devicesIgnored = false;
};

State& state() {
  static State s;
  return s;
}

std::int64_t Now() { return Time::frameCount(); }

// Ended fingers stay listed for the frame in which they lifted, then go.
void PruneFingers() {
  auto& f = state().fingers;
  const auto now = Now();
  f.erase(std::remove_if(f.begin(), f.end(),
                         [now](const Finger& x) {
                           const bool gone =
                               x.touch.phase == TouchPhase::Ended || x.touch.phase == TouchPhase::Canceled;
                           // Strictly earlier: a finger lifted in frame 10 is still listed
                           // throughout frame 10 and goes at the first prune in frame 11.
                           return gone && x.changedFrame < now;
                         }),
          f.end());
}

float AxisFromKeys(KeyCode negative, KeyCode negativeAlt, KeyCode positive, KeyCode positiveAlt);

// Once a frame, after the frame's key changes: the ramp follows the game's clock, so it
// stands still under the pause.
void RampKeySteer() {
  const float target = AxisFromKeys(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D);
  float& v = state().keySteer;
  // Opposite signs mean the other direction is now pressed, so the ramp restarts from centre
  // instead of first unwinding.
  if (target * v < 0) v = 0;
  // Both directions held cancel to a target of 0 and so use the quick return rate.
  const float rate = target == 0 ? 1 / kKeySteerReturn : 1 / kKeySteerRise;
  const float step = rate * Time::deltaTime();
  // In a 0.02 s frame a held key adds 4 * 0.02 = 0.08, and letting go takes off 20 * 0.02 = 0.4;
  // min and max stop the step from passing the target.
  v = target > v ? std::min(target, v + step) : std::max(target, v - step);
}

void ApplyInjected() {
  // The queue is taken out before it runs, so a change that injects further input adds to the next
  // run's list and not to the vector being looped over.
  auto queue = std::move(state().injected);
  state().injected.clear();
  for (auto& change : queue) change();
  PruneFingers();
  RampKeySteer();
}

// The constant exists for its initialiser, which registers the system and the reset during static
// initialisation.
const bool inputInstalled = [] {
  Runtime::AddSystem(Stage::PreUpdate, "input", ApplyInjected);
  // A reset also drops queued input, axis overrides and the ignore flag.
  Runtime::OnReset([] { state() = State{}; });
  return true;
}();

// Index 0 doubles as "no such key", which is why callers test the result before indexing.
int KeyIndex(KeyCode key) {
  const int i = static_cast<int>(key);
  if (i <= 0 || i >= static_cast<int>(KeyCode::Count)) return 0;  // KeyCode::None
  return i;
}

const Switch* Button(int button) {
  if (button < 0 || button >= kButtons) return nullptr;
  return &state().buttons[button];
}

float AxisFromKeys(KeyCode negative, KeyCode negativeAlt, KeyCode positive, KeyCode positiveAlt) {
  // Either key of a pair counts once, so LeftArrow and A together still give -1, and opposite keys
  // give 0.
  float v = 0;
  if (Input::GetKey(negative) || Input::GetKey(negativeAlt)) v -= 1;
  if (Input::GetKey(positive) || Input::GetKey(positiveAlt)) v += 1;
  return v;
}

// Values beyond the zone are not rescaled: 0.14 gives 0, while 0.16 stays 0.16.
float DeadZone(float v) { return std::fabs(v) < kStickDeadZone ? 0.0f : v; }

}  // namespace

bool Input::GetKey(KeyCode key) { return KeyIndex(key) && state().keys[KeyIndex(key)].held; }
bool Input::GetKeyDown(KeyCode key) { return KeyIndex(key) && state().keys[KeyIndex(key)].downFrame == Now(); }
bool Input::GetKeyUp(KeyCode key) { return KeyIndex(key) && state().keys[KeyIndex(key)].upFrame == Now(); }

bool Input::GetMouseButton(int button) {
  const Switch* b = Button(button);
  return b && b->held;
}
bool Input::GetMouseButtonDown(int button) {
  const Switch* b = Button(button);
  return b && b->downFrame == Now();
}
bool Input::GetMouseButtonUp(int button) {
  const Switch* b = Button(button);
  return b && b->upFrame == Now();
}
Vector3 Input::mousePosition() { return {state().pointer.x, state().pointer.y, 0}; }

int Input::touchCount() {
  PruneFingers();
  return static_cast<int>(state().fingers.size());
}

Touch Input::GetTouch(int index) {
  // Pruned here as in touchCount(), so both work on the same list.
  PruneFingers();
  auto& f = state().fingers;
  if (index < 0 || index >= static_cast<int>(f.size()))
    throw InputError("touch index " + std::to_string(index) + " out of range: " + std::to_string(f.size()) +
                     " touches this frame");
  // A copy is adjusted, so the stored finger keeps its last reported phase and delta.
  Touch t = f[index].touch;
  // No report this frame means the finger rested. Ended and canceled fingers never get here stale,
  // as the prune has removed them.
  if (f[index].changedFrame != Now()) {
    t.deltaPosition = {0, 0};
    if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Moved) t.phase = TouchPhase::Stationary;
  }
  return t;
}

namespace {

float Axis(const std::string& axis, bool raw) {
  const bool horizontal = axis == "Horizontal";
  if (!horizontal && axis != "Vertical")
    throw InputError("unknown input axis '" + axis + "' (known: Horizontal, Vertical)");
  // An override wins outright, even at 0, and hides keys and sticks until it is cleared.
  if (auto it = state().overrides.find(axis); it != state().overrides.end()) return it->second;
  const float keys = !horizontal ? AxisFromKeys(KeyCode::DownArrow, KeyCode::S, KeyCode::UpArrow, KeyCode::W)
                     : raw       ? AxisFromKeys(KeyCode::LeftArrow, KeyCode::A, KeyCode::RightArrow, KeyCode::D)
                                 : state().keySteer;
  const Vector2 pad = Input::gamepadLeftStick();
  const Vector2 screen = state().virtualStick;
  // A full key at 1 with the pad at 0.5 sums to 1.5 and is held to 1; a key at -1 against the same
  // pad gives -0.5.
  const float sum = keys + (horizontal ? pad.x + screen.x : pad.y + screen.y);
  return std::clamp(sum, -1.0f, 1.0f);
}

}  // namespace

float Input::GetAxis(const std::string& axis) { return Axis(axis, false); }
float Input::GetAxisRaw(const std::string& axis) { return Axis(axis, true); }

bool Input::gamepadConnected() { return state().gamepad; }
Vector2 Input::gamepadLeftStick() {
  if (!state().gamepad) return {0, 0};
  return {DeadZone(state().stick.x), DeadZone(state().stick.y)};
}

// Each component is clamped on its own, so a diagonal may reach (1, 1).
void Input::virtualStick(const Vector2& value) { state().virtualStick = glm::clamp(value, Vector2(-1), Vector2(1)); }
Vector2 Input::virtualStick() { return state().virtualStick; }

// ---- injected ------------------------------------------------------------------------

void Input::IgnoreDevices(bool ignore) { state().devicesIgnored = ignore; }
// The Apply calls do not check this flag, so simulated input still works while devices are
// ignored.
bool Input::devicesIgnored() { return state().devicesIgnored; }

void Input::SimulateKey(KeyCode key, bool down) {
  state().injected.push_back([=] { ApplyKey(key, down); });
}
void Input::SimulateMouseButton(int button, bool down) {
  state().injected.push_back([=] { ApplyMouseButton(button, down); });
}
void Input::SimulateMousePosition(const Vector2& pixels) {
  state().injected.push_back([=] { ApplyMousePosition(pixels); });
}
void Input::SimulateTouch(int fingerId, TouchPhase phase, const Vector2& pixels) {
  state().injected.push_back([=] {
    // Asked before ApplyTouch, which may add this finger to the list. Only the front finger, or
    // one arriving at an empty list, also drives the mouse.
    const bool first = state().fingers.empty() || state().fingers.front().touch.fingerId == fingerId;
    ApplyTouch(fingerId, phase, pixels);
    if (!first) return;
    // The pointer moves before the button changes, so the press or release belongs to the new
    // position.
    ApplyMousePosition(pixels);
    if (phase == TouchPhase::Began) ApplyMouseButton(0, true, true);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) ApplyMouseButton(0, false, true);
  });
}
void Input::SimulateGamepadStick(const Vector2& stick) {
  state().injected.push_back([=] { ApplyGamepadStick(stick, true); });
}
void Input::SetAxisOverride(const std::string& axis, float value) {
  // Axis() throws on an unknown name before the map is touched; the value read is discarded.
  GetAxis(axis);  // rejects unknown names
  state().overrides[axis] = std::clamp(value, -1.0f, 1.0f);
}
void Input::ClearAxisOverride(const std::string& axis) { state().overrides.erase(axis); }

// ---- raw changes -------------------------------------------------------------------------

std::uint64_t Input::pointerPressCount() { return state().presses; }
std::uint64_t Input::pointerReleaseCount() { return state().releases; }
bool Input::pointerIsTouch() { return state().pointerTouch; }

void Input::ApplyKey(KeyCode key, bool down) {
  if (KeyIndex(key)) state().keys[KeyIndex(key)].Set(down, Now());
}

void Input::ApplyMouseButton(int button, bool down, bool fromTouch) {
  if (button < 0 || button >= kButtons) return;
  Switch& b = state().buttons[button];
  // Switch::Set ignores repeats too, but the counters below must not rise on them either.
  if (b.held == down) return;
  b.Set(down, Now());
  if (button != 0) return;
  ++(down ? state().presses : state().releases);
  state().pointerTouch = fromTouch;
}

void Input::ApplyMousePosition(const Vector2& pixels) { state().pointer = pixels; }

void Input::ApplyTouch(int fingerId, TouchPhase phase, const Vector2& pixels) {
  // Without this, an id reused in a later frame would find its old ended entry instead of landing
  // as a new finger.
  PruneFingers();
  auto& f = state().fingers;
  auto it = std::find_if(f.begin(), f.end(), [&](const Finger& x) { return x.touch.fingerId == fingerId; });
  if (it == f.end()) {
    if (phase != TouchPhase::Began) return;  // a finger we never saw land
    f.push_back({Touch{fingerId, pixels, {0, 0}, TouchPhase::Began}, Now()});
    return;
  }
  Touch& t = it->touch;
  const Vector2 delta = pixels - t.position;
  const bool sameFrame = it->changedFrame == Now();
  // Several reports in one frame add up: moves of 3 and 4 pixels give 7. The first report of a
  // later frame starts afresh.
  t.deltaPosition = sameFrame ? t.deltaPosition + delta : delta;
  t.position = pixels;
  // A finger that landed this frame reads Began until the next frame.
  if (!(sameFrame && t.phase == TouchPhase::Began && phase == TouchPhase::Moved)) t.phase = phase;
  it->changedFrame = Now();
}

void Input::ApplyGamepadStick(const Vector2& stick, bool connected) {
  state().gamepad = connected;
  // Disconnecting centres the stick, so no old deflection remains.
  state().stick = connected ? glm::clamp(stick, Vector2(-1), Vector2(1)) : Vector2(0);
}

}  // namespace engine
