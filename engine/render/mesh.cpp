/*
 * Builds triangle meshes for the primitives and for models made of them, and keeps them in one
 * process-wide library where a mesh's id is its position. Shape functions write through a Builder,
 * BuildPrimitive picks the shape and measures its radius, and BuildModel places such pieces into
 * one mesh. The library starts with the primitives, so their ids equal their enum values;
 * ForModel, Coarse and Add append after them. Meshes are not removed, and only those from Add can
 * be replaced.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

ENGINE_ENUM(PrimitiveType, {"Box", PrimitiveType::Box}, {"Cylinder", PrimitiveType::Cylinder},
            {"Cone", PrimitiveType::Cone}, {"Sphere", PrimitiveType::Sphere}, {"Plane", PrimitiveType::Plane},
            {"Wedge", PrimitiveType::Wedge});

ENGINE_RECORD(ModelPart) {
  type.Field("type", &ModelPart::type)
      .Field("position", &ModelPart::position)
      .Field("rotation", &ModelPart::rotation)
      .Field("size", &ModelPart::size)
      .Field("color", &ModelPart::color);
}
ENGINE_RECORD(Model) { type.Field("parts", &Model::parts); }

namespace {

constexpr float kPi = 3.14159265358979f;

class Builder {
 public:
  explicit Builder(MeshData& m) : m_(m) {}
  std::uint32_t Vertex(Vector3 p, Vector3 n) {
    m_.vertices.push_back({p, n, Color{}});
    return static_cast<std::uint32_t>(m_.vertices.size() - 1);
  }
  void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) { m_.indices.insert(m_.indices.end(), {a, b, c}); }
  // A flat polygon with its own vertices; corners counter-clockwise seen from outside.
  void Face(std::initializer_list<Vector3> corners) {
    // Triangles fan out from the first corner: four corners give 0 1 2 and 0 2 3. The polygon must
    // be convex, and its first three corners not in one line, since they alone give the normal.
    const Vector3* c = corners.begin();
    const Vector3 n = glm::normalize(glm::cross(c[1] - c[0], c[2] - c[0]));
    const std::uint32_t first = Vertex(c[0], n);
    for (std::size_t i = 1; i < corners.size(); ++i) Vertex(c[i], n);
    for (std::uint32_t i = 1; i + 1 < corners.size(); ++i) Triangle(first, first + i, first + i + 1);
  }

 private:
  MeshData& m_;
};

// Each face brings its own four corners, 24 vertices in all: a corner shared by three faces could
// hold only one normal, and the edges would shade as if rounded.
void Box(Builder& b) {
  const float h = 0.5f;
  b.Face({{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}});      // front +z
  b.Face({{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}});  // back -z
  b.Face({{h, -h, h}, {h, -h, -h}, {h, h, -h}, {h, h, h}});      // right +x
  b.Face({{-h, -h, -h}, {-h, -h, h}, {-h, h, h}, {-h, h, -h}});  // left -x
  b.Face({{-h, h, h}, {h, h, h}, {h, h, -h}, {-h, h, -h}});      // top +y
  b.Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});  // bottom -y
}

void Plane(Builder& b) {
  const float h = 0.5f;
  b.Face({{-h, 0, h}, {h, 0, h}, {h, 0, -h}, {-h, 0, -h}});
}

void Wedge(Builder& b) {
  const float h = 0.5f;
  b.Face({{h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}});  // back, full height
  b.Face({{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}});  // bottom
  b.Face({{-h, -h, h}, {h, -h, h}, {h, h, -h}, {-h, h, -h}});    // slope
  b.Face({{h, -h, h}, {h, -h, -h}, {h, h, -h}});                 // right side
  b.Face({{-h, -h, -h}, {-h, -h, h}, {-h, h, -h}});              // left side
}

// Angle 0 points to +z and grows towards +x, counter-clockwise seen from above; the winding in
// Tube and Sphere depends on that direction.
Vector3 Ring(int i, int segments, float radius, float y) {
  const float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
  return {radius * std::sin(a), y, radius * std::cos(a)};
}

// A cylinder when topRadius == bottomRadius, a cone when topRadius == 0.
void Tube(Builder& b, float bottomRadius, float topRadius, int segments) {
  const float h = 0.5f;
  // The side leans inwards by this much, so its normal is 1 outwards and `slope` upwards before
  // normalising: 0 for the cylinder, 0.5 for the cone, giving about (0.894, 0.447).
  const float slope = (bottomRadius - topRadius);  // normal tilt over a height of 1
  for (int i = 0; i < segments; ++i) {
    const Vector3 d0 = Ring(i, segments, 1, 0), d1 = Ring(i + 1, segments, 1, 0);
    const Vector3 n0 = glm::normalize(Vector3(d0.x, slope, d0.z));
    const Vector3 n1 = glm::normalize(Vector3(d1.x, slope, d1.z));
    const auto a = b.Vertex(Ring(i, segments, bottomRadius, -h), n0);
    const auto c = b.Vertex(Ring(i + 1, segments, bottomRadius, -h), n1);
    const auto t0 = b.Vertex(Ring(i, segments, topRadius, h), n0);
    const auto t1 = b.Vertex(Ring(i + 1, segments, topRadius, h), n1);
    b.Triangle(a, c, t1);
    // At a cone's apex t0 and t1 are one point, so this triangle would have no area.
    if (topRadius > 0) b.Triangle(a, t1, t0);
  }
  const auto bottom = b.Vertex({0, -h, 0}, {0, -1, 0});
  // The rim is taken from i + 1 back to i so that the cap faces down. C++ leaves open which Vertex
  // argument runs first; that can swap the new indices but not the winding.
  for (int i = 0; i < segments; ++i)
    b.Triangle(bottom, b.Vertex(Ring(i + 1, segments, bottomRadius, -h), {0, -1, 0}),
               b.Vertex(Ring(i, segments, bottomRadius, -h), {0, -1, 0}));
  if (topRadius > 0) {
    const auto top = b.Vertex({0, h, 0}, {0, 1, 0});
    for (int i = 0; i < segments; ++i)
      b.Triangle(top, b.Vertex(Ring(i, segments, topRadius, h), {0, 1, 0}),
                 b.Vertex(Ring(i + 1, segments, topRadius, h), {0, 1, 0}));
  }
}

void Sphere(Builder& b, int segments) {
  const int rings = segments / 2;
  std::vector<std::uint32_t> ids;
  for (int r = 0; r <= rings; ++r) {
    const float phi = kPi * static_cast<float>(r) / rings;  // 0 at the top
    // The last column repeats the first one's place, so the quads below need no wrap-around: 12
    // segments give 7 rows of 13 vertices.
    for (int s = 0; s <= segments; ++s) {
      const Vector3 ring = Ring(s, segments, std::sin(phi), 0);
      const Vector3 n{ring.x, std::cos(phi), ring.z};
      ids.push_back(b.Vertex(n * 0.5f, n));
    }
  }
  const int row = segments + 1;
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      const auto a = ids[r * row + s], c = ids[r * row + s + 1];
      const auto d = ids[(r + 1) * row + s], e = ids[(r + 1) * row + s + 1];
      // At the top pole a and c are one point, at the bottom d and e are, so the triangle without
      // area is left out there: 12 segments give 120 triangles, not 144.
      if (r > 0) b.Triangle(a, d, c);
      if (r < rings - 1) b.Triangle(c, d, e);
    }
}

// Measures from the origin, not the mesh's middle: a unit box gets sqrt(0.75), about 0.866. It
// must run after the last vertex is added; an empty mesh gets 0.
void Finish(MeshData& m) {
  float r2 = 0;
  for (auto& v : m.vertices) r2 = std::max(r2, glm::dot(v.position, v.position));
  m.boundingRadius = std::sqrt(r2);
}

}  // namespace

MeshData BuildPrimitive(PrimitiveType type, int segments) {
  segments = std::max(segments, 3);
  MeshData m;
  Builder b(m);
  switch (type) {
    case PrimitiveType::Box: Box(b); break;
    case PrimitiveType::Cylinder: Tube(b, 0.5f, 0.5f, segments); break;
    case PrimitiveType::Cone: Tube(b, 0.5f, 0, segments); break;
    case PrimitiveType::Sphere: Sphere(b, segments); break;
    case PrimitiveType::Plane: Plane(b); break;
    case PrimitiveType::Wedge: Wedge(b); break;
    default: throw std::invalid_argument("unknown primitive type " + std::to_string(static_cast<int>(type)));
  }
  Finish(m);
  return m;
}

MeshData BuildModel(const Model& model, int segments) {
  MeshData out;
  for (const ModelPart& part : model.parts) {
    const MeshData piece = BuildPrimitive(part.type, segments);
    // Applied right to left: the size stretches the part along its own axes, then it is turned,
    // then moved.
    const Matrix4 place = glm::translate(Matrix4(1), part.position) * glm::mat4_cast(FromEuler(part.rotation)) *
                          glm::scale(Matrix4(1), part.size);
    // The inverse transpose keeps normals at right angles to the surface under uneven sizes: size
    // (2, 1, 1) turns the direction (1, 1, 0) into (0.5, 1, 0). Lengths change too, hence the
    // normalising below.
    const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(place)));
    const auto base = static_cast<std::uint32_t>(out.vertices.size());
    for (const MeshVertex& v : piece.vertices) {
      const Vector3 n = normals * v.normal;
      out.vertices.push_back(
          {Vector3(place * Vector4(v.position, 1)), glm::length(n) > 0 ? glm::normalize(n) : n, part.color});
    }
    for (std::uint32_t i : piece.indices) out.indices.push_back(base + i);
  }
  Finish(out);
  return out;
}

namespace {

struct Library {
  std::vector<std::unique_ptr<MeshData>> meshes;  // stable addresses across growth
  std::vector<int> revisions;                     // -1: fixed, never replaced
  std::map<std::string, int> models;              // by the bytes of their parts
  std::map<int, Model> modelOf;                   // the parts of each model's mesh
  std::vector<int> coarse;                        // each mesh's coarse version; -1: not made yet
  // The order of these pushes makes id and enum value agree. This loop, Primitive and Coarse all
  // take Wedge as the last enumerator, so a type added after it means changing all three.
  Library() {
    for (int t = 0; t <= static_cast<int>(PrimitiveType::Wedge); ++t)
      Push(BuildPrimitive(static_cast<PrimitiveType>(t)), -1);
  }
  int Push(MeshData data, int revision) {
    meshes.push_back(std::make_unique<MeshData>(std::move(data)));
    revisions.push_back(revision);
    coarse.push_back(-1);
    return static_cast<int>(meshes.size() - 1);
  }
  void Check(int id) const {
    if (id < 0 || id >= static_cast<int>(meshes.size()))
      throw std::out_of_range("no mesh with id " + std::to_string(id));
  }
};

Library& library() {
  static Library l;
  return l;
}

// Each part adds 1 + 13 * 4 = 53 bytes, so parts cannot run into one another. The match is
// bitwise: the same parts in another order, or -0 for 0, make another mesh.
std::string KeyOf(const Model& model) {
  std::string key;
  for (const ModelPart& p : model.parts) {
    const float values[] = {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y,
                            p.rotation.z, p.size.x,     p.size.y,     p.size.z,     p.color.r,
                            p.color.g,    p.color.b,    p.color.a};
    key.push_back(static_cast<char>(p.type));
    key.append(reinterpret_cast<const char*>(values), sizeof values);
  }
  return key;
}

}  // namespace

int MeshLibrary::Primitive(PrimitiveType type) {
  const int id = static_cast<int>(type);
  if (id < 0 || id > static_cast<int>(PrimitiveType::Wedge))
    throw std::invalid_argument("unknown primitive type " + std::to_string(id));
  return id;
}

int MeshLibrary::ForModel(const Model& model) {
  auto& l = library();
  std::string key = KeyOf(model);
  if (auto it = l.models.find(key); it != l.models.end()) return it->second;
  const int id = l.Push(BuildModel(model), -1);
  l.models.emplace(std::move(key), id);
  l.modelOf.emplace(id, model);
  return id;
}

namespace {
bool Round(PrimitiveType t) {
  return t == PrimitiveType::Cylinder || t == PrimitiveType::Cone || t == PrimitiveType::Sphere;
}
}  // namespace

int MeshLibrary::Coarse(int id) {
  auto& l = library();
  l.Check(id);
  if (const int known = l.coarse[static_cast<std::size_t>(id)]; known >= 0) return known;
  int made = id;
  if (id <= static_cast<int>(PrimitiveType::Wedge)) {
    if (Round(static_cast<PrimitiveType>(id)))
      made = l.Push(BuildPrimitive(static_cast<PrimitiveType>(id), kCoarseSegments), -1);
  } else if (const auto it = l.modelOf.find(id); it != l.modelOf.end()) {
    const Model& model = it->second;
    if (std::any_of(model.parts.begin(), model.parts.end(), [](const ModelPart& p) { return Round(p.type); }))
      made = l.Push(BuildModel(model, kCoarseSegments), -1);
  }
  // Indexed afresh because Push may have moved the vector's storage, leaving an earlier reference
  // dangling. Storing the mesh's own id records that it has no coarser version.
  l.coarse[static_cast<std::size_t>(id)] = made;
  if (made != id) l.coarse[static_cast<std::size_t>(made)] = made;
  return made;
}

int MeshLibrary::Add(MeshData data) { return library().Push(std::move(data), 0); }

// Overwrites the mesh in place, so references from Get stay valid and show the new data, while
// pointers into its old vertices or indices do not. The radius is taken from `data`, not measured.
void MeshLibrary::Replace(int id, MeshData data) {
  auto& l = library();
  l.Check(id);
  int& revision = l.revisions[static_cast<std::size_t>(id)];
  if (revision < 0) throw std::invalid_argument("mesh " + std::to_string(id) + " is a primitive or a model: fixed");
  *l.meshes[static_cast<std::size_t>(id)] = std::move(data);
  ++revision;
}

const MeshData& MeshLibrary::Get(int id) {
  auto& l = library();
  l.Check(id);
  return *l.meshes[static_cast<std::size_t>(id)];
}

int MeshLibrary::revision(int id) {
  auto& l = library();
  l.Check(id);
  // Fixed meshes, marked -1 inside, report 0 like an added mesh not yet replaced.
  return std::max(0, l.revisions[static_cast<std::size_t>(id)]);
}

int MeshLibrary::count() { return static_cast<int>(library().meshes.size()); }

}  // namespace engine
