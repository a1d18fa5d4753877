#include "engine/core/save_files.h"

namespace engine::SaveFiles {

void Committed() {}  // the commit is the disk's already

}  // namespace engine::SaveFiles
