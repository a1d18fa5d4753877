// The overlay's floating message: it grows and rises for half a second, stands, then
// fades, ending at y = 250; a new message starts over from the start look with its own
// text and stands its full time, whenever it comes.
#include "overlay_fixture.h"

namespace city_testing {
namespace {

TEST_F(OverlayTest, AMessageGrowsRisesAndFadesAndANewOneStartsOver) {
  engine::Text& message = *canvas->textInfo;
  EXPECT_EQ(message.transform().localScale(), engine::Vector3(0)) << "invisible until the first message";
  struct Case {
    float gap;  // seconds between the two messages
  } cases[] = {{0.3f}, {0.7f}, {2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    canvas->ShowTextInfo("Insufficient Coins");
    Wait(c.gap);
    canvas->ShowTextInfo("Second");
    EXPECT_EQ(message.text, "Second");
    EXPECT_EQ(message.color, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(message.transform().localScale(), engine::Vector3(0.5f));
    EXPECT_FLOAT_EQ(message.transform().localPosition().y, ImmortalCanvas::kTextStartY);

    Wait(0.52f);
    EXPECT_NEAR(message.transform().localScale().x, 1, 1e-3f);
    const float halfway = message.transform().localPosition().y;
    EXPECT_GT(halfway, ImmortalCanvas::kTextStartY);
    EXPECT_LT(halfway, ImmortalCanvas::kTextEndY);
    Wait(0.44f);  // just under a second in: still standing, whatever the first one left
    EXPECT_FLOAT_EQ(message.color.a, 1);
    Wait(0.6f);
    EXPECT_FLOAT_EQ(message.transform().localPosition().y, ImmortalCanvas::kTextEndY);
    EXPECT_FLOAT_EQ(message.color.a, 0);
  }
}

TEST_F(OverlayTest, TheOverlayExistsOnceAcrossSceneLoads) {
  canvas->ShowTextInfo("Insufficient Coins");
  LoadGamePlay(2);
  engine::Runtime::Step(0.02f);
  EXPECT_EQ(ImmortalCanvas::Instance(), canvas);
  int overlays = 0;
  for (engine::GameObject* root : engine::Runtime::persistentScene().GetRootGameObjects())
    if (root->GetComponent<ImmortalCanvas>()) ++overlays;
  EXPECT_EQ(overlays, 1);
  EXPECT_EQ(canvas->textInfo->text, "Insufficient Coins");
  Wait(2);
  EXPECT_FLOAT_EQ(canvas->textInfo->transform().localPosition().y, ImmortalCanvas::kTextEndY)
      << "the message kept its animation through the load";
  EXPECT_FLOAT_EQ(canvas->textInfo->color.a, 0);
}

}  // namespace
}  // namespace city_testing
