/*
 * Splits a WebSocket URL into its parts and converts query parameters to and from their encoded
 * text. Parsing works on views that are narrowed from left to right: scheme, authority, then path
 * and query, with the fragment dropped. Anything malformed up to the port gives nullopt, while odd
 * escapes in the query are kept as they stand. The functions share no state.
 */
#include "engine/net/url.h"

#include <cctype>
#include <charconv>

namespace engine::net {

namespace {

// substr clamps to the text's length, so a text shorter than the prefix just compares unequal.
bool startsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  // Bytes are taken as unsigned: a negative char would be invalid for isalnum and would give a
  // negative index into hex. A space (0x20) becomes "%20".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' ||
        c == '(' || c == ')') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::string percentDecode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist and be hex, otherwise the '%' is copied literally. "%41" gives 4 * 16
    // + 1 = 65, 'A'.
    if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      i += 2;
    } else if (text[i] == '+') {
      // A literal plus survives a round trip because percentEncode writes it as "%2B".
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string encodeQuery(const std::map<std::string, std::string>& query) {
  std::string out;
  for (const auto& [key, value] : query) {
    if (!out.empty()) out += '&';
    out += percentEncode(key);
    out += '=';
    out += percentEncode(value);
  }
  return out;
}

std::optional<Url> parseUrl(std::string_view text) {
  Url url;
  if (startsWith(text, "wss://")) {
    url.secure = true;
    text.remove_prefix(6);
  } else if (startsWith(text, "ws://")) {
    text.remove_prefix(5);
  } else if (startsWith(text, "https://")) {
    url.secure = true;
    text.remove_prefix(8);
  } else if (startsWith(text, "http://")) {
    text.remove_prefix(7);
  } else {
    return std::nullopt;
  }
  url.port = url.secure ? 443 : 80;

  std::string_view authority = text.substr(0, text.find_first_of("/?#"));
  std::string_view rest = text.substr(authority.size());
  if (authority.find('@') != std::string_view::npos) return std::nullopt;  // no user info

  std::string_view portText;
  if (startsWith(authority, "[")) {  // IPv6 literal
    auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    // For "[::1]:8080" the bracket closes at 4, so the host is the 3 characters "::1" and ":8080"
    // is left for the port.
    url.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after[0] != ':') return std::nullopt;
      portText = after.substr(1);
      if (portText.empty()) return std::nullopt;
    }
  } else {
    auto colon = authority.find(':');
    url.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) {
      portText = authority.substr(colon + 1);
      if (portText.empty()) return std::nullopt;
    }
  }
  if (url.host.empty()) return std::nullopt;
  if (!portText.empty()) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), value);
    // The whole text must be digits, so "80x" and "1:2" are refused. Parsing into an unsigned lets
    // 70000 fail the range check instead of wrapping in 16 bits.
    if (ec != std::errc() || end != portText.data() + portText.size() || value == 0 || value > 65535)
      return std::nullopt;
    url.port = static_cast<std::uint16_t>(value);
  }

  rest = rest.substr(0, rest.find('#'));
  std::string_view path = rest.substr(0, rest.find('?'));
  url.path = path.empty() ? "/" : std::string(path);
  if (path.size() < rest.size()) {
    std::string_view query = rest.substr(path.size() + 1);
    while (!query.empty()) {
      std::string_view pair = query.substr(0, query.find('&'));
      // The extra 1 skips the '&'; the last pair has none, hence the min.
      query.remove_prefix(std::min(query.size(), pair.size() + 1));
      if (pair.empty()) continue;
      auto eq = pair.find('=');
      std::string key = percentDecode(pair.substr(0, eq));
      std::string value = eq == std::string_view::npos ? "" : percentDecode(pair.substr(eq + 1));
      // A repeated key keeps its last value: "a=1&a=2" stores "2".
      url.query[key] = value;
    }
  }
  return url;
}

}  // namespace engine::net
