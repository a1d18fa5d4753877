/*
 * Collects labels in one shared list and turns them into text commands. Build only reads the list,
 * so labels pile up and are drawn again until Clear is called.
 */
#include "engine/ui/gui.h"

#include "engine/ui/ui_system.h"

namespace engine {
namespace {
std::vector<GUILabel>& list() {
  static std::vector<GUILabel> l;
  return l;
}
}  // namespace

void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
  UISystem::Install();
  list().push_back({position, text, style});
}

const std::vector<GUILabel>& GUI::labels() { return list(); }
void GUI::Clear() { list().clear(); }

void GUI::Build(DrawList& out, int screenHeight) {
  for (const GUILabel& l : list()) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    cmd.color = l.style.textColor;
    cmd.runs = l.style.richText ? ParseRichText(l.text, cmd.color) : std::vector<TextRun>{{l.text, cmd.color}};
    cmd.fontSize = float(l.style.fontSize);
    cmd.alignment = l.style.alignment;
    // Flips the top-left origin: on a screen 600 high, y = 10 and height 20 give a bottom of 570
    // and a top of 590.
    const float bottom = float(screenHeight) - l.position.y - l.position.height;
    cmd.boxMin = {l.position.x, bottom};
    cmd.boxMax = {l.position.x + l.position.width, bottom + l.position.height};
    out.push_back(std::move(cmd));
  }
}

}  // namespace engine
