// Where the saved files live beyond the process. On the desktop the files are the disk's
// own and there is nothing to do; in the browser the data folder is a copy in memory of
// the page's IndexedDB, written back after each commit and when the page is hidden.
#pragma once

namespace engine::SaveFiles {

// A commit (of the store or another saved file) has just been made: have it kept.
// Cheap; the browser writes back after the current frame, one write-back at a time.
void Committed();

}  // namespace engine::SaveFiles
