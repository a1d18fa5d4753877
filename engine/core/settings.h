// Settings: declared with a default and a description, read from the settings file,
// overridden by environment variables and then by command-line values.
//
// A key "audio.music_volume" is overridden by the variable ERRAND_AUDIO_MUSIC_VOLUME and
// by "--set audio.music_volume=0.5". docs/settings.md lists every setting.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

struct SettingsError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Settings {
 public:
  // What a setting's value must read as; every value is checked when the settings load,
  // whoever reads it later.
  enum class Type { Text, Bool, Int, Number };
  // What more a value must be (a range, a form): empty when it is fine, else what was
  // expected, e.g. "a whole number from 1 to 1024".
  using Check = std::function<std::string(const std::string& value)>;
  struct Declaration {
    std::string key;
    std::string defaultValue;
    std::string help;
    Type type = Type::Text;
    Check check;
  };
  // Modules declare their settings at start (static registration is fine).
  static bool Declare(const std::string& key, const std::string& defaultValue, const std::string& help,
                      Type type = Type::Text, Check check = {});
  // A whole number from min to max; a number from min to max; one of these words.
  static Check IntRange(int min, int max);
  static Check NumberRange(float min, float max);
  static Check OneOf(std::vector<std::string> words);
  static const std::vector<Declaration>& declarations();

  // Reads the file (a JSON object of keys, each once; a missing file is no error unless
  // `mustExist`, what is not a regular file always is, refused without opening it), the
  // environment and the given overrides. Unknown keys, unreadable files and values that
  // do not read as their setting's type or fail its check throw SettingsError naming
  // where the value came from and the key.
  static void Load(const std::optional<std::filesystem::path>& file,
                   const std::map<std::string, std::string>& overrides = {}, bool mustExist = false);
  // $XDG_CONFIG_HOME/errand-city/settings.json, or ~/.config/errand-city/settings.json;
  // in the browser settings.json in the data folder, the only folder it keeps.
  static std::filesystem::path DefaultFile();
  // Writes one setting into the settings file (the in-game settings panel does this).
  static void Save(const std::string& key, const std::string& value);

  static std::string GetString(const std::string& key);
  // Throw SettingsError naming the key and where its value came from when the value does
  // not read as the type. Numbers are plain decimal, all of the value.
  static int GetInt(const std::string& key);
  static float GetFloat(const std::string& key);
  static bool GetBool(const std::string& key);
  static void Set(const std::string& key, const std::string& value);
  // "setting 'KEY'" preceded by where its value came from (the file, the environment
  // variable, --set): the start of every error about the value.
  static std::string Describe(const std::string& key);
};

// The data directory: the store, the telemetry queue, the log and the SDK stand-ins'
// records live here.
class DataDir {
 public:
  static const std::filesystem::path& path();
  static void path(const std::filesystem::path& dir);
  // $XDG_DATA_HOME/errand-city, or ~/.local/share/errand-city.
  static std::filesystem::path Default();
};

}  // namespace engine
