#pragma once
// Engine.IO protocol 4 packets over the WebSocket transport: one text frame is one packet,
// its first character the type ("0" open, "2" ping, "3" pong, "4" message, ...).
// Pure functions, no I/O.
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine::net::eio {

enum class PacketType : char {
  Open = '0',
  Close = '1',
  Ping = '2',
  Pong = '3',
  Message = '4',
  Upgrade = '5',
  Noop = '6',
};

struct Packet {
  PacketType type = PacketType::Noop;
  std::string data;  // the text after the type character
};

// The server's open packet: "0{"sid":..,"pingInterval":..,"pingTimeout":..,"maxPayload":..}".
struct OpenInfo {
  std::string sid;
  std::chrono::milliseconds pingInterval{25000};
  std::chrono::milliseconds pingTimeout{20000};
  std::size_t maxPayload = 1000000;  // bytes; what the server accepts from us
};

std::string encode(PacketType type, std::string_view data = {});
// nullopt for an empty frame or an unknown type character.
std::optional<Packet> decode(std::string_view frame);
// nullopt unless the data is a JSON object with a non-empty string "sid" and, where present,
// non-negative numbers for the three limits.
std::optional<OpenInfo> parseOpen(std::string_view data);

}  // namespace engine::net::eio
