/*
 * Builds the tweens that move, turn and scale a transform. Positions and scales go through Whole
 * or Axis, which wrap a getter and setter picked at compile time into functions for MakeValue.
 * Rotations use RotateCore, which records the starting rotation in Startup and works out every
 * frame from that record, so rounding does not pile up from frame to frame. The public functions
 * choose the space, the axis and the name used as the kind.
 */
#include "engine/tween/transform_tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/tween/core.h"

namespace engine::tween {

ENGINE_ENUM(LoopType, {"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental});
ENGINE_ENUM(RotateMode, {"Fast", RotateMode::Fast}, {"FastBeyond360", RotateMode::FastBeyond360},
            {"LocalAxisAdd", RotateMode::LocalAxisAdd});

namespace {

using detail::MakeValue;

// Reads and writes of one coordinate of a vector property.
template <Vector3 (*Get)(const Transform&), void (*Set)(Transform&, const Vector3&)>
Tween Axis(const char* kind, Transform& t, int axis, float end, float duration) {
  Transform* p = &t;
  return MakeValue<float>(
      kind, p, [p, axis] { return Get(*p)[axis]; },
      [p, axis](float v) {
        // Read anew on each write: a copy kept from the start would undo what another tween does
        // to the other two coordinates.
        Vector3 x = Get(*p);
        x[axis] = v;
        Set(*p, x);
      },
      end, duration);
}

// Plain functions with one signature each, because the transform's own names serve both for
// reading and for writing and the templates take function pointers.
Vector3 WorldPos(const Transform& t) { return t.position(); }
void SetWorldPos(Transform& t, const Vector3& v) { t.position(v); }
Vector3 LocalPos(const Transform& t) { return t.localPosition(); }
void SetLocalPos(Transform& t, const Vector3& v) { t.localPosition(v); }
Vector3 Scale(const Transform& t) { return t.localScale(); }
void SetScale(Transform& t, const Vector3& v) { t.localScale(v); }

template <Vector3 (*Get)(const Transform&), void (*Set)(Transform&, const Vector3&)>
Tween Whole(const char* kind, Transform& t, const Vector3& end, float duration) {
  Transform* p = &t;
  return MakeValue<Vector3>(
      kind, p, [p] { return Get(*p); }, [p](Vector3 v) { Set(*p, v); }, end, duration);
}

// Euler angles as read back lie in [0, 360); a value a hair below 360 is a hair below
// 0, so that a turn "without shortening" does not add a whole turn of rounding noise.
Vector3 StartAngles(const Quaternion& q) {
  // A reading of 359.9995 becomes -0.0005, so a FastBeyond360 turn to 90 covers about 90 degrees
  // forwards and not 270 backwards.
  Vector3 e = ToEuler(q);
  for (int i = 0; i < 3; ++i)
    if (e[i] > 360.0f - 1e-3f) e[i] -= 360.0f;
  return e;
}

// Startup fills the start values for all modes, and Render picks those its mode needs: Fast uses
// `from`, `axis`, `angle` and `to`, FastBeyond360 uses `fromEuler` and `euler`, LocalAxisAdd uses
// `from` and `euler`.
struct RotateCore : detail::Core {
  Transform* transform = nullptr;
  bool local = false;
  RotateMode mode = RotateMode::Fast;
  Vector3 euler{0, 0, 0};              // end angles, or the amount to add
  Quaternion to = IdentityRotation();  // the end of a Fast turn
  Quaternion from = IdentityRotation();
  Vector3 fromEuler{0, 0, 0};
  Vector3 axis{0, 1, 0};
  float angle = 0;  // radians of a Fast turn

  Quaternion Current() const { return local ? transform->localRotation() : transform->rotation(); }

  bool Startup() override {
    if (!TargetAlive()) return false;
    from = Current();
    fromEuler = StartAngles(from);
    // The turn still to make, seen from the start rotation: `from * d` equals `to`. That is why
    // Render multiplies on the right.
    Quaternion d = glm::inverse(from) * to;
    // Both signs stand for the same rotation, and w is the cosine of half the angle. A 270 degree
    // turn has w of about -0.707; negated, it becomes 90 degrees the other way.
    if (d.w < 0) d = -d;  // the short way round
    // Rounding can carry w just past 1, where acos would give NaN.
    angle = 2 * std::acos(std::clamp(d.w, -1.0f, 1.0f));
    const Vector3 v(d.x, d.y, d.z);
    // With next to no turn there is no direction to normalize; any unit axis does, as the angle is
    // about 0.
    axis = glm::length(v) > 1e-7f ? glm::normalize(v) : Vector3(0, 1, 0);
    return true;
  }

  void Render(float t, std::int64_t increment) override {
    if (!TargetAlive()) return;
    // Whole increments add to the fraction: an increment of 2 and a `t` of 0.25 take a 90 degree
    // Fast turn to 202.5 degrees.
    const float s = static_cast<float>(increment) + t;
    Quaternion q;
    switch (mode) {
      // At exactly 1 the stored end is written, free of the rounding of the product.
      case RotateMode::Fast: q = s == 1 ? to : from * glm::angleAxis(angle * s, axis); break;
      // Blends the angles themselves, so 10 to 370 passes 190 halfway and makes the whole turn.
      case RotateMode::FastBeyond360: q = FromEuler(fromEuler * (1 - s) + euler * s); break;
      case RotateMode::LocalAxisAdd: q = from * FromEuler(euler * s); break;
    }
    // Must write the same space that Current reads, or the turn would start from the wrong
    // rotation.
    if (local) {
      transform->localRotation(q);
    } else {
      transform->rotation(q);
    }
  }
};

// Everything is filled in before Register, so the tween is complete by the time it is registered.
Tween Rotate(const char* kind, Transform& t, bool local, RotateMode mode, const Vector3& euler, const Quaternion& to,
             float duration) {
  auto c = detail::NewCore<RotateCore>();
  c->kind = kind;
  c->duration = detail::CheckedDuration(kind, duration);
  c->target = t.handle();
  c->transform = &t;
  c->local = local;
  c->mode = mode;
  c->euler = euler;
  c->to = to;
  detail::Register(c);
  return Tween(c);
}

}  // namespace

Tween DOMove(Transform& t, const Vector3& end, float d) { return Whole<WorldPos, SetWorldPos>("DOMove", t, end, d); }
Tween DOMoveX(Transform& t, float end, float d) { return Axis<WorldPos, SetWorldPos>("DOMoveX", t, 0, end, d); }
Tween DOMoveY(Transform& t, float end, float d) { return Axis<WorldPos, SetWorldPos>("DOMoveY", t, 1, end, d); }
Tween DOMoveZ(Transform& t, float end, float d) { return Axis<WorldPos, SetWorldPos>("DOMoveZ", t, 2, end, d); }

Tween DOLocalMove(Transform& t, const Vector3& end, float d) {
  return Whole<LocalPos, SetLocalPos>("DOLocalMove", t, end, d);
}
Tween DOLocalMoveX(Transform& t, float end, float d) {
  return Axis<LocalPos, SetLocalPos>("DOLocalMoveX", t, 0, end, d);
}
Tween DOLocalMoveY(Transform& t, float end, float d) {
  return Axis<LocalPos, SetLocalPos>("DOLocalMoveY", t, 1, end, d);
}
Tween DOLocalMoveZ(Transform& t, float end, float d) {
  return Axis<LocalPos, SetLocalPos>("DOLocalMoveZ", t, 2, end, d);
}

// The quaternion is made for every mode, but only Fast ends on it; the others work from the
// angles.
Tween DORotate(Transform& t, const Vector3& euler, float d, RotateMode mode) {
  return Rotate("DORotate", t, false, mode, euler, FromEuler(euler), d);
}
Tween DOLocalRotate(Transform& t, const Vector3& euler, float d, RotateMode mode) {
  return Rotate("DOLocalRotate", t, true, mode, euler, FromEuler(euler), d);
}
// Normalized because Startup's acos needs a unit quaternion. The zero angles go unread in Fast
// mode.
Tween DORotateQuaternion(Transform& t, const Quaternion& end, float d) {
  return Rotate("DORotateQuaternion", t, false, RotateMode::Fast, {0, 0, 0}, glm::normalize(end), d);
}
Tween DOLocalRotateQuaternion(Transform& t, const Quaternion& end, float d) {
  return Rotate("DOLocalRotateQuaternion", t, true, RotateMode::Fast, {0, 0, 0}, glm::normalize(end), d);
}

Tween DOScale(Transform& t, const Vector3& end, float d) { return Whole<Scale, SetScale>("DOScale", t, end, d); }
Tween DOScale(Transform& t, float uniform, float d) {
  return Whole<Scale, SetScale>("DOScale", t, {uniform, uniform, uniform}, d);
}
Tween DOScaleX(Transform& t, float end, float d) { return Axis<Scale, SetScale>("DOScaleX", t, 0, end, d); }
Tween DOScaleY(Transform& t, float end, float d) { return Axis<Scale, SetScale>("DOScaleY", t, 1, end, d); }
Tween DOScaleZ(Transform& t, float end, float d) { return Axis<Scale, SetScale>("DOScaleZ", t, 2, end, d); }

}  // namespace engine::tween
