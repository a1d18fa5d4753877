// Calls from the display's Present into the rest of engine/render. Internal.
#pragma once

namespace engine::render_impl {

// Reads back the finished frame for every pending screenshot (or fails them headless).
void ServiceScreenshots(bool haveWindow, int width, int height);

}  // namespace engine::render_impl
