/*
 * Converts Socket.IO packets to and from their text form and builds event packets. The text holds
 * the type digit, an optional namespace, an optional ack id and optional JSON, in that order, and
 * decode strips them from the front one by one. It then checks that the data suits the packet
 * type, and returns either a packet or a reason.
 */
#include "engine/net/socketio.h"

#include <charconv>

#include "engine/core/json_read.h"

namespace engine::net::sio {

std::string encode(const Packet& packet) {
  std::string out = std::to_string(static_cast<int>(packet.type));
  if (packet.nsp != "/" && !packet.nsp.empty()) {
    out += packet.nsp;
    out += ',';
  }
  if (packet.id) out += std::to_string(*packet.id);
  // Invalid UTF-8 in a string is replaced; the default handler would throw.
  if (!packet.data.is_null()) out += packet.data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return out;
}

DecodeResult decode(std::string_view text) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return {std::nullopt, "empty or non-numeric packet type"};
  int type = text[0] - '0';
  // Socket.IO's binary types, 5 and 6, are refused here.
  if (type > static_cast<int>(PacketType::ConnectError))
    return {std::nullopt, "unsupported packet type " + std::to_string(type)};
  Packet packet;
  packet.type = static_cast<PacketType>(type);
  text.remove_prefix(1);

  if (!text.empty() && text[0] == '/') {
    auto comma = text.find(',');
    // Without a comma, the whole rest is the namespace and nothing is left for an id or data.
    packet.nsp = std::string(text.substr(0, comma));
    text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
  }
  // Digits before the JSON are the ack id: 212["a"] is type 2, id 12, data ["a"]. An id too large
  // for 64 bits is refused.
  std::size_t digits = 0;
  while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
  if (digits > 0) {
    std::uint64_t id = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + digits, id);
    if (ec != std::errc()) return {std::nullopt, "bad ack id"};
    packet.id = id;
    text.remove_prefix(digits);
  }
  if (!text.empty()) {
    std::string error;
    auto data = engine::TryReadJson(text, error);
    if (!data) return {std::nullopt, "bad JSON in packet: " + error};
    packet.data = std::move(*data);
  }

  switch (packet.type) {
    case PacketType::Event:
      if (!packet.data.is_array() || packet.data.empty() || !packet.data[0].is_string())
        return {std::nullopt, "event data is not an array starting with a name"};
      break;
    case PacketType::Ack:
      if (!packet.id || !packet.data.is_array()) return {std::nullopt, "ack without id or array"};
      break;
    case PacketType::Connect:
      if (!packet.data.is_null() && !packet.data.is_object()) return {std::nullopt, "connect data is not an object"};
      break;
    case PacketType::ConnectError:
    case PacketType::Disconnect: break;
  }
  return {std::move(packet), {}};
}

// An array is spread into separate arguments: "move" with [1,2] gives ["move",1,2]. Null adds
// none, and any other value is one argument. To pass an array as one argument, wrap it in another.
Packet makeEvent(std::string_view name, nlohmann::json args, std::string nsp, std::optional<std::uint64_t> ackId) {
  nlohmann::json data = nlohmann::json::array({std::string(name)});
  if (args.is_array()) {
    for (auto& arg : args) data.push_back(std::move(arg));
  } else if (!args.is_null()) {
    data.push_back(std::move(args));
  }
  return Packet{PacketType::Event, std::move(nsp), ackId, std::move(data)};
}

}  // namespace engine::net::sio
