// A test with a store of its own: the empty runtime, and the player's prefs.sqlite3 in
// the test's own folder, open from the start.
#pragma once
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "support/engine_test_fixture.h"
#include "support/temp_dir.h"

namespace engine::testing {

class PrefsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    OpenStore();
  }

  // A clean runtime and an empty store, for the next case of a table.
  void FreshStore() {
    Runtime::Reset();  // also closes the store
    OpenStore();
    Prefs::store().DeleteAll();
  }
  void OpenStore() { Prefs::Open(dir_ / "prefs.sqlite3"); }

  TempDir dir_;
};

}  // namespace engine::testing
