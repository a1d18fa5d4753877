// Base of everything the scene owns, and the weak reference that code holds to it.
#pragma once
#include <memory>
#include <type_traits>

namespace engine {

class Object;

// Shared between an object and every reference to it; cleared when the object goes.
struct ObjectHandle {
  Object* object = nullptr;
};

class Object {
 public:
  Object() : handle_(std::make_shared<ObjectHandle>(ObjectHandle{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { handle_->object = nullptr; }

  const std::shared_ptr<ObjectHandle>& handle() const { return handle_; }

  // Every reference reads as empty from now on; the runtime calls this before it
  // tears the object down.
  void InvalidateReferences() { handle_->object = nullptr; }

 private:
  std::shared_ptr<ObjectHandle> handle_;
};

// A non-owning reference that reads as empty once its object is destroyed.
template <class T> class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : handle_(object ? static_cast<const Object*>(object)->handle() : nullptr) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const {
    if (!handle_ || !handle_->object) return nullptr;
    return static_cast<T*>(handle_->object);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { handle_.reset(); }

  // A reference to `object` if it is a T, otherwise empty.
  static Ref From(Object* object) { return Ref(dynamic_cast<T*>(object)); }

 private:
  std::shared_ptr<ObjectHandle> handle_;
};

}  // namespace engine
