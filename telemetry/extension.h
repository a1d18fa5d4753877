// Type questions of the package's field utilities.
#pragma once
#include <list>
#include <type_traits>
#include <vector>

namespace Zembra {

struct Extension {
  // True for a constructed generic list (std::vector<T>, std::list<T>).
  template <class T> static constexpr bool IsGenericList() { return IsList<std::remove_cv_t<T>>::value; }

 private:
  template <class T> struct IsList : std::false_type {};
  template <class T, class A> struct IsList<std::vector<T, A>> : std::true_type {};
  template <class T, class A> struct IsList<std::list<T, A>> : std::true_type {};
};

}  // namespace Zembra
