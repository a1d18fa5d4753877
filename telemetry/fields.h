// The package's field lists: a record (message, config record) describes its public fields
// once, as `static void Fields(auto& self, auto& visit)` calling visit("jsonName", self.field)
// for each field in declaration order; the writer and reader below walk that list.
#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace Zembra {

using nlohmann::json;

// Text that may be unset: sent as JSON null until a value is given.
using Text = std::optional<std::string>;

// A payload that does not fit its class; the message names the member and what is wrong.
class MessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes every field as a member of a JSON object.
struct JsonWriter {
  json& out;
  void operator()(const char* name, const Text& v) { out[name] = v ? json(*v) : json(nullptr); }
  void operator()(const char* name, const std::string& v) { out[name] = v; }
  void operator()(const char* name, int v) { out[name] = v; }
  void operator()(const char* name, std::int64_t v) { out[name] = v; }
  void operator()(const char* name, bool v) { out[name] = v; }
  void operator()(const char* name, const std::map<std::string, json>& v) { out[name] = json(v); }
  template <class R> void operator()(const char* name, const std::optional<R>& v) {
    if (!v) {
      out[name] = nullptr;
      return;
    }
    json nested = json::object();
    JsonWriter w{nested};
    R::Fields(*v, w);
    out[name] = std::move(nested);
  }
};

// Reads the members of a JSON object into the fields of the same names: members with no
// field are ignored, fields with no member keep their values, and a member of the wrong
// type throws MessageError naming `where` and the member.
struct JsonReader {
  const json& in;
  std::string where;

  template <class T> void operator()(const char* name, T& field) {
    auto it = in.find(name);
    if (it == in.end()) return;
    Read(*it, field, name);
  }

 private:
  [[noreturn]] void Fail(const char* name, const char* expected, const json& v) const {
    throw MessageError(where + ": member \"" + name + "\" must be " + expected + ", got " + v.type_name());
  }
  void Read(const json& v, Text& f, const char* name) const {
    if (v.is_null())
      f.reset();
    else if (v.is_string())
      f = v.get<std::string>();
    else
      Fail(name, "a string", v);
  }
  void Read(const json& v, int& f, const char* name) const {
    if (!v.is_number_integer()) Fail(name, "an integer", v);
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max() ||
        (v.is_number_unsigned() &&
         v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<int>::max())))
      Fail(name, "a 32-bit integer", v);
    f = static_cast<int>(n);
  }
  void Read(const json& v, std::int64_t& f, const char* name) const {
    if (!v.is_number_integer() ||
        (v.is_number_unsigned() &&
         v.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())))
      Fail(name, "a 64-bit integer", v);
    f = v.get<std::int64_t>();
  }
  void Read(const json& v, bool& f, const char* name) const {
    if (!v.is_boolean()) Fail(name, "true or false", v);
    f = v.get<bool>();
  }
  void Read(const json& v, std::map<std::string, json>& f, const char* name) const {
    if (!v.is_object()) Fail(name, "an object", v);
    f = v.get<std::map<std::string, json>>();
  }
  template <class R> void Read(const json& v, std::optional<R>& f, const char* name) const {
    if (v.is_null()) {
      f.reset();
      return;
    }
    if (!v.is_object()) Fail(name, "an object", v);
    R record;
    JsonReader nested{v, where + "." + name};
    R::Fields(record, nested);
    f = std::move(record);
  }
};

template <class R> json ToJson(const R& record) {
  json out = json::object();
  JsonWriter w{out};
  R::Fields(record, w);
  return out;
}

// Fills `record` from `object`, which must be a JSON object.
template <class R> void FromJson(const json& object, R& record, const std::string& where) {
  if (!object.is_object())
    throw MessageError(where + ": expected a JSON object, got " + std::string(object.type_name()));
  JsonReader r{object, where};
  R::Fields(record, r);
}

}  // namespace Zembra
