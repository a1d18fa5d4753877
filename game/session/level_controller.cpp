#include "game/session/level_controller.h"

#include <algorithm>
#include <stdexcept>
#include <string>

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
  const std::string& object_name = name();
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  const auto first = std::find_if(object_name.begin(), object_name.end(), is_digit);
  if (first == object_name.end()) {
    engine::Log::Error("LevelController: the level object's name '" + object_name +
                       "' holds no level number; using 0");
    Level = 0;
    return Level;
  }
  const std::string digits(first, std::find_if_not(first, object_name.end(), is_digit));
  try {
    Level = std::stoi(digits);
  } catch (const std::out_of_range&) {
    engine::Log::Error("LevelController: the level number in '" + object_name + "' is too large; using 0");
    Level = 0;
  }
  return Level;
}
