// Measurements on the city's streets, in x and z only (heights are ignored): distances to
// a street's centre line, the nearest street, where the lanes and the zebra crossings
// lie, and how a point is written in messages.
#pragma once
#include <optional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "game/city/street_graph.h"

namespace streets {

// Distance on the ground from `p` to the segment from `a` to `b`.
float SegmentDistance(const engine::Vector3& p, const engine::Vector3& a, const engine::Vector3& b);

// Both ends name one of `nodes` nodes.
bool ValidEdge(const StreetEdge& e, std::size_t nodes);
bool ValidEdges(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges);

struct StreetHit {
  int edge = -1;    // index into the edges; -1 when none qualifies
  float along = 0;  // metres from its node a to the nearest point of its centre line
  float offset = std::numeric_limits<float>::infinity();  // metres from `p` to that point
};

// The street nearest to `p` whose way lies within `maxAngle` degrees of `direction`
// either way; any street when `direction` is zero. Edges naming missing nodes and
// streets of no length are passed over.
StreetHit NearestStreet(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                        const engine::Vector3& p, const engine::Vector3& direction = {0, 0, 0}, float maxAngle = 90);

// Traffic keeps to the right half of a street: a lane's centre lies this far right of the
// centre line.
inline float LaneOffset(float roadWidth) { return roadWidth / 4; }
// A zebra crossing runs across the road on each street leading off a crossing, from
// ZebraFrom to ZebraTo metres from the crossing's centre.
inline float ZebraFrom(float roadWidth) { return roadWidth / 2 + 0.4f; }
inline float ZebraTo(float roadWidth) { return roadWidth / 2 + 3.4f; }

// Where a lost car goes back on the road: on the street it was driving (the nearest
// within a road's width that runs within 45 degrees of `heading`, else the nearest), in
// the lane of the way nearer to `heading`, kept clear of the crossings and their zebras
// where the street is long enough, facing along the street. Empty without a street.
struct LanePose {
  engine::Vector3 at{0, 0, 0};
  engine::Vector3 facing{0, 0, 1};  // a unit vector on the ground
};
std::optional<LanePose> RevivePose(const std::vector<engine::Vector3>& nodes, const std::vector<StreetEdge>& edges,
                                   float roadWidth, const engine::Vector3& lostAt, const engine::Vector3& heading);

// A point in messages: "[x, z]", as places are written in the city's description.
std::string Where(const engine::Vector3& p);
// A number in messages: as short as it goes ("12", "0.5").
std::string Shortest(float v);

}  // namespace streets
