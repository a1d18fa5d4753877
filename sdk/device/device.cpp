/*
 * Answers questions about the host from the operating system: host name, uname and os-release
 * text, locale variables and local time zone. Nothing is cached here except the advertising
 * identifier, which is created on the first request, stored through Prefs and reused afterwards.
 * That identifier is handed over by a posted callback, while the other answers are returned
 * directly.
 */
#include "sdk/device/device.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <random>

#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"

namespace sdk {

namespace {
[[maybe_unused]] const bool deviceDeclared =
    engine::Settings::Declare(Device::kAdvertisingSetting, "true",
                              "Whether the device offers an advertising identifier (false: telemetry reports "
                              "the device id \"UnSupported\")",
                              engine::Settings::Type::Bool);

// Formats 16 random bytes as a UUID. Two bytes are masked to mark it as version 4: a random 0xff
// becomes 0x4f in byte 6 and 0xbf in byte 8.
std::string NewIdentifier() {
  std::random_device random;
  unsigned char bytes[16];
  for (auto& b : bytes) b = static_cast<unsigned char>(random() & 0xff);
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // variant
  // 32 hex digits, 4 hyphens and the terminating zero make 37.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

std::string OsReleaseName() {
  std::ifstream in("/etc/os-release");
  std::string line;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line, so this is a
    // prefix test; the prefix is the 12 characters cut off below.
    if (line.rfind("PRETTY_NAME=", 0) != 0) continue;
    std::string value = line.substr(12);
    // The size check keeps a single quote character from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    return value;
  }
  return "";
}
}  // namespace

std::string Device::DeviceName() {
  // Zeroed and passed one byte short, so the text stays terminated even if a long host name is
  // cut.
  char name[256] = {};
  if (gethostname(name, sizeof name - 1) != 0 || !name[0]) return "unknown";
  return name;
}

std::string Device::OperatingSystem() {
  utsname u{};
  std::string text = uname(&u) == 0 ? std::string(u.sysname) + " " + u.release : "Linux";
  const std::string release = OsReleaseName();
  if (!release.empty()) text += " (" + release + ")";
  return text;
}

std::string Device::LanguageName(std::string_view locale) {
  static const std::map<std::string, std::string> names = {
      {"af", "Afrikaans"},     {"ar", "Arabic"},        {"eu", "Basque"},    {"be", "Belarusian"},
      {"bg", "Bulgarian"},     {"ca", "Catalan"},       {"zh", "Chinese"},   {"cs", "Czech"},
      {"da", "Danish"},        {"nl", "Dutch"},         {"en", "English"},   {"et", "Estonian"},
      {"fo", "Faroese"},       {"fi", "Finnish"},       {"fr", "French"},    {"de", "German"},
      {"el", "Greek"},         {"he", "Hebrew"},        {"hu", "Hungarian"}, {"is", "Icelandic"},
      {"id", "Indonesian"},    {"it", "Italian"},       {"ja", "Japanese"},  {"ko", "Korean"},
      {"lv", "Latvian"},       {"lt", "Lithuanian"},    {"nb", "Norwegian"}, {"no", "Norwegian"},
      {"pl", "Polish"},        {"pt", "Portuguese"},    {"ro", "Romanian"},  {"ru", "Russian"},
      {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},    {"sl", "Slovenian"},
      {"es", "Spanish"},       {"sv", "Swedish"},       {"th", "Thai"},      {"tr", "Turkish"},
      {"uk", "Ukrainian"},     {"vi", "Vietnamese"},    {"hi", "Hindi"}};
  std::string code;
  // Takes the leading letters only, in lower case: "pt_BR.UTF-8" gives "pt". The locale "C" gives
  // "c", which is not in the table, so the result is "Unknown".
  for (char c : locale) {
    // The cast matters because isalpha is undefined for negative char values.
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  auto it = names.find(code);
  return it == names.end() ? "Unknown" : it->second;
}

std::string Device::SystemLanguage() {
  // The first variable that is not empty decides, even if its language is unknown: LC_ALL=C gives
  // "Unknown" although LANG may be de_DE.UTF-8.
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value && *value) return LanguageName(value);
  }
  return "Unknown";
}

// Integer division drops the fraction on both sides of zero: -12600 seconds (-03:30) gives -3.
int Device::UtcOffsetHours(long offsetSeconds) { return static_cast<int>(offsetSeconds / 3600); }

int Device::UtcOffsetHours() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return UtcOffsetHours(local.tm_gmtoff);
}

std::string Device::DataPath() { return engine::DataDir::path().string(); }

bool Device::RequestAdvertisingIdentifier(std::function<void(const std::string&)> onIdentifier) {
  if (!engine::Settings::GetBool(kAdvertisingSetting)) return false;
  std::string id = engine::Prefs::GetString(kAdvertisingKey);
  // An empty stored value counts as none, so it is replaced by a new identifier.
  if (id.empty()) {
    id = NewIdentifier();
    engine::Prefs::SetString(kAdvertisingKey, id);
  }
  // The task owns copies of the callback and the identifier, since it runs after this call has
  // returned.
  engine::Runtime::Post([onIdentifier = std::move(onIdentifier), id] {
    if (onIdentifier) onIdentifier(id);
  });
  return true;
}

}  // namespace sdk
