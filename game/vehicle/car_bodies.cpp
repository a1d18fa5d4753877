#include "game/vehicle/car_bodies.h"

#include <stdexcept>
#include <string>

namespace car_bodies {
namespace {

using engine::Color;
using engine::Model;
using engine::PrimitiveType;
using engine::Vector3;

const Color kGlass{0.16f, 0.24f, 0.32f, 1};
const Color kTrim{0.12f, 0.12f, 0.14f, 1};
const Color kTyre{0.07f, 0.07f, 0.07f, 1};
const Color kHub{0.72f, 0.74f, 0.78f, 1};
const Color kHeadlight{1.0f, 0.96f, 0.78f, 1};
const Color kTailLight{0.85f, 0.08f, 0.08f, 1};
const Color kWhite{0.94f, 0.95f, 0.96f, 1};

constexpr float kTrackHalf = 0.8f, kAxleHalf = 1.3f, kWheelRadius = 0.35f;

void Add(Model& m, PrimitiveType type, Vector3 at, Vector3 size, Color c, Vector3 rotation = {0, 0, 0}) {
  m.parts.push_back({type, at, rotation, size, c});
}
void Box(Model& m, Vector3 at, Vector3 size, Color c) { Add(m, PrimitiveType::Box, at, size, c); }

// Mirrored pair of boxes either side of the centre line.
void Sides(Model& m, float x, Vector3 at, Vector3 size, Color c) {
  Box(m, {-x, at.y, at.z}, size, c);
  Box(m, {x, at.y, at.z}, size, c);
}

// Lower body with bumpers, lights and wheel arches: `len` long, `width` wide, its top
// at `top`, starting `clear` above the ground.
void Hull(Model& m, float len, float width, float clear, float top, Color paint) {
  const float h = top - clear;
  Box(m, {0, clear + h / 2, 0}, {width, h, len}, paint);
  Box(m, {0, clear + 0.1f, len / 2 + 0.04f}, {width + 0.04f, 0.2f, 0.1f}, kTrim);   // front bumper
  Box(m, {0, clear + 0.1f, -len / 2 - 0.04f}, {width + 0.04f, 0.2f, 0.1f}, kTrim);  // rear bumper
  Sides(m, width / 2 - 0.28f, {0, top - 0.12f, len / 2 + 0.01f}, {0.32f, 0.14f, 0.04f}, kHeadlight);
  Sides(m, width / 2 - 0.25f, {0, top - 0.12f, -len / 2 - 0.01f}, {0.3f, 0.12f, 0.04f}, kTailLight);
  Box(m, {0, clear + 0.28f, len / 2 + 0.01f}, {0.6f, 0.12f, 0.03f}, kTrim);  // grille
  for (float z : {-kAxleHalf, kAxleHalf})                                    // dark arches over the tyres
    Sides(m, width / 2 - 0.02f, {0, kWheelRadius, z}, {0.06f, 0.5f, 0.95f}, kTrim);
}

// A glass cabin with a painted roof: `len` long, from `base` up `h`, its centre at `z`,
// a sloped windscreen before it and, with `rake`, a sloped rear window behind it.
void Cabin(Model& m, float len, float width, float base, float h, float z, Color roof, bool rake) {
  Box(m, {0, base + h / 2, z}, {width, h, len}, kGlass);
  Box(m, {0, base + h + 0.04f, z}, {width + 0.06f, 0.08f, len + 0.04f}, roof);
  for (float pz : {z - len / 2 + 0.06f, z + len / 2 - 0.06f})  // pillars
    Sides(m, width / 2 + 0.005f, {0, base + h / 2, pz}, {0.04f, h, 0.12f}, roof);
  Add(m, PrimitiveType::Wedge, {0, base + h / 2, z + len / 2 + 0.3f}, {width, h, 0.6f}, kGlass);
  if (rake) Add(m, PrimitiveType::Wedge, {0, base + h / 2, z - len / 2 - 0.25f}, {width, h, 0.5f}, kGlass, {0, 180, 0});
  Sides(m, width / 2 + 0.06f, {0, base + 0.05f, z + len / 2 - 0.05f}, {0.1f, 0.08f, 0.18f}, roof);  // mirrors
}

void Wheels(Model& m) {
  for (float x : {-kTrackHalf - 0.02f, kTrackHalf + 0.02f})
    for (float z : {-kAxleHalf, kAxleHalf}) {
      Add(m, PrimitiveType::Cylinder, {x, kWheelRadius, z}, {2 * kWheelRadius, 0.3f, 2 * kWheelRadius}, kTyre,
          {0, 0, 90});
      Add(m, PrimitiveType::Cylinder, {x + (x < 0 ? -0.13f : 0.13f), kWheelRadius, z}, {0.36f, 0.06f, 0.36f}, kHub,
          {0, 0, 90});
    }
}

// A short, tall city car with a near-upright hatch.
Model Hatchback() {
  Model m;
  const Color paint{0.20f, 0.72f, 0.66f, 1};
  Hull(m, 3.6f, 1.7f, 0.22f, 0.85f, paint);
  Cabin(m, 1.9f, 1.54f, 0.85f, 0.62f, -0.45f, paint, false);
  Box(m, {0, 0.9f, -1.83f}, {1.2f, 0.5f, 0.04f}, kGlass);  // hatch window
  return m;
}

// A yellow saloon with a roof sign and a chequered band.
Model Taxi() {
  Model m;
  const Color paint{0.98f, 0.78f, 0.10f, 1};
  Hull(m, 4.2f, 1.8f, 0.22f, 0.82f, paint);
  Cabin(m, 1.9f, 1.6f, 0.82f, 0.52f, -0.2f, paint, true);
  Box(m, {0, 1.5f, -0.2f}, {0.7f, 0.22f, 0.32f}, kWhite);  // roof sign
  Box(m, {0, 1.5f, -0.2f}, {0.5f, 0.12f, 0.34f}, kTrim);
  for (int i = 0; i < 10; ++i) {
    const float z = -1.8f + 0.4f * static_cast<float>(i);
    Sides(m, 0.905f, {0, 0.62f, z}, {0.02f, 0.1f, 0.2f}, i % 2 ? kWhite : kTrim);
    Sides(m, 0.905f, {0, 0.52f, z + 0.2f}, {0.02f, 0.1f, 0.2f}, i % 2 ? kWhite : kTrim);
  }
  return m;
}

// A high cab in front of an open load bed.
Model Pickup() {
  Model m;
  const Color paint{0.22f, 0.42f, 0.80f, 1};
  Hull(m, 4.4f, 1.84f, 0.3f, 0.95f, paint);
  Cabin(m, 1.3f, 1.66f, 0.95f, 0.62f, 0.45f, paint, false);
  Box(m, {0, 1.26f, -0.22f}, {1.66f, 0.62f, 0.06f}, paint);  // back of the cab
  Box(m, {0, 1.0f, -1.25f}, {1.72f, 0.06f, 1.9f}, kTrim);    // bed floor
  Sides(m, 0.89f, {0, 1.15f, -1.25f}, {0.06f, 0.35f, 1.9f}, paint);
  Box(m, {0, 1.15f, -2.17f}, {1.84f, 0.35f, 0.06f}, paint);                   // tailgate
  Box(m, {0, 0.72f, 2.22f}, {1.1f, 0.22f, 0.05f}, {0.75f, 0.75f, 0.78f, 1});  // chrome grille
  return m;
}

// A black and white cruiser with a light bar and a push bar.
Model Police() {
  Model m;
  const Color paint{0.96f, 0.97f, 0.98f, 1};
  const Color doors{0.08f, 0.09f, 0.12f, 1};
  Hull(m, 4.3f, 1.84f, 0.25f, 0.88f, paint);
  Sides(m, 0.925f, {0, 0.6f, -0.1f}, {0.02f, 0.5f, 2.4f}, doors);
  Cabin(m, 2.0f, 1.62f, 0.88f, 0.52f, -0.25f, doors, true);
  Box(m, {0, 1.5f, -0.15f}, {1.3f, 0.1f, 0.32f}, kTrim);  // light bar
  Box(m, {-0.35f, 1.6f, -0.15f}, {0.55f, 0.14f, 0.28f}, {0.9f, 0.1f, 0.12f, 1});
  Box(m, {0.35f, 1.6f, -0.15f}, {0.55f, 0.14f, 0.28f}, {0.12f, 0.3f, 0.95f, 1});
  Box(m, {0, 0.55f, 2.3f}, {1.3f, 0.5f, 0.08f}, kTrim);  // push bar
  Sides(m, 0.5f, {0, 0.55f, 2.22f}, {0.08f, 0.5f, 0.2f}, kTrim);
  return m;
}

// A low, wide coupe with a long nose, side stripes and a rear wing.
Model Sports() {
  Model m;
  const Color paint{0.86f, 0.10f, 0.12f, 1};
  Hull(m, 4.4f, 1.92f, 0.16f, 0.66f, paint);
  Add(m, PrimitiveType::Wedge, {0, 0.76f, 1.55f}, {1.8f, 0.2f, 1.2f}, paint);  // hood
  Cabin(m, 1.4f, 1.5f, 0.66f, 0.42f, -0.35f, paint, true);
  Sides(m, 0.965f, {0, 0.56f, 0}, {0.02f, 0.08f, 1.5f}, kWhite);  // side stripes between the arches
  Box(m, {-0.25f, 0.665f, 1.3f}, {0.18f, 0.01f, 1.7f}, kWhite);   // racing stripes
  Box(m, {0.25f, 0.665f, 1.3f}, {0.18f, 0.01f, 1.7f}, kWhite);
  Sides(m, 0.6f, {0, 0.82f, -1.95f}, {0.08f, 0.32f, 0.12f}, kTrim);  // wing posts
  Box(m, {0, 1.0f, -2.0f}, {1.9f, 0.06f, 0.42f}, kTrim);
  return m;
}

}  // namespace

Model Body(int id, bool wheels) {
  Model m;
  switch (id) {
    case 0: m = Hatchback(); break;
    case 1: m = Taxi(); break;
    case 2: m = Pickup(); break;
    case 3: m = Police(); break;
    case 4: m = Sports(); break;
    default:
      throw std::out_of_range("car_bodies: no body for car ID " + std::to_string(id) + " (IDs 0 to " +
                              std::to_string(kCount - 1) + ")");
  }
  if (wheels) Wheels(m);
  return m;
}

}  // namespace car_bodies
