/*
 * Stores a scene's ambient light, fog and sky as fields and copies them into the engine's global
 * render settings.
 */
#include "game/city/city_lighting.h"

#include "engine/core/reflection.h"
#include "engine/render/light.h"

ENGINE_REFLECT(CityLighting) {
  type.Base<engine::Behaviour>();
  type.Field("ambientLight", &CityLighting::ambientLight)
      .Field("fog", &CityLighting::fog)
      .Field("fogColor", &CityLighting::fogColor)
      .Field("fogStartDistance", &CityLighting::fogStartDistance)
      .Field("fogEndDistance", &CityLighting::fogEndDistance)
      .Field("sky", &CityLighting::sky);
}

// Later changes to the fields show only after another call; disabling the object does not restore
// the earlier settings.
void CityLighting::Apply() const {
  engine::RenderSettings& s = engine::RenderSettings::current();
  s.ambientLight = ambientLight;
  s.fog = fog;
  s.fogColor = fogColor;
  s.fogStartDistance = fogStartDistance;
  s.fogEndDistance = fogEndDistance;
  s.sky = sky;
}
