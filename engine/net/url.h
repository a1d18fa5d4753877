#pragma once
// WebSocket URLs (ws://, wss://; http:// and https:// are accepted as their aliases) and
// query strings, as the Socket.IO handshake needs them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net {

struct Url {
  bool secure = false;                       // wss (TLS)
  std::string host;                          // without brackets for IPv6 literals
  std::uint16_t port = 0;                    // the scheme's default (80 or 443) when the URL has none
  std::string path = "/";                    // always starts with '/'
  std::map<std::string, std::string> query;  // decoded parameters of the URL itself
};

// Parses "ws[s]://host[:port][/path][?query]"; nullopt for anything else.
std::optional<Url> parseUrl(std::string_view text);

// Percent-encoding as encodeURIComponent does it.
std::string percentEncode(std::string_view text);
std::string percentDecode(std::string_view text);

// "a=1&b=x%20y" from a map, keys in map order.
std::string encodeQuery(const std::map<std::string, std::string>& query);

}  // namespace engine::net
