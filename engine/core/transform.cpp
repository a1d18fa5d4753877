/*
 * Places objects in a tree: each transform holds local values, and world values are worked out
 * through the parents on demand. The results are kept, with bits in kept_ telling which are valid;
 * Changed drops them for the subtree and the getters fill them again. World setters convert to
 * local values through the parent.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <sstream>

#include "engine/core/active_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

// A transform that is not clean has no clean descendant, so the walk can stop there. Moving a
// parent ten times between reads visits its children once.
void Transform::Changed() {
  ++changes_;
  if (!clean_) return;
  clean_ = false;
  kept_ = 0;
  for (Transform* c : children_) c->Changed();
}

// Climbs because position reads the ancestors through TransformPoint, which marks nothing. An
// ancestor left unclean would return early from its next Changed and leave this value stale.
void Transform::MarkClean() const {
  for (const Transform* t = this; t && !t->clean_; t = t->parent_) t->clean_ = true;
}

// The kept values are worked out exactly as they would be without keeping them, so that
// a kept value and a fresh one agree to the bit.
Vector3 Transform::position() const {
  if (!(kept_ & kPosition)) {
    worldPosition_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
    kept_ |= kPosition;
    MarkClean();
  }
  return worldPosition_;
}

void Transform::position(const Vector3& p) { Set(localPosition_, parent_ ? parent_->InverseTransformPoint(p) : p); }

Quaternion Transform::rotation() const {
  if (!(kept_ & kRotation)) {
    worldRotation_ = parent_ ? glm::normalize(parent_->rotation() * localRotation_) : localRotation_;
    kept_ |= kRotation;
    MarkClean();
  }
  return worldRotation_;
}

void Transform::rotation(const Quaternion& q) {
  Set(localRotation_, glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q));
}

Vector3 Transform::lossyScale() const {
  if (!(kept_ & kScale)) {
    worldScale_ = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
    kept_ |= kScale;
    MarkClean();
  }
  return worldScale_;
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
  position(p);
  rotation(q);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
  const Vector3 d = worldPoint - position();
  // Points closer than this give no usable direction, so the rotation stays.
  if (glm::length(d) > 1e-6f) rotation(LookRotation(d, worldUp));
}

void Transform::Translate(const Vector3& offset, Space relativeTo) {
  position(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
  const Quaternion r = FromEuler(eulerDegrees);
  if (relativeTo == Space::Self) {
    // Multiplying on the right turns about the transform's own axes; on the left, below, about the
    // world's.
    localRotation(localRotation_ * r);
  } else {
    rotation(r * rotation());
  }
}

// Scales, rotates, then offsets at each level up to the root. Under an unrotated root at x = 10
// with scale 2, local x = 1 gives 12.
Vector3 Transform::TransformPoint(const Vector3& local) const {
  const Vector3 p = localPosition_ + localRotation_ * (localScale_ * local);
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
  const Vector3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
  const Vector3 unrotated = glm::inverse(localRotation_) * (p - localPosition_);
  // An axis scaled to zero cannot be inverted; it yields 0 instead of infinity.
  auto safe = [](float s) { return std::abs(s) < 1e-12f ? 0.0f : 1.0f / s; };
  return unrotated * Vector3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}

Matrix4 Transform::localToWorldMatrix() const {
  if (!(kept_ & kMatrix)) {
    const Matrix4 m = glm::translate(Matrix4(1), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(Matrix4(1), localScale_);
    worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * m : m;
    kept_ |= kMatrix;
    MarkClean();
  }
  return worldMatrix_;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  for (Transform* t = newParent; t; t = t->parent_)
    if (t == this) return;  // would make a cycle
  ActiveRegistry::Changed();
  // The world pose must be read before relinking, while the old parent still defines it.
  const Vector3 worldPos = position();
  const Quaternion worldRot = rotation();
  const Vector3 worldScale = lossyScale();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  // Under a new parent: this transform's pose and all below it must be worked out anew,
  // and the chain up to the new parent may be clean while this one is.
  clean_ = true;
  Changed();
  if (worldPositionStays) {
    position(worldPos);
    rotation(worldRot);
    const Vector3 ps = parent_ ? parent_->lossyScale() : Vector3(1);
    auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
    // World scale 6 under a parent of scale 2 gives local 3; a zero parent scale keeps 6. The
    // field is written directly, hence the Changed call after it.
    localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    Changed();
  }
  GameObject& go = gameObject();
  if (parent_ && parent_->gameObject().scene() != go.scene()) Runtime::MoveToScene(go, *parent_->gameObject().scene());
  go.RefreshActive();
}

Transform& Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

// Follows the first child of each name without backtracking, so a later namesake is not searched.
// An empty path returns this transform.
Transform* Transform::Find(const std::string& path) const {
  const Transform* at = this;
  std::stringstream ss(path);
  std::string part;
  while (std::getline(ss, part, '/')) {
    const Transform* next = nullptr;
    for (Transform* c : at->children_)
      if (c->gameObject().name() == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Transform*>(at);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &other) return true;
  return false;
}

std::size_t Transform::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(std::size_t index) {
  if (!parent_) return;
  ActiveRegistry::Changed();
  auto& s = parent_->children_;
  s.erase(std::remove(s.begin(), s.end(), this), s.end());
  // The index applies after removal: in A, B, C, moving A to 1 gives B, A, C. Larger indices mean
  // the end.
  s.insert(s.begin() + static_cast<std::ptrdiff_t>(std::min(index, s.size())), this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(parent_->children_.size());
}

}  // namespace engine
