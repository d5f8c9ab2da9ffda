#pragma once
// What the driver's "state" answers: the observable state of the running game, named as the protocol fixes.
#include <nlohmann/json.hpp>
#include <string>

#include <glm/vec3.hpp>

class Application;
namespace engine {
class Button;
class World;
}  // namespace engine

nlohmann::json ReportState(Application& app);

// World point of cell k's units (the cell's Position; the level's position before the board exists).
glm::vec3 CellWorldPosition(Application& app, int k);

// A control by object name; "Mill0/ActivateBTN" names a child under a named object. Active ones first.
engine::Button* FindButton(engine::World& world, const std::string& name);
