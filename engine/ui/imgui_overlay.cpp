// Draws the UI's draw list with Dear ImGui's background draw list, inside the display's
// ImGui frame. Screen y is flipped here: the engine counts from the bottom, ImGui from
// the top.
#include <imgui.h>

#include "engine/render/platform.h"
#include "engine/input/screen.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_overlay.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

ImU32 ToImGui(const Color& c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }

// The atlas holds the game's font at a few sizes; the nearest one at or above the size
// asked is scaled down, so that glyphs stay sharp.
ImFont* FontFor(float size) {
  ImFont* best = nullptr;
  for (ImFont* font : ImGui::GetIO().Fonts->Fonts) {
    if (!best) {
      best = font;
      continue;
    }
    const bool fits = font->FontSize >= size, bestFits = best->FontSize >= size;
    if (fits ? (!bestFits || font->FontSize < best->FontSize) : (!bestFits && font->FontSize > best->FontSize))
      best = font;
  }
  return best ? best : ImGui::GetFont();
}

void DrawText(ImDrawList& dl, const DrawCommand& cmd, float height) {
  const MeasureText measure = [](const std::string& text, float size) {
    return FontFor(size)->CalcTextSizeA(size, FLT_MAX, 0, text.c_str()).x;
  };
  const Vector2 box = cmd.boxMax - cmd.boxMin;
  const TextLayout layout = LayoutText(cmd.runs, box, cmd.fontSize, cmd.alignment, measure);
  ImFont* font = FontFor(layout.fontSize);
  const float left = cmd.boxMin.x, top = height - cmd.boxMax.y;
  for (const PlacedRun& r : layout.runs)
    dl.AddText(font, layout.fontSize, {left + r.at.x, top + r.at.y}, ToImGui(r.color), r.text.c_str());
}

void Draw() {
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  const float height = float(Screen::height());
  auto flip = [height](Vector2 p) { return ImVec2(p.x, height - p.y); };
  DrawList list;
  UISystem::LayoutToDraw();
  UISystem::BuildDrawList(list);
  for (const DrawCommand& cmd : list) {
    const ImU32 color = ToImGui(cmd.color);
    switch (cmd.kind) {
      case DrawCommand::Kind::Quad:
        if (cmd.points.size() == 4)
          dl.AddQuadFilled(flip(cmd.points[0]), flip(cmd.points[1]), flip(cmd.points[2]), flip(cmd.points[3]), color);
        break;
      case DrawCommand::Kind::Fan:
        for (std::size_t i = 2; i < cmd.points.size(); ++i)
          dl.AddTriangleFilled(flip(cmd.points[0]), flip(cmd.points[i - 1]), flip(cmd.points[i]), color);
        break;
      case DrawCommand::Kind::Circle: dl.AddCircleFilled(flip(cmd.center), cmd.radius, color, 48); break;
      case DrawCommand::Kind::Text: DrawText(dl, cmd, height); break;
    }
  }
}

}  // namespace

void InstallOverlay() { Display::AddOverlayPass(100, Draw); }

}  // namespace engine
