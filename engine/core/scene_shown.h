#pragma once
// "scene shown: NAME" in the log once the first frame of each scene has run: the line a
// process outside waits for before it acts on the game (the browser prints its own).

namespace engine {

// Call after each frame; logs only when the active scene is not the one last noted.
void NoteSceneShown();

}  // namespace engine
