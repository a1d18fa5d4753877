/*
 * Checks that scenes described in JSON become live objects, and that a faulty description is
 * refused without a trace. The fixture types are registered through the reflection macros, so the
 * loader finds them and their members by the strings used in the JSON. Most tests set the asset
 * root, add a build entry whose path is relative to it, and then call LoadSceneNow. Instantiate is
 * checked on templates and on live trees. The faulty scenes form a table run through one
 * parameterised test, which looks for a part of each error message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/active_registry.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/core/scene_file.h"
#include "support/engine_test_fixture.h"
#include "support/temp_dir.h"

namespace fixture {

enum class Mode { roadrace, cake };
// Gives the names a file may use for the values; a name outside this list, such as "fly" in the
// BadRecordField case, is refused.
ENGINE_ENUM(Mode, {"roadrace", Mode::roadrace}, {"cake", Mode::cake});

struct Step {
  std::string text;
  Mode mode = Mode::roadrace;
  float time = 0;
};
// Lets a JSON object fill one Step inside a list. An error in it is reported by list index and
// then field, as in "[0]: mode".
ENGINE_RECORD(Step) { type.Field("text", &Step::text).Field("mode", &Step::mode).Field("time", &Step::time); }

// Counts how often it was set up, and what its fields held at that moment.
struct Door : engine::Behaviour {
  int opened = 0;
  // Stays -1 until Awake has run, so a missed Awake cannot pass for a speed of 0.
  int awakeSawSpeed = -1;
  int awakeSawDoors = -1;  // active doors at its Awake, itself included
  int speed = 0;
  engine::Ref<engine::GameObject> partner;
  engine::Ref<Door> partnerDoor;
  std::vector<Step> steps;
  engine::Event onOpen;
  engine::Template spawn;
  void Awake() override {
    awakeSawSpeed = speed;
    awakeSawDoors = static_cast<int>(engine::FindObjectsOfType<Door>().size());
  }
  void Open() { ++opened; }
  void OpenBy(int n) { opened += n; }
};
// The counters opened, awakeSawSpeed and awakeSawDoors are not registered, so a scene file cannot
// set them and they show only what the running code did.
ENGINE_REFLECT(Door) {
  type.Base<engine::Behaviour>();
  type.Field("speed", &Door::speed)
      .Field("partner", &Door::partner)
      .Field("partnerDoor", &Door::partnerDoor)
      .Field("steps", &Door::steps)
      .Field("onOpen", &Door::onOpen)
      .Field("spawn", &Door::spawn)
      .Method("Open", &Door::Open)
      .Method("OpenBy", &Door::OpenBy);
}

// Fields and methods registered on a base that does not sit first in its object.
struct Padding {
  // The virtual destructor gives this base a table pointer of its own. On a usual 64-bit platform
  // it takes 8 + 3 * 8 = 32 bytes, which pushes the Engine part of a Truck away from the start of
  // the object. The pad values reveal a write that lands here by mistake.
  virtual ~Padding() = default;
  double pad[3] = {1, 2, 3};
};
struct Engine : engine::Behaviour {
  int power = 0;
  int started = 0;
  void Ignite() { ++started; }
};
ENGINE_REFLECT(Engine) {
  type.Base<engine::Behaviour>();
  type.Field("power", &Engine::power).Method("Ignite", &Engine::Ignite);
}
struct Truck : Padding, Engine {};
// Registers no members of its own: "power" and "Ignite" are reached through the base, which needs
// the pointer moved from Truck to its Engine part.
ENGINE_REFLECT(Truck) { type.Base<Engine>(); }

}  // namespace fixture

namespace engine {
namespace {

using fixture::Door;

class SceneFileTest : public testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Tests that write their own scene files point the root at a temporary directory later, in
    // their bodies.
    Assets::root(ERRAND_FIXTURES_DIR);
  }
};

TEST_F(SceneFileTest, LoadsObjectsFieldsReferencesAndListeners) {
  SceneManager::AddToBuild({"Town", "scenes/town.json", {}});
  Scene& scene = SceneManager::LoadSceneNow("Town");
  EXPECT_EQ(scene.name(), "Town");
  GameObject* a = GameObject::Find("Door A");
  GameObject* b = GameObject::Find("Door B");
  // Stops the test here if either is missing, since the lines below dereference both.
  ASSERT_TRUE(a && b);
  Door* da = a->GetComponent<Door>();
  Door* db = b->GetComponent<Door>();
  EXPECT_EQ(da->speed, 7);
  EXPECT_EQ(da->awakeSawSpeed, 7) << "fields are set before Awake";
  EXPECT_EQ(da->partner.get(), b);
  EXPECT_EQ(da->partnerDoor.get(), db);
  ASSERT_EQ(da->steps.size(), 2u);
  EXPECT_EQ(da->steps[1].mode, fixture::Mode::cake);
  EXPECT_EQ(a->tag(), "barrie");
  EXPECT_EQ(a->transform().Find("Hinge")->gameObject().layer(), 5);
  da->onOpen.Invoke();
  // A's event raises B's counter by 3 in one Invoke, so the listeners in the file act on another
  // object than the one that holds the event.
  EXPECT_EQ(db->opened, 3);
  GameObject* hidden = GameObject::Find("Hidden");
  EXPECT_EQ(hidden, nullptr) << "inactive objects are not found";
  // The template field instantiates with fresh components and the template's values.
  GameObject& copy = Instantiate(da->spawn, Vector3(1, 2, 3), IdentityRotation());
  // 2 is neither Door A's speed of 7 nor the default 0, so it comes from the template.
  EXPECT_EQ(copy.GetComponent<Door>()->speed, 2);
  EXPECT_EQ(copy.GetComponent<Door>()->awakeSawSpeed, 2);
  EXPECT_FLOAT_EQ(copy.transform().position().y, 2);
}

TEST_F(SceneFileTest, InstantiateCopiesALiveTreeAndRemapsInnerReferences) {
  GameObject& root = GameObject::Create("root");
  GameObject& child = GameObject::Create("child");
  child.transform().SetParent(&root.transform());
  GameObject& outside = GameObject::Create("outside");
  Door& d = root.AddComponent<Door>();
  d.speed = 4;
  // This reference points into the tree being copied and the next one points out of it, so the two
  // must be treated differently in the copy.
  d.partner = Ref<GameObject>(&child);
  d.partnerDoor = Ref<Door>(&outside.AddComponent<Door>());
  GameObject& copy = Instantiate(root);
  Door* dc = copy.GetComponent<Door>();
  ASSERT_NE(dc, &d);
  EXPECT_EQ(dc->speed, 4);
  EXPECT_EQ(dc->partner.get(), &copy.transform().GetChild(0)->gameObject()) << "inner reference is remapped";
  EXPECT_EQ(dc->partnerDoor.get(), d.partnerDoor.get()) << "outside reference is kept";
}

TEST_F(SceneFileTest, BaseClassFieldsAndMethodsReachTheRightSubobject) {
  // The listener names the component as "Truck" although Ignite is registered on Engine, and its
  // target is the id of the very object being built.
  const Json tree = Json::parse(R"({"id": "t", "name": "Truck", "components": [
    {"type": "Truck", "fields": {"power": 9}},
    {"type": "Door", "fields": {"onOpen": [{"target": "t", "component": "Truck", "method": "Ignite"}]}}]})");
  GameObject& go = SceneFile::Build(tree, SceneManager::GetActiveScene(), nullptr, "truck");
  auto* truck = go.GetComponent<fixture::Truck>();
  // Writing through an unadjusted Truck address would put the 9 into Padding and leave power at 0.
  EXPECT_EQ(truck->power, 9);
  go.GetComponent<Door>()->onOpen.Invoke();
  EXPECT_EQ(truck->started, 1);
  // Copying has to find the same subobject; pad[2] still being 3 shows that the end of Padding was
  // not overwritten on the way.
  GameObject& copy = Instantiate(go);
  EXPECT_EQ(copy.GetComponent<fixture::Truck>()->power, 9);
  EXPECT_DOUBLE_EQ(copy.GetComponent<fixture::Truck>()->pad[2], 3);
}

TEST_F(SceneFileTest, ASceneFileChangedOnDiskIsReadAgain) {
  const testing::TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  Assets::root(dir);
  SceneManager::AddToBuild({"Plain", "scenes/plain.json", {}});
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // the load reads it.
  std::ofstream(dir / "scenes" / "plain.json") << R"({"objects": [{"name": "First"}]})";
  SceneManager::LoadSceneNow("Plain");
  SceneManager::LoadSceneNow("Plain");  // kept parsed: the same objects again
  EXPECT_NE(GameObject::Find("First"), nullptr);
  // The new name is longer than "First", so the file's size changes even if both writes fall
  // within one tick of the file clock.
  std::ofstream(dir / "scenes" / "plain.json") << R"({"objects": [{"name": "Replaced"}]})";
  SceneManager::LoadSceneNow("Plain");
  EXPECT_EQ(GameObject::Find("First"), nullptr);
  EXPECT_NE(GameObject::Find("Replaced"), nullptr);
}

TEST_F(SceneFileTest, ASceneThatReplacesAnotherWakesWithoutTheOldOnesObjects) {
  const testing::TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  Assets::root(dir);
  SceneManager::AddToBuild({"Street", "scenes/street.json", {}});
  std::ofstream(dir / "scenes" / "street.json")
      << R"({"objects": [{"name": "Gate", "components": [{"type": "Door", "fields": {"speed": 1}}]}]})";
  SceneManager::LoadSceneNow("Street");
  // This second load replaces a scene that already holds a Door. The new Door counts the active
  // ones in its Awake: 1 is itself alone, 2 would mean that the old one was still present.
  SceneManager::LoadSceneNow("Street");
  // With exactly one Door left, the lookup on the next line can only return the newly loaded one.
  ASSERT_EQ(FindObjectsOfType<Door>().size(), 1u);
  EXPECT_EQ(FindObjectOfType<Door>()->awakeSawDoors, 1) << "the old scene's door was still there when it woke";
}

struct BadCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits.
  const char* name;
  const char* json;
  const char* expected;  // part of the error message
};

// GoogleTest finds this by the argument's type and prints the short name for a parameter, in place
// of a dump of the struct's bytes.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class BadSceneTest : public SceneFileTest, public ::testing::WithParamInterface<BadCase> {};

// The message must name the file as well as the fault, and the failed load must undo whatever it
// had built while leaving the playing scene alone.
TEST_P(BadSceneTest, FailsWithOneErrorAndLeavesNothing) {
  const BadCase& c = GetParam();
  const testing::TempDir dir;
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "scenes" / "bad.json") << c.json;
  // The root is about to move away from the fixtures, so their templates are copied next to the
  // scene that may refer to them.
  std::filesystem::copy(std::string(ERRAND_FIXTURES_DIR) + "/templates", dir / "templates",
                        std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
  Assets::root(dir);
  GameObject& survivor = GameObject::Create("survivor");
  SceneManager::AddToBuild({"Bad", "scenes/bad.json", {}});
  try {
    SceneManager::LoadSceneNow("Bad");
    // Records the failure and returns from the test, so the checks after the catch are skipped
    // when the load wrongly succeeds.
    FAIL() << "loaded";
  } catch (const SceneLoadError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find("bad.json"), std::string::npos) << msg;
    EXPECT_NE(msg.find(c.expected), std::string::npos) << msg;
  }
  EXPECT_EQ(SceneManager::GetSceneByName("Bad"), nullptr);
  // Matters most for ErrorInLaterObject, where a valid object with a Door comes before the faulty
  // one.
  EXPECT_EQ(FindObjectOfType<Door>(), nullptr);
  EXPECT_EQ(GameObject::Find("survivor"), &survivor) << "the scene that was playing stays";
}

// Objects inside one another, 20,000 deep.
std::string DeeplyNestedScene() {
  std::string text = R"({"objects": [)";
  // Each level adds 27 characters here and 2 in the closing loop, about 580,000 in all. Every
  // bracket is closed, so the depth is the only thing wrong with the text.
  for (int i = 0; i < 20000; ++i) text += R"({"name": "n", "children": [)";
  for (int i = 0; i < 20000; ++i) text += "]}";
  return text + "]}";
}
// Must stay above the table: variables in one file are initialised in order, and the table keeps a
// pointer into this string, which therefore has to exist first and live as long.
const std::string kDeepScene = DeeplyNestedScene();

// The expected texts lead from the outside in: object, component, field, then list index. A new
// case needs only the part that tells its fault apart, since the file name is checked for all of
// them.
const BadCase kBadCases[] = {
    {"NestedTooDeep", kDeepScene.c_str(), "nested deeper than 200 levels"},
    {"Malformed", R"({"objects": [ {"name": "x", )", "not valid JSON"},
    // A misspelt member would otherwise be ignored without a word, at each level of the file.
    {"UnknownFileMember", R"({"objects": [], "nmae": "x"})", "unknown member 'nmae'"},
    {"UnknownObjectMember", R"({"objects": [{"name": "A", "compnents": []}]})",
     "object 'A': unknown member 'compnents'"},
    {"UnknownComponentMember", R"({"objects": [{"name": "A", "components": [{"type": "Door", "feilds": {}}]}]})",
     "object 'A': component Door: unknown member 'feilds'"},
    {"UnknownTransformMember", R"({"objects": [{"name": "A", "transform": {"postion": [0, 0, 0]}}]})",
     "object 'A': field transform.postion: unknown member"},
    {"UnknownComponent", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
     "object 'A': unknown component type 'Nope'"},
    {"UnknownField", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"sped": 1}}]}]})",
     "object 'A': component Door: unknown field 'sped'"},
    {"WrongType", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"speed": "fast"}}]}]})",
     "component Door: field 'speed': expected an integer, got a string"},
    {"Dangling", R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"partner": "ghost"}}]}]})",
     "field 'partner': dangling reference to id 'ghost'"},
    {"BadRecordField",
     R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"steps": [{"mode": "fly"}]}}]}]})",
     "field 'steps': [0]: mode: expected an enumerator name or number"},
    {"BadListenerMethod",
     R"({"objects": [{"id": "a", "name": "A", "components": [{"type": "Door", "fields": {"onOpen": [{"target": "a", "component": "Door", "method": "Close"}]}}]}]})",
     "Door has no method 'Close'"},
    {"MissingTemplate",
     R"({"objects": [{"name": "A", "components": [{"type": "Door", "fields": {"spawn": "nowhere"}}]}]})",
     "field 'spawn'"},
    {"DuplicateId", R"({"objects": [{"id": "a", "name": "A"}, {"id": "a", "name": "B"}]})", "duplicate id 'a'"},
    {"ErrorInLaterObject",
     R"({"objects": [{"name": "Good", "components": [{"type": "Door"}]}, {"name": "Bad", "layer": "NoSuchLayer"}]})",
     "object 'Bad': field layer: no layer is named 'NoSuchLayer'"},
};
// Names each test after its case, for example
// Cases/BadSceneTest.FailsWithOneErrorAndLeavesNothing/Dangling, in place of a bare index.
INSTANTIATE_TEST_SUITE_P(Cases, BadSceneTest, ::testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace engine
