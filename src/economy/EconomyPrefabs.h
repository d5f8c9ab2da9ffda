#pragma once
// Templates and builders of the economy's objects, for the scene assembly and the tests.
// Templates are engine::PrefabRef (World::Instantiate makes the copies). Visuals are engine Shapes
// that read from a camera above the board looking down at about 55 degrees.
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/World.h"

class Home;
class Train;
class CollectionManager;
namespace engine {
class GameObject;
}

// Flying reward icons (UI Images, 40x40): "CoinIcon" (gold), "GemIcon" (violet).
engine::PrefabRef MakeCoinIconPrefab();
engine::PrefabRef MakeGemIconPrefab();

// World pickups, each with Collect3D and a trigger BoxCollider on the root that takes the pointer:
// "CoinPile" (COINS, stacked gold cylinders), "GemPile" (GEMS, violet crystals under child "Gems",
// which spins 90 deg/s and bobs at 0.5 Hz, range 0.1), "Chest" (CHEST: child "Model" with the Animator
// (trigger "open") and the pressed collider; Collect3D.animator points at it; the shapes and "Lid" sit
// under "Model/Visual", which bobs at 0.4 Hz, range 0.08).
engine::PrefabRef MakeCoinPilePrefab();
engine::PrefabRef MakeGemPilePrefab();
engine::PrefabRef MakeChestPrefab();

// The home's screen indicator (UI; instantiate under Canvas/EnemyIndicators), the layout Home
// relies on: a CircleProgress (child "Progress" radial Image, "PowerText" Text) on the root;
// child 0 "HomeUpgradeBTN" (Button with a price Text inside), child 1 "Yield" (yield Text inside).
// withUpgradeButton false: children 0 and 1 are empty slots, for a HUD that carries HomeUpgradeBTN
// and the yield label itself (set them on Home as UpdateBTN / UpdateCoinCostText / ArchiveCoinText).
engine::PrefabRef MakeHomeIndicatorPrefab(bool withUpgradeButton = true);

// The home building "Home" at `position` (Shapes: walls, roof, door) with Home (yield, speed) and
// the child "IndicatorPos" at `indicatorAnchor`.
engine::GameObject* BuildHome(engine::World& world, glm::vec3 position, glm::vec3 indicatorAnchor,
                              int32_t yield = 8, float speed = 1.0f,
                              engine::Transform* parent = nullptr);

// The production panel template of mill k: root "Mill<k>" (UI, TrainIndicator) with direct
// children "ActivateBTN" (= ActivatePanel), "ProgressPanel" (bar back + "ProgressIMG" + yield
// text), "CoinsBTN" (child 0 "FlyFrom"), "UpdateCoinBTN" (price text), "AutomationBTN".
// progressTime absent: 10 s.
engine::PrefabRef MakeMillPanelPrefab(int millIndex, std::optional<float> progressTime = {},
                                      int32_t yield = 8, int32_t upgradeCost = 256);

// Mill k "Mill_<k>" at `position`: Train with children "LockMill" (locked model, box `size`),
// "UnlockMill" (working model, hidden), "Dust" (ParticleSystem), "IndicatorPos" at
// `indicatorAnchor`. `circleIndicator` is the work-ring template (the units' CircleIndicator).
// startHealth sets StartHelth and CurrentHelth.
engine::GameObject* BuildMill(engine::World& world, int millIndex, glm::vec3 position, glm::vec3 size,
                              glm::vec3 indicatorAnchor, engine::PrefabRef circleIndicator,
                              engine::PrefabRef panel, float startHealth = 100.0f,
                              engine::Transform* parent = nullptr);

// The wallet object "CollectionManager" with CollectionManager, its icon and pickup templates set.
// coinCounter / gemCounter are the HUD counter icons the flights land in (may be null: no icons
// are shown then, the flight keeps its timing and counting).
CollectionManager* BuildCollectionManager(engine::World& world, engine::GameObject* coinCounter,
                                          engine::GameObject* gemCounter,
                                          engine::Transform* parent = nullptr);
