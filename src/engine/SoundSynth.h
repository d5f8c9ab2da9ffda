#pragma once
// Every sound of the game, made in code: the table of effects (SoundSynth.cpp, the one place to tune
// them) and the calm music loop. Samples are mono floats in [-1, 1] at whatever rate the output runs;
// each effect peaks exactly at its table volume, the loop at kMusicPeak, so the loudest two effects
// over the music still stay under full scale.
#include <string_view>
#include <vector>

#include "engine/Audio.h"

namespace engine {

enum class Wave { Sine, Triangle, Square, Noise };

// One voice of an effect: a tone that glides from freq0 to freq1 over its length.
struct Tone {
  Wave wave = Wave::Sine;
  float start = 0;    // seconds after the effect starts
  float length = 0.1f;
  float freq0 = 440, freq1 = 440;  // Hz (for noise: the brightness, a low-pass corner)
  float attack = 0.005f;           // seconds to full level
  float decay = 2;                 // the fall's steepness: level = (1 - t/length)^decay
  float gain = 1;                  // relative to the other voices
};

struct SoundRecipe {
  Sound sound;
  std::string_view name;
  float volume;            // the effect's peak, full scale = 1
  float minGap;            // seconds before the same sound may start again
  int vibrateMs;           // a pulse with the sound (0: none)
  float semitonesPerStep;  // pitch per variant step above kBaseVariant (the merge's new power)
  std::vector<Tone> tones;
};

constexpr int kBaseVariant = 2;  // the lowest power a merge makes
constexpr int kMaxVariant = 13;  // higher powers sound as this one
constexpr float kMusicPeak = 0.2f;

const SoundRecipe& Recipe(Sound);
int ClampVariant(Sound, int variant);  // the variants an output needs to make: 0, or kBase..kMax

std::vector<float> SynthesizeEffect(Sound, int variant, int rate);
std::vector<float> SynthesizeMusic(int rate);  // one seamless turn of the loop
double MusicLoopSeconds();

}  // namespace engine
