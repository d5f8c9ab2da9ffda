#pragma once
// Templates of the units and their screen indicators, for the scene assembly and the tests.
// Every builder returns a template; engine::World::Instantiate makes the copies. Editor fields are set
// to the game's values; visuals are engine Shapes that read from a camera looking down at the board.
#include <glm/glm.hpp>

#include "engine/World.h"

class GridHelper;

// Knight template "Player" (Hero.HeroPower 0 unless templatePower is given; a bought knight gets +1).
// Children: the model of its power, built by the knight when it first shows a power or a state
// (first "Visual_1"; "Visual_1".."Visual_5" each a ShapeGroup of its own colour/size with an Animator
// that has the integer "State"), "OutLine" (flat ring, hidden). A BoxCollider on the root takes the
// pointer; PS_Merge is MakeMergeParticlePrefab().
engine::PrefabRef MakeHeroPrefab(int templatePower = 0);

// The merge burst: an object "PS_Merge" with a playing ParticleSystem (the knight destroys it after 2.5 s).
engine::PrefabRef MakeMergeParticlePrefab();

// Egg template "Enemy": children "Egg" (egg model with Animator and Egg_anim), "Monster" (placeholder),
// "ParicaleEgg" (hidden hatch burst with a ParticleSystem), "PowerIndcatorPos" (ring anchor above).
// ENV1Monsters/ENV2Monsters/ENV3Monsters hold two monster variants per environment (GRASSLAND1..3),
// each with an Animator taking "idle", "attack", "die".
engine::PrefabRef MakeEnemyPrefab();

// Crystal template "Crystal": a Crystal with a faceted Shape child "Visual" and "PowerIndcatorPos".
engine::PrefabRef MakeCrystalPrefab();

// Gate monster template "Gate": a Monster with the placeholder visual "Dragon" (Animator) and
// "DethParticle"; ENVsCharecters holds one dragon per environment (GRASSLAND1..3).
engine::PrefabRef MakeGatePrefab();

// Target ring "CircleIndicator" (a UI object; instantiate under the EnemyIndicators container):
// CircleProgress with child "Progress" (Image, Radial360, disabled until the first damage) and
// child "PowerText" (Text).
engine::PrefabRef MakeCircleIndicatorPrefab();

// Knight power indicator "PlayerHelthIndicator" (UI object under PlayerIndicators): child 0 "Back"
// (Image), child 1 "PowerText" (Text) that the knight writes its power into.
engine::PrefabRef MakePlayerIndicatorPrefab();

// Number of visual variants a knight can show.
constexpr int kHeroVisualCount = 5;

// Gives the board service its unit templates: knight, egg, crystal, gate monster and both indicators.
void SetUnitTemplates(GridHelper& grid, int knightTemplatePower = 0);
