// Position, rotation and scale of an object, local to its parent, and the hierarchy.
// The world pose is kept once worked out and worked out again only after this transform
// or one of its parents changed.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  // World space
  Vector3 position() const;
  void position(const Vector3& p);
  Quaternion rotation() const;
  void rotation(const Quaternion& q);
  Vector3 eulerAngles() const { return ToEuler(rotation()); }
  void eulerAngles(const Vector3& degrees) { rotation(FromEuler(degrees)); }
  Vector3 lossyScale() const;
  void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

  // Local to the parent
  const Vector3& localPosition() const { return localPosition_; }
  void localPosition(const Vector3& p) { Set(localPosition_, p); }
  const Quaternion& localRotation() const { return localRotation_; }
  void localRotation(const Quaternion& q) { Set(localRotation_, glm::normalize(q)); }
  Vector3 localEulerAngles() const { return ToEuler(localRotation_); }
  void localEulerAngles(const Vector3& degrees) { Set(localRotation_, FromEuler(degrees)); }
  const Vector3& localScale() const { return localScale_; }
  void localScale(const Vector3& s) { Set(localScale_, s); }

  Vector3 forward() const { return rotation() * vec3::forward; }
  Vector3 up() const { return rotation() * vec3::up; }
  Vector3 right() const { return rotation() * vec3::right; }
  // Turns the object so that its forward looks along `direction`; roll dropped.
  void forward(const Vector3& direction) { rotation(LookRotation(direction)); }

  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = vec3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = vec3::up) { LookAt(target.position(), worldUp); }
  void Translate(const Vector3& offset, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const { return glm::inverse(rotation()) * world; }
  Matrix4 localToWorldMatrix() const;

  // Hierarchy
  Transform* parent() const { return parent_; }
  // Keeps the world pose unless `worldPositionStays` is false.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  void parent(Transform* p) { SetParent(p, true); }
  Transform& root();
  std::size_t childCount() const { return children_.size(); }
  Transform* GetChild(std::size_t index) const { return children_.at(index); }
  const std::vector<Transform*>& children() const { return children_; }
  // A child by name, or a path of names separated by '/'.
  Transform* Find(const std::string& path) const;
  bool IsChildOf(const Transform& other) const;
  std::size_t GetSiblingIndex() const;
  void SetSiblingIndex(std::size_t index);
  void SetAsLastSibling();

  // Counts the changes to the world pose (this transform's or a parent's) since a world
  // value was last read: equal counts around some work mean the pose stayed put.
  std::uint32_t changeCount() const { return changes_; }

 private:
  friend class GameObject;
  friend class Runtime;
  enum : unsigned char { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8 };
  // This transform and everything under it moved: their kept world values go. Stops at
  // a transform that is not clean, as nothing under it is either.
  void Changed();
  // A world value was kept here: this transform and its parents are clean again.
  void MarkClean() const;
  // Writes a local value; a write of the same bits changes nothing (layouts and physics
  // write back unchanged poses every frame).
  template <class V> void Set(V& field, const V& value) {
    if (std::memcmp(&field, &value, sizeof(V)) == 0) return;
    field = value;
    Changed();
  }
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  // The kept world values, valid where their bit is set. A transform that is not clean
  // has no kept value, nor has anything under it.
  mutable unsigned char kept_ = 0;
  mutable bool clean_ = false;
  std::uint32_t changes_ = 0;
  mutable Vector3 worldPosition_{0, 0, 0};
  mutable Quaternion worldRotation_{1, 0, 0, 0};
  mutable Vector3 worldScale_{1, 1, 1};
  mutable Matrix4 worldMatrix_{1};
};

}  // namespace engine
