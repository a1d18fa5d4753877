// Reading JSON that comes from outside the process (the network, the queue file, the
// settings, scene and level files): one nesting limit for all of it, so that no input
// can make a later copy, dump or walk recurse as deep as it likes.
#pragma once
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// Arrays and objects inside one another; far above anything the game writes or reads.
inline constexpr int kJsonMaxDepth = 200;

// What is wrong with the text: "not valid JSON: ...", "cannot be read: ..." (a number too
// large for any type) or "nested deeper than 200 levels". Callers put where the text came
// from in front.
struct JsonReadError : std::runtime_error {
  JsonReadError(const std::string& what, std::string member) : std::runtime_error(what), member(std::move(member)) {}
  std::string member;  // the top-level object's member being read, empty when none
};

// Throw JsonReadError.
nlohmann::json ReadJson(std::string_view text, int maxDepth = kJsonMaxDepth);
nlohmann::json ReadJson(std::istream& in, int maxDepth = kJsonMaxDepth);

// For code that does not throw (the network thread): nullopt and `error` set on refusal.
// `error` does not name the member.
std::optional<nlohmann::json> TryReadJson(std::string_view text, std::string& error, int maxDepth = kJsonMaxDepth);

}  // namespace engine
