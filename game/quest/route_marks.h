// What the route guide draws: the route as an orange line on the mini-map with a white
// arrow at each turn, and the next turn as an orange arrow painted on the road at its
// crossing, so that the player sees it ahead before reaching it.
#pragma once
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

enum class TurnWay { Left, Right, Back };

struct RouteTurn {
  int index = 0;                 // the route line's point where it turns
  engine::Vector3 at{0, 0, 0};   // that point, a road centre
  engine::Vector3 out{0, 0, 1};  // the way on after it, back for a turn round (ground, unit)
  TurnWay way = TurnWay::Left;
};

class RouteMarks {
 public:
  static constexpr float kMapLift = 26;  // metres: under the car's map arrow and the zone's marks
  static constexpr float kMapWidth = 3;  // metres: the line's width on the map

  // `line`: from the car to the stop point; `turns`: those ahead; `next` the first of
  // them, or null. The marks are children of `parent`.
  void Draw(engine::Transform& parent, int mapLayer, const std::vector<engine::Vector3>& line,
            const std::vector<RouteTurn>& turns, const RouteTurn* next);
  void Hide();
  // Forgets the marks (they go with their parent).
  void Clear();

  // The marks drawn now: the line's pieces and the map's arrows (for tests and pictures).
  int shownPieces() const { return shownPieces_; }
  int shownArrows() const { return shownArrows_; }
  const engine::GameObject* groundArrow() const { return ground_.get(); }

 private:
  engine::GameObject& Take(std::vector<engine::Ref<engine::GameObject>>& pool, std::size_t i, engine::Transform& parent,
                           int layer, const char* name, bool arrow);
  std::vector<engine::Ref<engine::GameObject>> pieces_, arrows_;
  engine::Ref<engine::GameObject> ground_;
  int shownPieces_ = 0, shownArrows_ = 0;
};
