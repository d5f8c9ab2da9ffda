#pragma once
// What the driver's "layout" shows: every interface element drawn this frame, in drawing order, with
// its rect in screen pixels, so tests can check overlaps and fits on any screen shape.
#include <nlohmann/json.hpp>

namespace engine {
class World;
}

// pixelsPerUnit: screen pixels per canvas unit (the driver's --size against the canvas).
nlohmann::json ReportLayout(engine::World& world, float pixelsPerUnit);
