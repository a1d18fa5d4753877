/*
 * Writes the car's drawn and stepped positions to a text file, one line a frame. StartPoseLog
 * opens the stream and registers LogFrame, and the two share it through logFile(), which is null
 * until a log starts.
 */
#include "app/pose_log.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "engine/core/interpolation.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/session/manager_object_gameplay.h"

namespace app {
namespace {

std::unique_ptr<std::ofstream>& logFile() {
  static std::unique_ptr<std::ofstream> file;
  return file;
}

void LogFrame() {
  std::ofstream* out = logFile().get();
  if (!out) return;
  const engine::Transform* car = ManagerObjectGameplay::Get_Transform_Car();
  // Without a car the frame gets no line, so frame numbers in the log can skip.
  if (!car) return;
  const engine::Pose drawn = engine::Interpolation::Drawn(*car);
  const engine::Vector3 stepped = car->position();
  // Fits a 20-character count and seven numbers of up to 23 characters: 20 + 7 * 24 with their
  // spaces, newline and terminator make 190.
  char line[192];
  std::snprintf(line, sizeof line, "%lld %.4f %.4f %.4f %.4f %.4f %.4f %.4f\n",
                static_cast<long long>(engine::Time::frameCount()), engine::Time::time(), drawn.position.x,
                drawn.position.y, drawn.position.z, stepped.x, stepped.y, stepped.z);
  *out << line;
}

}  // namespace

void StartPoseLog(const std::filesystem::path& file) {
  auto out = std::make_unique<std::ofstream>(file, std::ios::trunc);
  if (!*out) throw std::runtime_error("--pose-log " + file.string() + ": cannot write the file");
  *out << "# frame game_s drawn_x drawn_y drawn_z stepped_x stepped_y stepped_z\n";
  // Swapped in only once the new file has opened, so a call that throws keeps the earlier stream;
  // otherwise that one closes here.
  logFile() = std::move(out);
  // After the cameras have drawn: the pose the frame showed.
  if (!engine::Runtime::HasSystem("app.pose_log"))
    engine::Runtime::AddSystem(engine::Stage::Present, "app.pose_log", LogFrame);
}

}  // namespace app
