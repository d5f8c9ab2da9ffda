#pragma once
// A level as designers write it (assets/levels/*.json), parsed into plain structs.
// The scene assembly hands these values to the components; nothing reads the file twice.
#include <glm/vec3.hpp>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

struct LevelRecord {  // the stored-record members of a cell, as integers
  int GridType = 0;
  int GridItem = 0;
  int HeroPower = 0;
  int EnemyType = 0;
  int EnemyPower = 0;
  float EnemyHelth = 0.0f;
};

struct LevelCell {
  int index = 0;
  glm::vec3 position{0.0f};
  std::vector<int> neighbours;
  LevelRecord record;
  int defaultTag = 0;   // level-reset entry; defaults to the record's type
  int defaultItem = 0;  // and item
};

struct LevelCamera {  // without one in the file, the loader frames the whole board
  glm::vec3 position{0.0f, 14.0f, -9.0f};
  glm::vec3 lookAt{0.0f, 0.0f, 1.0f};
  float fovDegrees = 50.0f;
};

struct LevelHome {
  glm::vec3 position{0.0f};
  glm::vec3 indicatorAnchor{0.0f};
  int yield = 8;
  float speed = 1.0f;
};

struct LevelMill {
  glm::vec3 position{0.0f};
  glm::vec3 size{1.0f};
  glm::vec3 indicatorAnchor{0.0f};
  std::optional<float> progressTime;  // the mill's own default when absent
  int yield = 8;
  int upgradeCost = 256;
  float startHealth = 100.0f;
};

struct LevelFile {
  std::string path;
  int level = 1;
  int environment = 0;  // GAME_ENVIRONMENT
  int maxKnights = 12;
  int knightCost = 100;
  int homeUpgradeCost = 200;
  int gateCell = 0;
  glm::vec3 spawnPoint{0.0f};
  LevelCamera camera;
  bool cameraGiven = false;
  std::vector<LevelCell> cells;
  LevelHome home;
  std::vector<LevelMill> mills;
  int knightTemplatePower = 0;
};

// A refused level file: the message names the file, the member and what is wrong.
struct LevelError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

LevelFile LoadLevelFile(const std::string& path);              // throws LevelError
LevelFile ParseLevelText(const std::string& text, const std::string& pathForMessages);

// The cells a mill's locked box stands on: TRAIN cells whose position lies within the box's footprint.
std::vector<int> MillCellIndices(const LevelFile& level, const LevelMill& mill);
