/*
 * Keeps settings as text under declared keys and turns them into bools, ints and floats when they
 * are read. Declarations come first, since Load and Set refuse a key that has none. Load layers
 * the file, the environment and the overrides into a new map, then puts every declared setting
 * through its type and check before the map stays in use. Getters, checks and error texts all read
 * one shared state, which also holds the data directory.
 */
#include "engine/core/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/json_read.h"
#include "engine/core/number_text.h"

namespace engine {

namespace {
struct SettingValue {
  std::string text;
  std::string origin;  // the file, the environment variable or --set; empty when set in game
};
struct SettingsState {
  std::vector<Settings::Declaration> declarations;
  // Holds only keys given by a source or set in game; a key missing here reads as its declared
  // default.
  std::map<std::string, SettingValue> values;
  // The file named in the last Load, where Save writes; without one, Save changes memory only.
  std::optional<std::filesystem::path> file;
  std::filesystem::path dataDir;
};
SettingsState& settings() {
  static SettingsState s;
  return s;
}

// The pointer goes into the declarations vector, so a later Declare can leave it dangling; use it
// at once.
const Settings::Declaration* Find(const std::string& key) {
  for (auto& d : settings().declarations)
    if (d.key == key) return &d;
  return nullptr;
}

// For example, "ui.text-size" becomes ERRAND_UI_TEXT_SIZE. The unsigned char cast matters because
// toupper is undefined for negative values.
std::string EnvName(const std::string& key) {
  std::string n = "ERRAND_";
  for (char c : key) n += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

std::filesystem::path Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
}

// The first key of the top-level object met twice, if any: the library keeps the last
// silently, which would hide a mistake.
std::optional<std::string> RepeatedKey(const std::string& text) {
  std::set<std::string> seen;
  std::optional<std::string> repeated;
  nlohmann::json::parser_callback_t callback = [&](int depth, nlohmann::json::parse_event_t event,
                                                   nlohmann::json& parsed) {
    // Depth 1 means the top-level object's own keys, so a name used again in a nested object does
    // not count. With keys a, b, a the third insert fails and "a" is returned.
    if (event == nlohmann::json::parse_event_t::key && depth == 1 && parsed.is_string() &&
        !seen.insert(parsed.get<std::string>()).second && !repeated)
      repeated = parsed.get<std::string>();
    return event != nlohmann::json::parse_event_t::value || depth <= 1;  // only the keys matter here
  };
  try {
    (void)nlohmann::json::parse(text, callback, /*allow_exceptions=*/false);
  } catch (...) {
  }
  return repeated;
}

// A missing file gives an empty object unless mustExist is set, so Load falls back to defaults and
// Save starts a new file.
nlohmann::json ReadFile(const std::filesystem::path& file, bool mustExist) {
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(status)) {
    if (mustExist) throw SettingsError(file.string() + ": the settings file does not exist");
    return nlohmann::json::object();
  }
  // A FIFO or a device would block the start, or never end it.
  if (!std::filesystem::is_regular_file(status))
    throw SettingsError(file.string() + ": the settings file is not a regular file");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SettingsError(file.string() + ": the settings file cannot be opened");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  try {
    nlohmann::json j = ReadJson(text);
    if (!j.is_object()) throw SettingsError(file.string() + ": the settings file must be a JSON object");
    if (const auto key = RepeatedKey(text))
      throw SettingsError(file.string() + ": setting '" + *key + "' is given more than once");
    return j;
  } catch (const JsonReadError& e) {
    if (e.member.empty()) throw SettingsError(file.string() + ": " + e.what());
    throw SettingsError(file.string() + ": setting '" + e.member + "': " + e.what());
  }
}

// Case does not matter, so "Yes" and "ON" work; other text, such as "2", gives nullopt.
std::optional<bool> ReadBool(std::string v) {
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
  if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
  if (v == "false" || v == "0" || v == "no" || v == "off") return false;
  return std::nullopt;
}

std::optional<int> ReadInt(const std::string& v) {
  const auto n = ParseWholeNumber(v);
  // Compared before the cast, so 2147483648 gives nullopt instead of wrapping to a negative int.
  if (!n || *n < std::numeric_limits<int>::min() || *n > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*n);
}

std::optional<float> ReadFloat(const std::string& v) {
  const auto d = ParseNumber(v);
  // A value like 1e39 is beyond the largest float, about 3.4e38, and gives nullopt.
  if (!d || std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
  return static_cast<float>(*d);
}

// Reads the text and its origin back from the shared state, so the refused value must still be in
// place when this runs.
[[noreturn]] void Refuse(const std::string& key, const char* expected) {
  throw SettingsError(Settings::Describe(key) + ": expected " + expected + ", got \"" + Settings::GetString(key) +
                      "\"");
}

// The getters are called only for their throw. The declaration's own check comes second: it
// returns empty text to accept a value, or the words that follow "expected" in the error.
void CheckType(const Settings::Declaration& d) {
  switch (d.type) {
    case Settings::Type::Bool: Settings::GetBool(d.key); break;
    case Settings::Type::Int: Settings::GetInt(d.key); break;
    case Settings::Type::Number: Settings::GetFloat(d.key); break;
    case Settings::Type::Text: break;
  }
  if (!d.check) return;
  if (const std::string expected = d.check(Settings::GetString(d.key)); !expected.empty())
    Refuse(d.key, expected.c_str());
}
}  // namespace

bool Settings::Declare(const std::string& key, const std::string& def, const std::string& help, Type type,
                       Check check) {
  auto& s = settings();
  // The first declaration of a key wins; a repeat changes nothing and still returns true.
  if (!Find(key)) s.declarations.push_back({key, def, help, type, std::move(check)});
  return true;
}

// Both ends are allowed: with 1 to 10, "10" returns empty text and "11" returns "a whole number
// from 1 to 10".
Settings::Check Settings::IntRange(int min, int max) {
  return [min, max](const std::string& value) {
    const auto n = ReadInt(value);
    if (n && *n >= min && *n <= max) return std::string();
    return "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
  };
}

const std::vector<Settings::Declaration>& Settings::declarations() { return settings().declarations; }

Settings::Check Settings::NumberRange(float min, float max) {
  return [min, max](const std::string& value) {
    const auto f = ReadFloat(value);
    if (f && *f >= min && *f <= max) return std::string();
    const auto text = [](float v) {
      std::ostringstream out;
      out << v;
      return out.str();
    };
    return "a number from " + text(min) + " to " + text(max);
  };
}

Settings::Check Settings::OneOf(std::vector<std::string> words) {
  return [words = std::move(words)](const std::string& value) {
    if (std::find(words.begin(), words.end(), value) != words.end()) return std::string();
    std::string expected = "one of ";
    for (std::size_t i = 0; i < words.size(); ++i) expected += (i ? ", " : "") + words[i];
    return expected;
  };
}

void Settings::Load(const std::optional<std::filesystem::path>& file,
                    const std::map<std::string, std::string>& overrides, bool mustExist) {
  auto& s = settings();
  std::map<std::string, SettingValue> values;
  s.file = file;
  if (file) {
    const nlohmann::json j = ReadFile(*file, mustExist);
    for (auto& [key, value] : j.items()) {
      if (!Find(key)) throw SettingsError(file->string() + ": unknown setting '" + key + "'");
      if (value.is_structured() || value.is_null())
        throw SettingsError(file->string() + ": setting '" + key + "': expected a text, a number or true/false");
      // Numbers and booleans become text too, 5 as "5" and true as "true", so every source goes
      // through the same readers.
      values[key] = {value.is_string() ? value.get<std::string>() : value.dump(), file->string()};
    }
  }
  // Later sources replace earlier ones: the environment beats the file, and the overrides beat
  // both. A variable set to empty text still counts.
  for (auto& d : s.declarations)
    if (const char* env = std::getenv(EnvName(d.key).c_str()))
      values[d.key] = {env, "environment variable " + EnvName(d.key)};
  for (auto& [key, value] : overrides) {
    if (!Find(key)) throw SettingsError("unknown setting '" + key + "'");
    values[key] = {value, "--set"};
  }
  // CheckType reads through the getters, so the new values must be in place first, while `values`
  // keeps the old ones for the way back. Defaults are checked as well, since every declaration is
  // visited.
  std::swap(s.values, values);
  try {
    for (auto& d : s.declarations) CheckType(d);
  } catch (const SettingsError&) {
    std::swap(s.values, values);  // the settings in use stay as they were
    throw;
  }
}

std::filesystem::path Settings::DefaultFile() {
#ifdef __EMSCRIPTEN__
  // The browser keeps only its save folder: each save's settings live beside its data.
  return DataDir::path() / "settings.json";
#else
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg) : Home() / ".config";
  return base / "errand-city" / "settings.json";
#endif
}

void Settings::Save(const std::string& key, const std::string& value) {
  auto& s = settings();
  Set(key, value);
  if (!s.file) return;
  // Reads the file again and changes one key, so values that came from the environment or --set
  // are not written along with it.
  nlohmann::json j = ReadFile(*s.file, false);
  j[key] = value;
  std::error_code ec;
  std::filesystem::create_directories(s.file->parent_path(), ec);
  const auto tmp = s.file->string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(2) << '\n';
    if (!out) throw SettingsError(s.file->string() + ": cannot write the settings file");
  }
  // The stream went out of scope above, so its text is flushed before the rename. The temporary
  // file lies beside the target, which keeps the rename within one directory.
  std::filesystem::rename(tmp, *s.file);
}

std::string Settings::GetString(const std::string& key) {
  auto& s = settings();
  if (auto it = s.values.find(key); it != s.values.end()) return it->second.text;
  if (const Declaration* d = Find(key)) return d->defaultValue;
  throw SettingsError("unknown setting '" + key + "'");
}

int Settings::GetInt(const std::string& key) {
  if (const auto n = ReadInt(GetString(key))) return *n;
  Refuse(key, "a whole number from -2147483648 to 2147483647");
}

float Settings::GetFloat(const std::string& key) {
  if (const auto f = ReadFloat(GetString(key))) return *f;
  Refuse(key, "a number");
}

bool Settings::GetBool(const std::string& key) {
  if (const auto b = ReadBool(GetString(key))) return *b;
  Refuse(key, "true or false");
}

// Checks only that the key is declared; the text is parsed when a typed getter reads it. The empty
// origin marks a value set in game.
void Settings::Set(const std::string& key, const std::string& value) {
  if (!Find(key)) throw SettingsError("unknown setting '" + key + "'");
  settings().values[key] = {value, ""};
}

// A value from the environment gives "environment variable ERRAND_X: setting 'x'"; a default or a
// value set in game has no prefix.
std::string Settings::Describe(const std::string& key) {
  const auto& values = settings().values;
  const auto it = values.find(key);
  const std::string origin = it != values.end() ? it->second.origin : "";
  return (origin.empty() ? "" : origin + ": ") + "setting '" + key + "'";
}

const std::filesystem::path& DataDir::path() {
  auto& s = settings();
  // The default is worked out on first use and kept. A path given earlier wins, and giving an
  // empty one brings the default back.
  if (s.dataDir.empty()) s.dataDir = Default();
  return s.dataDir;
}

void DataDir::path(const std::filesystem::path& dir) { settings().dataDir = dir; }

std::filesystem::path DataDir::Default() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg) : Home() / ".local" / "share";
  return base / "errand-city";
}

}  // namespace engine
