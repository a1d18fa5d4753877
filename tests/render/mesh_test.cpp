/*
 * Checks mesh data built from primitives and from models made of parts, then the library that
 * hands out ids for meshes. Geometry is measured straight from the vertices and indices, while
 * sharing, replacement and coarse versions are judged through ids, revisions and triangle counts.
 * No fixture resets the library between tests, so ids are compared with each other and not with
 * fixed numbers.
 */
#include <gtest/gtest.h>

#include "engine/render/mesh.h"
#include "engine/render/models.h"

namespace engine {
namespace {

// Every triangle faces away from the inside (the renderer culls back faces), indices
// stay in range, normals are unit length and the bounding radius holds every vertex.
void ExpectClosedOutward(const MeshData& m, Vector3 inside) {
  // These are fatal because the loops below index with the same values: a bad one has to end the
  // function before it reads out of range.
  ASSERT_FALSE(m.indices.empty());
  ASSERT_EQ(m.indices.size() % 3, 0u);
  for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    const Vector3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                  c = m.vertices[m.indices[t + 2]].position;
    const Vector3 n = glm::cross(b - a, c - a);
    // The cross product's length is twice the triangle's area, so a collapsed triangle has no
    // direction to test.
    if (glm::length(n) < 1e-8f) continue;
    // A triangle on top of the unit box with two sides of 1 has n = (0, 1, 0) and a centre at y =
    // 0.5, which gives 0.5; wound the other way it gives -0.5.
    EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f - inside), -1e-6f) << "triangle " << t / 3;
    EXPECT_GT(glm::dot(n, m.vertices[m.indices[t]].normal), 0) << "normal against winding, triangle " << t / 3;
  }
  for (const MeshVertex& v : m.vertices) {
    EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
    // The radius is measured from the mesh's origin, not from the middle of its vertices.
    EXPECT_LE(glm::length(v.position), m.boundingRadius + 1e-5f);
  }
}

TEST(MeshTest, PrimitivesAreUnitSizedAndFaceOutward) {
  struct Case {
    PrimitiveType type;
    Vector3 min, max;
    Vector3 inside;
  };
  // The last point must lie inside the solid for the sign test to mean anything. A plane has no
  // inside, so a point below it makes up the outward side.
  const Case cases[] = {
      {PrimitiveType::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
      {PrimitiveType::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
      {PrimitiveType::Cone, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, -0.25f, 0}},
      {PrimitiveType::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
      {PrimitiveType::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {0, -1, 0}},
      {PrimitiveType::Wedge, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, -0.3f, -0.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.type));
    const MeshData m = BuildPrimitive(c.type);
    Vector3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    // For round shapes this also needs vertices on the axes themselves; a ring that missed the x
    // axis would fall short of 0.5.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.min[k], 1e-4f);
      EXPECT_NEAR(hi[k], c.max[k], 1e-4f);
    }
    ExpectClosedOutward(m, c.inside);
  }
}

TEST(MeshTest, ModelsBakePartsInPlaceAndShareOneMesh) {
  Model m;
  m.parts.push_back({PrimitiveType::Box, {0, 1, 0}, {0, 0, 0}, {2, 2, 2}, {1, 0, 0, 1}});
  m.parts.push_back({PrimitiveType::Sphere, {3, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0, 1, 1}});
  const MeshData baked = BuildModel(m);
  const std::size_t boxVerts = BuildPrimitive(PrimitiveType::Box).vertices.size();
  for (std::size_t i = 0; i < baked.vertices.size(); ++i) {
    const MeshVertex& v = baked.vertices[i];
    // Parts are baked in the order they were added, so the box's vertices come first.
    if (i < boxVerts) {
      EXPECT_EQ(v.color, (Color{1, 0, 0, 1}));
      // The box is 2 wide around (0, 1, 0), so a corner such as (1, 2, -1) is off by 1 on each
      // axis.
      EXPECT_NEAR(std::max({std::fabs(v.position.x), std::fabs(v.position.y - 1), std::fabs(v.position.z)}), 1, 1e-4f);
    } else {
      EXPECT_EQ(v.color, (Color{0, 0, 1, 1}));
      EXPECT_NEAR(glm::length(v.position - Vector3(3, 0, 0)), 0.5f, 1e-4f);
    }
  }
  // The sphere's far side is at 3 + 0.5; the box's farthest corner, (1, 2, 1), is only about 2.45
  // from the origin.
  EXPECT_NEAR(baked.boundingRadius, 3.5f, 1e-4f);

  const int id = MeshLibrary::ForModel(m);
  EXPECT_EQ(MeshLibrary::ForModel(m), id);
  Model other = m;
  // Colours are baked into the vertices, so a model that differs in one colour needs a mesh of its
  // own.
  other.parts[1].color = {0, 1, 0, 1};
  EXPECT_NE(MeshLibrary::ForModel(other), id);
  // count() is the first id past the end.
  EXPECT_THROW(MeshLibrary::Get(MeshLibrary::count()), std::out_of_range);

  // Meshes made elsewhere may be replaced, each time under a new revision; primitives
  // and models never.
  const int made = MeshLibrary::Add(BuildPrimitive(PrimitiveType::Box));
  const int revision = MeshLibrary::revision(made);
  MeshLibrary::Replace(made, baked);
  EXPECT_EQ(MeshLibrary::Get(made).vertices.size(), baked.vertices.size());
  EXPECT_GT(MeshLibrary::revision(made), revision);
  // Equal models share this id, so replacing its mesh would change all of them.
  EXPECT_THROW(MeshLibrary::Replace(id, {}), std::invalid_argument);
  EXPECT_THROW(MeshLibrary::Replace(MeshLibrary::Primitive(PrimitiveType::Box), {}), std::invalid_argument);
}

TEST(MeshTest, ReadyMadeModelsStandOnTheGround) {
  for (const Model& m : {models::Car({1, 0, 0, 1}), models::Tree(), models::Building({8, 12, 6}, {1, 1, 1, 1})}) {
    float lowest = 1e9f;
    for (const MeshVertex& v : BuildModel(m).vertices) lowest = std::min(lowest, v.position.y);
    EXPECT_NEAR(lowest, 0, 0.01f);
  }
}

// The coarse version of a round primitive or of a model with round parts has fewer
// triangles; a flat-faced mesh is its own coarse version, and so is a coarse one.
TEST(MeshTest, CoarseVersionsOnlyOfRoundThings) {
  auto triangles = [](int id) { return MeshLibrary::Get(id).indices.size() / 3; };
  const int sphere = MeshLibrary::Primitive(PrimitiveType::Sphere);
  const int coarse = MeshLibrary::Coarse(sphere);
  EXPECT_LT(triangles(coarse), triangles(sphere));
  EXPECT_EQ(MeshLibrary::Coarse(coarse), coarse);
  // The coarse sphere keeps the full radius, so bounds stay right when one stands in for the
  // other.
  EXPECT_NEAR(MeshLibrary::Get(coarse).boundingRadius, 0.5f, 1e-4f);
  EXPECT_EQ(MeshLibrary::Coarse(MeshLibrary::Primitive(PrimitiveType::Box)),
            MeshLibrary::Primitive(PrimitiveType::Box));
  const int tree = MeshLibrary::ForModel(models::Tree());
  EXPECT_LT(triangles(MeshLibrary::Coarse(tree)), triangles(tree));
  Model crate;
  // A part left at its defaults counts as flat-faced.
  crate.parts.push_back({});
  const int boxy = MeshLibrary::ForModel(crate);
  EXPECT_EQ(MeshLibrary::Coarse(boxy), boxy);
}

}  // namespace
}  // namespace engine
