/*
 * Registers both walking speeds under their member names, so that reflection can find them by
 * name.
 */
#include "game/city/traffic_person_data_config.h"

#include "engine/core/reflection.h"

ENGINE_RECORD(TrafficPersonDataConfig) {
  type.Field("Speed_Person_Move_In_City", &TrafficPersonDataConfig::Speed_Person_Move_In_City)
      .Field("Speed_Person_Move_In_Quest", &TrafficPersonDataConfig::Speed_Person_Move_In_Quest);
}
