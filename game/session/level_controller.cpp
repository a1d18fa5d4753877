#include "game/session/level_controller.h"

#include <regex>

#include "engine/core/reflection.h"

ENGINE_REFLECT(LevelController) {
  type.Base<engine::Behaviour>();
  type.Field("List_Zone_In_City", &LevelController::List_Zone_In_City)
      .Field("Point_Start_Of_CAR", &LevelController::Point_Start_Of_CAR)
      .Field("Point_Safe", &LevelController::Point_Safe)
      .Field("Level", &LevelController::Level)
      .Method("DisableAllZone", &LevelController::DisableAllZone);
}

int LevelController::GetLevel() {
  static const std::regex digits("\\d+");
  std::smatch match;
  const std::string& object_name = name();
  if (!std::regex_search(object_name, match, digits)) {
    engine::Log::Error("LevelController: the level object's name '" + object_name +
                       "' holds no level number; using 0");
    Level = 0;
    return Level;
  }
  try {
    Level = std::stoi(match.str());
  } catch (const std::out_of_range&) {
    engine::Log::Error("LevelController: the level number in '" + object_name + "' is too large; using 0");
    Level = 0;
  }
  return Level;
}
