// The plain class name of a type ("GamePlayController"), without namespaces.
#pragma once
#include <string>
#include <typeinfo>

namespace engine {

std::string ClassName(const std::type_info& type);

template <class T> std::string ClassName() { return ClassName(typeid(T)); }

}  // namespace engine
