// The cab's instruments and signs, on a head wagon of a train whose systems the test sets.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/math/MathUtils.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ActiveDrive.h"
#include "game/core/TrainSettings.h"
#include "game/drive/GameManager.h"
#include "game/drive/MapData.h"
#include "game/systems/ARS_FLARS_Visual.h"
#include "game/systems/ARS_SPB_Visual.h"
#include "game/systems/ARS_VisualBlock.h"
#include "game/systems/ArcadeController.h"
#include "game/systems/DriverScreenStatus.h"
#include "game/systems/Indication.h"
#include "game/systems/Indication_M110.h"
#include "game/systems/LastStation.h"
#include "game/systems/LastStation_M110.h"
#include "game/systems/Speedometer.h"
#include "tests/game/systems/CabTestRig.h"

namespace Kovrail::Systems::testing {
namespace {

using engine::MathUtils;
using Signalling::ALSCode;

// The angle about Z by which `rotation` turns away from `rest`, in degrees.
float TurnAboutZ(const glm::quat& rest, const glm::quat& rotation) {
  // The turn is taken in the rest pose's own frame. A pure Z turn by a has z = sin(a/2) and w =
  // cos(a/2), so doubling the atan2 gives a back. A quaternion and its negative are the same
  // rotation but read 360° apart here, so compare the result only for small turns.
  const glm::quat turn = glm::inverse(rest) * rotation;
  return glm::degrees(2.0f * std::atan2(turn.z, turn.w));
}

// The child is made in the parent's own world, so a caller needs no rig at hand. It may be called
// while the parent is still inactive.
engine::Text* AddText(engine::GameObject& parent, const char* name) {
  engine::GameObject* object = parent.GetWorld().CreateGameObject(name);
  object->GetTransform().SetParent(&parent.GetTransform(), false);
  return object->AddComponent<engine::Text>();
}

// Pressures set on the pneumatics, followed by the turn from rest that each one must produce, in
// degrees.
struct GaugeCase {
  float trainLine, brakeLine, cylinder;
  float trainLineAngle, brakeLineAngle, cylinderAngle;
};

const GaugeCase kGaugeCases[] = {
    {6.3f, 5.2f, 1.1f, 106.3125f, 87.75f, 49.5f},
    {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
    // Above the scale the needle turns past the end of the dial.
    {8.0f, 4.0f, 7.0f, 135.0f, 67.5f, 315.0f},
};

// Both cabs' gauges, from a rest pose that is not the identity.
TEST(CabGauges, NeedlesTurnFromTheirRestPoseByPressureOverFullScale) {
  for (bool m110 : {false, true}) {
    for (const GaugeCase& c : kGaugeCases) {
      SCOPED_TRACE(std::string(m110 ? "M110 " : "81-717 ") + std::to_string(c.cylinder));
      // A fresh rig for each case, so a needle starts from the rest pose and not from where the
      // previous case left it.
      CabRig cab;
      engine::GameObject* panel = cab.Part("Panel");
      engine::Transform* needles[3];
      // Tilted about X as well as Z, so a component that overwrote the rotation, or turned the
      // needle about the parent's axis, would not match.
      const glm::quat rest = MathUtils::Euler(20.0f, 0.0f, 15.0f);
      for (auto*& needle : needles) {
        needle = &cab.rig.world.Create("Needle")->GetTransform();
        needle->SetParent(&panel->GetTransform(), false);
        // Set while the panel is inactive, so the pose is in place before the component wakes.
        needle->SetLocalRotation(rest);
      }
      if (m110) {
        auto* screen = panel->AddComponent<Indication_M110>();
        screen->_trainLineNeedle = needles[0];
        screen->_brakeLineNeedle = needles[1];
        screen->_brakeCylinderNeedle = needles[2];
      } else {
        auto* gauges = panel->AddComponent<Indication>();
        gauges->TrainLineManometer = needles[0];
        gauges->BrakeLineManometer = needles[1];
        gauges->BrakeCylinderManometer = needles[2];
      }
      panel->SetActive(true);
      cab.pneumatic->trainLine = c.trainLine;
      cab.pneumatic->brakeLine = c.brakeLine;
      cab.pneumatic->cylinder = c.cylinder;
      cab.Frames(2);
      const float expected[] = {c.trainLineAngle, c.brakeLineAngle, c.cylinderAngle};
      for (int i = 0; i < 3; ++i) {
        // Compared as rotations: 315° reads back as -45°.
        const glm::quat wanted = rest * MathUtils::AngleAxis(expected[i], glm::vec3(0, 0, 1));
        // The dot product of two unit quaternions is the cosine of half the angle between them,
        // and its sign carries no meaning, hence the abs. A tolerance of 1e-5 lets a needle be off
        // by about half a degree.
        EXPECT_NEAR(std::abs(glm::dot(needles[i]->GetLocalRotation(), wanted)), 1.0f, 1e-5f)
            << "needle " << i << " turned " << TurnAboutZ(rest, needles[i]->GetLocalRotation());
      }
    }
  }
}

// The train line and brake line needles are left unset. The cylinder needle must still reach 1.1 ×
// 45 = 49.5°, so a missing needle may neither crash the update nor end it early.
TEST(CabGauges, MissingNeedlesAreSkipped) {
  CabRig cab;
  engine::GameObject* panel = cab.Part("Panel");
  engine::Transform* cylinder = &cab.rig.world.Create("Cylinder")->GetTransform();
  cylinder->SetParent(&panel->GetTransform(), false);
  panel->AddComponent<Indication>()->BrakeCylinderManometer = cylinder;
  panel->SetActive(true);
  cab.pneumatic->cylinder = 1.1f;
  cab.Frames(2);
  EXPECT_NEAR(TurnAboutZ(glm::quat(1, 0, 0, 0), cylinder->GetLocalRotation()), 49.5f, 1e-3f);
}

// Rendering is switched off before the panel wakes, so no frame is run with it on. The same
// pressure would otherwise turn the needle by 49.5°. The comparison is exact because the rotation
// must not be written at all.
TEST(CabGauges, UndrawnTheNeedlesStayAtRest) {
  CabRig cab;
  cab.rig.world.world.GetService<engine::RenderSystem>().SetRenderingEnabled(false);
  engine::GameObject* panel = cab.Part("Panel");
  engine::Transform* cylinder = &cab.rig.world.Create("Cylinder")->GetTransform();
  cylinder->SetParent(&panel->GetTransform(), false);
  panel->AddComponent<Indication>()->BrakeCylinderManometer = cylinder;
  panel->SetActive(true);
  cab.pneumatic->cylinder = 1.1f;
  cab.Frames(2);
  EXPECT_EQ(cylinder->GetLocalRotation(), glm::quat(1, 0, 0, 0));
}

// The 81-717's needle speedometer: from its rest pose, proportional to the speed, stopping
// at the end of the dial, never below zero.
TEST(CabSpeedometer, NeedleTurnsWithTheSpeedUpToTheEndOfTheDial) {
  struct Case {
    float speed, angle;
  };
  for (const Case c : {Case{0, 0}, Case{45, 121.5f}, Case{100, 270}, Case{130, 270}}) {
    SCOPED_TRACE(c.speed);
    CabRig cab;
    engine::GameObject* panel = cab.Part("Panel");
    engine::Transform* needle = &cab.rig.world.Create("Needle")->GetTransform();
    needle->SetParent(&panel->GetTransform(), false);
    const glm::quat rest = MathUtils::Euler(0.0f, 180.0f, -135.0f);
    needle->SetLocalRotation(rest);
    panel->AddComponent<Speedometer>()->_needle = needle;
    panel->SetActive(true);
    cab.Speed() = c.speed;
    cab.Frames(2);
    const glm::quat wanted = rest * MathUtils::AngleAxis(c.angle, glm::vec3(0, 0, 1));
    EXPECT_NEAR(std::abs(glm::dot(needle->GetLocalRotation(), wanted)), 1.0f, 1e-5f)
        << "turned " << TurnAboutZ(rest, needle->GetLocalRotation());
  }
}

// The driver's screen's status lines follow the doors and the station; without a route
// there is no next station to name, so the line between stations is empty.
TEST(DriverScreenStatusLines, DoorsAndStationFollowTheTrain) {
  CabRig cab;
  engine::GameObject* screen = cab.Part("Screen");
  auto* doors = cab.rig.world.Create("Doors")->AddComponent<engine::Text>();
  auto* station = cab.rig.world.Create("Station")->AddComponent<engine::Text>();
  auto* status = screen->AddComponent<DriverScreenStatus>();
  status->_doorsText = doors;
  status->_stationText = station;
  status->_doorsClosed = "closed";
  status->_doorsOpen = "open";
  status->_atStation = "at {0}";
  cab.rig.train->SetStationId(3);
  screen->SetActive(true);
  cab.Frames(1);
  EXPECT_EQ(doors->GetText(), "closed");
  EXPECT_EQ(station->GetText(), "at #Station.3") << "an undefined key shows as itself";

  cab.rig.train->DoorsState = DoorState::Open;
  cab.rig.train->DoorsStateChanged.Raise(DoorState::Open);
  EXPECT_EQ(doors->GetText(), "open");
  cab.rig.train->SetStationId(0);
  EXPECT_EQ(station->GetText(), "");
  cab.rig.train->SetStationId(5);
  EXPECT_EQ(station->GetText(), "at #Station.5");
}

// The M110 screen with a speedometer from 0 km/h at 20° to 90 km/h at 200°.
class M110Screen : public ::testing::Test {
 protected:
  // Fields are filled while the panel is inactive and it is activated last, so the screen wakes
  // with its references complete. Tests still have to run a frame before they read the speed
  // display.
  void SetUp() override {
    engine::GameObject* panel = cab.Part("Screen");
    screen = panel->AddComponent<Indication_M110>();
    needle = &cab.rig.world.Create("Needle")->GetTransform();
    needle->SetParent(&panel->GetTransform(), false);
    // The X and Y angles are there to be preserved: the speedometer test checks that only Z
    // follows the speed.
    needle->SetRotation(MathUtils::Euler(10.0f, 30.0f, 0.0f));
    screen->_speedometerNeedle = needle;
    // Pairs of speed and angle, giving 2° per km/h: 45 km/h lands on 20 + 45 × 2 = 110°.
    screen->_speedometerMinMax = {{0.0f, 20.0f}, {90.0f, 200.0f}};
    bar = panel->AddComponent<engine::Image>();
    screen->_speedometerLine = bar;
    screen->_currentSpeedText = speed[0] = AddText(*panel, "Speed");
    screen->_currentSpeedAlsText = speed[1] = AddText(*panel, "SpeedAls");
    screen->_maxSpeedText = limit[0] = AddText(*panel, "Limit");
    screen->_maxSpeedAlsText = limit[1] = AddText(*panel, "LimitAls");
    screen->_screenLimiterText = markerText = AddText(*panel, "MarkerText");
    engine::GameObject* markerObject = cab.rig.world.Create("Marker");
    marker = markerObject->AddComponent<engine::RectTransform>();
    // The Y of 33 must survive, since a code's Position replaces just the X.
    marker->SetAnchoredPosition({5.0f, 33.0f});
    screen->_screenLimiter = marker;
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), yellow(1, 1, 0, 1);
    // ALSOCh is left out on purpose of the test below, which needs a code without an entry. Each
    // position differs from the marker's starting X of 5, so a marker that never moved is noticed.
    screen->_alsCodes = {
        Entry(ALSCode::ALS0, "0", red, -80.0f), Entry(ALSCode::ALS40, "40", yellow, 40.0f),
        Entry(ALSCode::ALS60, "60", green, 60.0f), Entry(ALSCode::ALS80, "80", green, 80.0f)};
    // Set before activation, so the screen has a code to show without a change event.
    cab.ars->code = ALSCode::ALS60;
    panel->SetActive(true);
  }

  static Indication_M110::ALSText Entry(ALSCode code, const char* text, glm::vec4 color, float x) {
    Indication_M110::ALSText entry;
    entry.AlsCode = code;
    entry.AlsText = text;
    entry.AlsColor = color;
    entry.Position = x;
    return entry;
  }

  // Owns the world in which the objects behind the pointers below live.
  CabRig cab;
  Indication_M110* screen = nullptr;
  engine::Transform* needle = nullptr;
  engine::Image* bar = nullptr;
  engine::Text* speed[2] = {};
  engine::Text* limit[2] = {};
  engine::Text* markerText = nullptr;
  engine::RectTransform* marker = nullptr;
};

// The needle stops at the end of its range while the readout does not: 120 km/h gives 200° and a
// full bar, but still the text "120". The bar fills by speed over 100, and the text drops the
// fraction, so 89.9 shows "89" with a fill of 0.899.
TEST_F(M110Screen, SpeedometerBarAndReadoutsFollowTheSpeed) {
  struct Case {
    float speed, needleZ, fill;
    const char* text;
  };
  const Case cases[] = {{45.0f, 110.0f, 0.45f, "45"},
                        {89.9f, 199.8f, 0.899f, "89"},
                        {120.0f, 200.0f, 1.0f, "120"},
                        {0.0f, 20.0f, 0.0f, "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    cab.Speed() = c.speed;
    cab.Frames(1);
    const glm::vec3 angles = MathUtils::EulerAngles(needle->GetRotation());
    EXPECT_NEAR(angles.x, 10.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 30.0f, 1e-3f);
    EXPECT_NEAR(angles.z, c.needleZ, 1e-2f);
    EXPECT_NEAR(bar->GetFillAmount(), c.fill, 1e-5f);
    EXPECT_EQ(speed[0]->GetText(), c.text);
    EXPECT_EQ(speed[1]->GetText(), c.text);
  }
}

// After the first frame no more frames are run: each SetCurrentCode must reach the texts and the
// marker during the call itself. With 80 and 60 both set the screen shows 80, and ALSOCh, which
// has no entry, leaves the 40 with its marker in place.
TEST_F(M110Screen, HighestMatchingCodeSetsTheLimitAndAnUnknownCodeKeepsIt) {
  cab.Frames(1);
  for (engine::Text* text : limit) {
    EXPECT_EQ(text->GetText(), "60");
    EXPECT_EQ(text->GetColor(), glm::vec4(0, 1, 0, 1));
  }
  EXPECT_EQ(marker->GetAnchoredPosition(), glm::vec2(60.0f, 33.0f));

  cab.ars->SetCurrentCode(ALSCode::ALS80 | ALSCode::ALS60);
  EXPECT_EQ(limit[0]->GetText(), "80");
  EXPECT_EQ(markerText->GetText(), "80");

  cab.ars->SetCurrentCode(ALSCode::ALS40);
  EXPECT_EQ(limit[1]->GetText(), "40");
  EXPECT_EQ(limit[1]->GetColor(), glm::vec4(1, 1, 0, 1));
  EXPECT_EQ(marker->GetAnchoredPosition(), glm::vec2(40.0f, 33.0f));

  cab.ars->SetCurrentCode(ALSCode::ALSOCh);
  EXPECT_EQ(limit[0]->GetText(), "40");
  EXPECT_EQ(markerText->GetText(), "40");
  EXPECT_EQ(marker->GetAnchoredPosition(), glm::vec2(40.0f, 33.0f));
}

// An ARS block of the given kind with the state lamps and code lamps for 0, 40, 60 and 80.
template <class Block>
struct ArsBlockRig {
  // Puts one kind of controller on the train root; the pointer to the other kind stays null, so a
  // test may use only the one it asked for. The panel is left inactive for the test to add its own
  // fields and then activate it.
  explicit ArsBlockRig(bool arcadeController = false) {
    if (arcadeController) {
      arcade = cab.rig.Add<ArcadeController>();
      arcade->_maxForwardPosition = 3;
      arcade->_maxBackwardPosition = 3;
      // One second per change is long enough for the scheme lamps to be seen lit between frames.
      // These fields are filled before Init.
      arcade->_controllerChangeTime = {1.0f, 1.0f};
      cab.rig.Init();
    } else {
      controller = cab.rig.root->AddComponent<FakeController>();
    }
    panel = cab.Part("ArsBlock");
    block = panel->AddComponent<Block>();
    // Pointers to members let one loop fill the six lamp fields of whichever block type the rig
    // was given.
    for (auto [field, name] : {std::pair{&Block::LampLSD, "LSD"},
                               {&Block::LampRP, "RP"},
                               {&Block::LampLSN, "LSN"},
                               {&Block::LampRK, "RK"},
                               {&Block::LampLVD, "LVD"},
                               {&Block::LampLKT, "LKT"}})
      block->*field = Lamp(name);
    block->Speedometer = AddText(*panel, "Speedometer");
    for (ALSCode code : kCodes) {
      codeLamps.push_back(Lamp("Code"));
      // The FLARS block takes its own lamp type, which also carries the number shown as text; the
      // other blocks share the plain lamp list.
      if constexpr (std::is_same_v<Block, ARS_FLARS_Visual>) {
        ARS_FLARS_Visual::ArsFlarsLamp lamp;
        lamp.AlsCode = code;
        lamp.AlsObject = codeLamps.back();
        lamp.ArsDigitCode = DigitOf(code);
        block->ArsFlarsLamps.push_back(lamp);
      } else {
        block->ArsLamps.push_back({});
        block->ArsLamps.back().AlsCode = code;
        block->ArsLamps.back().AlsObject = codeLamps.back();
      }
    }
  }

  // The default covers ALS0, whose digits are 0; the FLARS test expects that to be shown as "00".
  static int DigitOf(ALSCode code) {
    switch (code) {
      case ALSCode::ALS40:
        return 40;
      case ALSCode::ALS60:
        return 60;
      case ALSCode::ALS80:
        return 80;
      default:
        return 0;
    }
  }

  // Lamps start out active, so a lamp that reads dark was switched off by the block, and one that
  // the block ignores stays lit.
  engine::GameObject* Lamp(const char* name) {
    engine::GameObject* lamp = cab.rig.world.Create(name);
    lamp->GetTransform().SetParent(&panel->GetTransform(), false);
    return lamp;
  }

  // One flag per code lamp, in the order of kCodes: 0, 40, 60, 80. Each lamp's own flag is read,
  // whatever the state of the panel above it.
  std::vector<bool> CodeLamps() const {
    std::vector<bool> lit;
    for (const engine::GameObject* lamp : codeLamps) lit.push_back(lamp->IsActiveSelf());
    return lit;
  }

  static constexpr ALSCode kCodes[] = {ALSCode::ALS0, ALSCode::ALS40, ALSCode::ALS60,
                                       ALSCode::ALS80};
  CabRig cab;
  FakeController* controller = nullptr;
  ArcadeController* arcade = nullptr;
  engine::GameObject* panel = nullptr;
  Block* block = nullptr;
  std::vector<engine::GameObject*> codeLamps;
};

TEST(ArsVisualBlock, StateLampsFollowDoorsControllerAndCylinder) {
  struct Case {
    DoorState doors;
    int position;
    float cylinder;
    bool lsd, rk, lvd, lkt;
  };
  // LSD follows closed doors. RK is lit from position 2 in either direction, so -3 lights it and
  // -1 does not, while LVD is lit at each position other than 0. The cylinder values 0.5 and 0.6
  // sit either side of the LKT threshold: dark at 0.5, lit at 0.6.
  const Case cases[] = {
      {DoorState::Closed, 0, 0.0f, true, false, false, false},
      {DoorState::Open, 1, 0.5f, false, false, true, false},
      {DoorState::Closed, 2, 0.6f, true, true, true, true},
      {DoorState::Closed, -3, 2.5f, true, true, true, true},
      {DoorState::Closed, -1, 1.1f, true, false, true, true},
  };
  ArsBlockRig<ARS_VisualBlock> ars;
  ars.panel->SetActive(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    ars.cab.rig.train->DoorsState = c.doors;
    ars.controller->position = c.position;
    ars.cab.pneumatic->cylinder = c.cylinder;
    ars.cab.Frames(1);
    EXPECT_EQ(ars.block->LampLSD->IsActiveSelf(), c.lsd);
    EXPECT_EQ(ars.block->LampRK->IsActiveSelf(), c.rk);
    EXPECT_EQ(ars.block->LampLVD->IsActiveSelf(), c.lvd);
    EXPECT_EQ(ars.block->LampLKT->IsActiveSelf(), c.lkt);
    // Not an arcade controller: the scheme lamps are left alone.
    EXPECT_TRUE(ars.block->LampRP->IsActiveSelf());
  }
}

// Five frames of 0.02 s are 0.1 s into the one-second change, so both lamps are lit. Sixty more
// bring the time to 1.3 s, past its end. The frame before SetPosition shows that they are dark at
// rest.
TEST(ArsVisualBlock, SchemeLampsAreLitWhileTheArcadeSchemeAssembles) {
  ArsBlockRig<ARS_VisualBlock> ars(true);
  ars.panel->SetActive(true);
  ars.cab.Frames(1);
  EXPECT_FALSE(ars.block->LampRP->IsActiveSelf());
  EXPECT_FALSE(ars.block->LampLSN->IsActiveSelf());
  ars.arcade->SetPosition(1);
  ars.cab.Frames(5);
  EXPECT_TRUE(ars.block->LampRP->IsActiveSelf());
  EXPECT_TRUE(ars.block->LampLSN->IsActiveSelf());
  ars.cab.Frames(60);  // the 1 s assembly is over
  EXPECT_FALSE(ars.block->LampRP->IsActiveSelf());
}

// The readout is rounded and padded to two digits: 7.5 gives "08" and 45.4 gives "45". Unlike the
// M110 limit, each code in the set lights its own lamp, and the lamps change within
// SetCurrentCode, before the next frame.
TEST(ArsVisualBlock, CodeLampsAndSpeedReadout) {
  ArsBlockRig<ARS_VisualBlock> ars;
  ars.cab.ars->code = ALSCode::ALS40;
  ars.panel->SetActive(true);
  ars.cab.Speed() = 7.5f;
  ars.cab.Frames(1);
  EXPECT_EQ(ars.CodeLamps(), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(ars.block->Speedometer->GetText(), "08");
  ars.cab.ars->SetCurrentCode(ALSCode::ALS80 | ALSCode::ALS60);
  EXPECT_EQ(ars.CodeLamps(), (std::vector<bool>{false, false, true, true}));
  ars.cab.Speed() = 45.4f;
  ars.cab.Frames(1);
  EXPECT_EQ(ars.block->Speedometer->GetText(), "45");
}

// The object is created outside the head wagon, so there is no wagon above it to find. The
// component must go while the object stays, as the lookup on it shows.
TEST(ArsVisualBlock, RemovesItselfWithoutAWagon) {
  CabRig cab;
  engine::GameObject* loose = cab.rig.world.Create("Loose");
  loose->AddComponent<ARS_FLARS_Visual>();
  cab.Frames(2);
  EXPECT_EQ(loose->GetComponent<ARS_VisualBlock>(), nullptr);
}

TEST(ArsFlarsVisual, BarMovesInStepsOfFiveWithHalvesToEven) {
  ArsBlockRig<ARS_FLARS_Visual> ars;
  auto* bar = ars.panel->AddComponent<engine::Image>();
  ars.block->SpeedometerLine = bar;
  ars.panel->SetActive(true);
  // The speed is divided by 5, rounded and shown as steps of 0.05. 22.5 is 4.5 steps and goes to
  // 4, giving 0.20, while 27.5 is 5.5 steps and goes to 6, giving 0.30. Plain rounding up of
  // halves would fail on 22.5.
  const std::pair<float, float> cases[] = {{23.0f, 0.25f}, {27.0f, 0.25f}, {22.5f, 0.20f},
                                           {27.5f, 0.30f}, {2.0f, 0.0f},   {100.0f, 1.0f}};
  for (const auto& [speed, fill] : cases) {
    ars.cab.Speed() = speed;
    ars.cab.Frames(1);
    EXPECT_FLOAT_EQ(bar->GetFillAmount(), fill) << speed;
  }
}

// The next code is the lowest one lit, not the one just below the current: 80, 40 and 0 together
// give "80" and "00". A single code has no next one, so that text is emptied instead of repeating
// it.
TEST(ArsFlarsVisual, HighestLitCodeIsCurrentAndLowestIsNext) {
  ArsBlockRig<ARS_FLARS_Visual> ars;
  ars.block->CurrentArsCodeText = AddText(*ars.panel, "Current");
  ars.block->NextArsCodeText = AddText(*ars.panel, "Next");
  ars.cab.ars->code = ALSCode::ALS80 | ALSCode::ALS60;
  ars.panel->SetActive(true);
  ars.cab.Frames(1);
  EXPECT_EQ(ars.block->CurrentArsCodeText->GetText(), "80");
  EXPECT_EQ(ars.block->NextArsCodeText->GetText(), "60");
  EXPECT_EQ(ars.CodeLamps(), (std::vector<bool>{false, false, true, true}));

  ars.cab.ars->SetCurrentCode(ALSCode::ALS80 | ALSCode::ALS40 | ALSCode::ALS0);
  EXPECT_EQ(ars.block->CurrentArsCodeText->GetText(), "80");
  EXPECT_EQ(ars.block->NextArsCodeText->GetText(), "00");

  ars.cab.ars->SetCurrentCode(ALSCode::ALS40);
  EXPECT_EQ(ars.block->CurrentArsCodeText->GetText(), "40");
  EXPECT_EQ(ars.block->NextArsCodeText->GetText(), "");
  EXPECT_EQ(ars.CodeLamps(), (std::vector<bool>{false, true, false, false}));
}

// The speed rises by 0.2 a frame, 10 for each second, so every refresh shows a new number and can
// be counted. The 180 frames last 3.6 s, which leaves room for the first reading and three more.
TEST(ArsSpbVisual, SpeedAndLampsRefreshOncePerUpdateTime) {
  ArsBlockRig<ARS_SPB_Visual> ars;
  ars.panel->SetActive(true);
  std::vector<int> changes;  // frames at which the readout changed
  std::string shown;
  for (int frame = 0; frame < 180; ++frame) {
    ars.cab.Speed() = 10.0f + frame * 0.2f;
    // The position changes at frame 90, between the refreshes near frames 50 and 100. LVD must
    // therefore still be dark at frame 95 and lit by the end.
    ars.controller->position = frame < 90 ? 0 : 2;
    ars.cab.Frames(1);
    if (ars.block->Speedometer->GetText() != shown) {
      shown = ars.block->Speedometer->GetText();
      changes.push_back(frame);
    }
    if (frame == 95) {
      EXPECT_FALSE(ars.block->LampLVD->IsActiveSelf()) << "refreshed early";
    }
  }
  ASSERT_EQ(changes.size(), 4u);  // at start, then after 1, 2 and 3 s
  // One frame of slack allows for rounding when the 0.02 s steps are summed.
  for (std::size_t i = 1; i < changes.size(); ++i)
    EXPECT_NEAR(changes[i] - changes[i - 1], 50, 1) << "one second of 0.02 s frames";
  EXPECT_TRUE(ars.block->LampLVD->IsActiveSelf());
}

// Two 81-717 signs sharing one material, on a train whose map has a picture for station 3.
class LastStation717 : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::GameObject* holder = cab.rig.world.Create("GameManager");
    holder->SetActive(false);
    manager = holder->AddComponent<GameManager>();
    GameManager::Instance = manager;
    cab.rig.world.world.GetService<ActiveDrive>().Register(*manager);
    TrainSettings::Train = TrainType::Type_81_71;
    picture = std::make_shared<engine::Texture>();
    shared = std::make_shared<engine::Material>("Kovrail/Sign", "Sign");
    for (auto*& sign : signs) {
      engine::GameObject* object = cab.Part("Sign");
      auto* renderer = object->AddComponent<engine::MeshRenderer>();
      renderer->SetSharedMaterial(shared);
      sign = object->AddComponent<Systems_717::LastStation>();
      sign->DestinationObject = renderer;
      object->SetActive(true);
    }
  }
  void TearDown() override { GameManager::Instance = nullptr; }

  // The entry's train type has to equal TrainSettings::Train for the sign to find it. The picture
  // is the fixture's own object, which lets tests compare pointers.
  void UseMap() {
    auto map = std::make_shared<MapData>();
    TrainMapData data;
    data.TrainType = TrainType::Type_81_71;
    data.LastStationSigns.push_back({});
    data.LastStationSigns.back().Index = 3;
    data.LastStationSigns.back().Texture = engine::AssetRef<engine::Texture>(picture, "sign3.png");
    map->_trainMapData.push_back(data);
    manager->mapData = engine::AssetRef<MapData>(map, "maps/Test.json");
  }

  // Reads 1 while the cab is driven and 0 while it is not.
  float LightOf(int i) const {
    return signs[i]->DestinationObject->GetMaterialInSlot(0)->GetFloat("_LightFactor");
  }

  CabRig cab;
  GameManager* manager = nullptr;
  std::shared_ptr<engine::Texture> picture;
  std::shared_ptr<engine::Material> shared;
  Systems_717::LastStation* signs[2] = {};
};

// The light must change inside the cabin calls, as no frame is run after the first. Choosing a
// destination with the cab off must not light the sign, and the shared material must gain neither
// the picture nor the light factor.
TEST_F(LastStation717, DestinationPictureAndLightFollowTheCabOnItsOwnMaterial) {
  UseMap();
  cab.Frames(1);
  signs[0]->SetDestination(3);
  engine::Material* own = signs[0]->DestinationObject->GetMaterialInSlot(0);
  ASSERT_NE(own, shared.get());
  EXPECT_EQ(own->GetMainTexture(), picture.get());
  EXPECT_EQ(LightOf(0), 1.0f);  // the cab is driven

  cab.head->DisableCabine();
  EXPECT_EQ(LightOf(0), 0.0f);
  EXPECT_EQ(LightOf(1), 0.0f);
  signs[1]->SetDestination(3);
  EXPECT_EQ(LightOf(1), 0.0f);
  cab.head->EnableCabine();
  EXPECT_EQ(LightOf(1), 1.0f);
  EXPECT_FALSE(shared->HasFloat("_LightFactor"));
  EXPECT_EQ(shared->GetMainTexture(), nullptr);

  // Station 9 is not in the map. The sign must replace the old picture with another texture, not
  // keep it or leave the slot empty.
  signs[0]->SetDestination(9);  // no picture: black
  ASSERT_NE(own->GetMainTexture(), nullptr);
  EXPECT_NE(own->GetMainTexture(), picture.get());
}

// UseMap is not called, so the manager has no map and the lookup for the train type fails; the
// error is logged and no picture is set. The second sign hangs under no head wagon, and has to
// disable itself on its first frame.
TEST_F(LastStation717, MissingDataOrHeadWagonIsReported) {
  cab.Frames(1);
  signs[0]->SetDestination(3);
  EXPECT_TRUE(cab.log.Contains(engine::LogLevel::Error, "Cant find train data for Type_81_71!"));
  EXPECT_EQ(signs[0]->DestinationObject->GetMaterialInSlot(0)->GetMainTexture(), nullptr);

  engine::GameObject* loose = cab.rig.world.Create("LooseSign");
  auto* sign = loose->AddComponent<Systems_717::LastStation>();
  cab.Frames(1);
  EXPECT_TRUE(cab.log.Contains(engine::LogLevel::Error, "Can't find head wagon in parent!"));
  EXPECT_FALSE(sign->IsEnabled());
}

// Stations are matched by StationIndex, not by place in the list: 5 finds the second entry. For
// the unknown 9 the old name stays and the miss is logged, where the 81-717 sign goes black. Route
// numbers are padded to three digits, 7 to "007" and 42 to "042".
TEST(LastStationM110, RouteNumberAndDestinationName) {
  CabRig cab;
  cab.rig.train->RouteNumber = 7;
  engine::GameObject* display = cab.Part("Display");
  auto* sign = display->AddComponent<LastStation_M110>();
  sign->_routeNumber = AddText(*display, "Route");
  sign->_destinationText = AddText(*display, "Destination");
  sign->_destinations = {{}, {}};
  sign->_destinations[0].StationIndex = 2;
  sign->_destinations[0].DestinationName = "Sokol";
  sign->_destinations[1].StationIndex = 5;
  sign->_destinations[1].DestinationName = "Rechnoy Vokzal";
  display->SetActive(true);
  cab.Frames(1);
  EXPECT_EQ(sign->_routeNumber->GetText(), "007");
  sign->SetDestination(5);
  EXPECT_EQ(sign->_destinationText->GetText(), "Rechnoy Vokzal");
  sign->SetDestination(9);
  EXPECT_EQ(sign->_destinationText->GetText(), "Rechnoy Vokzal");
  EXPECT_TRUE(cab.log.Contains("Can't find destination sign for station 9!"));
  sign->SetRouteNumber(42);
  EXPECT_EQ(sign->_routeNumber->GetText(), "042");
}

}  // namespace
}  // namespace Kovrail::Systems::testing
