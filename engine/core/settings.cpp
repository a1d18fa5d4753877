#include "engine/core/settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

namespace {
struct State {
  std::vector<Settings::Declaration> declarations;
  std::map<std::string, std::string> values;
  std::optional<std::filesystem::path> file;
  std::filesystem::path dataDir;
};
State& state() {
  static State s;
  return s;
}

const Settings::Declaration* Find(const std::string& key) {
  for (auto& d : state().declarations)
    if (d.key == key) return &d;
  return nullptr;
}

std::string EnvName(const std::string& key) {
  std::string n = "ERRAND_";
  for (char c : key) n += (c == '.' || c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return n;
}

std::filesystem::path Home() {
  const char* home = std::getenv("HOME");
  return home && *home ? std::filesystem::path(home) : std::filesystem::current_path();
}

nlohmann::json ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return nlohmann::json::object();
  try {
    nlohmann::json j = nlohmann::json::parse(in);
    if (!j.is_object()) throw SettingsError(file.string() + ": the settings file must be a JSON object");
    return j;
  } catch (const nlohmann::json::parse_error& e) {
    throw SettingsError(file.string() + ": not valid JSON: " + e.what());
  }
}
}  // namespace

bool Settings::Declare(const std::string& key, const std::string& def, const std::string& help) {
  auto& s = state();
  if (!Find(key)) s.declarations.push_back({key, def, help});
  return true;
}

const std::vector<Settings::Declaration>& Settings::declarations() { return state().declarations; }

void Settings::Load(const std::optional<std::filesystem::path>& file,
                    const std::map<std::string, std::string>& overrides) {
  auto& s = state();
  std::map<std::string, std::string> values;
  s.file = file;
  if (file) {
    const nlohmann::json j = ReadFile(*file);
    for (auto& [key, value] : j.items()) {
      if (!Find(key)) throw SettingsError(file->string() + ": unknown setting '" + key + "'");
      values[key] = value.is_string() ? value.get<std::string>() : value.dump();
    }
  }
  for (auto& d : s.declarations)
    if (const char* env = std::getenv(EnvName(d.key).c_str())) values[d.key] = env;
  for (auto& [key, value] : overrides) {
    if (!Find(key)) throw SettingsError("unknown setting '" + key + "'");
    values[key] = value;
  }
  s.values = std::move(values);
}

std::filesystem::path Settings::DefaultFile() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg) : Home() / ".config";
  return base / "errand-city" / "settings.json";
}

void Settings::Save(const std::string& key, const std::string& value) {
  auto& s = state();
  Set(key, value);
  if (!s.file) return;
  nlohmann::json j = ReadFile(*s.file);
  j[key] = value;
  std::error_code ec;
  std::filesystem::create_directories(s.file->parent_path(), ec);
  const auto tmp = s.file->string() + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << j.dump(2) << '\n';
    if (!out) throw SettingsError(s.file->string() + ": cannot write the settings file");
  }
  std::filesystem::rename(tmp, *s.file);
}

std::string Settings::GetString(const std::string& key) {
  auto& s = state();
  if (auto it = s.values.find(key); it != s.values.end()) return it->second;
  if (const Declaration* d = Find(key)) return d->defaultValue;
  throw SettingsError("unknown setting '" + key + "'");
}

int Settings::GetInt(const std::string& key) {
  const std::string v = GetString(key);
  try {
    std::size_t used = 0;
    const int n = std::stoi(v, &used);
    if (used == v.size()) return n;
  } catch (const std::exception&) {
  }
  throw SettingsError("setting '" + key + "': expected an integer, got \"" + v + "\"");
}

float Settings::GetFloat(const std::string& key) {
  const std::string v = GetString(key);
  try {
    std::size_t used = 0;
    const float f = std::stof(v, &used);
    if (used == v.size()) return f;
  } catch (const std::exception&) {
  }
  throw SettingsError("setting '" + key + "': expected a number, got \"" + v + "\"");
}

bool Settings::GetBool(const std::string& key) {
  std::string v = GetString(key);
  std::transform(v.begin(), v.end(), v.begin(), [](unsigned char c) { return std::tolower(c); });
  if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
  if (v == "false" || v == "0" || v == "no" || v == "off") return false;
  throw SettingsError("setting '" + key + "': expected true or false, got \"" + v + "\"");
}

void Settings::Set(const std::string& key, const std::string& value) {
  if (!Find(key)) throw SettingsError("unknown setting '" + key + "'");
  state().values[key] = value;
}

const std::filesystem::path& DataDir::path() {
  auto& s = state();
  if (s.dataDir.empty()) s.dataDir = Default();
  return s.dataDir;
}

void DataDir::path(const std::filesystem::path& dir) { state().dataDir = dir; }

std::filesystem::path DataDir::Default() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const std::filesystem::path base = xdg && *xdg ? std::filesystem::path(xdg) : Home() / ".local" / "share";
  return base / "errand-city";
}

}  // namespace engine
