// Meshes built in code from primitives, and models made of several primitives, so that
// cars, buildings, trees and people need no model files.
//
// Every primitive is unit sized and centred on its origin: a renderer's `size` scales it.
//   Box       1 x 1 x 1.
//   Cylinder  diameter 1 (x and z), height 1 along y.
//   Cone      base of diameter 1 at y = -0.5, apex at y = +0.5.
//   Sphere    diameter 1.
//   Plane     1 x 1 in x and z, facing +y (seen from above).
//   Wedge     a ramp: full base at y = -0.5, full-height back face at z = -0.5, the top
//             slopes down to the front edge at z = +0.5.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/reflection.h"

namespace engine {

enum class PrimitiveType { Box, Cylinder, Cone, Sphere, Plane, Wedge };

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
  Color color;  // multiplied by the material's colour
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
  float boundingRadius = 0;            // around the origin
};

// One primitive placed inside a model, in the model's own space.
struct ModelPart {
  PrimitiveType type = PrimitiveType::Box;
  Vector3 position{0, 0, 0};
  Vector3 rotation{0, 0, 0};  // Euler degrees
  Vector3 size{1, 1, 1};
  Color color;
  bool operator==(const ModelPart&) const = default;
};

// A combined model: its parts are baked into one mesh (one draw call), shared by every
// renderer with the same parts.
struct Model {
  std::vector<ModelPart> parts;
  bool empty() const { return parts.empty(); }
  bool operator==(const Model&) const = default;
};

// Round primitives (cylinder, cone, sphere) go round in this many segments.
constexpr int kSegments = 12;
// The coarse versions the renderer draws far off and into shadow maps.
constexpr int kCoarseSegments = 8;

MeshData BuildPrimitive(PrimitiveType type, int segments = kSegments);
MeshData BuildModel(const Model& model, int segments = kSegments);

// The meshes the renderer draws, by id. Primitives have fixed ids; models get an id per
// distinct set of parts. Ids stay valid for the whole run (GPU buffers are cached by id).
class MeshLibrary {
 public:
  static int Primitive(PrimitiveType type);
  static int ForModel(const Model& model);
  // The same primitive or model with its round parts in kCoarseSegments (made on first
  // asking); the mesh itself when it has no round parts or is not a primitive or model.
  static int Coarse(int id);
  // A mesh built elsewhere (the renderer's merged geometry), which its maker may replace
  // later: each replacement raises its revision, so GPU copies know to be sent again.
  static int Add(MeshData data);
  static void Replace(int id, MeshData data);
  static const MeshData& Get(int id);
  static int revision(int id);
  static int count();
};

}  // namespace engine
