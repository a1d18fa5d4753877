// The scene the game opens with until the front end exists: a street corner with a car.
#pragma once

namespace engine {
class Scene;
}

namespace app {
void BuildStartScene(engine::Scene& scene);
}
