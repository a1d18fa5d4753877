/*
 * Declares the three ad settings and turns their text into an Inventory. FromSettings reads them
 * and passes the first two through ParseNetworks and ParseOutcome, which are strict: one bad entry
 * rejects the whole text with an InventoryError, so no half-read inventory comes out. The network
 * parser also serves as the check given when its setting is declared, which keeps the two from
 * disagreeing about what is valid.
 */
#include "sdk/ads/inventory.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "engine/core/settings.h"

namespace sdk::ads {

namespace {
constexpr const char* kInventoryKey = "sdk.ads.inventory";
constexpr const char* kOutcomeKey = "sdk.ads.outcome";
constexpr const char* kVideoSecondsKey = "sdk.ads.video_seconds";

// Parses only to see whether it throws: an empty result means the text is accepted, otherwise the
// result describes the expected form and the entry at fault.
std::string CheckInventory(const std::string& text) {
  try {
    Inventory::ParseNetworks(text);
    return {};
  } catch (const InventoryError& e) {
    return std::string("ad networks name:fill|nofill:loadSeconds[:id] separated by ';' (") + e.what() + ")";
  }
}

// Runs during static initialisation. The && chain stops at the first declaration that returns
// false, leaving the later ones undeclared.
[[maybe_unused]] const bool inventoryDeclared =
    engine::Settings::Declare(kInventoryKey, "Orchard:nofill:0.5:orch-7781;Meadow:fill:1:mdw-2040;Harbor:fill:1.5",
                              "Ad networks of the ad-mediation stand-in, in waterfall order: "
                              "name:fill|nofill:loadSeconds[:id] separated by ';'",
                              engine::Settings::Type::Text, CheckInventory) &&
    engine::Settings::Declare(
        kOutcomeKey, "player", "How a shown ad ends: player (the close button), watched, closed_early, none",
        engine::Settings::Type::Text, engine::Settings::OneOf({"player", "watched", "closed_early", "none"})) &&
    engine::Settings::Declare(kVideoSecondsKey, "5", "Countdown of a shown ad, seconds (0 to 3600)",
                              engine::Settings::Type::Number, engine::Settings::NumberRange(0, 3600));

// Keeps empty parts, so there is always one part more than there are separators: "a;" gives "a"
// and "", and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  while (true) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Names and ids end up in the mediation report, whose separators they must not contain.
bool PlainText(const std::string& s) {
  // The unsigned type matters: isalnum is undefined for the negative values a plain char can hold
  // for non-ASCII bytes.
  for (unsigned char c : s)
    if (!(std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == ' ')) return false;
  return true;
}

[[noreturn]] void Fail(const std::string& entry, const std::string& what) {
  throw InventoryError(std::string("setting '") + kInventoryKey + "': network \"" + entry + "\": " + what);
}
}  // namespace

std::vector<Network> Inventory::ParseNetworks(const std::string& text) {
  std::vector<Network> networks;
  // An empty text means no networks. Without this return, Split would yield one empty entry, which
  // fails the field count below; a trailing ';' is refused for that very reason.
  if (text.empty()) return networks;
  for (const std::string& entry : Split(text, ';')) {
    const std::vector<std::string> f = Split(entry, ':');
    // "Meadow:fill:1:mdw-2040" splits into 4 fields and "Meadow:fill:1" into 3, which leaves the
    // id empty.
    if (f.size() < 3 || f.size() > 4) Fail(entry, "expected name:fill|nofill:loadSeconds[:id]");
    Network n;
    n.name = f[0];
    if (n.name.empty() || !PlainText(n.name)) Fail(entry, "the name must be letters, digits, spaces, '-', '_' or '.'");
    if (f[1] == "fill")
      n.fill = true;
    else if (f[1] != "nofill")
      Fail(entry, "fill must be \"fill\" or \"nofill\", got \"" + f[1] + "\"");
    char* end = nullptr;
    n.loadSeconds = std::strtof(f[2].c_str(), &end);
    // For an empty field strtof stops at once on the terminator, so the *end test alone would let
    // it through. "1.5s" stops at the 's' and is refused; isfinite catches "nan", "inf" and
    // overflow, and NaN would also slip past the < 0 comparison.
    if (f[2].empty() || *end != '\0' || !std::isfinite(n.loadSeconds) || n.loadSeconds < 0)
      Fail(entry, "the load time must be a number of seconds >= 0, got \"" + f[2] + "\"");
    // A fourth field that is present must not be empty: "Meadow:fill:1:" is an error, not a
    // network without an id.
    if (f.size() == 4) {
      n.id = f[3];
      if (n.id.empty() || !PlainText(n.id)) Fail(entry, "the id must be letters, digits, '-', '_' or '.'");
    }
    networks.push_back(std::move(n));
  }
  return networks;
}

Outcome Inventory::ParseOutcome(const std::string& text) {
  if (text == "player") return Outcome::Player;
  if (text == "watched") return Outcome::Watched;
  if (text == "closed_early") return Outcome::ClosedEarly;
  if (text == "none") return Outcome::None;
  throw InventoryError(std::string("setting '") + kOutcomeKey +
                       "': expected player, watched, closed_early or none, got \"" + text + "\"");
}

Inventory Inventory::FromSettings() {
  Inventory inv;
  inv.networks = ParseNetworks(engine::Settings::GetString(kInventoryKey));
  inv.outcome = ParseOutcome(engine::Settings::GetString(kOutcomeKey));
  // Rethrown as InventoryError so that callers have one exception type to catch for all three
  // settings.
  try {
    inv.videoSeconds = engine::Settings::GetFloat(kVideoSecondsKey);
  } catch (const engine::SettingsError& e) {
    throw InventoryError(e.what());
  }
  // isfinite has to be tested as well, since NaN <= 0 is false.
  if (!std::isfinite(inv.videoSeconds) || inv.videoSeconds <= 0)
    throw InventoryError(std::string("setting '") + kVideoSecondsKey + "': expected a number of seconds > 0");
  return inv;
}

}  // namespace sdk::ads
