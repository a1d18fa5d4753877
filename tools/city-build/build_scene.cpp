/*
 * Assembles a gameplay scene from a description as a tree of objects under an inactive root, then
 * turns that tree into JSON and a file on disk. BuildScene sets the order: templates are loaded
 * first, then services, light and city, then the car, whose transform the camera and the gameplay
 * manager receive, then the levels, and last the driver, the HUD and the sounds. The helpers keep
 * no state between calls; they hang what they make under the root and pass references on.
 * SceneJson takes the finished root and refuses references that the file could not hold, and
 * WriteSceneFile stores its result.
 */
#include "tools/city-build/build_scene.h"

#include <fstream>
#include <map>
#include <stdexcept>

#include "engine/audio/audio_source.h"
#include "engine/core/layers.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_file.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "game/ads/ads_manager.h"
#include "game/ads/attribution_startup.h"
#include "game/ads/my_analytics.h"
#include "game/ads/my_money.h"
#include "game/ads/my_social.h"
#include "telemetry/net_monobehavior.h"
#include "game/city/city_lighting.h"
#include "game/city/spawner.h"
#include "game/city/street_graph.h"
#include "game/economy/game_data_base.h"
#include "game/quest/mini_map.h"
#include "game/quest/route_guide.h"
#include "game/session/manager_object_gameplay.h"
#include "game/ui/audio_manager.h"
#include "game/vehicle/camera_follow.h"
#include "game/vehicle/car_bodies.h"
#include "game/vehicle/car_rig.h"
#include "game/vehicle/car_skin.h"
#include "game/vehicle/car_skin_manager.h"
#include "tools/city-build/build_city.h"
#include "tools/city-build/build_levels.h"
#include "tools/city-build/build_life.h"
#include "tools/city-build/city_layout.h"
#include "tools/city-build/city_models.h"
#include "tools/city-build/hud.h"
#include "tools/city-build/hud_layout.h"
#include "tools/city-build/hud_widgets.h"
#include "tools/city-build/scene_names.h"
#include "tools/city-build/sound_players.h"

namespace city_build {

namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

// The templates the description names, by field, read before anything is built so
// that a missing or broken file stops the build with nothing made.
class NamedTemplates {
 public:
  // Loads each named file at once, so later lookups read nothing from disk. A load failure is
  // thrown again with the field in front, as in "templates.arrowTemplate: ...", so that the
  // message points at the entry in the description.
  explicit NamedTemplates(const Description& d) {
    for (const auto& [field, name] : d.templates) {
      try {
        loaded_[field] = engine::Template::Load(name);
      } catch (const engine::SceneLoadError& e) {
        throw DescriptionError("templates." + field + ": " + e.what());
      }
    }
  }
  // Empty when the description names none for `field`.
  engine::Template operator()(const std::string& field) const {
    // A field name that is misspelt in the calling code also ends here as an empty template and
    // not as an error, so the strings in BuildScene must match the description's field names
    // exactly.
    const auto it = loaded_.find(field);
    return it == loaded_.end() ? engine::Template() : it->second;
  }

 private:
  // Keyed by the description's field, not by the file's name, so two fields may name the same
  // file.
  std::map<std::string, engine::Template> loaded_;
};

// Ambient light and fog go on one object and the sun on another, whose angles alone give the light
// its direction. MainCamera takes its far plane from the same fogEnd, so the two change together.
void Lighting(const Description& d, Transform& world) {
  auto& look = Make(world, kLighting).AddComponent<CityLighting>();
  look.ambientLight = d.look.ambient;
  look.fog = true;
  look.fogColor = d.look.fogColor;
  look.fogStartDistance = d.look.fogStart;
  look.fogEndDistance = d.look.fogEnd;
  GameObject& sun = Make(world, kSun);
  sun.transform().eulerAngles(d.look.sunAngles);
  auto& light = sun.AddComponent<engine::Light>();
  light.color = d.look.sunColor;
  light.intensity = d.look.sunIntensity;
}

// The five bodies of the catalogue's cars on the rig, hidden; the skin manager shows
// the one the player chose and gives the driving model its speed. All share the rig's
// wheels.
void CarBodies(const PlayerCarRig& rig) {
  engine::Transform& root = rig.root->transform();
  // The rig's own body is hidden, or it would be drawn together with the chosen skin. A rig
  // without a child of that name is left as it is.
  if (engine::Transform* plain = root.Find("Body")) plain->gameObject().SetActive(false);
  auto& skins = rig.root->AddComponent<CarSkinManager>();
  skins.carController2 = engine::Ref<CarController2>(rig.controller);
  engine::Transform* models[4] = {};
  const char* names[4] = {"Wheel_FL_Model", "Wheel_FR_Model", "Wheel_RL_Model", "Wheel_RR_Model"};
  // The names run front left, front right, rear left, rear right. rig.wheels must keep that order
  // too, because the loop below pairs colliders and models by index.
  for (int i = 0; i < 4; ++i) models[i] = root.Find(names[i]);
  for (int id = 0; id < car_bodies::kCount; ++id) {
    // Object names count from 1 while IDs count from 0: the body with ID 0 is Car_Skin_1.
    GameObject& body = Make(root, "Car_Skin_" + std::to_string(id + 1));
    body.AddComponent<engine::MeshRenderer>().model = car_bodies::Body(id, false);
    auto& skin = body.AddComponent<CarSkin>();
    skin.ID = id;
    skin.F_L_Collider = engine::Ref<engine::WheelCollider>(rig.wheels[0]);
    skin.F_R_Collider = engine::Ref<engine::WheelCollider>(rig.wheels[1]);
    skin.R_L_Collider = engine::Ref<engine::WheelCollider>(rig.wheels[2]);
    skin.R_R_Collider = engine::Ref<engine::WheelCollider>(rig.wheels[3]);
    skin.F_L_Model = engine::Ref<Transform>(models[0]);
    skin.F_R_Model = engine::Ref<Transform>(models[1]);
    skin.R_L_Model = engine::Ref<Transform>(models[2]);
    skin.R_R_Model = engine::Ref<Transform>(models[3]);
    body.SetActive(false);
    // Bodies are added in order of id, so the list's entry n is the skin with ID n.
    skins.List_Car_Skin.emplace_back(&skin);
  }
}

// The player's mark on the mini-map: a yellow arrow with a white rim, pointing the car's
// way, several times a traffic car's size so that it is never taken for one.
void MiniMapMarker(Transform& icon) {
  const engine::Color rim{1, 1, 1, 1}, fill{1, 0.82f, 0.1f, 1};
  // The icon's own plate is only disabled. The arrow's pieces are children of the icon, so they
  // move and turn with it.
  if (auto* plate = icon.gameObject().GetComponent<engine::MeshRenderer>()) plate->enabled(false);
  struct Piece {
    const char* name;
    Vector3 at;
    float length, yaw;
  } pieces[] = {{"Shaft", {0, 0, -1.5f}, 6, 0},
                {"Head_Left", {-1.3f, 0, 1.7f}, 4.6f, 35},
                {"Head_Right", {1.3f, 0, 1.7f}, 4.6f, -35}};
  // The two head pieces lean inward and meet at the tip. The left one has its centre at x -1.3, z
  // 1.7 and reaches 2.3 forward at 35 degrees, so its front end lies near x 0, z 3.6; the right
  // one mirrors it.
  for (const Piece& p : pieces) {
    // The rim is a larger white box 0.3 below the coloured one. Seen from above it shows 0.55 at
    // each side (2.6 against 1.5 wide) and 0.5 at each end, and the height gap keeps the two
    // surfaces from flickering.
    GameObject& under = Make(icon, std::string("Rim_") + p.name, p.at - Vector3(0, 0.3f, 0), p.yaw);
    Look(under, engine::PrimitiveType::Box, {2.6f, 0.2f, p.length + 1}, rim, false).gameObject().layer(kMiniMapLayer);
    GameObject& top = Make(icon, std::string("Fill_") + p.name, p.at, p.yaw);
    Look(top, engine::PrimitiveType::Box, {1.5f, 0.2f, p.length}, fill, false).gameObject().layer(kMiniMapLayer);
  }
}

// The car with its mini-map camera riding high above it, looking down.
Transform& Car(const Description& d, Transform& world) {
  // The car is built at the first level's start, so the description must hold at least one level:
  // front() needs an element.
  const Pose& start = d.levels.front().start;
  PlayerCarRig rig =
      BuildPlayerCar(start.at, engine::FromEuler({0, FacingYaw(start.facing), 0}), d.car.paint, d.car.speed);
  rig.root->name(kPlayerCar);
  rig.root->transform().SetParent(&world, true);
  rig.mapIcon->gameObject().layer(kMiniMapLayer);
  MiniMapMarker(*rig.mapIcon);
  CarBodies(rig);

  // As a child of the car, the camera follows it without any code of its own, and the map turns
  // with the car.
  GameObject& mapCamera = Make(rig.root->transform(), kMiniMapCamera, {0, d.minimap.altitude, 0});
  mapCamera.transform().localEulerAngles({90, 0, 0});
  auto& cam = mapCamera.AddComponent<engine::Camera>();
  cam.orthographic = true;
  cam.orthographicSize = d.minimap.radius;
  cam.nearClipPlane = 1;
  // Reaches 50 m below the car's own height: with an altitude of 80 the far plane is at 130, so
  // the ground stays in view.
  cam.farClipPlane = d.minimap.altitude + 50;
  cam.rect = kMiniMapViewport;  // the corner the HUD frames
  cam.depth = 1;
  cam.clearColor = d.look.grass;
  // The component gets 85% of the radius that the camera shows, 38.25 m for a radius of 45, which
  // stays short of the map's edge.
  mapCamera.AddComponent<MiniMap>().Size_MiniMap = d.minimap.radius * 0.85f;
  return rig.root->transform();
}

// The car must already stand at its start, since its position and forward are read here. The
// returned pointer belongs to the camera object; BuildScene hands it to the level driver.
CameraFollow* MainCamera(const Description& d, Transform& world, Transform& car) {
  GameObject& go = Make(world, kMainCamera);
  go.tag("MainCamera");
  // Behind and above the car: for a car at the origin facing +z, with distance 8 and height 4,
  // this gives (0, 4, -8). CameraFollow gets the same two numbers below, so it takes over from a
  // matching place.
  go.transform().position(car.position() - car.forward() * d.camera.distance + Vector3(0, d.camera.height, 0));
  go.transform().LookAt(car.position(), engine::vec3::up);
  auto& cam = go.AddComponent<engine::Camera>();
  cam.fieldOfView = 60;
  // Lies 20 m past the point where the fog is complete, so that things are hidden by fog before
  // the far plane cuts them off.
  cam.farClipPlane = d.look.fogEnd + 20;
  cam.clearColor = d.look.sky;
  // Draws all layers but the mini-map's, which keeps the arrow above the car out of the driver's
  // view.
  cam.cullingMask.value = ~(1u << kMiniMapLayer);
  auto& follow = go.AddComponent<CameraFollow>();
  follow.target = engine::Ref<Transform>(&car);
  follow.Distance = d.camera.distance;
  follow.Height = d.camera.height;
  follow.followSpeed = d.camera.followSpeed;
  follow.Mask_Object_Fade = engine::LayerMask::Of({kBuildingLayer});
  // Each pair is made from one colour with only the flag changed, so a switch between the two
  // keeps a building's colour. The small and the big color03 looks share one colour of the
  // description.
  follow.Building_Sky_small_color03_Normal_Mat = FadeLook(d.look.color03, false);
  follow.Building_Sky_small_color03_Transparent_Mat = FadeLook(d.look.color03, true);
  follow.Building_Sky_big_color02_Normal_Mat = FadeLook(d.look.color02, false);
  follow.Building_Sky_big_color02_Trans_Mat = FadeLook(d.look.color02, true);
  follow.Building_Sky_big_color03_Normal_Mat = FadeLook(d.look.color03, false);
  follow.Building_Sky_big_color03_Transparent_Mat = FadeLook(d.look.color03, true);
  return &follow;
}

// Searches depth first and returns the first match in child order; `parent` itself is not tested.
// An object with the right name but no Button does not end the search, which goes on among its
// children.
engine::Button* FindButton(Transform& parent, const std::string& name) {
  for (Transform* child : parent.children()) {
    if (child->gameObject().name() == name)
      if (auto* button = child->gameObject().GetComponent<engine::Button>()) return button;
    if (engine::Button* found = FindButton(*child, name)) return found;
  }
  // Also the result for a parent without children, which ends the recursion.
  return nullptr;
}

// The sound player with its three sources and the clips of assets/sounds. The start
// button starts the engine and the music; each end of the level silences the engine and
// a revive starts it again. The overlay's daily reward and wheel play their button,
// refusal and reward sounds through the scene's AudioHome, which has no music here.
void Sounds(Transform& world, GamePlayController& controller) {
  GameObject& go = BuildAudioManager(world).gameObject();
  BuildAudioHome(world, false);

  // The search sees only what already hangs under the world, so this function has to run after
  // BuildHud. Without such a button the two calls are left out and no error is raised.
  if (engine::Button* start = FindButton(world, "Button_Start_Mission")) {
    // Component and method are given as strings, so the compiler does not notice when one of them
    // is renamed in AudioManager.
    hud::Call(start->onClick, go, "AudioManager", "Play_Mo_Xe_Clip");
    hud::Call(start->onClick, go, "AudioManager", "Play_Background_Music_GamePlay");
  }
  for (engine::Event* end : {&controller.Event_Game_Win, &controller.Event_Game_Lose, &controller.Event_Game_Defeat})
    hud::Call(*end, go, "AudioManager", "Disable_Audio_CAR");
  hud::Call(controller.Event_Game_Reviail, go, "AudioManager", "Enable_Audio_CAR");
  hud::Call(controller.Event_Game_Reviail, go, "AudioManager", "Play_Mo_Xe_Clip");
}

// Every string of the tree that reads as the root's own id.
bool RefersTo(const engine::Json& j, const std::string& id) {
  // The whole string has to match. Any string value equal to the id counts, whichever property
  // holds it.
  if (j.is_string()) return j.get<std::string>() == id;
  if (j.is_array() || j.is_object())
    for (const auto& v : j) {
      // Iterating over a JSON object gives its values, so keys are not compared.
      if (RefersTo(v, id)) return true;
    }
  // Numbers, booleans, null and empty containers refer to nothing.
  return false;
}

}  // namespace

void BuildServices(const Description& d, Transform& world) {
  auto& data = Make(world, "GameDataBase").AddComponent<GameDataBase>();
  for (std::size_t i = 0; i < d.catalogue.size(); ++i) {
    const CatalogueCar& c = d.catalogue[i];
    CarData car;
    // A car's id is its place in the catalogue, and CarBodies numbers its skins from 0 as well.
    // Moving a catalogue entry therefore changes which body and which id belong to it.
    car.id = static_cast<int>(i);
    car.name = c.name;
    car.speed = c.speed;
    car.hp = c.hp;
    car.price = c.price;
    car.statePurchaseCar = c.purchase;
    car.state_Car = c.state;
    data.CarDatas.push_back(car);
  }
  // First of the ad services: the attribution SDK is set up before an ad can report to it.
  auto& attribution = Make(world, "AttributionStartup").AddComponent<AttributionStartup>();
  attribution.devKey = d.attribution.devKey;
  attribution.appId = d.attribution.appId;
  Make(world, "AdsManager").AddComponent<AdsManager>();
  Make(world, "MyMoney").AddComponent<MyMoney>();
  Make(world, "MyAnalytics").AddComponent<MyAnalytics>();
  Make(world, "MySocial").AddComponent<MySocial>();
  Make(world, "NetMonobehavior").AddComponent<Zembra::NetMonobehavior>();
}

BuiltScene BuildScene(const Description& d) {
  const NamedTemplates NamedTemplate(d);
  BuiltScene built;
  GameObject& world = GameObject::Create("World");
  world.SetActive(false);
  built.world = &world;
  Transform& w = world.transform();

  BuildServices(d, w);
  Lighting(d, w);
  // The city, the street graph and the traffic all take their places from this one layout, so the
  // graph's nodes lie on the crossings that are built.
  const CityLayout layout(d.grid);
  const CityParts city = BuildCity(d, layout, w);
  layout.FillGraph(Make(w, kStreetGraph).AddComponent<StreetGraph>());

  // Comes before the camera and the gameplay manager because both keep a reference to this
  // transform.
  Transform& car = Car(d, w);
  // The route to the zone, drawn on the mini-map and at the next turn.
  Make(w, "Route_Guide").AddComponent<RouteGuide>().Map_Layer = kMiniMapLayer;
  CameraFollow* camera = MainCamera(d, w, car);
  Make(w, kManager).AddComponent<ManagerObjectGameplay>().Car_Transform = engine::Ref<Transform>(&car);
  auto& spawner = Make(w, kSpawner).AddComponent<Spawner>();
  spawner.Template_Person_Cake = NamedTemplate("Template_Person_Cake");
  spawner.Template_Person_Taxi = NamedTemplate("Template_Person_Taxi");
  spawner.Template_Bad_Car = NamedTemplate("Template_Bad_Car");
  spawner.Template_Day_1 = NamedTemplate("Template_Day_1");
  spawner.Template_Day_2 = NamedTemplate("Template_Day_2");
  spawner.Template_Day_3 = NamedTemplate("Template_Day_3");
  spawner.Template_People_Walking = NamedTemplate("Template_People_Walking");
  spawner.Template_Effect_Coin = NamedTemplate("Template_Effect_Coin");
  spawner.Template_Effect_Car_Collision = NamedTemplate("Template_Effect_Car_Collision");
  spawner.arrowGreenTemplate = NamedTemplate("arrowGreenTemplate");
  BuildBossCity(d, w);
  BuildCityLife(d, layout, w);
  // The pointers go into the driver's List_Level below in the order returned here.
  const std::vector<GameObject*> levels = BuildLevels(d, city, Make(w, kLevels).transform());

  // The driver is set up last, once the car, the levels and the HUD are there: it is
  // made aside and joins the root after the HUD.
  GameObject& aside = GameObject::Create("Aside");
  // Inactive like the world, so that the driver does not start while its fields are still being
  // filled.
  aside.SetActive(false);
  GameObject& controllerObject = Make(aside.transform(), kController);
  auto& controller = controllerObject.AddComponent<GamePlayController>();
  for (GameObject* level : levels) controller.List_Level.emplace_back(level);
  controller.Barrie_Car_Station = engine::Ref<Transform>(city.barrier);
  controller.Barrie_Car_Station_BoxCollider_Safe = engine::Ref<GameObject>(city.barrierSafe);
  controller.arrowTemplate = NamedTemplate("arrowTemplate");
  controller.targetTemplate = NamedTemplate("targetTemplate");
  controller.cameraFollow = engine::Ref<CameraFollow>(camera);
  built.controller = &controller;

  // The HUD and the sounds connect to the driver by reference, which works although it is not
  // under the world yet.
  BuildHud(world, controller);
  Sounds(w, controller);
  // Has to happen before `aside` is destroyed, or the driver would go with it. The object is moved
  // and not copied, so built.controller and the references to it stay valid.
  controllerObject.transform().SetParent(&w, false);
  engine::Runtime::DestroyImmediate(aside);
  return built;
}

engine::Json SceneJson(const GameObject& world, const std::string& name) {
  engine::SaveContext context;
  const engine::Json root = engine::SceneFile::Save(world, context);
  // Saving collects in the context the objects that are referred to but lie outside the tree. The
  // file could not resolve them on loading, so a single one is enough to refuse the scene.
  if (!context.externals.empty())
    throw DescriptionError("the scene refers to " + std::to_string(context.externals.size()) +
                           " object(s) outside its root");
  // The root belongs to the saved tree, so it does not count as external, yet it is left out of
  // the file. A reference to its id has to be looked for separately.
  const std::string rootId = root.at("id").get<std::string>();
  const engine::Json& objects = root.at("children");
  // Each child is searched with everything below it, so the error names the child directly under
  // the root, even when a deeper object holds the reference.
  for (const engine::Json& o : objects)
    if (RefersTo(o, rootId))
      throw DescriptionError("object '" + o.value("name", std::string()) + "' refers to the scene's root");
  // Only the children are written. The root's inactive state and its transform are dropped, so the
  // root must stay unmoved for the children's local places to hold.
  return {{"name", name}, {"objects", objects}};
}

void WriteSceneFile(const std::filesystem::path& output, const engine::Json& scene) {
  // A bare file name has no parent path, and there is then no directory to make.
  if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path());
  // The suffix keeps the temporary file in the output's own directory, so the rename does not have
  // to cross file systems.
  const std::filesystem::path partial = output.string() + ".partial";
  {
    std::ofstream out(partial);
    out << scene.dump() << "\n";
    // A stream that could not be opened tests false here as well, so opening needs no check of its
    // own.
    if (!out) throw std::runtime_error(partial.string() + ": cannot write the scene");
  }
  // The block above has ended by now, so the stream is closed before the file is moved. An older
  // file at `output` is replaced.
  std::filesystem::rename(partial, output);
}

}  // namespace city_build
