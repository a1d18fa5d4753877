// The cake customer of a cake errand: walks from the house to the car (bringing a cake
// out, or coming to take one), waits there, and walks home when the cake has changed
// hands, then goes.
#pragma once
#include <functional>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/animator.h"
#include "engine/tween/tween.h"
#include "game/city/anim_key.h"

class PersonCake : public engine::Behaviour {
 public:
  float Time_Nhan_Hoac_Giao_Banh = 0;  // seconds of each walk
  engine::Ref<engine::GameObject> Cake_GO;
  engine::Ref<engine::Animator> animator;
  int Int_Anim_Key_Idle = AnimKey("idle");
  int Int_Anim_Key_Walk = AnimKey("walk");
  engine::tween::Sequence sequence_Nhan_Giao_Banh;
  engine::Vector3 Position_From{0, 0, 0};  // house point
  engine::Vector3 Position_To{0, 0, 0};    // contact point
  engine::Quaternion rotaion_Backward{1, 0, 0, 0};

  // Brings a cake out from `from` to `to`, then idles and calls `call_Back`.
  void DiGiao(const engine::Vector3& from, const engine::Vector3& to, std::function<void()> call_Back);
  // Comes out without a cake from `from` to `to`, then calls `call_Back`.
  void DiNhan(const engine::Vector3& from, const engine::Vector3& to, std::function<void()> call_Back);
  // The player took the cake: walks home empty-handed and goes.
  void GiaoBanh();
  // The player handed the cake over: walks home with it and goes.
  void NhanBanh();

 protected:
  void Awake() override;
  void OnDestroy() override { sequence_Nhan_Giao_Banh.Kill(); }

 private:
  void WalkOut(const engine::Vector3& from, const engine::Vector3& to, bool bringsCake,
               std::function<void()> call_Back);
  void WalkHome();
  void Trigger(const char* name);
};
