#include "engine/core/save_files.h"

#include <emscripten.h>

namespace engine::SaveFiles {

// save_files_web.js: one FS.syncfs at a time, another after it when asked meanwhile.
void Committed() {
  EM_ASM({
    if (Module.errandSyncSaves) Module.errandSyncSaves();
  });
}

}  // namespace engine::SaveFiles
