// Tweens of any value reached through a getter and a setter, bound to the object that
// holds the value; value tweens without a target; delayed calls.
//
// Other modules build their own tweens on these. The tween checks that `target` still
// exists before every read and write, so the getter and setter may capture it by
// reference. The user interface, for instance:
//
//   Tween DOFade(Text& text, float alpha, float seconds) {
//     return tween::DOFade(text, [&text] { return text.color().a; },
//                          [&text](float a) { Color c = text.color(); c.a = a; text.color(c); },
//                          alpha, seconds);
//   }
//   Tween DOAnchorPos(RectTransform& rect, Vector2 end, float seconds) {
//     return tween::DOAnchorPos(rect, [&rect] { return rect.anchoredPosition(); },
//                               [&rect](Vector2 p) { rect.anchoredPosition(p); }, end, seconds);
//   }
#pragma once
#include <functional>
#include <type_traits>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"

namespace engine::tween {

// From the value `get` returns when the tween starts to `end`. T is float, Vector2,
// Vector3 or Color (colours component by component).
template <class T>
concept TweenValue =
    std::is_same_v<T, float> || std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> || std::is_same_v<T, Color>;

template <TweenValue T>
Tween To(Object& target, std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set,
         T end, float duration);

// An alpha (0 transparent, 1 opaque).
Tween DOFade(Object& target, std::function<float()> getAlpha, std::function<void(float)> setAlpha, float end,
             float duration);
// An anchored position in pixels; the single-axis forms keep the other coordinate.
Tween DOAnchorPos(Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
                  float duration);
Tween DOAnchorPosX(Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set, float end,
                   float duration);
Tween DOAnchorPosY(Object& target, std::function<Vector2()> get, std::function<void(Vector2)> set, float end,
                   float duration);

namespace DOVirtual {
// A number from `from` to `to`, handed to `onUpdate` every frame. It has no target: bind
// it to its owner with SetOwner so that it stops with that object.
Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
// Calls `callback` once after `delay` seconds, counted in unscaled (real) time when
// `ignoreTimeScale`, else in scaled time. Kill the returned tween to cancel it.
Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale);
}  // namespace DOVirtual

extern template Tween To<float>(Object&, std::function<float()>, std::function<void(float)>, float, float);
extern template Tween To<Vector2>(Object&, std::function<Vector2()>, std::function<void(Vector2)>, Vector2, float);
extern template Tween To<Vector3>(Object&, std::function<Vector3()>, std::function<void(Vector3)>, Vector3, float);
template <> Tween To<Color>(Object&, std::function<Color()>, std::function<void(Color)>, Color, float);

}  // namespace engine::tween
