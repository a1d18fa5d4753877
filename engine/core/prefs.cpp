#include "engine/core/prefs.h"

#include <memory>

#include "engine/core/runtime.h"
#include "engine/core/settings.h"

namespace engine {

namespace {
std::unique_ptr<Store>& open() {
  static std::unique_ptr<Store> store;
  return store;
}
[[maybe_unused]] const bool prefsRegistered = (Runtime::OnReset([] { Prefs::Close(); }), true);
}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
  Close();
  open() = std::make_unique<Store>(Store::Open(file));
}

void Prefs::Close() { open().reset(); }

bool Prefs::IsOpen() { return open() != nullptr; }

std::filesystem::path Prefs::DefaultFile() { return DataDir::path() / "prefs.sqlite3"; }

Store& Prefs::store() {
  if (!open()) Open(DefaultFile());
  return *open();
}

bool Prefs::HasKey(const std::string& key) { return store().Has(key); }
std::int64_t Prefs::GetInt(const std::string& key, std::int64_t fallback) { return store().GetInt(key, fallback); }
std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  return store().GetString(key, fallback);
}
void Prefs::SetInt(const std::string& key, std::int64_t value) { store().SetInt(key, value); }
void Prefs::SetString(const std::string& key, const std::string& value) { store().SetString(key, value); }
void Prefs::DeleteKey(const std::string& key) { store().Delete(key); }

}  // namespace engine
