/*
 * Turns JSON text or a stream into a tree while refusing input nested past a limit. The library's
 * parser reports each token to the builder, which checks the depth and passes the token on to the
 * library's tree builder. A false return from a callback stops the parse, and the reason and the
 * last top-level key stay in the builder for Parse to hand out. The public functions differ only
 * in whether they throw that reason or return it.
 */
#include "engine/core/json_read.h"

namespace engine {

namespace {
using nlohmann::json;

// The library's own tree builder (its parser loops, it does not recurse), with a count of
// open arrays and objects that stops the parse past the limit.
class DepthLimitedBuilder {
 public:
  DepthLimitedBuilder(json& root, int maxDepth) : dom_(root, /*allow_exceptions=*/false), max_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return dom_.number_float(v, s); }
  bool string(json::string_t& v) { return dom_.string(v); }
  bool binary(json::binary_t& v) { return dom_.binary(v); }
  bool key(json::string_t& v) {
    // At depth 1 the key belongs to the outermost object. In {"a": {"b": [}} the failure is
    // reported under "a", since "b" arrives at depth 2.
    if (depth_ == 1) member_ = v;
    return dom_.key(v);
  }
  // Open runs first, so the tree never receives a level past the limit.
  bool start_object(std::size_t n) { return Open() && dom_.start_object(n); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return Open() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    const bool outOfRange = dynamic_cast<const nlohmann::detail::out_of_range*>(&e) != nullptr;
    error_ = std::string(outOfRange ? "cannot be read: " : "not valid JSON: ") + e.what();
    return false;
  }

  const std::string& error() const { return error_; }
  const std::string& member() const { return member_; }

 private:
  bool Open() {
    // With a limit of 2, "[[" passes and the third "[" raises the depth to 3 and is refused.
    if (++depth_ <= max_) return true;
    error_ = "nested deeper than " + std::to_string(max_) + " levels";
    return false;
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  int max_;
  int depth_ = 0;
  std::string error_;
  std::string member_;
};

template <class Input> std::optional<json> Parse(Input&& input, std::string& error, std::string* member, int maxDepth) {
  json root;
  DepthLimitedBuilder builder(root, maxDepth);
  // Strict: anything but whitespace after the first value is an error, so a stream must hold a
  // single document.
  const bool ok = json::sax_parse(std::forward<Input>(input), &builder, json::input_format_t::json, /*strict=*/true);
  if (ok) return root;
  error = builder.error().empty() ? std::string("not valid JSON") : builder.error();
  if (member) *member = builder.member();
  return std::nullopt;
}
}  // namespace

std::optional<json> TryReadJson(std::string_view text, std::string& error, int maxDepth) {
  return Parse(text, error, nullptr, maxDepth);
}

json ReadJson(std::string_view text, int maxDepth) {
  std::string error, member;
  if (auto j = Parse(text, error, &member, maxDepth)) return std::move(*j);
  throw JsonReadError(error, member);
}

json ReadJson(std::istream& in, int maxDepth) {
  std::string error, member;
  if (auto j = Parse(in, error, &member, maxDepth)) return std::move(*j);
  throw JsonReadError(error, member);
}

}  // namespace engine
