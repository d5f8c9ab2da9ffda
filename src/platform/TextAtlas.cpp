/*
 * Renders strings to glyph coverage, packs them into a one-channel texture and hands out where
 * each one lies. Get fills shelves from left to right at pen_, each as high as its tallest string,
 * and starts a new one below when a row runs out. Once no row is left, Get returns nothing until
 * Clear resets the packing. Measure and Get share the fonts that Font opens per size and weight.
 */
#include "platform/TextAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>

namespace platform {

namespace {
constexpr int kMinPixels = 6;
constexpr int kMaxPixels = 220;
}  // namespace

TextAtlas::TextAtlas(const std::filesystem::path& fontDir, int size)
    : regularPath_(fontDir / "DejaVuSans.ttf"), boldPath_(fontDir / "DejaVuSans-Bold.ttf"), size_(size) {
  if (!TTF_WasInit() && TTF_Init() != 0) {
    problem_ = std::string("the font system does not start: ") + TTF_GetError();
  } else {
    // These two only show that the files open; text is drawn with the fonts from Font().
    regular_ = TTF_OpenFont(regularPath_.string().c_str(), 24);
    bold_ = TTF_OpenFont(boldPath_.string().c_str(), 24);
    if (!ok()) problem_ = "no fonts in " + fontDir.string();
  }
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  std::vector<uint8_t> blank(static_cast<size_t>(size_) * size_, 0);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size_, size_, 0, GL_RED, GL_UNSIGNED_BYTE, blank.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

TextAtlas::~TextAtlas() {
  for (auto& [key, font] : sized_) TTF_CloseFont(font);
  if (regular_) TTF_CloseFont(regular_);
  if (bold_) TTF_CloseFont(bold_);
  if (texture_) glDeleteTextures(1, &texture_);
}

TTF_Font* TextAtlas::Font(int pixelSize, bool bold) {
  if (!ok()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  auto key = std::make_pair(pixelSize, bold);
  auto it = sized_.find(key);
  if (it != sized_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont((bold ? boldPath_ : regularPath_).string().c_str(), pixelSize);
  if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  // A failed open is kept as null too, so that size is not tried again on every call.
  sized_[key] = f;
  return f;
}

glm::ivec2 TextAtlas::Measure(const std::string& text, int pixelSize, bool bold) {
  TTF_Font* f = Font(pixelSize, bold);
  if (!f || text.empty()) return {0, 0};
  auto key = std::make_tuple(text, pixelSize, bold);
  if (auto it = measured_.find(key); it != measured_.end()) return it->second;
  if (measured_.size() > 4096) measured_.clear();  // counters that tick through many values
  glm::ivec2 out{0, 0};
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int w = 0, h = 0;
    if (!line.empty()) TTF_SizeUTF8(f, line.c_str(), &w, &h);
    out.x = std::max(out.x, w);
    // Blank lines count in the height: "a\n\nb" is three line skips high.
    out.y += TTF_FontLineSkip(f);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  measured_[std::move(key)] = out;
  return out;
}

const TextSprite* TextAtlas::Get(const std::string& text, int pixelSize, bool bold, engine::TextAlign align) {
  // When full, even strings already packed give nullptr, until Clear.
  if (text.empty() || !ok() || full_) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixels, kMaxPixels);
  // The size is clamped first, so requests for 300 and 220 pixels share one sprite.
  Key key{text, pixelSize, bold, static_cast<int>(align)};
  auto it = sprites_.find(key);
  if (it != sprites_.end()) return &it->second;

  TTF_Font* f = Font(pixelSize, bold);
  if (!f) return nullptr;
  // Set before each rendering, because one font serves all alignments.
  TTF_SetFontWrappedAlign(f, align == engine::TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                             : align == engine::TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                 : TTF_WRAPPED_ALIGN_CENTER);
  // White, since only alpha is kept and the colour comes with the quad; a wrap width of 0 breaks
  // at newlines only.
  SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  if (!rendered) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  const int w = rgba->w, h = rgba->h;
  // One pixel is kept free on either side, so 2046 is the widest that fits in 2048. This is tested
  // before full_ can be set: clearing would never make room for such a string.
  if (w + 2 > size_ || h + 2 > size_) {
    SDL_FreeSurface(rgba);
    return nullptr;  // larger than the whole atlas: not drawn
  }
  // With the pen at (1900, 1), a shelf 30 high and w = 200, 2101 exceeds 2048, so the pen goes to
  // (1, 32).
  if (pen_.x + w + 1 > size_) {
    pen_ = {1, pen_.y + shelf_ + 1};
    shelf_ = 0;
  }
  if (pen_.y + h + 1 > size_) {
    SDL_FreeSurface(rgba);
    full_ = true;
    return nullptr;
  }
  std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
  // Starts inside out, so the first inked pixel sets both corners and a string without ink leaves
  // inkLo beyond inkHi.
  glm::ivec2 inkLo{w, h}, inkHi{0, 0};
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < w; ++x) {
      const uint8_t a = row[x * 4 + 3];
      alpha[static_cast<size_t>(y) * w + x] = a;
      if (a == 0) continue;
      inkLo = glm::min(inkLo, glm::ivec2(x, y));
      inkHi = glm::max(inkHi, glm::ivec2(x + 1, y + 1));
    }
  }
  SDL_FreeSurface(rgba);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are packed bytes; with GL's default alignment of 4, a width of 5 would be read as 8 per
  // row.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, pen_.x, pen_.y, w, h, GL_RED, GL_UNSIGNED_BYTE, alpha.data());

  TextSprite s;
  s.pixels = {w, h};
  // inkHi is exclusive: ink in columns 3 to 9 gives 3 and 10, widened here to 2 and 11 within the
  // surface.
  if (inkLo.x < inkHi.x) {
    s.inkLo = glm::max(inkLo - 1, glm::ivec2(0));
    s.inkHi = glm::min(inkHi + 1, glm::ivec2(w, h));
  }
  // Row 0 of the surface is the top of the text; it sits at pen_.y in the texture.
  s.uvMin = glm::vec2(pen_) / static_cast<float>(size_);
  s.uvMax = glm::vec2(pen_ + glm::ivec2(w, h)) / static_cast<float>(size_);
  pen_.x += w + 1;
  shelf_ = std::max(shelf_, h);
  // Map nodes stay put on later inserts, so the pointer holds until Clear.
  return &sprites_.emplace(std::move(key), s).first->second;
}

// Pointers from Get dangle after this; fonts and measurements stay, as they do not depend on
// places in the atlas.
void TextAtlas::Clear() {
  sprites_.clear();
  pen_ = {1, 1};
  shelf_ = 0;
  full_ = false;
}

}  // namespace platform
