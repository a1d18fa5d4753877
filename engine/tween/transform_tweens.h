// Tweens of a transform: position, rotation and scale, in world or local space.
// Each reads its start value when it starts playing (after its delay, or when its
// sequence reaches it) and stops by itself when the transform's object is destroyed.
#pragma once
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class Transform;
}

namespace engine::tween {

enum class RotateMode {
  Fast,           // the shortest way to the end rotation
  FastBeyond360,  // through the Euler angles as given, whole turns included: from a
                  // current 22.5 to 1597.5 turns 1575 degrees
  LocalAxisAdd,   // the angles are an amount added to the current rotation, about the
                  // object's own axes (360 on y: one full turn)
};

// Position; the single-axis forms leave the other coordinates as they are each frame.
Tween DOMove(Transform& transform, const Vector3& end, float duration);
Tween DOMoveX(Transform& transform, float end, float duration);
Tween DOMoveY(Transform& transform, float end, float duration);
Tween DOMoveZ(Transform& transform, float end, float duration);
Tween DOLocalMove(Transform& transform, const Vector3& end, float duration);
Tween DOLocalMoveX(Transform& transform, float end, float duration);
Tween DOLocalMoveY(Transform& transform, float end, float duration);
Tween DOLocalMoveZ(Transform& transform, float end, float duration);

// Rotation to Euler angles in degrees (or by them, with LocalAxisAdd).
Tween DORotate(Transform& transform, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& transform, const Vector3& euler, float duration, RotateMode mode = RotateMode::Fast);
// Rotation to a quaternion, the shortest way.
Tween DORotateQuaternion(Transform& transform, const Quaternion& end, float duration);
Tween DOLocalRotateQuaternion(Transform& transform, const Quaternion& end, float duration);

// Local scale.
Tween DOScale(Transform& transform, const Vector3& end, float duration);
Tween DOScale(Transform& transform, float uniform, float duration);
Tween DOScaleX(Transform& transform, float end, float duration);
Tween DOScaleY(Transform& transform, float end, float duration);
Tween DOScaleZ(Transform& transform, float end, float duration);

}  // namespace engine::tween
