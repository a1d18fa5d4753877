/*
 * Goes through the route list once, spawning a pedestrian for each and handing it to its route,
 * which builds the walk. A route whose pedestrian fails is skipped, so the others still run.
 */
#include "game/city/traffic_people_point.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "game/city/people_walking.h"
#include "game/city/spawner.h"

ENGINE_REFLECT(TrafficPeoplePoint) {
  type.Base<engine::Behaviour>();
  type.Field("Array_Sequence_Point_Walking", &TrafficPeoplePoint::Array_Sequence_Point_Walking)
      .Field("Time_Move", &TrafficPeoplePoint::Time_Move)
      .Method("Start_Traffic_People", &TrafficPeoplePoint::Start_Traffic_People);
}

// Does not look for earlier pedestrians, so each further call spawns another set.
void TrafficPeoplePoint::Start_Traffic_People() {
  for (std::size_t i = 0; i < Array_Sequence_Point_Walking.size(); ++i) {
    // A reference, so that the walk is set up on the stored route and not on a copy.
    SequencePointWalking& route = Array_Sequence_Point_Walking[i];
    engine::GameObject* person =
        Spawner::INSTANCE()->Create_People_Walking(route.Position_Point_Create(), engine::IdentityRotation());
    if (!person) continue;  // the spawner has said why
    PeopleWalking* pw = person->GetComponent<PeopleWalking>();
    if (!pw) {
      engine::Log::Error("TrafficPeoplePoint: the pedestrian of route " + std::to_string(i) + " has no PeopleWalking");
      continue;
    }
    route.Add_People_Walking(person->transform(), *pw);
  }
}
