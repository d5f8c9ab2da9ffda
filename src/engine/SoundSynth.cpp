#include "engine/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {

namespace {

constexpr double kTau = 6.283185307179586;

// The effects. Volumes: the interface ticks quiet, the rewards bright, the win loudest; work is a
// soft knock because it repeats all game long. Gaps keep repeats from rattling; the pulse length
// is what the phone's motor gets.
const std::vector<SoundRecipe>& Table() {
  using W = Wave;
  static const std::vector<SoundRecipe> table = {
      {Sound::Tap, "tap", 0.22f, 0.06f, 0, 0,
       {{W::Sine, 0, 0.045f, 1250, 950, 0.002f, 2.5f, 1}, {W::Noise, 0, 0.012f, 6000, 6000, 0.001f, 3, 0.3f}}},
      {Sound::Purchase, "purchase", 0.32f, 0.1f, 0, 0,
       {{W::Triangle, 0, 0.09f, 660, 660, 0.004f, 1.5f, 1}, {W::Triangle, 0.08f, 0.18f, 990, 990, 0.004f, 2, 1},
        {W::Sine, 0.08f, 0.18f, 1980, 1980, 0.004f, 3, 0.25f}}},
      {Sound::Arrive, "arrive", 0.26f, 0.1f, 0, 0,
       {{W::Noise, 0, 0.05f, 900, 900, 0.002f, 3, 0.6f}, {W::Triangle, 0.01f, 0.14f, 330, 440, 0.01f, 2, 1}}},
      {Sound::PickUp, "pickup", 0.22f, 0.08f, 0, 0, {{W::Sine, 0, 0.08f, 480, 820, 0.006f, 1.5f, 1}}},
      {Sound::Drop, "drop", 0.22f, 0.08f, 0, 0,
       {{W::Sine, 0, 0.09f, 420, 240, 0.003f, 2, 1}, {W::Noise, 0, 0.03f, 1200, 1200, 0.001f, 3, 0.4f}}},
      {Sound::Merge, "merge", 0.36f, 0.08f, 30, 2,
       {{W::Triangle, 0, 0.12f, 392, 392, 0.004f, 1.5f, 1}, {W::Triangle, 0.09f, 0.26f, 587, 587, 0.004f, 2, 1},
        {W::Sine, 0.09f, 0.3f, 1174, 1174, 0.01f, 2.5f, 0.35f}}},
      {Sound::Swap, "swap", 0.24f, 0.08f, 0, 0,
       {{W::Sine, 0, 0.07f, 620, 560, 0.003f, 1.5f, 1}, {W::Sine, 0.06f, 0.08f, 470, 420, 0.003f, 1.5f, 1}}},
      {Sound::Work, "work", 0.1f, 0.28f, 0, 0,
       {{W::Noise, 0, 0.04f, 1800, 1800, 0.001f, 3, 0.7f}, {W::Sine, 0, 0.06f, 190, 140, 0.002f, 2, 1}}},
      {Sound::Hatch, "hatch", 0.32f, 0.1f, 0, 0,
       {{W::Noise, 0, 0.05f, 3500, 3500, 0.001f, 2.5f, 0.8f}, {W::Noise, 0.06f, 0.04f, 3000, 3000, 0.001f, 2.5f, 0.6f},
        {W::Sine, 0.1f, 0.16f, 700, 1050, 0.008f, 1.5f, 1}}},
      {Sound::MonsterDeath, "death", 0.36f, 0.12f, 60, 0,
       {{W::Square, 0, 0.42f, 260, 70, 0.005f, 1.2f, 1}, {W::Noise, 0, 0.2f, 700, 700, 0.003f, 2, 0.5f}}},
      {Sound::CrystalMined, "crystal", 0.32f, 0.12f, 0, 0,
       {{W::Sine, 0, 0.6f, 1318, 1318, 0.002f, 3, 1}, {W::Sine, 0, 0.45f, 1976, 1976, 0.002f, 3.5f, 0.6f},
        {W::Sine, 0.07f, 0.5f, 2637, 2637, 0.002f, 4, 0.4f}}},
      {Sound::CoinTick, "coin", 0.16f, 0.085f, 0, 0,
       {{W::Sine, 0, 0.035f, 1900, 1900, 0.001f, 2, 1}, {W::Sine, 0, 0.025f, 3800, 3800, 0.001f, 3, 0.3f}}},
      {Sound::GemTick, "gem", 0.16f, 0.085f, 0, 0,
       {{W::Sine, 0, 0.05f, 2500, 2500, 0.001f, 2, 1}, {W::Sine, 0, 0.04f, 3750, 3750, 0.001f, 2.5f, 0.5f}}},
      {Sound::MillUnlock, "mill", 0.34f, 0.2f, 0, 0,
       {{W::Triangle, 0, 0.12f, 523, 523, 0.004f, 1.5f, 1}, {W::Triangle, 0.1f, 0.12f, 659, 659, 0.004f, 1.5f, 1},
        {W::Triangle, 0.2f, 0.3f, 784, 784, 0.004f, 2, 1}}},
      {Sound::CycleCollect, "cycle", 0.28f, 0.1f, 0, 0,
       {{W::Sine, 0, 0.12f, 880, 1320, 0.004f, 1.5f, 1}, {W::Sine, 0.05f, 0.1f, 1760, 1760, 0.004f, 2.5f, 0.4f}}},
      {Sound::Upgrade, "upgrade", 0.32f, 0.12f, 0, 0,
       {{W::Square, 0, 0.07f, 440, 440, 0.003f, 1.5f, 0.7f}, {W::Square, 0.06f, 0.07f, 554, 554, 0.003f, 1.5f, 0.7f},
        {W::Square, 0.12f, 0.07f, 659, 659, 0.003f, 1.5f, 0.7f}, {W::Triangle, 0.18f, 0.25f, 880, 880, 0.004f, 2, 1}}},
      {Sound::Automation, "automation", 0.34f, 0.2f, 0, 0,
       {{W::Triangle, 0, 0.1f, 392, 392, 0.004f, 1.5f, 1}, {W::Triangle, 0.08f, 0.1f, 523, 523, 0.004f, 1.5f, 1},
        {W::Triangle, 0.16f, 0.1f, 659, 659, 0.004f, 1.5f, 1}, {W::Triangle, 0.24f, 0.4f, 784, 784, 0.004f, 2, 1},
        {W::Sine, 0.24f, 0.4f, 1568, 1568, 0.01f, 3, 0.3f}}},
      {Sound::ChestOpen, "chest", 0.34f, 0.3f, 0, 0,
       {{W::Noise, 0, 0.18f, 500, 500, 0.02f, 1.5f, 0.5f}, {W::Sine, 0.15f, 0.5f, 1046, 1046, 0.003f, 2.5f, 1},
        {W::Sine, 0.22f, 0.5f, 1318, 1318, 0.003f, 2.5f, 0.8f}, {W::Sine, 0.29f, 0.5f, 1568, 1568, 0.003f, 2.5f, 0.6f}}},
      {Sound::Win, "win", 0.4f, 1.0f, 120, 0,
       {{W::Triangle, 0, 0.15f, 523, 523, 0.005f, 1, 1}, {W::Triangle, 0.15f, 0.15f, 659, 659, 0.005f, 1, 1},
        {W::Triangle, 0.3f, 0.15f, 784, 784, 0.005f, 1, 1}, {W::Triangle, 0.45f, 0.7f, 1046, 1046, 0.005f, 1.5f, 1},
        {W::Square, 0.45f, 0.7f, 523, 523, 0.01f, 2, 0.35f}, {W::Sine, 0.45f, 0.7f, 2093, 2093, 0.02f, 2.5f, 0.2f}}},
  };
  return table;
}

// The same noise every time, so a sound is the same sound on every start and every machine.
struct Lcg {
  uint32_t s = 0x2545F491u;
  float Next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 8388608.0f - 1.0f;
  }
};

float Oscillate(Wave w, double phase) {
  const double p = phase - std::floor(phase);  // in turns
  switch (w) {
    case Wave::Sine: return static_cast<float>(std::sin(kTau * p));
    case Wave::Triangle: return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p);
    // a softened square: rich but without the harsh edge
    case Wave::Square: return static_cast<float>(std::tanh(3.0 * std::sin(kTau * p)) / std::tanh(3.0));
    case Wave::Noise: return 0;
  }
  return 0;
}

// Adds one tone into out (mono) at rate, pitched by `ratio`. Made for speed as much as for sound:
// the loop alone is millions of samples, and all of it is made while the game starts.
void AddTone(std::vector<float>& out, const Tone& t, int rate, double ratio, Lcg& noise, bool wrap = false) {
  const size_t first = static_cast<size_t>(std::lround(t.start * rate));
  const size_t n = static_cast<size_t>(std::lround(t.length * rate));
  if (n == 0 || out.empty()) return;
  const double f0 = t.freq0 * ratio, f1 = t.freq1 * ratio;
  const double attack = std::max(1.0, double(t.attack) * rate);
  // one-pole low-pass for noise: the corner gives its colour
  const double a = 1.0 - std::exp(-kTau * std::min(f0, rate * 0.45) / rate);
  // the glide multiplies the frequency by the same step every sample: f0 .. f1 exponentially
  const double glide = std::pow(f1 / f0, 1.0 / double(n));
  // a steady sine turns a phasor instead of calling sin every sample
  const bool phasor = t.wave == Wave::Sine && t.freq0 == t.freq1;
  const double rc = std::cos(kTau * f0 / rate), rs = std::sin(kTau * f0 / rate);
  double pc = 1, ps = 0;  // cos, sin of the phase
  // the fall, (1 - u)^decay, exact every kEnvStep samples and straight in between
  constexpr size_t kEnvStep = 64;
  auto fall = [&](size_t i) { return std::pow(1.0 - std::min(1.0, double(i) / double(n)), double(t.decay)); };
  const double rise = 1.0 / attack;
  double phase = 0, inc = f0 / rate, lp = 0;  // inc: turns per sample
  for (size_t block = 0; block < n; block += kEnvStep) {
    const size_t m = std::min(kEnvStep, n - block);
    const double e0 = fall(block), de = (fall(block + kEnvStep) - e0) / double(kEnvStep);
    for (size_t j = 0; j < m; ++j) {
      const size_t i = block + j;
      size_t at = first + i;
      if (at >= out.size()) {
        if (!wrap) return;
        at %= out.size();
      }
      const double env = std::min(1.0, double(i) * rise) * (e0 + de * double(j));
      double v;
      switch (t.wave) {
        case Wave::Noise:
          lp += a * (noise.Next() - lp);
          v = lp * 2.0;
          break;
        case Wave::Triangle:
          v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase;
          phase += inc;
          if (phase >= 1) phase -= 1;
          inc *= glide;
          break;
        default:
          if (phasor) {
            v = ps;
            const double c = pc * rc - ps * rs;
            ps = pc * rs + ps * rc;
            pc = c;
          } else {
            v = Oscillate(t.wave, phase);
            phase += inc;
            if (phase >= 1) phase -= 1;
            inc *= glide;
          }
      }
      out[at] += static_cast<float>(v * env * t.gain);
    }
  }
}

void Normalize(std::vector<float>& s, float peak) {
  float top = 0;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top <= 0) return;
  const float k = peak / top;
  for (float& v : s) v = std::clamp(v * k, -peak, peak);  // the clamp only absorbs rounding
}

// The loop: four bars of a slow I-vi-IV-V, a soft pad, a round bass and a plucked arpeggio.
constexpr double kBeat = 60.0 / 84.0;
constexpr int kBeatsPerBar = 4;
constexpr int kBars = 4;
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

}  // namespace

const SoundRecipe& Recipe(Sound s) {
  const auto& t = Table();
  const int i = std::clamp(static_cast<int>(s), 0, kSoundCount - 1);
  return t[static_cast<size_t>(i)];
}

int ClampVariant(Sound s, int variant) {
  if (Recipe(s).semitonesPerStep == 0) return 0;
  return std::clamp(variant, kBaseVariant, kMaxVariant);
}

std::vector<float> SynthesizeEffect(Sound s, int variant, int rate) {
  const SoundRecipe& r = Recipe(s);
  if (rate <= 0) return {};
  float end = 0;
  for (const Tone& t : r.tones) end = std::max(end, t.start + t.length);
  std::vector<float> out(static_cast<size_t>(std::lround(end * rate)) + 1, 0.0f);
  const int steps = ClampVariant(s, variant) - (r.semitonesPerStep != 0 ? kBaseVariant : 0);
  const double ratio = std::pow(2.0, steps * r.semitonesPerStep / 12.0);
  Lcg noise;
  for (const Tone& t : r.tones) AddTone(out, t, rate, ratio, noise);
  Normalize(out, r.volume);
  return out;
}

double MusicLoopSeconds() { return kBeat * kBeatsPerBar * kBars; }

std::vector<float> SynthesizeMusic(int rate) {
  if (rate <= 0) return {};
  std::vector<float> out(static_cast<size_t>(std::lround(MusicLoopSeconds() * rate)), 0.0f);
  // C, Am, F, G: roots and the chord tones above them (MIDI notes)
  const int roots[kBars] = {48, 45, 41, 43};
  const int chords[kBars][3] = {{60, 64, 67}, {57, 60, 64}, {57, 60, 65}, {59, 62, 67}};
  Lcg noise;
  const float bar = static_cast<float>(kBeat * kBeatsPerBar);
  const float beat = static_cast<float>(kBeat);
  for (int b = 0; b < kBars; ++b) {
    const float at = b * bar;
    for (int n : chords[b]) {
      // the pad swells in and overlaps the next bar a little; the tail wraps to the loop's start
      AddTone(out, {Wave::Triangle, at, bar * 1.15f, float(Midi(n)), float(Midi(n)), 0.35f, 1.2f, 0.18f}, rate, 1.0,
              noise, true);
      AddTone(out, {Wave::Sine, at, bar * 1.15f, float(Midi(n) * 1.003), float(Midi(n) * 1.003), 0.5f, 1.2f, 0.12f},
              rate, 1.0, noise, true);
    }
    for (int k = 0; k < 2; ++k)
      AddTone(out, {Wave::Sine, at + k * 2 * beat, beat * 2, float(Midi(roots[b])), float(Midi(roots[b])), 0.02f, 1.5f, 0.45f},
              rate, 1.0, noise, true);
    // eighths up and down the chord, an octave up
    const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int e = 0; e < 8; ++e) {
      const float f = float(Midi(chords[b][pattern[e]] + 12));
      AddTone(out, {Wave::Sine, at + e * beat / 2, beat * 0.9f, f, f, 0.004f, 3.0f, 0.16f}, rate, 1.0, noise, true);
    }
  }
  Normalize(out, kMusicPeak);
  return out;
}

}  // namespace engine
