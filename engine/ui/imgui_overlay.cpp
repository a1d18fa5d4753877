// Draws the UI's draw list with Dear ImGui's background draw list, inside the display's
// ImGui frame. Screen y is flipped here: the engine counts from the bottom, ImGui from
// the top.
#include <imgui.h>

#include "engine/render/platform.h"
#include "engine/input/screen.h"
#include "engine/ui/draw_list.h"
#include "engine/ui/ui_overlay.h"
#include "engine/ui/ui_system.h"

namespace engine {
namespace {

ImU32 ToImGui(const Color& c) { return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a}); }

void DrawText(ImDrawList& dl, const DrawCommand& cmd, float height) {
  ImFont* font = ImGui::GetFont();
  std::string all;
  for (auto& r : cmd.runs) all += r.text;
  const ImVec2 size = font->CalcTextSizeA(cmd.fontSize, FLT_MAX, 0, all.c_str());
  const int column = static_cast<int>(cmd.alignment) % 3, row = static_cast<int>(cmd.alignment) / 3;
  const float left = cmd.boxMin.x, top = height - cmd.boxMax.y;
  const float w = cmd.boxMax.x - cmd.boxMin.x, h = cmd.boxMax.y - cmd.boxMin.y;
  ImVec2 at{left + (w - size.x) * 0.5f * float(column), top + (h - size.y) * 0.5f * float(row)};
  for (auto& r : cmd.runs) {
    dl.AddText(font, cmd.fontSize, at, ToImGui(r.color), r.text.c_str());
    at.x += font->CalcTextSizeA(cmd.fontSize, FLT_MAX, 0, r.text.c_str()).x;
  }
}

void Draw() {
  ImDrawList& dl = *ImGui::GetBackgroundDrawList();
  const float height = float(Screen::height());
  auto flip = [height](Vector2 p) { return ImVec2(p.x, height - p.y); };
  DrawList list;
  UISystem::Layout();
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
      case DrawCommand::Kind::Circle:
        dl.AddCircleFilled(flip(cmd.center), cmd.radius, color, 48);
        break;
      case DrawCommand::Kind::Text:
        DrawText(dl, cmd, height);
        break;
    }
  }
}

}  // namespace

void InstallOverlay() { Display::AddOverlayPass(100, Draw); }

}  // namespace engine
