/*
 * Each frame moves a running position, scales the dot it falls on, and counts the wraps that
 * finally launch the load coroutine.
 */
#include "game/ui/loading_scene.h"

#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

ENGINE_REFLECT(LoadingScene) {
  type.Base<engine::Behaviour>();
  type.Field("dots", &LoadingScene::dots)
      .Field("bigSize", &LoadingScene::bigSize)
      .Field("dotIndex", &LoadingScene::dotIndex)
      .Field("dotPlayTime", &LoadingScene::dotPlayTime)
      .Field("isLoading", &LoadingScene::isLoading);
}

void LoadingScene::SetDotBig() {
  dotIndex += engine::Time::deltaTime() * kDotsPerSecond;
  // From -3 up to -1 no dot matches, a dark gap before dot 0. The first pass runs 0 to 3 and later
  // ones -3 to 3, so at 7 a second the load starts after about 15 / 7 = 2.1 seconds.
  if (dotIndex > 3) {
    dotIndex = -3;
    ++dotPlayTime;
  }
  const int big = static_cast<int>(dotIndex);  // toward zero: -0.5 reads 0
  for (std::size_t i = 0; i < dots.size(); ++i) {
    engine::GameObject* dot = dots[i].get();
    if (!dot) continue;
    const float s = static_cast<int>(i) == big ? bigSize : 1.0f;
    dot->transform().localScale({s, s, s});
  }
  if (dotPlayTime > 2 && !isLoading) {
    StartCoroutine(LoadMapScene());
    isLoading = true;
  }
}

engine::Coroutine LoadingScene::LoadMapScene() {
  engine::AsyncOperation load = engine::SceneManager::LoadSceneAsync(kHomeScene);
  while (!load.isDone()) co_await engine::NextFrame{};
}
