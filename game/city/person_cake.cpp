/*
 * Runs a cake customer's walks as tween sequences held in one member, so a new walk ends the one
 * before it. DiGiao and DiNhan share WalkOut, which turns, walks and then calls back. GiaoBanh and
 * NhanBanh show or hide the cake and share WalkHome, which ends by destroying the object. WalkHome
 * relies on the start point and rotation stored by WalkOut, so a walk out has to come first.
 */
#include "game/city/person_cake.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/tween/transform_tweens.h"
#include "game/city/facing.h"

ENGINE_REFLECT(PersonCake) {
  type.Base<engine::Behaviour>();
  type.Field("Time_Nhan_Hoac_Giao_Banh", &PersonCake::Time_Nhan_Hoac_Giao_Banh)
      .Field("Cake_GO", &PersonCake::Cake_GO)
      .Field("animator", &PersonCake::animator)
      .Method("GiaoBanh", &PersonCake::GiaoBanh)
      .Method("NhanBanh", &PersonCake::NhanBanh);
}

namespace {
constexpr float kTurnOutSeconds = 0.25f;
constexpr float kTurnHomeSeconds = 0.5f;
}  // namespace

void PersonCake::Awake() {
  // The character comes out walking; the template's animator stands idle.
  Trigger("walk");
}

void PersonCake::Trigger(const char* name) {
  if (animator) animator->SetTrigger(name);
}

void PersonCake::DiGiao(const engine::Vector3& from, const engine::Vector3& to, std::function<void()> call_Back) {
  WalkOut(from, to, true, std::move(call_Back));
}

void PersonCake::DiNhan(const engine::Vector3& from, const engine::Vector3& to, std::function<void()> call_Back) {
  WalkOut(from, to, false, std::move(call_Back));
}

void PersonCake::WalkOut(const engine::Vector3& from, const engine::Vector3& to, bool bringsCake,
                         std::function<void()> call_Back) {
  Position_From = from;
  Position_To = to;
  if (Cake_GO) Cake_GO->SetActive(bringsCake);
  // A customer bringing a cake is already walking through the trigger set in Awake.
  if (!bringsCake) Trigger("walk");
  sequence_Nhan_Giao_Banh.Kill();
  sequence_Nhan_Giao_Banh = engine::tween::NewSequence();
  sequence_Nhan_Giao_Banh.SetOwner(*this);
  engine::Transform& self = transform();
  // Worked out before the customer moves, for use in WalkHome. If both points coincide, the
  // current rotation is kept.
  rotaion_Backward = FacingAlong(from - to, self.rotation());
  sequence_Nhan_Giao_Banh.Append(
      engine::tween::DORotateQuaternion(self, FacingAlong(to - from, self.rotation()), kTurnOutSeconds));
  // Appended, so the walk begins after the turn: with a walk time of 3 s the callback comes after
  // 3.25 s.
  sequence_Nhan_Giao_Banh.Append(
      engine::tween::DOMove(self, to, Time_Nhan_Hoac_Giao_Banh).OnComplete([this, bringsCake, call_Back] {
        if (bringsCake) Trigger("idle");
        if (call_Back) call_Back();
      }));
}

void PersonCake::GiaoBanh() {
  Trigger("walk");
  if (Cake_GO) Cake_GO->SetActive(false);
  WalkHome();
}

void PersonCake::NhanBanh() {
  engine::Log::Error("ahaahaha");
  if (Cake_GO) Cake_GO->SetActive(true);
  Trigger("walk");
  WalkHome();
}

void PersonCake::WalkHome() {
  // Whatever is left of the walk out gives way to the walk home.
  sequence_Nhan_Giao_Banh.Kill();
  sequence_Nhan_Giao_Banh = engine::tween::NewSequence();
  sequence_Nhan_Giao_Banh.SetOwner(*this);
  engine::Transform& self = transform();
  sequence_Nhan_Giao_Banh.Append(engine::tween::DORotateQuaternion(self, rotaion_Backward, kTurnHomeSeconds));
  // Joined, so turn and walk start together, and a walk time of 3 s brings the customer home in 3
  // s.
  sequence_Nhan_Giao_Banh.Join(engine::tween::DOMove(self, Position_From, Time_Nhan_Hoac_Giao_Banh).OnComplete([this] {
    engine::Runtime::Destroy(gameObject());
  }));
}
