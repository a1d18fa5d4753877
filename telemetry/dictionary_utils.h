// Fills a record's fields from a name-to-value map (a JSON object as read) and back.
// Used for the remote configuration: a field is set when the map has its exact name;
// the others keep their values. Text takes strings and, converted, numbers and bools;
// numbers and bools take their own kind or a string that reads as one; lists take a list;
// a field holding a map (a "Dictionary") takes the entry unchanged; a record takes an
// object, decoded the same way. An entry of the wrong shape throws MessageError.
#pragma once
#include <map>
#include <optional>
#include <string>
#include <type_traits>

#include "telemetry/extension.h"
#include "telemetry/fields.h"

namespace Zembra {

class DictionaryUtils {
 public:
  using Map = std::map<std::string, json>;

  template <class R> static R& Decode(R& target, const Map& map) {
    Decoder d{map};
    R::Fields(target, d);
    return target;
  }

  template <class R> static Map encode(const R& object) {
    Encoder e;
    R::Fields(object, e);
    return e.map;
  }

 private:
  struct Decoder {
    const Map& map;
    template <class T> void operator()(const char* name, T& field) {
      auto it = map.find(name);
      if (it != map.end()) Convert(it->second, field, name);
    }
  };

  struct Encoder {
    Map map;
    template <class T> void operator()(const char* name, const T& field) { map[name] = Value(field); }
  };

  template <class T> static json Value(const T& f) {
    if constexpr (std::is_same_v<T, Text>) {
      return f ? json(*f) : json(nullptr);
    } else if constexpr (std::is_same_v<T, std::string> || std::is_arithmetic_v<T> || std::is_same_v<T, Map>) {
      return json(f);
    } else if constexpr (Extension::IsGenericList<T>()) {
      json list = json::array();
      for (const auto& element : f) list.push_back(Value(element));
      return list;
    } else {
      return json(encode(f));
    }
  }

  [[noreturn]] static void Fail(const std::string& name, const char* expected, const json& v) {
    throw MessageError("\"" + name + "\" must be " + expected + ", got " + v.type_name());
  }

  template <class T> static void Convert(const json& v, T& f, const std::string& name) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, Text>) {
      if (v.is_string())
        f = v.get<std::string>();
      else if (v.is_number() || v.is_boolean())
        f = v.dump();
      else if (v.is_null() && std::is_same_v<T, Text>)
        f = T{};
      else
        Fail(name, "text", v);
    } else if constexpr (std::is_same_v<T, bool>) {
      if (v.is_boolean())
        f = v.get<bool>();
      else if (v == "true" || v == "True")
        f = true;
      else if (v == "false" || v == "False")
        f = false;
      else
        Fail(name, "true or false", v);
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (v.is_number())
        f = v.get<T>();
      else if (v.is_string()) {
        try {
          std::size_t used = 0;
          const std::string s = v.get<std::string>();
          const long double n = std::stold(s, &used);
          if (used != s.size()) throw std::invalid_argument(s);
          f = static_cast<T>(n);
        } catch (const std::exception&) {
          Fail(name, "a number", v);
        }
      } else
        Fail(name, "a number", v);
    } else if constexpr (Extension::IsGenericList<T>()) {
      if (!v.is_array()) Fail(name, "a list", v);
      T list;
      for (std::size_t i = 0; i < v.size(); ++i) {
        typename T::value_type element{};
        Convert(v[i], element, name + "[" + std::to_string(i) + "]");
        list.push_back(std::move(element));
      }
      f = std::move(list);
    } else if constexpr (std::is_same_v<T, Map>) {
      if (!v.is_object()) Fail(name, "a map", v);
      f = v.get<Map>();
    } else {
      if (!v.is_object()) Fail(name, "an object", v);
      T record{};
      Decode(record, v.get<Map>());
      f = std::move(record);
    }
  }
};

}  // namespace Zembra
