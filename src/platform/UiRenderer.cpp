#include "platform/UiRenderer.h"

#include <algorithm>
#include <cstdint>

#include "engine/GameObject.h"
#include "engine/UI.h"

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

// Looks: 0 rect, 1 rounded, 2 button, 3 circle, 4 ring, 5 gem, 6 coin, 7 shine, 8 text, 9 gear.
const char* kUiFs = R"(
in vec2 vLocal;
in vec2 vTex;
in vec4 vColor;
flat in vec4 vLook;
flat in vec4 vRect;
uniform sampler2D uAtlas;
out vec4 fragColor;

float box(vec2 p, vec2 h, float r) {
  vec2 q = abs(p) - h + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}

bool filled() {
  int method = int(vLook.y + 0.5);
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
  int look = int(vLook.x + 0.5);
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
in vec2 vLocal;
in vec2 vTex;
in vec4 vColor;
flat in vec4 vLook;
flat in vec4 vRect;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Glyphs: the atlas's coverage in the label's colour.
const char* kTextFs = R"(
in vec2 vLocal;
in vec2 vTex;
in vec4 vColor;
flat in vec4 vLook;
flat in vec4 vRect;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(uAtlas, vTex).r); }
)";

// Which program a quad takes: 0 shaped, 1 plain, 2 text.
int ProgramOf(const UiVertex& v) {
  if (v.look.x < 0.5f && v.look.y < 0.5f) return 1;
  if (v.look.x > 7.5f && v.look.x < 8.5f) return 2;
  return 0;
}

struct Painting {
  UiPainter& painter;

  void Visit(engine::GameObject& go, bool dim) {
    if (!go.activeSelf() || go.destroyed()) return;
    auto* rect = go.GetComponent<engine::RectUI>();
    if (auto* button = go.GetComponent<engine::Button>())
      if (!button->interactable || !button->enabled()) dim = true;
    if (rect) {
      engine::ScreenRect r = rect->screenRect();
      // Scale tweens on interface objects grow them about their pivot.
      const glm::vec3 s = go.transform().lossyScale();
      if (s.x != 1.0f || s.y != 1.0f) {
        const glm::vec2 pivot = rect->pivotPosition();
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
    engine::Transform& t = go.transform();
    for (int i = 0; i < t.childCount(); ++i) Visit(t.child(i)->gameObject(), dim);
  }

  static glm::vec4 Dimmed(glm::vec4 c, bool dim) {
    if (!dim) return c;
    const float grey = (c.r + c.g + c.b) / 3.0f;
    const glm::vec3 flat = glm::mix(glm::vec3(c), glm::vec3(grey), 0.6f) * 0.6f;
    return {flat, c.a};
  }
};

}  // namespace

void PaintCanvases(const std::vector<engine::Canvas*>& canvases, UiPainter& painter) {
  std::vector<engine::Canvas*> order = canvases;
  std::stable_sort(order.begin(), order.end(),
                   [](engine::Canvas* a, engine::Canvas* b) { return a->sortOrder < b->sortOrder; });
  Painting p{painter};
  for (engine::Canvas* c : order) p.Visit(c->gameObject(), false);
}

UiRenderer::UiRenderer(bool es)
    : program_(kUiVs, kUiFs, es), plain_(kUiVs, kPlainFs, es), text_(kUiVs, kTextFs, es) {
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
}

UiRenderer::~UiRenderer() {
  glDeleteVertexArrays(1, &vao_);
  glDeleteBuffers(1, &buffer_);
}

void UiRenderer::Draw(const UiPainter& painter, glm::vec2 logical, GLuint textAtlas) {
  const auto& v = painter.vertices();
  if (v.empty()) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  plain_.Use();
  glUniform2f(plain_.uniform("uLogical"), logical.x, logical.y);
  text_.Use();
  glUniform2f(text_.uniform("uLogical"), logical.x, logical.y);
  glUniform1i(text_.uniform("uAtlas"), 0);
  program_.Use();
  glUniform2f(program_.uniform("uLogical"), logical.x, logical.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textAtlas);
  glUniform1i(program_.uniform("uAtlas"), 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(UiVertex)), v.data(), GL_STREAM_DRAW);
  // In painting order, runs of plain rectangles go to the one-colour program, runs of glyphs to the
  // text program and the rest to the shaped one: the software rasteriser runs every line of a shader
  // on every pixel, so bars and letters must not pay for rounded corners and fills.
  int run = -1;
  size_t start = 0;
  draws_ = 0;
  const ShaderProgram* programs[3] = {&program_, &plain_, &text_};
  auto flush = [&](size_t end) {
    if (end <= start || run < 0) return;
    programs[run]->Use();
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start), static_cast<GLsizei>(end - start));
    ++draws_;
    start = end;
  };
  for (size_t q = 0; q < v.size(); q += 6) {
    const int p = ProgramOf(v[q]);
    if (p != run) {
      flush(q);
      run = p;
    }
  }
  flush(v.size());
  glBindVertexArray(0);
}

}  // namespace platform
