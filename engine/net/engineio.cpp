/*
 * Turns Engine.IO packets into text frames and back, and checks the JSON of the server's open
 * packet. A received frame goes through decode first, and the data of an Open packet can then go
 * to parseOpen. No state is kept between calls, and input that fails a check gives nullopt.
 */
#include "engine/net/engineio.h"

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"

namespace engine::net::eio {

std::string encode(PacketType type, std::string_view data) {
  std::string out;
  out.reserve(1 + data.size());
  out += static_cast<char>(type);
  out += data;
  return out;
}

std::optional<Packet> decode(std::string_view frame) {
  // The range '0' to '6' matches PacketType exactly, so the cast below can't make an unnamed
  // value. A bare "3" gives Pong with empty data.
  if (frame.empty() || frame[0] < '0' || frame[0] > '6') return std::nullopt;
  return Packet{static_cast<PacketType>(frame[0]), std::string(frame.substr(1))};
}

std::optional<OpenInfo> parseOpen(std::string_view data) {
  std::string error;
  auto parsed = engine::TryReadJson(data, error);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const nlohmann::json& json = *parsed;
  auto sid = json.find("sid");
  if (sid == json.end() || !sid->is_string() || sid->get_ref<const std::string&>().empty()) return std::nullopt;
  OpenInfo info;
  info.sid = sid->get<std::string>();
  // A limit that is there must be a non-negative integer; a missing one keeps the default.
  auto number = [&](const char* key, auto& out) {
    auto it = json.find(key);
    if (it == json.end()) return true;
    if (!it->is_number_unsigned()) return false;
    out = static_cast<std::remove_reference_t<decltype(out)>>(it->get<std::uint64_t>());
    return true;
  };
  // Unsigned copies let the clamp run before the conversion to signed milliseconds: 100000000
  // becomes 86400000. An absent key leaves the default copied here.
  std::uint64_t interval = info.pingInterval.count(), timeout = info.pingTimeout.count();
  if (!number("pingInterval", interval) || !number("pingTimeout", timeout) || !number("maxPayload", info.maxPayload))
    return std::nullopt;
  // Keep the timer arithmetic far from overflow whatever the server says (a day at most).
  constexpr std::uint64_t day = 24ull * 3600 * 1000;
  info.pingInterval = std::chrono::milliseconds(std::min(interval, day));
  info.pingTimeout = std::chrono::milliseconds(std::min(timeout, day));
  return info;
}

}  // namespace engine::net::eio
