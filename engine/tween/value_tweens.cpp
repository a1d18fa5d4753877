/*
 * Makes tweens over any value reached through a getter and a setter, plus two that have no target:
 * a number fed to a function, and a delayed call. Nearly all hand their functions to MakeValue,
 * after adapting them where the value is a colour or one coordinate of a vector. Only the delayed
 * call brings its own core, which has nothing to draw.
 */
#include "engine/tween/value_tweens.h"

#include "engine/tween/core.h"

namespace engine::tween {

using detail::MakeValue;

// type_identity_t keeps the two functions out of deduction, so T comes from `end` alone and
// lambdas can be passed directly.
template <TweenValue T>
Tween To(Object& target, std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set,
         T end, float duration) {
  return MakeValue<T>("To", &target, std::move(get), std::move(set), end, duration);
}

// Colours go through four-component vectors, which know how to blend.
template <>
Tween To<Color>(Object& target, std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  return MakeValue<Vector4>(
      "To", &target,
      [get = std::move(get)] {
        const Color c = get();
        return Vector4(c.r, c.g, c.b, c.a);
      },
      [set = std::move(set)](Vector4 v) {
        set(Color{v.x, v.y, v.z, v.w});
      },
      Vector4(end.r, end.g, end.b, end.a), duration);
}

// The template's body is in this file, so other files can link To only for these types and for
// Color above; a further type needs its own line here.
template Tween To<float>(Object&, std::function<float()>, std::function<void(float)>, float, float);
template Tween To<Vector2>(Object&, std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float);
template Tween To<Vector3>(Object&, std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float);

Tween DOFade(Object& target, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float end,
             float duration) {
  return MakeValue<float>("DOFade", &target, std::move(getAlpha), std::move(setAlpha), end, duration);
}

Tween DOAnchorPos(Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                  float duration) {
  return MakeValue<Vector2>("DOAnchorPos", &target, std::move(get), std::move(set), end, duration);
}

namespace {
Tween AnchorAxis(const char* kind, Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set,
                 int axis, float end, float duration) {
  // `get` is copied into both lambdas and not moved, since the setter also needs it to fetch the
  // other coordinate.
  return MakeValue<float>(
      kind, &target, [get, axis] { return get()[axis]; },
      [get, set = std::move(set), axis](float v) {
        Vector2 p = get();
        p[axis] = v;
        set(p);
      },
      end, duration);
}
}  // namespace

Tween DOAnchorPosX(Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set, float end,
                   float duration) {
  return AnchorAxis("DOAnchorPosX", target, std::move(get), std::move(set), 0, end, duration);
}
Tween DOAnchorPosY(Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set, float end,
                   float duration) {
  return AnchorAxis("DOAnchorPosY", target, std::move(get), std::move(set), 1, end, duration);
}

namespace DOVirtual {

Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
  // Calling an empty std::function throws, so one that does nothing takes its place.
  if (!onUpdate) onUpdate = [](float) {};
  Tween t = MakeValue<float>("DOVirtual::Float", nullptr, nullptr, std::move(onUpdate), to, duration);
  // There is no getter to read a start from, so it is stored directly.
  static_cast<detail::ValueCore<float>*>(t.core().get())->from = from;
  return t;
}

namespace {
// Has no value to set; it only lets time pass.
struct CallCore : detail::Core {
  bool Startup() override { return true; }
  void Render(float, std::int64_t) override {}
};
}  // namespace

Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
  auto c = detail::NewCore<CallCore>();
  c->kind = "DelayedCall";
  // The wait is the tween's duration, not its delay: a call after 2 seconds is a 2 second tween
  // whose completion runs the callback.
  c->duration = detail::CheckedDuration("DelayedCall", delay);
  c->ignoreTimeScale = ignoreTimeScale;
  c->MutableCallbacks().complete = std::move(callback);
  detail::Register(c);
  return Tween(c);
}

}  // namespace DOVirtual
}  // namespace engine::tween
