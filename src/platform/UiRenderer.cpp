#include "platform/UiRenderer.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/GameObject.h"
#include "engine/UI.h"
#include "engine/World.h"
#include "platform/SceneRenderer.h"

namespace platform {

namespace {

const char* kUiVs = R"(
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec2 aTex;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aLook;
layout(location = 5) in vec4 aRect;
uniform vec2 uLogical;
out vec2 vLocal;
out vec2 vTex;
out vec4 vColor;
flat out vec4 vLook;
flat out vec4 vRect;
void main() {
  vLocal = aLocal;
  vTex = aTex;
  vColor = aColor;
  vLook = aLook;
  vRect = aRect;
  gl_Position = vec4(aPos / uLogical * 2.0 - 1.0, 0.0, 1.0);
}
)";

// What every interface fragment program is given by kUiVs; each program's source starts with it.
const char* kUiFsInputs = R"(
in vec2 vLocal;
in vec2 vTex;
in vec4 vColor;
flat in vec4 vLook;
flat in vec4 vRect;
uniform sampler2D uAtlas;
out vec4 fragColor;
)";

// Looks: 0 rect, 1 rounded, 2 button, 3 circle, 4 ring, 5 gem, 6 coin, 7 shine, 8 text, 9 gear.
// On the desktop built once per look and fill method in use (LOOK and METHOD defined): the software
// rasteriser runs every branch of a shader on every pixel, so each quad must take a build holding only
// its own. In a browser one build takes them all from the quad: there every draw and program switch
// is a trip through script on the main thread, and the pixels are the graphics process's.
const char* kUiFs = R"(

float box(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

bool filled() {
#if defined(METHOD)
  const int method = METHOD;
#else
  int method = int(vLook.y + 0.5);
#endif
  float amount = vLook.z;
  int origin = int(vLook.w + 0.5);
  bool cw = origin >= 4;
  origin = origin - (cw ? 4 : 0);
  if (method == 1) {
    // The angle as a "diamond angle" (0..4 round the circle, exact every eighth of a turn): no
    // arctangent for the software rasteriser to run on every pixel of every shape.
    vec2 d = vLocal - 0.5;
    float s = abs(d.x) + abs(d.y) + 1e-6;
    float da = d.y >= 0.0 ? (d.x >= 0.0 ? d.y / s : 1.0 - d.x / s) : (d.x < 0.0 ? 2.0 - d.y / s : 3.0 + d.x / s);
    float start = origin == 0 ? 3.0 : origin == 1 ? 0.0 : origin == 2 ? 1.0 : 2.0;
    float rel = cw ? start - da : da - start;
    rel = mod(rel, 4.0);
    return rel <= amount * 4.0;
  }
  if (method == 2) return origin == 0 ? vLocal.x <= amount : vLocal.x >= 1.0 - amount;
  if (method == 3) return origin == 0 ? vLocal.y <= amount : vLocal.y >= 1.0 - amount;
  return true;
}

void main() {
#if defined(LOOK)
  const int look = LOOK;
#else
  int look = int(vLook.x + 0.5);
#endif
  if (look == 0 && vLook.y < 0.5) {  // plain bars and backdrops: most of the covered screen
    fragColor = vColor;
    return;
  }
  vec3 c = vColor.rgb;
  float a = 1.0;
  vec2 size = vRect.xy;
  vec2 p = (vLocal - 0.5) * size;
  float px = max(fwidth(p.x), 1e-3);
  if (look == 8) {
    a = texture(uAtlas, vTex).r;
  } else {
    if (!filled()) discard;
    if (look == 1 || look == 2) {
      float d = box(p, size * 0.5, vRect.z);
      a = clamp(0.5 - d / px, 0.0, 1.0);
      if (look == 2) {
        c *= mix(0.86, 1.10, vLocal.y);
        float lip = clamp(0.5 - (box(p - vec2(0.0, 4.0), size * 0.5 - vec2(0.0, 2.0), vRect.z) / px), 0.0, 1.0);
        c = mix(c * 0.72, c, lip);
      }
    } else if (look >= 3 && look <= 6) {
      float r = min(size.x, size.y) * 0.5;
      float d = length(p) - r;
      if (look == 5) d = (abs(p.x) / (size.x * 0.5) + abs(p.y) / (size.y * 0.5) - 1.0) * r * 0.7;
      a = clamp(0.5 - d / px, 0.0, 1.0);
      if (look == 4) a *= clamp(0.5 - (r * 0.72 - length(p)) / px, 0.0, 1.0);
      if (look == 5) c *= p.x < 0.0 ? 1.12 : 0.86;
      if (look == 6) {
        float inner = length(p) - r * 0.72;
        c *= mix(0.78, 1.0, clamp(0.5 - inner / px, 0.0, 1.0));
        c += vec3(0.25) * clamp(1.0 - length(p - vec2(-r * 0.35, r * 0.35)) / (r * 0.35), 0.0, 1.0);
      }
    } else if (look == 9) {  // eight teeth round a hole
      float r = min(size.x, size.y) * 0.5;
      float teeth = clamp(cos(atan(p.y, p.x) * 8.0) * 2.5, -1.0, 1.0);
      float d = length(p) - r * (0.80 + 0.13 * teeth);
      a = clamp(0.5 - d / px, 0.0, 1.0) * clamp(0.5 - (r * 0.30 - length(p)) / px, 0.0, 1.0);
    } else if (look == 7) {
      a = 1.0 - abs(vLocal.x * 2.0 - 1.0);
      a *= a;
    }
  }
  fragColor = vec4(min(c, vec3(1.0)), vColor.a * a);
}
)";

// Plain rectangles (bars, backdrops, the win panel's veil): most of the covered screen, one colour each.
const char* kPlainFs = R"(
void main() { fragColor = vColor; }
)";

// Glyphs: the atlas's coverage in the label's colour.
const char* kTextFs = R"(
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vTex).r); }
)";

// Glyphs over their drop shadow in one pass: the shadow is the same glyphs a little lower, so one quad
// covering both reads the atlas twice (rect: the string's box in the atlas, look.z: how far up the
// shadow's glyphs lie in it) and gives what blending the shadow and then the text would.
const char* kShadowedFs = R"(
float inBox(vec2 t) {
  vec2 a = step(vRect.xy, t) * step(t, vRect.zw);
  return a.x * a.y;
}
void main() {
  vec2 below = vTex - vec2(0.0, vLook.z);
  float text = vColor.a * texture(uAtlas, vTex).r * inBox(vTex);
  float shadow = vColor.a * 0.35 * texture(uAtlas, below).r * inBox(below) * (1.0 - text);
  float a = text + shadow;
  vec3 c = a > 0.0 ? (vColor.rgb * text + vec3(0.0, 0.0, 0.05) * shadow) / a : vec3(0.0);
  fragColor = vec4(c, a);
}
)";

glm::vec4 Dimmed(glm::vec4 c, bool dim) {
  if (!dim) return c;
  const float grey = (c.r + c.g + c.b) / 3.0f;
  const glm::vec3 flat = glm::mix(glm::vec3(c), glm::vec3(grey), 0.6f) * 0.6f;
  return {flat, c.a};
}

// What an element holds, drawn in its rect: images and texts in component order.
void PaintElement(engine::GameObject& go, const engine::RectUI& rect, bool dim, UiPainter& painter) {
  engine::ScreenRect r = rect.screenRect();
  // Scale tweens on interface objects grow them about their pivot.
  const glm::vec3 s = go.transform().lossyScale();
  if (s.x != 1.0f || s.y != 1.0f) {
    const glm::vec2 pivot = rect.pivotPosition();
    r.min = pivot + (r.min - pivot) * glm::vec2(s.x, s.y);
    r.size *= glm::abs(glm::vec2(s.x, s.y));
  }
  const float textScale = std::max(std::abs(s.x), std::abs(s.y));
  for (int i = 0; i < go.componentCount(); ++i) {
    engine::Component* c = go.component(i);
    if (!c->enabled()) continue;
    if (auto* img = dynamic_cast<engine::Image*>(c)) {
      UiFill fill{img->fillMethod, img->fill(), img->fillClockwise, img->fillOrigin};
      painter.Rect(r, Dimmed(img->color, dim), img->sprite, fill);
    } else if (auto* text = dynamic_cast<engine::Text*>(c)) {
      painter.Label(text->text, r, text->fontSize * textScale, Dimmed(text->color, dim), text->alignment);
    }
  }
}

// Where an object stands among the canvases: which canvas's painting it belongs to and whether a
// button on it or above (up to its canvas) is dimmed.
struct UiPlace {
  int canvas = -1;  // the object of order[canvas] holds it; -1: under none of them
  bool dim = false;
};

struct UiPlaces {
  FrameMap<UiPlace>& places;
  FrameMap<int>& roots;     // canvas objects: their first place in the painting order
  FrameMap<bool>& dimming;  // objects whose first button cannot be pressed
  UiPlace Of(const engine::GameObject& go) {
    if (const UiPlace* found = places.Find(&go)) return *found;
    UiPlace p;
    if (const int* root = roots.Find(&go)) {
      p.canvas = *root;
    } else if (const engine::Transform* parent = go.transform().parent()) {
      p = Of(parent->gameObject());
    }
    if (go.destroyed()) p.canvas = -1;
    if (p.canvas >= 0 && dimming.Find(&go)) p.dim = true;
    places.Insert(&go, p);
    return p;
  }
};

}  // namespace

void PaintCanvases(const std::vector<engine::Canvas*>& canvases, UiPainter& painter) {
  if (canvases.empty()) return;
  std::vector<engine::Canvas*> order = canvases;
  std::stable_sort(order.begin(), order.end(),
                   [](engine::Canvas* a, engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
  // The elements come from the world's list of rects in scene order, each sorted to its canvas: no
  // walk over every object of the interface.
  thread_local FrameMap<UiPlace> places;
  thread_local FrameMap<int> roots;
  thread_local FrameMap<bool> dimming;
  thread_local std::vector<std::vector<std::pair<engine::GameObject*, const engine::RectUI*>>> painted;
  places.NewFrame();
  roots.NewFrame();
  dimming.NewFrame();
  for (size_t i = 0; i < order.size(); ++i)
    if (!roots.Find(&order[i]->gameObject())) roots.Insert(&order[i]->gameObject(), static_cast<int>(i));
  engine::World& world = order.front()->gameObject().world();
  const engine::GameObject* last = nullptr;
  world.ForEachObjectOfType<engine::Button>([&](engine::Button* b) {
    const engine::GameObject* go = &b->gameObject();
    if (go == last) return;  // an object's first button is the one that counts
    last = go;
    if (!b->interactable || !b->enabled()) dimming.Insert(go, true);
  });
  painted.resize(order.size());
  for (auto& list : painted) list.clear();
  UiPlaces where{places, roots, dimming};
  last = nullptr;
  world.ForEachObjectOfType<engine::RectUI>([&](engine::RectUI* rect) {
    engine::GameObject* go = &rect->gameObject();
    if (go == last) return;  // an object is drawn in its first rect
    last = go;
    const UiPlace p = where.Of(*go);
    if (p.canvas >= 0) painted[static_cast<size_t>(p.canvas)].push_back({go, rect});
  });
  for (size_t i = 0; i < order.size(); ++i) {
    // A canvas object listed twice paints twice, as each of its canvases.
    const int first = *roots.Find(&order[i]->gameObject());
    for (auto [go, rect] : painted[static_cast<size_t>(first)]) PaintElement(*go, *rect, where.Of(*go).dim, painter);
  }
}

int UiProgramOf(const UiVertex& v) {
  const int look = std::clamp(static_cast<int>(v.look.x + 0.5f), 0, kUiLooks - 1);
  const int method = std::clamp(static_cast<int>(v.look.y + 0.5f), 0, kUiFillMethods - 1);
  if (look == 0 && method == 0) return v.color.a >= 1.0f ? kUiSolid : kUiPlain;
  if (look == static_cast<int>(SpriteLook::Text)) return v.look.w > 0.5f ? kUiShadowed : kUiText;
  return kUiShaderPerLook ? kUiShaped + look * kUiFillMethods + method : kUiShaped;
}

namespace {

struct Area {
  glm::vec2 lo, hi;
  float size() const { return std::max(0.0f, hi.x - lo.x) * std::max(0.0f, hi.y - lo.y); }
};

Area Bounds(const UiVertex* quad) {
  Area a{quad[0].position, quad[0].position};
  for (int k = 1; k < 6; ++k) {
    a.lo = glm::min(a.lo, quad[k].position);
    a.hi = glm::max(a.hi, quad[k].position);
  }
  return a;
}

// Where a quad hides all painted before it: a whole opaque bar, or the wider of the two bands of a
// rounded panel or button lying a pixel or more inside its outline (there the shaped program's
// coverage is whole). False when it hides nothing.
bool HiddenUnder(const UiVertex* quad, float pixel, Area& out) {
  const UiVertex& v = quad[0];
  if (v.color.a < 1.0f) return false;
  const int program = UiProgramOf(v);
  out = Bounds(quad);
  if (program == kUiSolid) return true;
  const int look = static_cast<int>(v.look.x + 0.5f), method = static_cast<int>(v.look.y + 0.5f);
  if (method != 0 || (look != static_cast<int>(SpriteLook::Rounded) && look != static_cast<int>(SpriteLook::Button)))
    return false;
  const float r = std::max(v.rect.z, pixel);
  const Area across{{out.lo.x + pixel, out.lo.y + r}, {out.hi.x - pixel, out.hi.y - r}};
  const Area up{{out.lo.x + r, out.lo.y + pixel}, {out.hi.x - r, out.hi.y - pixel}};
  out = across.size() >= up.size() ? across : up;
  return out.size() > 0;
}

}  // namespace

void LeaveOutHidden(const std::vector<UiVertex>& painted, float pixel, std::vector<UiVertex>& out) {
  // Cutting a bar costs up to four quads for one: only where it leaves out a fair patch of pixels.
  constexpr float kWorthPixels = 1024;
  out.clear();
  thread_local std::vector<std::pair<size_t, Area>> covers;  // first vertex of each quad that hides
  thread_local std::vector<Area> pieces, next;
  covers.clear();
  for (size_t q = 0; q + 6 <= painted.size(); q += 6) {
    Area a;
    if (HiddenUnder(&painted[q], pixel, a) && a.size() >= kWorthPixels) covers.push_back({q, a});
  }
  for (size_t q = 0; q + 6 <= painted.size(); q += 6) {
    const int program = UiProgramOf(painted[q]);
    if (program != kUiSolid && program != kUiPlain) {
      out.insert(out.end(), painted.begin() + q, painted.begin() + q + 6);
      continue;
    }
    pieces.assign(1, Bounds(&painted[q]));
    for (const auto& [at, c] : covers) {
      if (at <= q) continue;
      next.clear();
      for (const Area& p : pieces) {
        const Area overlap{glm::max(p.lo, c.lo), glm::min(p.hi, c.hi)};
        if (overlap.lo.x >= overlap.hi.x || overlap.lo.y >= overlap.hi.y || overlap.size() < kWorthPixels) {
          next.push_back(p);
          continue;
        }
        // What is left of p round the hidden patch: below and above it across p, then beside it.
        const Area parts[4] = {{p.lo, {p.hi.x, overlap.lo.y}},
                               {{p.lo.x, overlap.hi.y}, p.hi},
                               {{p.lo.x, overlap.lo.y}, {overlap.lo.x, overlap.hi.y}},
                               {{overlap.hi.x, overlap.lo.y}, {p.hi.x, overlap.hi.y}}};
        for (const Area& part : parts)
          if (part.lo.x < part.hi.x && part.lo.y < part.hi.y) next.push_back(part);
      }
      pieces.swap(next);
    }
    for (const Area& p : pieces) {
      UiVertex v = painted[q];  // one colour: only the corners move
      const glm::vec2 corners[6] = {p.lo, {p.hi.x, p.lo.y}, p.hi, p.lo, p.hi, {p.lo.x, p.hi.y}};
      for (const glm::vec2& c : corners) {
        v.position = c;
        out.push_back(v);
      }
    }
  }
}

void BatchUiQuads(const std::vector<UiVertex>& painted, UiBatches& out) {
  struct Box {
    glm::vec2 lo, hi;
  };
  struct Batch {
    int program;
    Box bounds;                  // of all its quads, to pass over a batch at once
    std::vector<size_t> quads;   // first vertex of each, in painting order
  };
  thread_local std::vector<Batch> batches;
  thread_local std::vector<Box> boxes;  // per quad
  batches.clear();
  boxes.assign(painted.size() / 6, {});
  // Quads that touch count as overlapping: rounding at a shared edge must not decide the order.
  constexpr float kMargin = 1.0f;
  auto overlap = [](const Box& a, const Box& b) {
    return a.lo.x < b.hi.x + kMargin && b.lo.x < a.hi.x + kMargin && a.lo.y < b.hi.y + kMargin &&
           b.lo.y < a.hi.y + kMargin;
  };
  size_t used = 0;  // batches in use (their vectors are kept between frames)
  for (size_t q = 0; q + 6 <= painted.size(); q += 6) {
    Box box{painted[q].position, painted[q].position};
    for (size_t k = 1; k < 6; ++k) {
      box.lo = glm::min(box.lo, painted[q + k].position);
      box.hi = glm::max(box.hi, painted[q + k].position);
    }
    boxes[q / 6] = box;
    const int program = UiProgramOf(painted[q]);
    // The latest batch holding a quad this one covers: it must be drawn after that batch's quads.
    size_t barrier = 0;
    for (size_t b = used; b-- > 0;) {
      if (!overlap(batches[b].bounds, box)) continue;
      bool hit = false;
      for (size_t other : batches[b].quads)
        if (overlap(boxes[other / 6], box)) {
          hit = true;
          break;
        }
      if (hit) {
        barrier = b;
        break;
      }
    }
    size_t into = used;
    for (size_t b = barrier; b < used; ++b)
      if (batches[b].program == program) {
        into = b;
        break;
      }
    if (into == used) {
      if (batches.size() == used) batches.emplace_back();
      batches[used] = Batch{program, box, {}};
      ++used;
    }
    Batch& batch = batches[into];
    batch.bounds.lo = glm::min(batch.bounds.lo, box.lo);
    batch.bounds.hi = glm::max(batch.bounds.hi, box.hi);
    batch.quads.push_back(q);
  }
  out.vertices.clear();
  out.runs.clear();
  for (size_t b = 0; b < used; ++b) {
    UiRun run{batches[b].program, out.vertices.size(), batches[b].quads.size() * 6};
    for (size_t q : batches[b].quads) out.vertices.insert(out.vertices.end(), painted.begin() + q, painted.begin() + q + 6);
    out.runs.push_back(run);
  }
}

const ShaderProgram& UiRenderer::Program(int id) {
  auto& p = programs_[static_cast<size_t>(id)];
  if (!p) {
    if (id == kUiPlain || id == kUiSolid) {
      p = std::make_unique<ShaderProgram>(kUiVs, std::string(kUiFsInputs) + kPlainFs, es_);
    } else if (id == kUiText) {
      p = std::make_unique<ShaderProgram>(kUiVs, std::string(kUiFsInputs) + kTextFs, es_);
    } else if (id == kUiShadowed) {
      p = std::make_unique<ShaderProgram>(kUiVs, std::string(kUiFsInputs) + kShadowedFs, es_);
    } else {
      const int look = (id - kUiShaped) / kUiFillMethods, method = (id - kUiShaped) % kUiFillMethods;
      const std::string build =
          kUiShaderPerLook ? "#define LOOK " + std::to_string(look) + "\n#define METHOD " + std::to_string(method) + "\n" : "";
      p = std::make_unique<ShaderProgram>(kUiVs, build + kUiFsInputs + kUiFs, es_);
    }
    p->Use();
    if (id != kUiPlain && id != kUiSolid) glUniform1i(p->uniform("uAtlas"), 0);
  }
  return *p;
}

UiRenderer::UiRenderer(bool es) : es_(es) {
  // The builds every frame uses, made before the first frame; the rest when first needed.
  const int rounded = kUiShaped + (kUiShaderPerLook ? static_cast<int>(SpriteLook::Rounded) * kUiFillMethods : 0);
  const int button = kUiShaped + (kUiShaderPerLook ? static_cast<int>(SpriteLook::Button) * kUiFillMethods : 0);
  for (int id : {kUiPlain, kUiSolid, kUiText, kUiShadowed, rounded, button}) Program(id);
  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const struct {
    int size;
    size_t offset;
  } attrs[] = {{2, offsetof(UiVertex, position)}, {2, offsetof(UiVertex, local)}, {2, offsetof(UiVertex, tex)},
               {4, offsetof(UiVertex, color)},    {4, offsetof(UiVertex, look)},  {4, offsetof(UiVertex, rect)}};
  for (GLuint i = 0; i < 6; ++i) {
    glEnableVertexAttribArray(i);
    glVertexAttribPointer(i, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(static_cast<uintptr_t>(attrs[i].offset)));
  }
  glBindVertexArray(0);
  glUseProgram(0);
}

UiRenderer::~UiRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &buffer_);
}

void UiRenderer::Draw(const UiPainter& painter, glm::vec2 logical, GLuint textAtlas) {
  draws_ = 0;
  if (painter.vertices().empty()) return;
  // Runs of plain rectangles go to the one-colour program, glyphs to the text program and the rest to
  // the shaped one: the software rasteriser runs every line of a shader on every pixel, so bars and
  // letters must not pay for rounded corners and fills. Each run is a draw and a program switch, which
  // the rasteriser and (in a browser) the trip through script pay for: quads are grouped first.
  if (leavesOutHidden) {
    LeaveOutHidden(painter.vertices(), 1.0f / painter.pixelScale(), shown_);
    BatchUiQuads(shown_, batches_);
  } else {
    BatchUiQuads(painter.vertices(), batches_);
  }
  const auto& v = batches_.vertices;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textAtlas);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto bytes = static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex));
  if (bytes > bufferBytes_) {
    bufferBytes_ = std::max<GLsizeiptr>(bytes, 2 * bufferBytes_);
    glBufferData(GL_ARRAY_BUFFER, bufferBytes_, nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, v.data());
  bool blending = true;
  for (const UiRun& run : batches_.runs) {
    // Opaque bars are written, not mixed: the same pixels without reading what lies under them.
    if ((run.program != kUiSolid) != blending) {
      blending = !blending;
      blending ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    }
    const ShaderProgram& p = Program(run.program);
    p.Use();
    if (logical_[static_cast<size_t>(run.program)] != logical) {
      glUniform2f(p.uniform("uLogical"), logical.x, logical.y);
      logical_[static_cast<size_t>(run.program)] = logical;
    }
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(run.first), static_cast<GLsizei>(run.count));
    ++draws_;
  }
  glBindVertexArray(0);
}

}  // namespace platform
