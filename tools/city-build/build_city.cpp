/*
 * Turns a city description and its layout into scene objects under one root and returns the few
 * the levels need later: house doors, contact points and the station's barrier. BuildCity makes
 * the root and hands it to a CityBuilder, which lays the ground and streets, then the blocks row
 * by row, marks all that as static, and adds obstacles and pickups last. One random generator
 * serves the whole run, so an added or dropped draw changes everything drawn after it. Positions
 * inside a block are relative to its centre at road level, so what stands on the pavement is
 * raised by the kerb height.
 */
#include "tools/city-build/build_city.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "engine/physics/collider.h"
#include "engine/render/models.h"
#include "game/city/barrie.h"
#include "game/city/street_geometry.h"
#include "game/vehicle/camera_follow.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/scene_names.h"
#include "tools/city-build/street_solids.h"

namespace city_build {

using engine::Color;
using engine::GameObject;
using engine::Model;
using engine::PrimitiveType;
using engine::Transform;
using engine::Vector3;

// The faded look replaces the walls' alpha with 0.28 whatever it was, and keeps their red, green
// and blue. The normal look passes the colour through unchanged.
engine::Material FadeLook(const Color& walls, bool faded) {
  engine::Material m;
  m.color = walls;
  if (faded) {
    m.color.a = 0.28f;
    m.transparent = true;
  }
  return m;
}

namespace {

constexpr float kKerb = kKerbHeight;

// The same city for the same seed on every machine.
class Dice {
 public:
  // The C++ standard fixes the sequence of std::mt19937 but not the results of its distribution
  // classes, so both helpers below take plain remainders instead.
  explicit Dice(unsigned seed) : engine_(seed) {}
  // The fraction moves in steps of 1/100000 from 0 to 0.99999: for Between(9, 34) a remainder of
  // 50000 gives 21.5.
  float Between(float a, float b) { return a + (b - a) * static_cast<float>(engine_() % 100000) / 100000.0f; }
  // Gives 0 to n - 1. n must be above zero, as the remainder by zero is undefined.
  int Below(int n) { return static_cast<int>(engine_() % static_cast<unsigned>(n)); }

 private:
  std::mt19937 engine_;
};

// Column first, then row. The underscore keeps names unique: column 1, row 11 gives "1_11", column
// 11, row 1 gives "11_1".
std::string Cell(int c, int r) { return std::to_string(c) + "_" + std::to_string(r); }

// The centre is in the object's own frame: objects whose origin is at their foot pass half the
// height, those placed by their middle pass zero.
engine::BoxCollider& Solid(GameObject& go, const Vector3& size, const Vector3& centre) {
  auto& box = go.AddComponent<engine::BoxCollider>();
  box.size = size;
  box.center = centre;
  return box;
}

// A factor above 1 lightens. The result is not clamped: at 1.25 a channel of 0.8 just reaches 1.
// Alpha is kept.
Color Shade(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

// Made for a single Build. It keeps references to the description, layout and root, so these must
// outlive it. The dice are drawn for edge trees first, then block by block.
class CityBuilder {
 public:
  CityBuilder(const Description& d, const CityLayout& layout, Transform& parent)
      : d_(d), layout_(layout), root_(parent), dice_(d.seed) {}

  CityParts Build() {
    Ground();
    Streets();
    for (int r = 0; r < d_.grid.rows; ++r)
      for (int c = 0; c < d_.grid.columns; ++c) Block(c, r);
    // Must come after the blocks and before the obstacles: MarkStatic skips just the station's
    // barrier by name, so swinging arms and pickups made earlier would be marked as standing
    // still.
    MarkStatic(root_);
    Obstacles();
    Pickups();
    return parts_;
  }

 private:
  // What stands still (ground, streets, blocks) may be merged by the renderer; the
  // station's barrier swings, so it and its arm stay apart.
  void MarkStatic(Transform& t) {
    // Returning before the loop over the children leaves out the whole branch, so the arm under
    // the pivot is skipped too.
    if (t.gameObject().name() == kBarrier) return;
    if (auto* r = t.gameObject().GetComponent<engine::MeshRenderer>()) r->isStatic = true;
    for (Transform* child : t.children()) MarkStatic(*child);
  }

  void Ground() {
    // The slab is 1 thick and centred at -0.5, which puts its top at y = 0, the level the heights
    // of roads and fences start from.
    const Rect g = layout_.Ground();
    GameObject& ground = Make(root_, "Ground", g.centre(-0.5f));
    Look(ground, PrimitiveType::Box, {g.width(), 1, g.depth()}, d_.look.grass);
    Solid(ground, {g.width(), 1, g.depth()}, {0, 0, 0});

    // A fence round the edge and a row of trees just inside it.
    Transform& edge = Make(root_, "Edge").transform();
    const Color fence{0.55f, 0.5f, 0.44f, 1};
    struct Side {
      Vector3 at, size;
    };
    const float h = 1.4f, t = 0.3f;
    // Each side is centred on an edge of the ground at half its height, so it stands on y = 0.
    const Side sides[] = {{{(g.x0 + g.x1) / 2, h / 2, g.z0}, {g.width(), h, t}},
                          {{(g.x0 + g.x1) / 2, h / 2, g.z1}, {g.width(), h, t}},
                          {{g.x0, h / 2, (g.z0 + g.z1) / 2}, {t, h, g.depth()}},
                          {{g.x1, h / 2, (g.z0 + g.z1) / 2}, {t, h, g.depth()}}};
    int n = 0;
    for (const Side& s : sides) {
      GameObject& wall = Make(edge, "Fence_" + std::to_string(n++), s.at);
      Look(wall, PrimitiveType::Box, s.size, fence);
      Solid(wall, s.size, {0, 0, 0});
    }
    // Close to the fence, well off the outer streets, where a car swinging a tow wide
    // round a corner would catch its towed car on a trunk.
    const float inset = std::min(d_.grid.margin / 2, 3.5f);
    // The inset is half the margin, up to 3.5: a margin of 6 gives 3, one of 10 gives 3.5. A
    // margin under 4 leaves no room, and the edge gets no trees.
    if (inset < 2) return;
    const float step = 12;
    int k = 0;
    for (float x = g.x0 + inset; x <= g.x1 - inset; x += step)
      for (float z : {g.z0 + inset, g.z1 - inset}) Tree(edge, "EdgeTree_" + std::to_string(k++), {x, 0, z});
    // Starts one step in and stops one step short, because the rows along x already hold the
    // corner trees. k runs on, so the names stay unique.
    for (float z = g.z0 + inset + step; z <= g.z1 - inset - step; z += step)
      for (float x : {g.x0 + inset, g.x1 - inset}) Tree(edge, "EdgeTree_" + std::to_string(k++), {x, 0, z});
  }

  void Tree(Transform& parent, const std::string& name, const Vector3& at) {
    // Two draws per tree, first the turn and then the scale.
    GameObject& tree = Make(parent, name, at, dice_.Between(0, 360));
    const float s = dice_.Between(0.85f, 1.3f);
    tree.transform().localScale({s, s, s});
    tree.AddComponent<engine::MeshRenderer>().model = engine::models::Tree();
    // The collider is a thin upright capsule round the trunk; its centre at half its height makes
    // it start at the tree's foot.
    auto& trunk = tree.AddComponent<engine::CapsuleCollider>();
    trunk.radius = 0.3f;
    trunk.height = 3;
    trunk.center = {0, 1.5f, 0};
  }

  // Asphalt along every street line, and per street between two crossings its centre
  // dashes, stop lines and zebra crossings.
  void Streets() {
    Transform& streets = Make(root_, "Streets").transform();
    const float road = d_.grid.road;
    // Lines are numbered 0 to rows, one more than there are blocks. The extra half road at both
    // ends paves the outer crossings to their far edge.
    const float z0 = layout_.StreetZ(0) - road / 2, z1 = layout_.StreetZ(d_.grid.rows) + road / 2;
    const float x0 = layout_.StreetX(0) - road / 2, x1 = layout_.StreetX(d_.grid.columns) + road / 2;
    for (int i = 0; i < layout_.streetsAlongZ(); ++i) {
      GameObject& s = Make(streets, "Road_X" + std::to_string(i), {layout_.StreetX(i), 0.01f, (z0 + z1) / 2});
      Look(s, PrimitiveType::Box, {road, 0.02f, z1 - z0}, d_.look.asphalt);
    }
    for (int j = 0; j < layout_.streetsAlongX(); ++j) {
      // Lies 0.002 higher than the roads along z. Where the two cross, equal heights would make
      // their tops flicker; the markings at 0.025 and up lie above both.
      GameObject& s = Make(streets, "Road_Z" + std::to_string(j), {(x0 + x1) / 2, 0.012f, layout_.StreetZ(j)});
      Look(s, PrimitiveType::Box, {x1 - x0, 0.02f, road}, d_.look.asphalt);
    }
    for (int j = 0; j < layout_.streetsAlongX(); ++j)
      for (int i = 0; i < layout_.streetsAlongZ(); ++i) {
        // A street belongs to the crossing at its lower end, so the last crossing of a row has
        // none to the east: four lines give three streets. The same holds to the north below.
        if (i + 1 < layout_.streetsAlongZ()) {
          const Vector3 mid{(layout_.StreetX(i) + layout_.StreetX(i + 1)) / 2, 0.025f, layout_.StreetZ(j)};
          // Markings run along local z, so a street along x needs the turn of 90 degrees.
          Make(streets, "Lanes_" + Cell(i, j) + "_E", mid, 90).AddComponent<engine::MeshRenderer>().model =
              Markings(layout_.StreetX(i + 1) - layout_.StreetX(i));
        }
        if (j + 1 < layout_.streetsAlongX()) {
          const Vector3 mid{layout_.StreetX(i), 0.025f, (layout_.StreetZ(j) + layout_.StreetZ(j + 1)) / 2};
          Make(streets, "Lanes_" + Cell(i, j) + "_N", mid).AddComponent<engine::MeshRenderer>().model =
              Markings(layout_.StreetZ(j + 1) - layout_.StreetZ(j));
        }
      }
  }

  // The markings of one street running along local z, `length` between crossing centres:
  // paint, so flat planes (a box's sides and bottom are never seen).
  Model Markings(float length) const {
    Model m;
    const float road = d_.grid.road, half = length / 2;
    const Color& paint = d_.look.marking;
    // Both distances are measured back from the crossing's centre, so the stripes are centred at
    // their mean and are as long as their difference.
    const float zebraFrom = streets::ZebraFrom(road), zebraTo = streets::ZebraTo(road);
    constexpr float kTop = 0.005f;  // where the painted top lay when the marks were thin boxes
    // The sign mirrors the marks to either end. On a road 10 wide the stripes are centred from
    // -4.5 to 4.5 in steps of 1, which makes ten.
    for (float sign : {-1.0f, 1.0f}) {
      // Zebra stripes across the whole road at each end.
      for (float x = -road / 2 + 0.5f; x < road / 2 - 0.2f; x += 1.0f)
        m.parts.push_back(Part(PrimitiveType::Plane, {x, kTop, sign * (half - (zebraFrom + zebraTo) / 2)},
                               {0.5f, 1, zebraTo - zebraFrom}, paint));
      // The stop line across the lane that comes toward this end (the right-hand lane).
      m.parts.push_back(Part(PrimitiveType::Plane,
                             {sign * streets::LaneOffset(road), kTop, sign * (half - zebraTo - 0.6f)},
                             {road / 2 - 0.3f, 1, 0.35f}, paint));
    }
    // Dashes keep 2.5 from the zebra, which also clears the stop line.
    const float from = -half + zebraTo + 2.5f, to = half - zebraTo - 2.5f;
    // Dashes of 3 with gaps of 3, drawn only where a whole one fits: from -10 to 10 they start at
    // -10, -4 and 2, while one at 8 would end at 11. A very short street gets none.
    for (float z = from; z + 3 <= to; z += 6)
      m.parts.push_back(Part(PrimitiveType::Plane, {0, kTop, z + 1.5f}, {0.15f, 1, 3}, paint));
    return m;
  }

  void Block(int c, int r) {
    const Rect kerb = layout_.Block(c, r);
    const BlockKind kind = d_.KindOf(c, r);
    GameObject& block = Make(root_, std::string("Block_") + Cell(c, r) + "_" + BlockKindName(kind), kerb.centre());
    Transform& t = block.transform();
    // The pavement all round, a little above the road; the lot inside it.
    Look(Make(t, "Pavement", {0, kKerb / 2, 0}), PrimitiveType::Box, {kerb.width(), kKerb, kerb.depth()},
         d_.look.pavement);
    KerbSolid(block, kerb.width(), kerb.depth());
    const float lotW = kerb.width() - 2 * d_.grid.pavement, lotD = kerb.depth() - 2 * d_.grid.pavement;
    // Houses and parks share the grass; towers get darkened pavement and the station lightened
    // asphalt.
    const Color lot = kind == BlockKind::Towers    ? Shade(d_.look.pavement, 0.86f)
                      : kind == BlockKind::Station ? Shade(d_.look.asphalt, 1.25f)
                                                   : d_.look.grass;
    // The lot is 0.01 thick and rests on the pavement's top, so it covers the pavement's middle
    // without sharing a surface with it.
    Look(Make(t, "Lot", {0, kKerb + 0.005f, 0}), PrimitiveType::Box, {lotW, 0.01f, lotD}, lot);
    Lamps(t, kerb);
    // There is no default: a new kind without a case here would get just pavement, lot and lamps.
    switch (kind) {
      case BlockKind::Towers: Towers(t, c, r, lotW, lotD); break;
      case BlockKind::Houses: Houses(t, c, r, lotW, lotD); break;
      case BlockKind::Park: Park(t, lotW, lotD); break;
      case BlockKind::Station: Station(t, lotW, lotD); break;
    }
  }

  void Lamps(Transform& block, const Rect& kerb) {
    int k = 0;
    // The places are used as local positions, so they count from the block's centre.
    for (const LampPlace& p : CornerLamps(kerb.width(), kerb.depth())) {
      GameObject& lamp = Make(block, "Lamp_" + std::to_string(k++), {p.x, kKerb, p.z}, p.yaw);
      lamp.AddComponent<engine::MeshRenderer>().model = LampPost();
      LampPostSolid(lamp);
    }
  }

  void Towers(Transform& block, int c, int r, float lotW, float lotD) {
    const float gap = 2;
    // One tower per quarter of the lot. With a lot 30 wide a plot is 14, a tower 9.1 to 13.3 wide;
    // its outer face stands 0.5 inside the lot, so even the widest pair keeps 2.4 between them.
    const float plotW = (lotW - gap) / 2, plotD = (lotD - gap) / 2;
    int k = 0;
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        // Values in braces are evaluated left to right, so the draws come as width, height, depth.
        // Splitting them into function arguments would lose that order.
        const Vector3 size{dice_.Between(0.65f, 0.95f) * plotW, dice_.Between(9, 34),
                           dice_.Between(0.65f, 0.95f) * plotD};
        // Pushed out toward the streets, leaving a courtyard in the middle.
        const Vector3 at{sx * (lotW / 2 - size.x / 2 - 0.5f), kKerb, sz * (lotD / 2 - size.z / 2 - 0.5f)};
        Building(block, "Tower_" + Cell(c, r) + "_" + std::to_string(k++), at, size);
      }
  }

  // Low buildings carry the small tag; tall ones one of the two big tags, or none.
  void Building(Transform& block, const std::string& name, const Vector3& at, const Vector3& size) {
    GameObject& b = Make(block, name, at);
    b.layer(kBuildingLayer);
    // Both draws are made for every building, even when a tag then replaces the wall colour. So
    // changing the odds below does not shift the buildings that follow.
    const int pick = dice_.Below(10);
    // The description must list at least one wall colour, since Below cannot take zero.
    Color walls = d_.look.walls[static_cast<std::size_t>(dice_.Below(static_cast<int>(d_.look.walls.size())))];
    // Below 16, six picks in ten get the small tag and the rest stay untagged. From 16 up, picks 0
    // to 3 get one big tag, 4 to 7 the other, and 8 and 9 none. Tag and wall colour are set
    // together and must stay paired.
    if (size.y < 16) {
      if (pick < 6) {
        b.tag(CameraFollow::kTagSmallColor03);
        walls = d_.look.color03;
      }
    } else if (pick < 4) {
      b.tag(CameraFollow::kTagBigColor02);
      walls = d_.look.color02;
    } else if (pick < 8) {
      b.tag(CameraFollow::kTagBigColor03);
      walls = d_.look.color03;
    }
    auto& look = b.AddComponent<engine::MeshRenderer>();
    look.model = Tower(size);
    look.material = FadeLook(walls, false);
    Solid(b, size, {0, size.y / 2, 0});
  }

  // The lot size is ignored because the layout alone decides where houses stand.
  void Houses(Transform& block, int c, int r, float, float) {
    const Color roofs[] = {{0.62f, 0.25f, 0.2f, 1}, {0.35f, 0.36f, 0.42f, 1}, {0.5f, 0.32f, 0.22f, 1}};
    const Color walls[] = {
        {0.96f, 0.92f, 0.82f, 1}, {0.86f, 0.9f, 0.95f, 1}, {0.95f, 0.85f, 0.75f, 1}, {0.9f, 0.95f, 0.86f, 1}};
    const Vector3 size{CityLayout::kHouseWidth, CityLayout::kHouseHeight, CityLayout::kHouseDepth};
    const float setback = CityLayout::kHouseSetback;
    // House places come in city coordinates; subtracting the block's position makes them local.
    // This works because the block is not turned and the city's parent stands at the origin.
    const Vector3 origin = block.position();
    int k = 0;
    // Two houses on each side, their doors toward the street.
    for (; k < CityLayout::kHousesPerBlock; ++k) {
      const HousePlace place = layout_.House(c, r, k);
      GameObject& h = Make(block, "House_" + Cell(c, r) + "_" + std::to_string(k),
                           place.at - origin + Vector3(0, kKerb, 0), place.yaw);
      h.layer(kBuildingLayer);
      h.AddComponent<engine::MeshRenderer>().model =
          House(size, walls[static_cast<std::size_t>(dice_.Below(4))], roofs[static_cast<std::size_t>(dice_.Below(3))]);
      Solid(h, size, {0, size.y / 2, 0});
      // Where a character leaves and enters (on the path in front of the door), and
      // where it meets the car (the kerb in front of the door); both face the street.
      Transform& door = Make(h.transform(), "Door", {0, 0, size.z / 2 + 1.2f}).transform();
      // The door hangs under the house and turns with it, but the contact point hangs under the
      // block, so it needs its own offset and yaw.
      Transform& contact =
          Make(block, "Contact_" + std::to_string(k), place.contact - origin + Vector3(0, kKerb, 0), place.yaw)
              .transform();
      // The pointers refer to objects in the scene and are good only while those live. BuildLevels
      // looks them up by the same column, row and number.
      parts_.doors[{c, r, k}] = {&door, &contact};
      // Starts at the house's front face and runs 0.2 past the setback.
      Look(Make(h.transform(), "Path", {0, 0.01f, size.z / 2 + setback / 2 + 0.1f}), PrimitiveType::Box,
           {1.4f, 0.01f, setback + 0.2f}, Shade(d_.look.pavement, 0.95f));
    }
    // k carries on from the houses, so the first tree's number is kHousesPerBlock.
    for (float x : {-5.0f, 5.0f})
      for (float z : {-5.0f, 5.0f}) Tree(block, "Tree_" + Cell(c, r) + "_" + std::to_string(k++), {x, kKerb, z});
  }

  void Park(Transform& block, float lotW, float lotD) {
    const Color path = Shade(d_.look.pavement, 0.92f);
    // The paths' tops lie 0.007 above the lot. They overlap in the middle at one height, which
    // does not show as they share one colour.
    Look(Make(block, "PathX", {0, kKerb + 0.012f, 0}), PrimitiveType::Box, {lotW, 0.01f, 2.5f}, path);
    Look(Make(block, "PathZ", {0, kKerb + 0.012f, 0}), PrimitiveType::Box, {2.5f, 0.01f, lotD}, path);
    GameObject& fountain = Make(block, "Fountain", {0, kKerb, 0});
    Model m;
    m.parts.push_back(Part(PrimitiveType::Cylinder, {0, 0.3f, 0}, {6, 0.6f, 6}, {0.75f, 0.74f, 0.7f, 1}));
    m.parts.push_back(Part(PrimitiveType::Cylinder, {0, 0.58f, 0}, {5.3f, 0.05f, 5.3f}, {0.35f, 0.6f, 0.85f, 1}));
    m.parts.push_back(Part(PrimitiveType::Cylinder, {0, 1.2f, 0}, {0.7f, 1.6f, 0.7f}, {0.75f, 0.74f, 0.7f, 1}));
    fountain.AddComponent<engine::MeshRenderer>().model = m;
    // The radius of 3 is half the basin's width of 6, so the collider reaches out to the rim.
    auto& rim = fountain.AddComponent<engine::CapsuleCollider>();
    rim.radius = 3;
    rim.height = 6;
    rim.center = {0, 0.3f, 0};
    int k = 0;
    // Of the 16 grid points, the four with both fractions at 0.18 are left out to keep the middle
    // open, which leaves 12 trees. On a lot 30 wide, 0.36 gives 10.8, moved by up to 1 either way.
    for (float x : {-0.36f, -0.18f, 0.18f, 0.36f})
      for (float z : {-0.36f, -0.18f, 0.18f, 0.36f})
        if (std::abs(x) > 0.3f || std::abs(z) > 0.3f)
          Tree(block, "ParkTree_" + std::to_string(k++),
               {x * lotW + dice_.Between(-1, 1), kKerb, z * lotD + dice_.Between(-1, 1)});
  }

  // The car station: a fenced yard with a showroom, a canopy and parked cars, its gate
  // on one street closed by a barrier arm and a collider.
  void Station(Transform& block, float lotW, float lotD) {
    const Facing gate = d_.station.gate;
    const float yaw = FacingYaw(gate);  // turns the yard's +z toward the gate
    Transform& yard = Make(block, "Station", {0, kKerb, 0}, yaw).transform();
    const bool across = gate == Facing::PlusX || gate == Facing::MinusX;
    // A gate on an x side turns the yard by a quarter, so width and depth swap: a lot of 40 by 30
    // becomes 30 wide and 40 deep.
    const float w = across ? lotD : lotW, dpt = across ? lotW : lotD;  // in the yard's frame
    const Color fence{0.3f, 0.32f, 0.35f, 1};
    const float gateWidth = 8, h = 1.2f, t = 0.2f;
    auto wall = [&](const std::string& name, const Vector3& at, const Vector3& size) {
      GameObject& f = Make(yard, name, at);
      Look(Make(f.transform(), name + "_Look", {0, 0, 0}), PrimitiveType::Box, size, fence);
      Solid(f, size, {0, 0, 0});
    };
    // What the gate leaves, split in two: a yard 30 wide gives 11 per side, centred at 9.5 and
    // reaching from 4 to 15. The yard must be wider than the gate.
    const float side = (w - gateWidth) / 2;
    wall("Fence_Front_L", {-(gateWidth / 2 + side / 2), h / 2, dpt / 2}, {side, h, t});
    wall("Fence_Front_R", {gateWidth / 2 + side / 2, h / 2, dpt / 2}, {side, h, t});
    wall("Fence_Back", {0, h / 2, -dpt / 2}, {w, h, t});
    wall("Fence_Left", {-w / 2, h / 2, 0}, {t, h, dpt});
    wall("Fence_Right", {w / 2, h / 2, 0}, {t, h, dpt});

    // The showroom at the back and a canopy over the forecourt.
    GameObject& hall = Make(yard, "Showroom", {0, 0, -dpt / 2 + 6});
    hall.layer(kBuildingLayer);
    // Centred 6 from the back fence and 9 deep, the hall stands 1.5 clear of it. The sign above
    // the roof depends on these numbers too.
    const Vector3 hallSize{w * 0.7f, 7, 9};
    auto& look = hall.AddComponent<engine::MeshRenderer>();
    look.model = Tower(hallSize);
    look.material = FadeLook({0.92f, 0.93f, 0.95f, 1}, false);
    Solid(hall, hallSize, {0, hallSize.y / 2, 0});
    Look(Make(yard, "Sign", {0, 8.2f, -dpt / 2 + 10.6f}), PrimitiveType::Box, {10, 1.4f, 0.3f}, {0.9f, 0.2f, 0.15f, 1},
         false);
    for (int i = 0; i < 3; ++i) {
      const Color paints[] = {{0.1f, 0.35f, 0.8f, 1}, {0.95f, 0.75f, 0.1f, 1}, {0.15f, 0.6f, 0.3f, 1}};
      // Cars stand 5 apart, the first 5 from the left fence: in a yard 30 wide at -10, -5 and 0.
      GameObject& car = Make(yard, "Parked_Car_" + std::to_string(i), {-w / 2 + 5 + 5.0f * i, 0, -2}, 15);
      car.AddComponent<engine::MeshRenderer>().model = engine::models::Car(paints[i]);
      Solid(car, {1.8f, 1.4f, 4}, {0, 0.7f, 0});
    }

    // The gate: the arm's pivot at the left post, the arm across the opening along the
    // pivot's local x. The pivot's own rotation stays zero (the controller sets it).
    Transform& gateFrame = Make(yard, "Gate", {-gateWidth / 2, 0, dpt / 2}).transform();
    Look(Make(gateFrame, "Gate_Post", {-0.3f, 0.6f, 0}), PrimitiveType::Box, {0.4f, 1.2f, 0.4f},
         {0.85f, 0.75f, 0.1f, 1});
    GameObject& pivot = Make(gateFrame, kBarrier, {0, 1, 0});
    // Set off by half the gate's width, so that turning the pivot swings the arm about its end at
    // the post and not about its middle.
    GameObject& arm = Make(pivot.transform(), "Barrie_Arm", {gateWidth / 2, 0, 0});
    arm.tag(ObstacleTag(ObstacleKind::Barrier));
    arm.AddComponent<engine::MeshRenderer>().model = StripedBarrier(gateWidth - 0.2f, false);
    // The collider sits at 0.85 in the arm's frame, where the bar is; lowering the arm by the same
    // amount brings both to the pivot's height.
    Solid(arm, {gateWidth - 0.2f, 0.35f, 0.15f}, {0, 0.85f, 0});
    arm.transform().localPosition({gateWidth / 2, -0.85f, 0});  // the model's bar sits 0.85 up
    // This box has no look. It hangs under the yard, not the pivot, so it does not move when the
    // arm swings.
    GameObject& safe = Make(yard, kBarrierSafe, {0, 1, dpt / 2});
    Solid(safe, {gateWidth, 2, 0.6f}, {0, 0, 0});
    parts_.barrier = &pivot.transform();
    parts_.barrierSafe = &safe;
  }

  void Obstacles() {
    Transform& group = Make(root_, "Obstacles").transform();
    int k = 0;
    for (const ObstacleSpec& o : d_.obstacles) {
      // Obstacles are built along their local x, so those along z are turned by 90 degrees. k
      // counts across all kinds.
      GameObject& go = Make(group, std::string("Obstacle_") + ObstacleKindName(o.kind) + "_" + std::to_string(k++),
                            o.at + Vector3(0, kKerb, 0), o.alongX ? 0.0f : 90.0f);
      // This kind carries its tag and collider on the moving arm, so it must leave before the
      // common code puts them on the standing object.
      if (o.kind == ObstacleKind::SwingBarrier) {
        SwingBarrier(go);
        continue;
      }
      go.tag(ObstacleTag(o.kind));
      Model m;
      Vector3 size;
      // Each collider size is set by hand to go with its model; change the two together.
      switch (o.kind) {
        case ObstacleKind::Barrier:
        case ObstacleKind::SwingBarrier:
          m = StripedBarrier(3);
          size = {3, 1.1f, 0.5f};
          break;
        case ObstacleKind::Blocks:
          m = ConcreteBlocks(4);
          size = {4, 0.8f, 0.7f};
          break;
        case ObstacleKind::Cones:
          m = Cones(3);
          size = {3, 0.8f, 0.6f};
          break;
        case ObstacleKind::Crates:
          m = Crates();
          size = {2.5f, 2.4f, 1.3f};
          break;
      }
      go.AddComponent<engine::MeshRenderer>().model = m;
      Solid(go, size, {0, size.y / 2, 0});
    }
  }

  // A boom on a post over the pavement: the arm lies along the kerb and swings up and
  // down for the whole level, never reaching the lane.
  void SwingBarrier(GameObject& go) {
    const float length = 3.2f, postHeight = 1.1f;
    GameObject& post = Make(go.transform(), "Post", {-length / 2, postHeight / 2, 0});
    Look(post, PrimitiveType::Box, {0.3f, postHeight, 0.3f}, {0.85f, 0.75f, 0.1f, 1});
    Solid(post, {0.3f, postHeight, 0.3f}, {0, 0, 0});
    // The pivot sits at 1.0, at the post, and the arm is shifted back by half the length, which
    // centres it on the obstacle. The drop of 0.85 puts the bar level with the pivot.
    GameObject& pivot = Make(go.transform(), "Pivot", {-length / 2, postHeight - 0.1f, 0});
    GameObject& arm = Make(pivot.transform(), "Arm", {length / 2, -0.85f, 0});
    arm.tag(ObstacleTag(ObstacleKind::SwingBarrier));
    arm.AddComponent<engine::MeshRenderer>().model = StripedBarrier(length - 0.3f, false);
    Solid(arm, {length - 0.3f, 0.35f, 0.15f}, {0, 0.85f, 0});
    auto& swing = go.AddComponent<Barrie>();
    swing.Pivot_Rotate_Barrie = engine::Ref<Transform>(&pivot.transform());
    // A turn about z, square to the arm, tips it up in its own upright plane; a turn about y would
    // sweep it sideways over the road.
    swing.Offset_Rotate = {0, 0, 80};
    swing.Time_Rotate_Barrie = 1.5f;
    swing.Time_Delay = 2.5f;
  }

  void Pickups() {
    Transform& group = Make(root_, "Pickups").transform();
    int coins = 0, shields = 0;
    for (const PickupSpec& p : d_.pickups) {
      const Vector3 run = p.to - p.from;
      // A run of zero length or an exact diagonal counts as along z.
      const bool runAlongX = std::abs(run.x) > std::abs(run.z);
      for (int i = 0; i < p.count; ++i) {
        // Spreads the pickups with one on each end: five give 0, 0.25, 0.5, 0.75 and 1. A single
        // one sits at the start, which also avoids dividing by zero.
        const float f = p.count > 1 ? static_cast<float>(i) / static_cast<float>(p.count - 1) : 0;
        const Vector3 at = p.from + run * f + Vector3(0, 1, 0);
        if (p.shield) {
          GameObject& s = Make(group, "Shield_" + std::to_string(shields++), at);
          s.tag("shield");
          // The alpha of 0.55 goes with the transparent flag, so that the core inside shows
          // through.
          Look(s, PrimitiveType::Sphere, {1.3f, 1.3f, 1.3f}, {0.3f, 0.65f, 1, 0.55f}).material.transparent = true;
          Look(Make(s.transform(), "Core"), PrimitiveType::Sphere, {0.6f, 0.6f, 0.6f}, {0.7f, 0.9f, 1, 1}, false);
          auto& trigger = s.AddComponent<engine::SphereCollider>();
          trigger.isTrigger = true;
          trigger.radius = 1;
        } else {
          // A coin stands on its rim, its face toward the traffic.
          GameObject& c = Make(group, "Coin_" + std::to_string(coins++), at);
          c.tag("coin");
          // The angles set at the end replace the yaw given to Make. The 90 about x tips the flat
          // disc onto its rim; the turn is on this child, so the tagged coin itself stays
          // unturned.
          Look(Make(c.transform(), "Face", {0, 0, 0}, runAlongX ? 90.0f : 0.0f), PrimitiveType::Cylinder,
               {0.9f, 0.12f, 0.9f}, {1, 0.8f, 0.15f, 1})
              .transform()
              .localEulerAngles({90, runAlongX ? 90.0f : 0.0f, 0});
          // The trigger sits on the tagged object and reaches 0.9, twice the coin's own radius of
          // 0.45.
          auto& trigger = c.AddComponent<engine::SphereCollider>();
          trigger.isTrigger = true;
          trigger.radius = 0.9f;
        }
      }
    }
  }

  const Description& d_;
  const CityLayout& layout_;
  Transform& root_;
  Dice dice_;
  CityParts parts_;
};

}  // namespace

// The city gets its own root, so marking things static does not touch what else is under the
// parent.
CityParts BuildCity(const Description& d, const CityLayout& layout, Transform& parent) {
  Transform& city = Make(parent, kCity).transform();
  return CityBuilder(d, layout, city).Build();
}

}  // namespace city_build
