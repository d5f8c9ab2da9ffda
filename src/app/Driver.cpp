/*
 * Turns each JSON command line into one JSON answer, driving either an Application it owns or a
 * live one whose loop runs elsewhere. Run passes lines to Handle, which parses them and maps
 * exceptions to error answers, and Dispatch picks the handler. Pointer and back commands leave
 * their input in shared fields; StepFrame copies these into the world's input before an owned
 * step, while FeedLive hands them to the live loop. Commands that step, press or look at the scene
 * need a launched world; prefs, clock, log and events also work between runs.
 */
#include "app/Driver.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "app/LayoutReport.h"
#include "app/StateReport.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/JsonText.h"
#include "engine/UI.h"
#include "services/ServiceEvents.h"
#include "services/ServicesRuntime.h"
#include "ui/SafeArea.h"

using nlohmann::json;

namespace {

// Marks a mistake in the command itself: Handle answers its text unchanged, while other exceptions
// get the prefix "internal error: ".
struct DriverError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

const json& Field(const json& cmd, const char* name) {
  auto it = cmd.find(name);
  if (it == cmd.end()) throw DriverError(std::string("missing field \"") + name + "\"");
  return *it;
}

// Both bounds are inclusive. A value written as 3.0 is refused, since the JSON library holds it as
// a float.
int64_t IntField(const json& v, const char* name, int64_t lo, int64_t hi) {
  if (!v.is_number_integer()) throw DriverError(std::string("\"") + name + "\" must be an integer");
  // Past the signed 64-bit range the value would wrap into it (2^64 - 1 reads as -1).
  const bool huge = v.is_number_unsigned() && v.get<uint64_t>() > uint64_t{INT64_MAX};
  const auto n = v.get<int64_t>();
  if (huge || n < lo || n > hi)
    throw DriverError(std::string("\"") + name + "\" must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
  return n;
}

double NumberField(const json& v, const char* name) {
  if (!v.is_number()) throw DriverError(std::string("\"") + name + "\" must be a number");
  const double d = v.get<double>();
  if (!std::isfinite(d)) throw DriverError(std::string("\"") + name + "\" must be finite");
  return d;
}

// Fills the first n components and leaves the rest at zero, so n must not exceed 3. A number may
// be finite as a double and still be refused for not fitting a float.
glm::vec3 Vec(const json& v, const char* name, size_t n) {
  if (!v.is_array() || v.size() != n)
    throw DriverError(std::string("\"") + name + "\" must be a list of " + std::to_string(n) + " numbers");
  glm::vec3 out{0.0f};
  for (size_t i = 0; i < n; ++i)
    if (!engine::ToFiniteFloat(NumberField(v[i], name), out[static_cast<int>(i)]))
      throw DriverError(std::string("\"") + name + "\" holds a number beyond the range of a float");
  return out;
}

// The nested braces that callers pass become an object because each inner list is a pair starting
// with a string; a pair of numbers, such as a screen point, becomes an array.
json Ok(json body = json::object()) {
  body["ok"] = true;
  return body;
}

constexpr int64_t kMaxFramesPerCommand = 100'000'000;

}  // namespace

// Both sizes are set together because the Driver constructor takes its pixels-per-unit factor from
// the ratio of their heights.
void SetScreenPixels(AppOptions& options, glm::ivec2 pixels) {
  options.pixels = pixels;
  options.screen = SafeArea::CanvasFor(pixels);
}

// app_ borrows from owned_, so the handlers use one pointer in both modes. The scale stays 1
// without a pixel size; a screen 1920 pixels high on a canvas 960 units high gives 2.
Driver::Driver(AppOptions options) : options_(std::move(options)) {
  owned_ = std::make_unique<Application>(options_);
  app_ = owned_.get();
  // Screen pixels (as --size gives them) per canvas unit.
  if (options_.pixels.x > 0 && options_.pixels.y > 0 && options_.screen.y > 0)
    pixelsPerUnit_ = static_cast<float>(options_.pixels.y) / static_cast<float>(options_.screen.y);
}

// owned_ stays empty, so the destructor leaves the live game running; that game must outlive the
// driver. The scale stays 1, so points in commands are canvas units.
Driver::Driver(Application& live, ToClient toClient)
    : options_(live.options()), app_(&live), live_(true), toClient_(std::move(toClient)) {}

Driver::~Driver() {
  if (owned_ && owned_->running()) owned_->Quit();
}

// With nothing queued, held or pending, the device's input is left untouched. A press held by the
// driver keeps replacing it, so the device cannot take over in the middle of a drag. Each call
// uses at most one queued change, so a tap presses in one frame and releases in the next.
bool Driver::FeedLive(engine::Input& input) {
  if (liveQueue_.empty() && !held_ && !pendingBack_) return false;
  input.pressed = input.released = false;
  if (!liveQueue_.empty()) {
    const LiveChange c = liveQueue_.front();
    liveQueue_.pop_front();
    pointer_ = c.at;
    // An edge is reported only when the held state changes: two downs in a row give one press and
    // then a plain move.
    if (c.down && !held_) input.pressed = true;
    if (!c.down && held_) input.released = true;
    held_ = c.down;
  }
  input.pointer = pointer_;
  input.held = held_;
  input.back = pendingBack_;
  pendingBack_ = false;
  return true;
}

json Driver::Handle(const std::string& line) {
  std::string why, member;
  std::optional<json> parsed = engine::ParseJsonText(line, why, &member);
  if (!parsed) {
    // A number beyond double range is named with its member, quoted as the other errors do;
    // anything else is plain bad JSON.
    if (member.empty()) return {{"ok", false}, {"error", "the line is not valid JSON"}};
    // The reason begins with the member's name, so cutting off that many characters leaves the
    // rest to follow the quoted name.
    return {{"ok", false}, {"error", "\"" + member + "\"" + why.substr(member.size())}};
  }
  const json& cmd = *parsed;
  try {
    if (!cmd.is_object()) throw DriverError("a command must be a JSON object");
    return Dispatch(cmd);
  } catch (const DriverError& e) {
    return {{"ok", false}, {"error", e.what()}};
  } catch (const std::exception& e) {
    return {{"ok", false}, {"error", std::string("internal error: ") + e.what()}};
  }
}

int Driver::Run(std::istream& in, std::ostream& out) {
  std::string line;
  while (std::getline(in, line)) {
    // Blank lines, a lone carriage return included, get no answer, so a client must not wait for
    // one.
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    json answer = Handle(line);
    // Invalid UTF-8 is replaced; the library's default would throw here, outside Handle's catch.
    // The flush lets a client wait for this answer before it sends its next line.
    out << answer.dump(-1, ' ', false, json::error_handler_t::replace) << '\n';
    out.flush();
  }
  if (app_->running()) app_->Quit();
  return 0;
}

// world() dereferences a null pointer when no run is going, so handlers that touch the world call
// this first.
void Driver::RequireRunning() const {
  if (!app_->running()) throw DriverError("the application is not running (send \"launch\" first)");
}

json Driver::Dispatch(const json& cmd) {
  const json& name = Field(cmd, "cmd");
  if (!name.is_string()) throw DriverError("\"cmd\" must be a string");
  const std::string c = name.get<std::string>();
  if (live_ && (c == "launch" || c == "quit" || c == "frames" || c == "run"))
    throw DriverError("\"" + c + "\" is not available here: the page runs the game in real time");
  if (c == "launch") return Launch(cmd);
  if (c == "quit") {
    RequireRunning();
    app_->Quit();
    return Ok();
  }
  if (c == "pause" || c == "resume") {
    RequireRunning();
    app_->world().Pause(c == "pause");
    return Ok();
  }
  if (c == "frames") return Frames(cmd);
  if (c == "run") return RunSeconds(cmd);
  if (c == "clock") return Clock(cmd);
  if (c == "pointer") return Pointer(cmd, false);
  if (c == "tap") return Pointer(cmd, true);
  if (c == "click") return Click(cmd);
  if (c == "back") {
    RequireRunning();
    pendingBack_ = true;
    // A live game takes the flag in its next FeedLive; an owned one is stepped here, so this
    // command also plays one frame.
    if (!live_) StepFrame();
    return Ok();
  }
  if (c == "state") {
    RequireRunning();
    return Ok(ReportState(*app_));
  }
  if (c == "prefs") return Prefs(cmd);
  if (c == "log") return Ok({{"lines", app_->TakeLog()}});
  if (c == "events") return Ok({{"events", TakeServiceEvents()}});
  if (c == "ads") return Ads(cmd);
  if (c == "locate") return Locate(cmd);
  if (c == "layout") {
    RequireRunning();
    return Ok(ReportLayout(app_->world(), pixelsPerUnit_));
  }
  throw DriverError("unknown command \"" + c + "\"");
}

json Driver::Launch(const json& cmd) {
  int scene = 0;
  if (cmd.contains("scene")) scene = static_cast<int>(IntField(cmd["scene"], "scene", 0, 1));
  if (app_->running()) throw DriverError("the application is already running (send \"quit\" first)");
  // Input left from an ended run is dropped, so the first frame sees no stale press or back key.
  // The pointer keeps its last position.
  held_ = false;
  pendingDown_.reset();
  pendingBack_ = false;
  app_->Launch(scene);
  return Ok({{"scene", scene}});
}

// The step may end the run when the game asks to quit, so a caller must check running() before it
// steps again or reads the world. The pending change and the back key are used up here and last
// one frame; the held state carries over.
void Driver::StepFrame() {
  engine::Input& input = app_->world().input();
  input.pointer = pointer_;
  input.pressed = input.released = false;
  if (pendingDown_) {
    if (*pendingDown_ && !held_) input.pressed = true;
    if (!*pendingDown_ && held_) input.released = true;
    held_ = *pendingDown_;
    pendingDown_.reset();
  }
  input.held = held_;
  input.back = pendingBack_;
  pendingBack_ = false;
  app_->Step(options_.dt);
}

json Driver::Frames(const json& cmd) {
  RequireRunning();
  const int64_t n = IntField(Field(cmd, "n"), "n", 0, kMaxFramesPerCommand);
  // A frame that quits the game ends the loop early, and the answered time is then 0.
  for (int64_t i = 0; i < n && app_->running(); ++i) StepFrame();
  return Ok({{"time", app_->running() ? app_->world().time() : 0.0}});
}

json Driver::RunSeconds(const json& cmd) {
  RequireRunning();
  const double seconds = NumberField(Field(cmd, "seconds"), "seconds");
  if (seconds < 0 || seconds > 1e7) throw DriverError("\"seconds\" must lie between 0 and 10000000");
  const double end = app_->world().time() + seconds;
  // a small tolerance so that 1 s at 1/60 is 60 frames, not 61
  while (app_->running() && app_->world().time() + 1e-6 < end) StepFrame();
  return Ok({{"time", app_->running() ? app_->world().time() : 0.0}});
}

json Driver::Clock(const json& cmd) {
  std::optional<int> offset;
  if (cmd.contains("utc_offset_minutes"))
    offset = static_cast<int>(IntField(cmd["utc_offset_minutes"], "utc_offset_minutes", -14 * 60, 14 * 60));
  const bool set = cmd.contains("set"), advance = cmd.contains("advance");
  if (set && advance) throw DriverError("give either \"set\" or \"advance\", not both");
  if (!set && !advance && !offset) throw DriverError("give \"set\", \"advance\" or \"utc_offset_minutes\"");
  engine::ManualClock& clock = app_->manualClock();
  // Without a new offset the current one carries over, so "set" alone is read as local time in the
  // offset already in force.
  const int newOffset = offset.value_or(clock.UtcOffsetMinutes());
  if (set) {
    if (!cmd["set"].is_string()) throw DriverError("\"set\" must be a local ISO date-time string");
    auto ticks = engine::ParseLocalIso(cmd["set"].get<std::string>());
    if (!ticks) throw DriverError("\"set\" is not a date-time like \"2026-12-22T10:00:00\"");
    clock.SetLocal(*ticks, newOffset);
  } else if (advance) {
    const double s = NumberField(cmd["advance"], "advance");
    if (std::abs(s) > 1e11) throw DriverError("\"advance\" is out of range");
    // backwards too: a device clock can be set back
    const int64_t ticks = clock.Now().utcTicks + std::llround(s * double(engine::kTicksPerSecond));
    if (ticks < 0 || ticks > engine::kMaxTicks) throw DriverError("\"advance\" leaves the calendar");
    // The target instant was worked out and range-checked above, so a refused advance leaves the
    // clock untouched. SetLocal is here for the new offset only; SetUtc must come after it, to put
    // the clock on that target.
    if (offset) clock.SetLocal(clock.Now().localTicks(), newOffset);
    clock.SetUtc(ticks);
  } else {
    clock.SetLocal(clock.Now().localTicks(), newOffset);
  }
  return Ok({{"now", engine::FormatLocalIso(clock.Now().localTicks())}, {"utc_offset_minutes", clock.UtcOffsetMinutes()}});
}

// The caller must have checked that "world" or "cell" is present, as the cell lookup does not.
// With 20 cells, 0 to 19 are accepted. The z of the result tells the side of the camera: zero or
// less is behind it.
glm::vec3 Driver::ProjectTarget(const json& cmd) {
  engine::Camera* cam = app_->world().mainCamera();
  if (!cam) throw DriverError("the scene has no main camera");
  glm::vec3 world;
  if (cmd.contains("world")) {
    world = Vec(cmd["world"], "world", 3);
  } else {
    const auto& cells = app_->level().cells;
    const int64_t k = IntField(cmd["cell"], "cell", 0, static_cast<int64_t>(cells.size()) - 1);
    world = CellWorldPosition(*app_, static_cast<int>(k));
  }
  return cam->WorldToScreenPoint(world);
}

glm::vec2 Driver::ResolvePoint(const json& cmd) {
  const int given = cmd.contains("screen") + cmd.contains("world") + cmd.contains("cell");
  if (given != 1) throw DriverError("give exactly one of \"screen\", \"world\" or \"cell\"");
  if (cmd.contains("screen")) {
    glm::vec3 p = Vec(cmd["screen"], "screen", 2);
    // Given in screen pixels: at 2 pixels per unit, (200, 100) becomes (100, 50) on the canvas.
    // Projected points are canvas units already.
    return glm::vec2(p.x, p.y) / pixelsPerUnit_;
  }
  glm::vec3 s = ProjectTarget(cmd);
  if (!std::isfinite(s.x) || !std::isfinite(s.y)) throw DriverError("that point is off any screen");
  if (s.z <= 0) throw DriverError("that point is behind the camera");
  return {s.x, s.y};  // canvas units, as the game sees the pointer
}

json Driver::Pointer(const json& cmd, bool tap) {
  RequireRunning();
  std::optional<bool> down;
  if (!tap && cmd.contains("down")) {
    if (!cmd["down"].is_boolean()) throw DriverError("\"down\" must be true or false");
    down = cmd["down"].get<bool>();
  }
  const glm::vec2 p = ResolvePoint(cmd);
  if (live_) {
    // the page's own frames carry the changes, one a frame
    if (tap) {
      liveQueue_.push_back({p, true});
      liveQueue_.push_back({p, false});
    } else {
      // Without "down" the move keeps the state the pointer will have when its turn comes: that of
      // the last queued change, or the current one when none wait.
      liveQueue_.push_back({p, down.value_or(liveQueue_.empty() ? held_ : liveQueue_.back().down)});
    }
    return Ok({{"screen", {p.x, p.y}}});
  }
  pointer_ = p;
  const glm::vec2 shown = p * pixelsPerUnit_;
  // If the pointer is already held, the first frame of a tap reports no new press and the second
  // still reports the release.
  if (tap) {
    // press in one frame, release in the next
    pendingDown_ = true;
    StepFrame();
    // The press itself may have quit the game, and then there is no world left for the release
    // frame.
    if (app_->running()) {
      pendingDown_ = false;
      StepFrame();
    }
  } else if (down) {
    // This only notes the change for the next frame, and a second one before that replaces it:
    // from a released pointer, down and then up with no frame between gives no press at all.
    pendingDown_ = *down;
  }
  return Ok({{"screen", {shown.x, shown.y}}});
}

json Driver::Click(const json& cmd) {
  RequireRunning();
  const json& b = Field(cmd, "button");
  if (!b.is_string() || b.get<std::string>().empty()) throw DriverError("\"button\" must be a control's name");
  engine::Button* button = FindButton(app_->world(), b.get<std::string>());
  if (!button) throw DriverError("no control named \"" + b.get<std::string>() + "\" in the scene");
  // Read before the click, so the answer tells whether the click was made, whatever it changes. An
  // unusable control is no error, and no frame is stepped here.
  const bool usable = button->usable();
  if (usable) button->Click();
  return Ok({{"clicked", usable}});
}

json Driver::Prefs(const json& cmd) {
  engine::Prefs& prefs = app_->prefs();
  const int modes = cmd.contains("key") + cmd.contains("set") + cmd.contains("delete");
  if (modes > 1) throw DriverError("give at most one of \"key\", \"set\" and \"delete\"");
  auto entry = [](const std::string& key, const std::variant<int, std::string>& v) {
    json e{{"key", key}};
    if (std::holds_alternative<int>(v)) {
      e["kind"] = "int";
      e["value"] = std::get<int>(v);
    } else {
      e["kind"] = "string";
      e["value"] = std::get<std::string>(v);
    }
    return e;
  };
  if (cmd.contains("set")) {
    const json& s = cmd["set"];
    if (!s.is_object() || !s.contains("key") || !s["key"].is_string())
      throw DriverError("\"set\" must be {\"key\": K, \"int\": N} or {\"key\": K, \"string\": S}");
    const std::string key = s["key"].get<std::string>();
    // Equal means that both are given or neither is, and both cases are refused.
    if (s.contains("int") == s.contains("string")) throw DriverError("\"set\" needs exactly one of \"int\" and \"string\"");
    if (s.contains("int")) {
      prefs.SetInt(key, static_cast<int>(IntField(s["int"], "int", INT32_MIN, INT32_MAX)));
    } else {
      if (!s["string"].is_string()) throw DriverError("\"string\" must be a string");
      prefs.SetString(key, s["string"].get<std::string>());
    }
    // Between runs the write is flushed at once; during a run it is left to the run. Deleting a
    // key follows the same rule.
    if (!app_->running()) prefs.Flush();
    return Ok();
  }
  if (cmd.contains("delete")) {
    if (!cmd["delete"].is_string()) throw DriverError("\"delete\" must be a key");
    prefs.DeleteKey(cmd["delete"].get<std::string>());
    if (!app_->running()) prefs.Flush();
    return Ok();
  }
  auto all = prefs.All();
  if (cmd.contains("key")) {
    if (!cmd["key"].is_string()) throw DriverError("\"key\" must be a string");
    const std::string key = cmd["key"].get<std::string>();
    for (const auto& [k, v] : all)
      if (k == key) return Ok(entry(k, v));
    // An unknown key is not an error: its null kind tells it apart from a stored empty string or
    // 0.
    return Ok({{"key", key}, {"kind", nullptr}, {"value", nullptr}});
  }
  json list = json::array();
  for (const auto& [k, v] : all) list.push_back(entry(k, v));
  return Ok({{"prefs", list}});
}

json Driver::Locate(const json& cmd) {
  RequireRunning();
  const int given = cmd.contains("button") + cmd.contains("world") + cmd.contains("cell");
  if (given != 1) throw DriverError("give exactly one of \"button\", \"cell\" or \"world\"");
  const glm::vec2 screen(app_->world().screenSize());
  auto onScreen = [&](glm::vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y; };
  glm::vec2 at, lo, hi;
  bool visible;
  if (cmd.contains("button")) {
    const json& b = cmd["button"];
    if (!b.is_string() || b.get<std::string>().empty()) throw DriverError("\"button\" must be a control's name");
    engine::Button* button = FindButton(app_->world(), b.get<std::string>());
    if (!button) throw DriverError("no control named \"" + b.get<std::string>() + "\" in the scene");
    engine::RectUI* rect = button->gameObject().GetComponent<engine::RectUI>();
    if (!rect) throw DriverError("the control \"" + b.get<std::string>() + "\" has no screen rect");
    const engine::ScreenRect r = rect->screenRect();
    lo = r.min;
    hi = r.min + r.size;
    at = (lo + hi) * 0.5f;
    // A button counts as visible when it is active and its centre is on the screen, edges
    // included; its rect may still reach past them.
    visible = button->gameObject().activeInHierarchy() && onScreen(at);
  } else {
    const glm::vec3 s = ProjectTarget(cmd);
    // A point has a rect of no size. One behind the camera is still answered, with visible false,
    // where a pointer command would refuse it.
    at = lo = hi = glm::vec2(s);
    visible = s.z > 0 && onScreen(at);
  }
  // in screen pixels, as --size gives them (the page's client point is worked out from canvas units)
  const float k = pixelsPerUnit_;
  json answer = Ok({{"screen", {at.x * k, at.y * k}}, {"rect", {lo.x * k, lo.y * k, hi.x * k, hi.y * k}}, {"visible", visible}});
  if (toClient_) {
    const glm::vec2 c = toClient_(at);
    answer["client"] = {c.x, c.y};
  }
  return answer;
}

json Driver::Ads(const json& cmd) {
  json answer = HandleAdsCommand(cmd);
  // An answer that already carries "ok" keeps it, so a refusal is not turned into a success.
  if (!answer.contains("ok")) answer["ok"] = true;
  return answer;
}
