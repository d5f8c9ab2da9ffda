#pragma once
// Rendered strings packed into one texture, so that the whole interface draws in one batch.
// Each (text, pixel size, weight, alignment) is rendered once by SDL_ttf and kept until the atlas
// is full; then the atlas is cleared and the frame's strings are rendered again.
#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <glm/glm.hpp>

#include "engine/UI.h"
#include "platform/GlApi.h"

typedef struct _TTF_Font TTF_Font;

namespace platform {

struct TextSprite {
  glm::vec2 uvMin{0}, uvMax{0};
  glm::ivec2 pixels{0};  // size of the rendered string
  // The inked part of it and a pixel round it (what filtering can reach), from its top-left corner:
  // the rest of the line box is blank. Empty (inkLo == inkHi) for a string with no ink.
  glm::ivec2 inkLo{0}, inkHi{0};
};

class TextAtlas {
 public:
  // Opens DejaVuSans.ttf and DejaVuSans-Bold.ttf in fontDir; ok() is false when they are missing.
  explicit TextAtlas(const std::filesystem::path& fontDir, int size = 2048);
  ~TextAtlas();
  TextAtlas(const TextAtlas&) = delete;
  TextAtlas& operator=(const TextAtlas&) = delete;

  bool ok() const { return regular_ != nullptr && bold_ != nullptr; }
  const std::string& problem() const { return problem_; }

  // Widest line and total height in pixels at that size.
  glm::ivec2 Measure(const std::string& text, int pixelSize, bool bold);
  // nullptr for empty text, missing fonts, or a full atlas (then full() is true: Clear and redo the frame).
  const TextSprite* Get(const std::string& text, int pixelSize, bool bold, engine::TextAlign align);
  bool full() const { return full_; }
  void Clear();

  GLuint texture() const { return texture_; }
  int size() const { return size_; }

 private:
  TTF_Font* Font(int pixelSize, bool bold);

  using Key = std::tuple<std::string, int, bool, int>;
  std::filesystem::path regularPath_, boldPath_;
  TTF_Font* regular_ = nullptr;
  TTF_Font* bold_ = nullptr;
  std::map<std::pair<int, bool>, TTF_Font*> sized_;
  std::map<Key, TextSprite> sprites_;
  std::map<std::tuple<std::string, int, bool>, glm::ivec2> measured_;
  std::string problem_;
  GLuint texture_ = 0;
  int size_;
  glm::ivec2 pen_{1, 1};
  int shelf_ = 0;  // height of the current shelf
  bool full_ = false;
};

}  // namespace platform
