#include "game/vehicle/car_helper.h"

#include "engine/core/reflection.h"

ENGINE_REFLECT(CarHelper) {
  type.Base<engine::Behaviour>();
  type.Field("Diem_Moc_Xe", &CarHelper::Diem_Moc_Xe)
      .Field("Rigidbody_Xe", &CarHelper::Rigidbody_Xe)
      .Field("Point_Day_1", &CarHelper::Point_Day_1)
      .Field("Point_Day_2", &CarHelper::Point_Day_2)
      .Field("Point_Day_3", &CarHelper::Point_Day_3)
      .Field("day1_Foward", &CarHelper::day1_Foward)
      .Field("day1_Backward", &CarHelper::day1_Backward)
      .Field("day2_Foward", &CarHelper::day2_Foward)
      .Field("day2_Backward", &CarHelper::day2_Backward)
      .Field("day3_Foward", &CarHelper::day3_Foward)
      .Field("day3_Backward", &CarHelper::day3_Backward)
      .Field("bad_Car_GO_Selected", &CarHelper::bad_Car_GO_Selected);
}

engine::Vector3 CarHelper::Position_Diem_Moc_Xe() const {
  return Diem_Moc_Xe ? Diem_Moc_Xe->position() : transform().position();
}
