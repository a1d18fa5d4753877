// Names and layers of the gameplay scene's objects that other code looks up: the HUD
// builder, the autopilot and the tests find them under the scene's root by these names.
#pragma once

namespace city_build {

inline constexpr const char* kPlayerCar = "Player Car";          // carries CarController2, CarHealth...
inline constexpr const char* kMainCamera = "Main Camera";        // Camera tagged MainCamera, CameraFollow
inline constexpr const char* kMiniMapCamera = "MiniMap Camera";  // child of the car; carries MiniMap
inline constexpr const char* kStreetGraph = "Street Graph";
inline constexpr const char* kManager = "ManagerObjectGameplay";
inline constexpr const char* kSpawner = "Spawner";
inline constexpr const char* kBossCity = "BossCity";
inline constexpr const char* kLevels = "Levels";  // parent of the level objects Level_1...
inline constexpr const char* kController = "GamePlayController";
inline constexpr const char* kLighting = "City Lighting";
inline constexpr const char* kSun = "Sun";
inline constexpr const char* kCity = "City";
inline constexpr const char* kBarrier = "Barrie_Car_Station";
inline constexpr const char* kBarrierSafe = "Barrie_Car_Station_BoxCollider_Safe";

inline constexpr int kBuildingLayer = 8;  // what the camera may fade
inline constexpr int kMiniMapLayer = 9;   // seen only by the mini-map camera

}  // namespace city_build
