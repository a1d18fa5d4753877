// Position, rotation and scale of an object, local to its parent, and the hierarchy.
#pragma once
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
  void localPosition(const Vector3& p) { localPosition_ = p; }
  const Quaternion& localRotation() const { return localRotation_; }
  void localRotation(const Quaternion& q) { localRotation_ = glm::normalize(q); }
  Vector3 localEulerAngles() const { return ToEuler(localRotation_); }
  void localEulerAngles(const Vector3& degrees) { localRotation_ = FromEuler(degrees); }
  const Vector3& localScale() const { return localScale_; }
  void localScale(const Vector3& s) { localScale_ = s; }

  Vector3 forward() const { return rotation() * vec3::forward; }
  Vector3 up() const { return rotation() * vec3::up; }
  Vector3 right() const { return rotation() * vec3::right; }
  // Turns the object so that its forward looks along `direction`; roll dropped.
  void forward(const Vector3& direction) { rotation(LookRotation(direction)); }

  void LookAt(const Vector3& worldPoint, const Vector3& worldUp = vec3::up);
  void LookAt(const Transform& target, const Vector3& worldUp = vec3::up) {
    LookAt(target.position(), worldUp);
  }
  void Translate(const Vector3& offset, Space relativeTo = Space::Self);
  void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);

  Vector3 TransformPoint(const Vector3& local) const;
  Vector3 InverseTransformPoint(const Vector3& world) const;
  Vector3 TransformDirection(const Vector3& local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(const Vector3& world) const {
    return glm::inverse(rotation()) * world;
  }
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

 private:
  friend class GameObject;
  friend class Runtime;
  Vector3 localPosition_{0, 0, 0};
  Quaternion localRotation_{1, 0, 0, 0};
  Vector3 localScale_{1, 1, 1};
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
};

}  // namespace engine
