// Ready-made looks built from primitives: a car, a tree, a building, and a person whose
// limbs an Animator moves. Sizes in metres; each model stands on y = 0 and faces +z.
#pragma once
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

class GameObject;

namespace models {

Model Car(const Color& body);
Model Tree();
Model Building(const Vector3& size, const Color& walls);

// Adds under `root` a "Body" (pivot at the feet) with a torso, a head and the four limbs
// "LeftArm", "RightArm", "LeftLeg", "RightLeg" (pivots at shoulders and hips), each with
// a MeshRenderer, and returns the body. Add an Animator to `root` to move them.
GameObject& BuildPerson(GameObject& root, const Color& shirt, const Color& trousers);

}  // namespace models
}  // namespace engine
