/*
 * Runs the showroom, the car purchases and the start of a level on the home screen. Two indices
 * are kept apart: the arrows move the camera's INDEX, while selecting or buying copies a position
 * into the saved car id. UpdateCarStatToUI compares the two to choose which button or mark is
 * shown. The car drops onto the turntable only from a scroll's arrival callback, so a car that is
 * merely passed over is never placed there. Starting a level goes through StartLevel, which hands
 * over to a routine that loads the scene and fills the bar.
 */
#include "game/ui/ui_home.h"
#include "game/ui/show.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/reflection.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/button.h"
#include "game/ads/ads_manager.h"
#include "game/economy/car_data.h"
#include "game/economy/game_data_base.h"
#include "game/economy/shop_ui.h"
#include "game/ui/audio_home.h"
#include "game/ui/immortal_canvas.h"
#include "game/ui/showroom_camera.h"
#include "game/ui/turntable.h"

ENGINE_REFLECT(UIHome) {
  type.Base<engine::Behaviour>();
  type.Field("Panel_Home", &UIHome::Panel_Home)
      .Field("panelHome_CanvasGroup", &UIHome::panelHome_CanvasGroup)
      .Field("levelText", &UIHome::levelText)
      .Field("Text_Car_Speed", &UIHome::Text_Car_Speed)
      .Field("Text_Car_HP", &UIHome::Text_Car_HP)
      .Field("Text_Car_Name", &UIHome::Text_Car_Name)
      .Field("Image_Fill_Speed_Car", &UIHome::Image_Fill_Speed_Car)
      .Field("Image_Fill_HP_Car", &UIHome::Image_Fill_HP_Car)
      .Field("Button_Buy_Car_By_Coin", &UIHome::Button_Buy_Car_By_Coin)
      .Field("text_Coin_Buy_Car", &UIHome::text_Coin_Buy_Car)
      .Field("Button_Buy_Car_By_Video", &UIHome::Button_Buy_Car_By_Video)
      .Field("Button_Select_Car", &UIHome::Button_Select_Car)
      .Field("GO_Selected", &UIHome::GO_Selected)
      .Field("leftArrow", &UIHome::leftArrow)
      .Field("rightArrow", &UIHome::rightArrow)
      .Field("Panel_Loading_Bar", &UIHome::Panel_Loading_Bar)
      .Field("Fill_Loading_Bar", &UIHome::Fill_Loading_Bar)
      .Field("Showroom_Car_Models", &UIHome::Showroom_Car_Models)
      .Field("time_Delay_Load_Scene", &UIHome::time_Delay_Load_Scene)
      .Method("LoadGameplayByCurrentIndexLevel", &UIHome::LoadGameplayByCurrentIndexLevel)
      .Method("LoadGameplayByIndexLevel", &UIHome::LoadGameplayByIndexLevel)
      .Method("OnButtonArrowLeft", &UIHome::OnButtonArrowLeft)
      .Method("OnButtonArrowRight", &UIHome::OnButtonArrowRight)
      .Method("Button_Select", &UIHome::Button_Select)
      .Method("Button_Buy_By_Coin", &UIHome::Button_Buy_By_Coin)
      .Method("Button_Buy_By_Video", &UIHome::Button_Buy_By_Video)
      .Method("Button_Daily_Reward", &UIHome::Button_Daily_Reward)
      .Method("OnButtonSpin", &UIHome::OnButtonSpin)
      .Method("OnButtonShop", &UIHome::OnButtonShop)
      .Method("ShowPanelHome", &UIHome::ShowPanelHome)
      .Method("DisablePanelHomeNoGraphic", &UIHome::DisablePanelHomeNoGraphic);
}

namespace {

// The bool exists so that the registration runs during static initialisation. The reset empties
// the static INSTANCE, which would otherwise carry its reference over into the next run.
[[maybe_unused]] const bool uiHomeResetRegistered = (engine::Runtime::OnReset([] { UIHome::INSTANCE.reset(); }), true);

// An arrow's button; a canvas group on the arrow, if any, fades it while it is off.
void Interactable(const engine::Ref<engine::GameObject>& object, bool on) {
  if (!object) return;
  if (auto* button = object->GetComponent<engine::Button>()) button->interactable = on;
  if (auto* group = object->GetComponent<engine::CanvasGroup>()) group->alpha = on ? 1.0f : 0.3f;
}

// A rating as the shortest general decimal: 60 shows as 60, 62.5 as 62.5.
std::string Rating(float value) {
  char text[32];
  // %g keeps six significant digits and drops trailing zeros, so the text fits the buffer easily.
  // A rating of 1234567 would show as 1.23457e+06.
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

AudioHome& Sound() { return *AudioHome::INSTANCE(); }

}  // namespace

// A progress of 0.45 gives a half-full bar; the clamp holds it at 1 when the progress jumps from
// 0.9 to 1 on activation.
float UIHome::LoadingBarFill(float progress) { return std::clamp(progress / 0.9f, 0.0f, 1.0f); }

// With nothing saved yet the first car, id 0, counts as the one in use.
int UIHome::CurrentCar() { return GetSavedInt(CarData::Keys::CURRENT_ID_CAR_KEY, 0); }

void UIHome::Awake() { INSTANCE = engine::Ref<UIHome>(this); }

void UIHome::OnEnable() {
  // The set-up belongs to the first enabling only. Switching the screen off and on again must not
  // restart the music or run a second showroom routine.
  if (started_) return;
  started_ = true;
  ImmortalCanvas& overlay = *ImmortalCanvas::Instance();
  overlay.ShowCoinInfo(true);
  Sound().OnPlayBackgroundMusicHome();
  overlay.UpdateCoinInfo();
  StartCoroutine(ShowroomStartRoutine());
  UpdateLevel();
  // The car panel at once: the showroom starts only after its first frames, which on a
  // slow first start take seconds.
  UpdateCarStatToUI(CurrentCar());
}

void UIHome::Start() {
  GameDataBase* data = GameDataBase::INSTANCE.get();
  if (!data) {
    engine::Log::Error("UIHome: no car catalogue (GameDataBase) to show");
    return;
  }
  // Models and catalogue entries are paired by position, and the shorter list sets the limit: six
  // models and five cars lend five models. Later lookups by car id rely on this order.
  const std::size_t n = std::min(Showroom_Car_Models.size(), data->CarDatas.size());
  for (std::size_t i = 0; i < n; ++i) data->CarDatas[i].car_Model = Showroom_Car_Models[i];
}

// The coin text is rewritten each frame, so code that changes the coins, such as
// Button_Buy_By_Coin, needs no refresh of its own.
void UIHome::Update() { ImmortalCanvas::Instance()->UpdateCoinInfo(); }

// A routine rather than a delayed tween: the gameplay scene clears every tween as it is
// unloaded, which happens after this screen has started when it comes from a level.
engine::Coroutine UIHome::ShowroomStartRoutine() {
  co_await engine::WaitForSecondsRealtime(kShowroomStartDelay);
  ShowroomStart();
}

void UIHome::ShowroomStart() {
  const int index = CurrentCar();
  engine::Log::Info("index id car:" + std::to_string(index));
  engine::Log::Info("showroom started: car " + std::to_string(index));  // the line tests wait for
  // The arrows and the turntable wait for the camera to arrive, while the stats below are drawn at
  // once.
  CameraSelectCar::INSTANCE()->ScrollTo(index, kScrollSeconds, [this, index] {
    UpdateShowHideArrow();
    if (GameDataBase* data = GameDataBase::INSTANCE.get())
      CarSelectedHelper::INSTANCE()->SetCarSelected(data->Get_Transform_Car_Model_By_ID(index));
  });
  UpdateCarStatToUI(index);
}

// Scrolls twice: first to the neighbour, then to the same spot as a timed pause. INDEX changes at
// once and a new scroll drops the old callback, so two quick presses on the right arrow from
// position 2 go to 3 and then 4, and car 3 is never dropped onto the turntable.
void UIHome::Browse(int step) {
  CameraSelectCar& camera = *CameraSelectCar::INSTANCE();
  const int a = camera.INDEX;
  Sound().OnPlaySoundButtonArrowChooseCar();
  camera.ScrollTo(a + step, kScrollSeconds, [this] {
    CameraSelectCar& cam = *CameraSelectCar::INSTANCE();
    // Read back from the camera because ScrollTo clamps: at either end of the row a + step can lie
    // outside it.
    const int i = cam.INDEX;
    // A half-second pause on the spot, then the car drops onto the turntable.
    cam.ScrollTo(i, kScrollSeconds, [this, i] {
      UpdateShowHideArrow();
      if (GameDataBase* data = GameDataBase::INSTANCE.get())
        CarSelectedHelper::INSTANCE()->SetCarSelected(data->Get_Transform_Car_Model_By_ID(i));
    });
    UpdateShowHideArrow();
  });
}

void UIHome::UpdateShowHideArrow() {
  CameraSelectCar& camera = *CameraSelectCar::INSTANCE();
  selectedCar = camera.INDEX;
  engine::Log::Info("value change = " + std::to_string(selectedCar));
  // With five positions last is 4, so the right arrow goes off at INDEX 4 and the left one at 0.
  // An empty row gives -1, which switches both off at INDEX 0.
  const int last = static_cast<int>(camera.ARRRR.size()) - 1;
  Interactable(rightArrow, selectedCar < last);
  Interactable(leftArrow, selectedCar > 0);
  UpdateCarStatToUI(selectedCar);
}

void UIHome::UpdateLevel() {
  if (levelText) levelText->text = "Level " + std::to_string(GameDataBase::GetCurrentLevel());
}

void UIHome::UpdateCarStatToUI(int ID) {
  GameDataBase* data = GameDataBase::INSTANCE.get();
  const CarData* car = data ? data->GetCarDataByIndex(ID) : nullptr;
  // An unknown id leaves the panel showing the previous car.
  if (!car) return;
  if (Text_Car_Speed) Text_Car_Speed->text = Rating(car->SPEED());
  if (Text_Car_HP) Text_Car_HP->text = Rating(car->HP());
  if (Text_Car_Name) Text_Car_Name->text = car->NAME();
  if (Image_Fill_Speed_Car) {
    // The old tween is stopped first; otherwise two would pull the same scale towards different
    // cars' ratings. A speed of half MAX_SPEED ends at a horizontal scale of 0.5.
    speedBar_.Kill();
    speedBar_ =
        engine::tween::DOScaleX(Image_Fill_Speed_Car->transform(), car->SPEED() / CarData::MAX_SPEED, kStatSeconds);
  }
  if (Image_Fill_HP_Car) {
    hpBar_.Kill();
    hpBar_ = engine::tween::DOScaleX(Image_Fill_HP_Car->transform(), car->HP() / CarData::MAX_HP, kStatSeconds);
  }
  const int current = CurrentCar();
  engine::Log::Info("update car stat = " + std::to_string(ID) + " - " + std::to_string(current) + "state car" +
                    std::to_string(car->STATE_CAR()));
  // Exactly one of the four objects is left on. The car in use is tested first, so it shows its
  // mark whatever its stored state. After that, state -1 means not owned and offers the coin or
  // the video button, and other states offer the select button.
  if (ID == current) {
    Show(GO_Selected, true);
    Show(Button_Buy_Car_By_Coin, false);
    Show(Button_Buy_Car_By_Video, false);
    Show(Button_Select_Car, false);
  } else if (car->STATE_CAR() == -1) {
    const bool video = car->statePurchaseCar == CarData::StatePurchaseCar::PurchaseVideo;
    if (video) engine::Log::Warning("eeee");
    Show(Button_Buy_Car_By_Video, video);
    Show(Button_Buy_Car_By_Coin, !video);
    if (!video && text_Coin_Buy_Car) text_Coin_Buy_Car->text = std::to_string(car->PRICE());
    Show(Button_Select_Car, false);
    Show(GO_Selected, false);
  } else {
    Show(Button_Buy_Car_By_Coin, false);
    Show(Button_Buy_Car_By_Video, false);
    Show(Button_Select_Car, true);
    Show(GO_Selected, false);
  }
}

void UIHome::Button_Select() {
  Sound().OnPlaySoundButtonClick();
  Show(GO_Selected, true);
  Show(Button_Select_Car, false);
  const int index = CameraSelectCar::INSTANCE()->INDEX;
  // Only this write changes the car in use; the two switches above just bring the panel into line
  // without a full redraw.
  SetSavedInt(CarData::Keys::CURRENT_ID_CAR_KEY, index);
  engine::Log::Info(std::to_string(CurrentCar()));
}

void UIHome::Button_Buy_By_Coin() {
  GameDataBase* data = GameDataBase::INSTANCE.get();
  const int index = CameraSelectCar::INSTANCE()->INDEX;
  const CarData* car = data ? data->GetCarDataByIndex(index) : nullptr;
  if (!car) return;
  // Having exactly the price is enough: 500 coins buy a car for 500. A refusal leaves before
  // anything is stored or charged.
  if (GameDataBase::GetNumberCoin() < car->PRICE()) {
    ImmortalCanvas::Instance()->ShowTextInfo(kInsufficientCoins);
    Sound().OnPlaySoundBuyCarFail();
    return;
  }
  Sound().OnPlaySoundBuyCarSuccess();
  data->SET_STATE_CAR_By_ID(index, 1);
  GameDataBase::ChangeCoin(-car->PRICE());
  Show(GO_Selected, true);
  Show(Button_Buy_Car_By_Coin, false);
  Show(Button_Select_Car, false);
  Show(Button_Buy_Car_By_Video, false);
  // A bought car is also put in use straight away, which is why the in-use mark is shown above
  // instead of the select button.
  SetSavedInt(CarData::Keys::CURRENT_ID_CAR_KEY, index);
}

void UIHome::Button_Buy_By_Video() {
  // The car whose button was pressed, whatever the showroom shows when the video ends.
  const int index = CameraSelectCar::INSTANCE()->INDEX;
  AdsManager::Instance()->ShowRewardedAds(
      [self = engine::Ref<UIHome>(this), index] {
        if (GameDataBase* data = GameDataBase::INSTANCE.get()) data->SET_STATE_CAR_By_ID(index, 1);
        SetSavedInt(CarData::Keys::CURRENT_ID_CAR_KEY, index);
        if (!self) return;  // the screen is gone: the car is still owned and in use
        Sound().OnPlaySoundBuyCarSuccess();
        // Redraws the position looked at now, which may no longer be the car just earned.
        self->UpdateCarStatToUI(CameraSelectCar::INSTANCE()->INDEX);
      },
      kVideoPlacement, GameDataBase::GetCurrentLevel());
}

void UIHome::Button_Daily_Reward() {
  ImmortalCanvas::Instance()->ShowDailyReward();
  // Here the home panel is hidden altogether, while the spin leaves it visible with its input off.
  // ShowPanelHome undoes both.
  Show(Panel_Home, false);
  Sound().OnPlaySoundButtonClick();
}

void UIHome::OnButtonSpin() {
  Sound().OnPlaySoundButtonClick();
  ImmortalCanvas::Instance()->ShowLuckySpin();
  DisablePanelHomeNoGraphic();
}

void UIHome::OnButtonShop() {
  Sound().OnPlaySoundButtonClick();
  if (ShopUI* shop = ShopUI::Instance())
    shop->ShowShow();
  else
    engine::Log::Error("UIHome: no booster shop (ShopUI) on the screen");
}

void UIHome::ShowPanelHome() {
  Show(Panel_Home, true);
  if (panelHome_CanvasGroup) {
    panelHome_CanvasGroup->interactable = true;
    panelHome_CanvasGroup->blocksRaycasts = true;
  }
}

void UIHome::DisablePanelHomeNoGraphic() {
  if (panelHome_CanvasGroup) {
    panelHome_CanvasGroup->interactable = false;
    panelHome_CanvasGroup->blocksRaycasts = false;
  }
}

void UIHome::LoadGameplayByCurrentIndexLevel() {
  engine::Log::Info("zz play level");
  Sound().OnPlaySoundButtonClick();
  StartLevel();
}

void UIHome::LoadGameplayByIndexLevel(int index) {
  engine::Log::Info("zz play level");
  // Stored before the load begins. The play button's version skips this write and keeps the level
  // already saved.
  SetSavedInt(kChosenLevelKey, index);
  StartLevel();
}

void UIHome::StartLevel() {
  ImmortalCanvas::Instance()->ShowCoinInfo(false);
  Show(Panel_Loading_Bar, true);
  // The fill is emptied before the routine starts, so the bar stands at zero during the whole
  // delay before loading.
  if (Fill_Loading_Bar) Fill_Loading_Bar->fillAmount = 0;
  StartCoroutine(LoadSceneRoutine());
}

engine::Coroutine UIHome::LoadSceneRoutine() {
  co_await engine::WaitForSeconds(time_Delay_Load_Scene);
  sceneLoad_ = engine::SceneManager::LoadSceneAsync(kGamePlayScene);
  while (!sceneLoad_.isDone()) {
    const float p = LoadingBarFill(sceneLoad_.progress());
    // The mark applies to the bar and not to the raw progress: 0.96 of the bar is a load progress
    // of 0.864. The call repeats on each later frame until the load is done.
    if (p >= kMusicOffAt) Sound().OnDisableBackgroundMusicHome();
    if (Fill_Loading_Bar) Fill_Loading_Bar->fillAmount = p;
    // Yielding once per pass lets the engine advance the load and draw the bar; without it the
    // loop would block the game.
    co_await engine::NextFrame{};
  }
}
