#pragma once
// Socket.IO protocol 5 packets, carried in Engine.IO message packets:
//   <type>[<namespace>,][<ack id>][<JSON data>]   e.g.  2["cs_level_log",{"level":3}]
// Pure functions, no I/O. Binary packets (types 5 and 6) are not supported.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine::net::sio {

enum class PacketType : int {
  Connect = 0,
  Disconnect = 1,
  Event = 2,
  Ack = 3,
  ConnectError = 4,
};

struct Packet {
  PacketType type = PacketType::Event;
  std::string nsp = "/";
  std::optional<std::uint64_t> id;  // ack id
  nlohmann::json data;              // null when absent
};

std::string encode(const Packet& packet);

// Decoded packet or the reason it was refused.
struct DecodeResult {
  std::optional<Packet> packet;
  std::string error;
};
// Refuses unknown or binary types, bad JSON, and data of the wrong shape for the type
// (an event must be an array starting with a string name; an ack an array; a connect
// an object or nothing).
DecodeResult decode(std::string_view text);

// The event packet 2["name", args...] from a name and an array of arguments.
Packet makeEvent(std::string_view name, nlohmann::json args, std::string nsp = "/",
                 std::optional<std::uint64_t> ackId = std::nullopt);

}  // namespace engine::net::sio
