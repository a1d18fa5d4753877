/*
 * Gives the description's enums their spellings, vectors and angles, and runs the loading from
 * file to finished record. The name functions serve both directions: the reader matches JSON text
 * against them, and error messages print them. Loading reads the JSON, then parses, resolves and
 * checks one Description in that order. Faults in opening the file, in its JSON or in its content
 * leave LoadDescription as a DescriptionError that starts with the file's name.
 */
#include "tools/city-build/description.h"

#include <fstream>

#include "engine/core/json_read.h"
#include "tools/city-build/description_steps.h"

namespace city_build {

// Field::Way compares the JSON text with these spellings, so changing one changes the file format.
const char* FacingName(Facing f) {
  switch (f) {
    case Facing::PlusX: return "+x";
    case Facing::MinusX: return "-x";
    case Facing::PlusZ: return "+z";
    case Facing::MinusZ: return "-z";
  }
  return "?";
}

engine::Vector3 FacingVector(Facing f) {
  switch (f) {
    case Facing::PlusX: return {1, 0, 0};
    case Facing::MinusX: return {-1, 0, 0};
    case Facing::PlusZ: return {0, 0, 1};
    case Facing::MinusZ: return {0, 0, -1};
  }
  return {0, 0, 1};
}

// Must agree with FacingVector: yaw 0 is {0, 0, 1} and yaw 90 is {1, 0, 0}.
float FacingYaw(Facing f) {
  switch (f) {
    case Facing::PlusX: return 90;
    case Facing::MinusX: return -90;
    case Facing::PlusZ: return 0;
    case Facing::MinusZ: return 180;
  }
  return 0;
}

const char* BlockKindName(BlockKind k) {
  switch (k) {
    case BlockKind::Towers: return "towers";
    case BlockKind::Houses: return "houses";
    case BlockKind::Park: return "park";
    case BlockKind::Station: return "station";
  }
  return "?";
}

const char* ObstacleKindName(ObstacleKind k) {
  switch (k) {
    case ObstacleKind::Barrier: return "barrier";
    case ObstacleKind::SwingBarrier: return "swing_barrier";
    case ObstacleKind::Blocks: return "blocks";
    case ObstacleKind::Cones: return "cones";
    case ObstacleKind::Crates: return "crates";
  }
  return "?";
}

const std::vector<std::string>& TemplateFields() {
  static const std::vector<std::string> fields = {
      "Template_Person_Cake",    "Template_Person_Taxi", "Template_Bad_Car",
      "Template_Day_1",          "Template_Day_2",       "Template_Day_3",
      "Template_People_Walking", "Template_Effect_Coin", "Template_Effect_Car_Collision",
      "arrowGreenTemplate",      "arrowTemplate",        "targetTemplate"};
  return fields;
}

const char* ObstacleTag(ObstacleKind k) {
  return k == ObstacleKind::Barrier || k == ObstacleKind::SwingBarrier ? "barrie" : "lose";
}

const char* QuestModeName(QUESTMODE mode) {
  switch (mode) {
    case QUESTMODE::NONE: return "none";
    case QUESTMODE::roadrace: return "roadrace";
    case QUESTMODE::getcake: return "getcake";
    case QUESTMODE::servecake: return "servecake";
    case QUESTMODE::getperson: return "getperson";
    case QUESTMODE::serveperson: return "serveperson";
    case QUESTMODE::getcar: return "getcar";
    case QUESTMODE::servecar: return "servecar";
  }
  return "?";
}

bool AtHouse(QUESTMODE m) {
  return m == QUESTMODE::getcake || m == QUESTMODE::servecake || m == QUESTMODE::getperson ||
         m == QUESTMODE::serveperson;
}
bool Towing(QUESTMODE m) { return m == QUESTMODE::getcar || m == QUESTMODE::servecar; }

// The station wins over the listed blocks, and a block listed nowhere takes the default kind.
BlockKind Description::KindOf(int column, int row) const {
  if (station.present && station.column == column && station.row == row) return BlockKind::Station;
  for (const BlockSpec& b : blocks)
    if (b.column == column && b.row == row) return b.kind;
  return defaultBlock;
}

// Resolving comes before checking because the check reads what it fills in, such as a house zone's
// pose and a level's drive.
Description ReadDescription(const engine::Json& json) {
  Description d = ParseDescription(json);
  ResolveDescription(d);
  CheckDescription(d);
  return d;
}

Description LoadDescription(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw DescriptionError(file.string() + ": cannot open the file");
  engine::Json json;
  try {
    json = engine::ReadJson(in);
  } catch (const engine::JsonReadError& e) {
    throw DescriptionError(file.string() + ": " + e.what());
  }
  // Messages from here start with a field's path, so the file name goes in front, as in "file:
  // levels[0].time: ...".
  try {
    return ReadDescription(json);
  } catch (const DescriptionError& e) {
    throw DescriptionError(file.string() + ": " + e.what());
  }
}

}  // namespace city_build
