#include "engine/core/prefs.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/settings.h"
#include "engine/core/time.h"

namespace engine {

namespace {

// A change the disk refused: a value of either type, or a removal.
struct Unsaved {
  std::string key;
  std::optional<std::int64_t> integer;
  std::optional<std::string> text;  // neither: the key was deleted
};

struct PrefsState {
  std::unique_ptr<Store> store;
  std::vector<Unsaved> unsaved;  // in the order they were made
  std::function<void(const StoreError&)> onSaveFailed;
  bool told = false;   // the listener has heard of the current shortage
  double lastTry = 0;  // real time of the last retry
};
PrefsState& prefsState() {
  static PrefsState s;
  return s;
}

constexpr double kRetrySeconds = 1;

void WriteChange(Store& store, const Unsaved& change) {
  if (change.integer)
    store.SetInt(change.key, *change.integer);
  else if (change.text)
    store.SetString(change.key, *change.text);
  else
    store.Delete(change.key);
}

const Unsaved* Kept(const std::string& key) {
  const auto& unsaved = prefsState().unsaved;
  for (auto it = unsaved.rbegin(); it != unsaved.rend(); ++it)
    if (it->key == key) return &*it;
  return nullptr;
}

void Keep(Unsaved change, const StoreError& e) {
  PrefsState& s = prefsState();
  s.unsaved.push_back(std::move(change));
  if (s.told) return;
  s.told = true;
  Log::Error(e.what());
  if (s.onSaveFailed) s.onSaveFailed(e);
}

// Writes the change, or keeps it when the disk is full (and so are earlier changes).
void ApplyChange(Unsaved change) {
  if (!Prefs::SaveUnsaved()) {
    prefsState().unsaved.push_back(std::move(change));
    return;
  }
  try {
    WriteChange(Prefs::store(), change);
  } catch (const StoreError& e) {
    if (!e.DiskFull()) throw;
    Keep(std::move(change), e);
  }
}

// Once a second while changes wait: space may have come back without another write.
void RetrySystem() {
  PrefsState& s = prefsState();
  if (s.unsaved.empty() || !s.store) return;
  const double now = Time::realtimeSinceStartup();
  if (now - s.lastTry < kRetrySeconds) return;
  s.lastTry = now;
  Prefs::SaveUnsaved();
}

[[maybe_unused]] const bool prefsRegistered = (Runtime::OnReset([] { Prefs::Close(); }), true);

}  // namespace

void Prefs::Open(const std::filesystem::path& file) {
  Close();
  prefsState().store = std::make_unique<Store>(Store::Open(file));
  if (!Runtime::HasSystem("prefs.retry")) Runtime::AddSystem(Stage::Present, "prefs.retry", RetrySystem);
}

void Prefs::Close() {
  PrefsState& s = prefsState();
  try {
    if (s.store && !SaveUnsaved())
      Log::Error("store: " + std::to_string(s.unsaved.size()) + " changes could not be saved: the disk is full");
  } catch (const StoreError& e) {
    Log::Error(e.what());
  }
  s.store.reset();
  s.unsaved.clear();
  s.told = false;
}

bool Prefs::IsOpen() { return prefsState().store != nullptr; }

std::filesystem::path Prefs::DefaultFile() { return DataDir::path() / "prefs.sqlite3"; }

Store& Prefs::store() {
  if (!prefsState().store) Open(DefaultFile());
  return *prefsState().store;
}

bool Prefs::HasKey(const std::string& key) {
  if (const Unsaved* kept = Kept(key)) return kept->integer || kept->text;
  return store().Has(key);
}
std::int64_t Prefs::GetInt(const std::string& key, std::int64_t fallback) {
  if (const Unsaved* kept = Kept(key)) return kept->integer.value_or(fallback);
  return store().GetInt(key, fallback);
}
std::string Prefs::GetString(const std::string& key, const std::string& fallback) {
  if (const Unsaved* kept = Kept(key)) return kept->text.value_or(fallback);
  return store().GetString(key, fallback);
}
void Prefs::SetInt(const std::string& key, std::int64_t value) { ApplyChange({key, value, std::nullopt}); }
void Prefs::SetString(const std::string& key, const std::string& value) { ApplyChange({key, std::nullopt, value}); }
void Prefs::DeleteKey(const std::string& key) { ApplyChange({key, std::nullopt, std::nullopt}); }

std::int64_t Prefs::AddInt(const std::string& key, std::int64_t delta, std::int64_t fallback, std::int64_t min,
                           std::int64_t max) {
  if (SaveUnsaved()) {
    try {
      return store().AddInt(key, delta, fallback, min, max);
    } catch (const StoreError& e) {
      if (!e.DiskFull()) throw;
    }
  }
  // The disk is full: the sum is kept with the other unsaved changes.
  const std::int64_t sum = SaturatingAdd(GetInt(key, fallback), delta, min, max);
  SetInt(key, sum);
  return sum;
}

std::int64_t Prefs::RaiseInt(const std::string& key, std::int64_t atLeast, std::int64_t fallback) {
  if (SaveUnsaved()) {
    try {
      return store().RaiseInt(key, atLeast, fallback);
    } catch (const StoreError& e) {
      if (!e.DiskFull()) throw;
    }
  }
  // The disk is full: the raised value is kept with the other unsaved changes.
  const std::int64_t value = GetInt(key, fallback);
  if (value >= atLeast) return value;
  SetInt(key, atLeast);
  return atLeast;
}

void Prefs::OnSaveFailed(std::function<void(const StoreError&)> listener) {
  prefsState().onSaveFailed = std::move(listener);
}

bool Prefs::HasUnsavedChanges() { return !prefsState().unsaved.empty(); }

bool Prefs::SaveUnsaved() {
  PrefsState& s = prefsState();
  if (s.unsaved.empty()) return true;
  Store& db = store();
  try {
    // One transaction: all of them, or none and they stay kept.
    db.Transaction([&] {
      for (const Unsaved& change : s.unsaved) WriteChange(db, change);
    });
  } catch (const StoreError& e) {
    if (!e.DiskFull()) throw;
    return false;
  }
  s.unsaved.clear();
  s.told = false;
  Log::Info("store: the changes kept while the disk was full are saved");
  return true;
}

}  // namespace engine
