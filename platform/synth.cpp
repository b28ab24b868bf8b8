// Sound synthesis for the clip kinds of the sound catalogue. Timings are set
// as fractions of the clip where the length may change, so a longer or shorter
// catalogue entry still sounds whole.
#include "platform/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace bride {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTau = 2 * std::numbers::pi;

using Buffer = std::vector<double>;

// Seeded so that every run of the game hears the same noise.
class Noise {
 public:
  explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
  double next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_ / 2147483648.0 - 1.0;
  }
  double between(double lo, double hi) { return lo + (next() + 1) * 0.5 * (hi - lo); }

 private:
  std::uint32_t state_;
};

// A sine by rotation instead of std::sin per sample: the music alone needs
// millions of oscillator steps at start-up.
class Osc {
 public:
  Osc(double freq, int rate, double phase = 0)
      : c_(std::cos(kTau * freq / rate)),
        s_(std::sin(kTau * freq / rate)),
        re_(std::cos(phase)),
        im_(std::sin(phase)) {}
  double next() {
    double v = im_;
    double re = re_ * c_ - im_ * s_;
    im_ = re_ * s_ + im_ * c_;
    re_ = re;
    return v;
  }

 private:
  double c_, s_, re_, im_;
};

// exp(-t / tau) one sample at a time, without calling exp.
class Decay {
 public:
  Decay(double tau, int rate) : factor_(std::exp(-1.0 / (tau * rate))) {}
  double next() {
    double v = value_;
    value_ *= factor_;
    return v;
  }

 private:
  double factor_, value_ = 1;
};

// State-variable filter, for the noise kinds; the cutoff may move each sample.
class Svf {
 public:
  static double tuning(double cutoff, int rate) {
    return 2 * std::sin(kPi * std::min(cutoff, rate / 6.0) / rate);
  }
  double bandpass(double in, double tuning, double damping) {
    const double f = tuning;
    low_ += f * band_;
    double high = in - low_ - damping * band_;
    band_ += f * high;
    return band_;
  }

 private:
  double low_ = 0, band_ = 0;
};

double midiToHz(double note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12);
}

// A smooth ramp from 0 to 1 over `len` (smoothstep: the shape of a raised
// cosine without a cosine per sample).
double ramp(double x, double len) {
  if (len <= 0 || x >= len) return 1;
  if (x <= 0) return 0;
  const double u = x / len;
  return u * u * (3 - 2 * u);
}

void fadeEdges(Buffer& b, int rate, double inSeconds, double outSeconds) {
  const double n = static_cast<double>(b.size());
  const double in = std::min(inSeconds * rate, n / 2);
  const double out = std::min(outSeconds * rate, n / 2);
  for (std::size_t i = 0; i < b.size(); ++i) {
    double k = static_cast<double>(i);
    b[i] *= ramp(k, in) * ramp(n - 1 - k, out);
  }
}

void normalize(Buffer& b, double peak) {
  double top = 0;
  for (double v : b) top = std::max(top, std::abs(v));
  if (top > 0)
    for (double& v : b) v *= peak / top;
}

Buffer click(std::size_t n, int rate) {
  Buffer b(n);
  Noise noise(0xC11C);
  Osc body(1400, rate), edge(2900, rate);
  Decay ring(0.010, rate), snap(0.004, rate);
  double smooth = 0;
  for (std::size_t i = 0; i < n; ++i) {
    smooth += 0.25 * (noise.next() - smooth);
    b[i] = (0.6 * body.next() + 0.2 * edge.next()) * ring.next() + 0.3 * smooth * snap.next();
  }
  fadeEdges(b, rate, 0.001, 0.010);
  normalize(b, 0.5);
  return b;
}

Buffer ticker(std::size_t n, int rate) {
  Buffer b(n);
  Osc tone(3200, rate), over(4800, rate);
  Decay ring(0.005, rate);
  for (std::size_t i = 0; i < n; ++i) b[i] = (tone.next() + 0.3 * over.next()) * ring.next();
  fadeEdges(b, rate, 0.0005, 0.005);
  normalize(b, 0.35);
  return b;
}

// A struck bell: slightly inharmonic partials, the high ones dying first.
void addBell(Buffer& b, int rate, double start, double freq, double gain, double decay) {
  static constexpr double kRatio[] = {1.0, 2.0, 3.01, 4.2};
  static constexpr double kLevel[] = {1.0, 0.45, 0.25, 0.12};
  static constexpr double kDecay[] = {1.0, 0.6, 0.35, 0.22};
  const std::size_t first = static_cast<std::size_t>(start * rate);
  for (int p = 0; p < 4; ++p) {
    const double tau = decay * kDecay[p];
    // Ten time constants on, a partial is below anything heard.
    const std::size_t last = std::min(b.size(), first + static_cast<std::size_t>(10 * tau * rate));
    Osc osc(freq * kRatio[p], rate);
    Decay fall(tau, rate);
    for (std::size_t i = first; i < last; ++i) {
      double t = static_cast<double>(i - first) / rate;
      b[i] += gain * kLevel[p] * osc.next() * fall.next() * ramp(t, 0.003);
    }
  }
}

Buffer chime(std::size_t n, int rate) {
  Buffer b(n);
  const double len = static_cast<double>(n) / rate;
  addBell(b, rate, 0, midiToHz(84), 0.8, 0.45 * len);           // C6
  addBell(b, rate, 0.18 * len, midiToHz(91), 1.0, 0.45 * len);  // G6
  fadeEdges(b, rate, 0.002, 0.03);
  normalize(b, 0.55);
  return b;
}

Buffer whoosh(std::size_t n, int rate) {
  Buffer b(n);
  Noise noise(0x5005);
  Svf filter;
  for (std::size_t i = 0; i < n; ++i) {
    double x = static_cast<double>(i) / static_cast<double>(n);
    // Up quickly, back down a little: air rushing past.
    double cutoff = 250 * std::pow(10.0, x < 0.6 ? x / 0.6 : 1 - 0.4 * (x - 0.6) / 0.4);
    double env = std::pow(std::sin(kPi * x), 1.5);
    b[i] = env * filter.bandpass(noise.next(), Svf::tuning(cutoff, rate), 0.7);
  }
  fadeEdges(b, rate, 0.005, 0.02);
  normalize(b, 0.45);
  return b;
}

// A crowd (bands of noise swelling at speaking rates) under a rising arpeggio
// and scattered sparkles.
Buffer cheer(std::size_t n, int rate) {
  Buffer b(n);
  const double len = static_cast<double>(n) / rate;
  Noise noise(0xC4EE);
  struct Band {
    Svf filter;
    double tuning;
    Osc chatter, surge;  // at speaking and at breathing rates
  };
  std::vector<Band> bands;
  for (double cutoff : {500.0, 1100.0, 2200.0}) {
    const double chatter = noise.between(3, 7), surge = noise.between(0.5, 2);
    bands.push_back(Band{{},
                         Svf::tuning(cutoff, rate),
                         Osc(chatter, rate, noise.between(0, kTau)),
                         Osc(surge, rate, noise.between(0, kTau))});
  }
  const double attack = std::min(0.25, len / 4), release = std::min(0.8, len / 2);
  for (std::size_t i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / rate;
    double env = ramp(t, attack) * ramp(len - t, release);
    double crowd = 0;
    for (Band& band : bands) {
      double swell = 0.6 + 0.4 * band.chatter.next() * band.surge.next();
      crowd += swell * band.filter.bandpass(noise.next(), band.tuning, 0.9);
    }
    b[i] = 0.5 * env * crowd;
  }
  static constexpr double kArpeggio[] = {84, 88, 91, 96};  // C E G C
  for (int k = 0; k < 4; ++k)
    addBell(b, rate, std::min(0.08 * k, len * 0.3), midiToHz(kArpeggio[k]), 0.35, 0.3);
  static constexpr double kSparkle[] = {96, 98, 100, 103, 105};  // pentatonic, high
  const int sparkles = std::max(1, static_cast<int>(7 * len));
  for (int k = 0; k < sparkles; ++k) {
    double at = noise.between(0.1, 0.7) * len;
    double note = kSparkle[static_cast<int>(noise.between(0, 4.99))];
    addBell(b, rate, at, midiToHz(note), noise.between(0.1, 0.2), 0.08);
  }
  fadeEdges(b, rate, 0.003, 0.05);
  normalize(b, 0.6);
  return b;
}

// Music: notes are written round the end of the buffer back to its start, so
// a note still sounding at the end rings on into the beginning and the loop
// has no seam.
class Score {
 public:
  Score(std::size_t n, int rate) : b_(n), rate_(rate) {}

  template <class Voice>
  void note(double start, double seconds, Voice voice) {
    const std::size_t n = b_.size();
    const std::size_t count = std::min(n, static_cast<std::size_t>(seconds * rate_));
    std::size_t at = static_cast<std::size_t>(start * rate_) % n;
    for (std::size_t i = 0; i < count; ++i) {
      b_[at] += voice(static_cast<double>(i) / rate_);
      if (++at == n) at = 0;
    }
  }
  Buffer take() { return std::move(b_); }

 private:
  Buffer b_;
  int rate_;
};

Buffer music(std::size_t n, int rate) {
  const double len = static_cast<double>(n) / rate;
  const int bars = std::max(1, static_cast<int>(std::lround(len / 3)));
  const double bar = len / bars, beat = bar / 4;
  Score score(n, rate);

  // I - vi - IV - V, the chords held softly with a plucked root under them.
  static constexpr int kChords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
  for (int k = 0; k < bars; ++k) {
    const int* chord = kChords[k % 4];
    const double start = k * bar, hold = bar + 0.6;
    for (int v = 0; v < 3; ++v) {
      Osc fund(midiToHz(chord[v]), rate), second(2 * midiToHz(chord[v]), rate);
      score.note(start, hold, [&, hold](double t) {
        double env = ramp(t, 0.4) * ramp(hold - t, 0.6);
        return 0.1 * env * (fund.next() + 0.3 * second.next());
      });
    }
    for (int half = 0; half < 2; ++half) {
      Osc root(midiToHz(chord[0] - 24), rate), fifth(midiToHz(chord[0] - 12), rate);
      Decay fall(0.6, rate);
      const double ring = 2 * beat;
      score.note(start + half * ring, ring, [&, ring](double t) {
        double env = ramp(t, 0.005) * fall.next() * ramp(ring - t, 0.1);
        return 0.25 * env * (root.next() + 0.25 * fifth.next());
      });
    }
  }

  // The tune over eight bars, in beats; phrases repeat over longer clips.
  struct Note {
    double beat, beats;
    int pitch;
  };
  static constexpr Note kTune[] = {
      {0, 1.5, 76},  {1.5, 0.5, 74},  {2, 1, 72},  {3, 1, 79},   // C
      {4, 2, 81},    {6, 1, 79},      {7, 1, 76},                // Am
      {8, 1.5, 77},  {9.5, 0.5, 76},  {10, 1, 74}, {11, 1, 72},  // F
      {12, 2, 74},   {14, 1, 76},     {15, 1, 74},               // G
      {16, 1.5, 79}, {17.5, 0.5, 81}, {18, 1, 79}, {19, 1, 76},  // C
      {20, 2, 84},   {22, 1, 81},     {23, 1, 76},               // Am
      {24, 1, 77},   {25, 1, 81},     {26, 1, 79}, {27, 1, 77},  // F
      {28, 2, 74},   {30, 1, 71},     {31, 1, 74},               // G
  };
  const int phraseBeats = 32, beatsTotal = bars * 4;
  for (int phrase = 0; phrase * phraseBeats < beatsTotal; ++phrase) {
    for (const Note& m : kTune) {
      double at = phrase * phraseBeats + m.beat;
      if (at >= beatsTotal) break;
      const double freq = midiToHz(m.pitch), sounding = m.beats * beat + 0.35;
      // A soft electric-piano tone: a little frequency modulation that fades.
      Decay fall(0.9, rate), brightness(0.25, rate);
      Osc modulator(2 * freq, rate);
      score.note(at * beat, sounding, [&, freq, sounding](double t) {
        double env = ramp(t, 0.008) * fall.next() * ramp(sounding - t, 0.35);
        double mod = 0.8 * brightness.next() * modulator.next();
        return 0.22 * env * std::sin(kTau * freq * t + mod);
      });
    }
  }
  Buffer b = score.take();
  normalize(b, 0.45);
  return b;
}

Buffer beep(std::size_t n, int rate) {
  Buffer b(n);
  const std::size_t sounding = std::min(n, static_cast<std::size_t>(0.15 * rate));
  Buffer tone(sounding);
  Osc osc(660, rate);
  for (double& v : tone) v = osc.next();
  fadeEdges(tone, rate, 0.005, 0.03);
  for (std::size_t i = 0; i < sounding; ++i) b[i] = 0.3 * tone[i];
  return b;
}

}  // namespace

std::vector<float> synthesize(std::string_view kind, double seconds, int sampleRate) {
  if (!(seconds > 0) || sampleRate <= 0) return {};
  const auto n = static_cast<std::size_t>(std::lround(seconds * sampleRate));
  if (n == 0) return {};
  Buffer b = kind == "click"    ? click(n, sampleRate)
             : kind == "chime"  ? chime(n, sampleRate)
             : kind == "whoosh" ? whoosh(n, sampleRate)
             : kind == "ticker" ? ticker(n, sampleRate)
             : kind == "cheer"  ? cheer(n, sampleRate)
             : kind == "music"  ? music(n, sampleRate)
                                : beep(n, sampleRate);
  std::vector<float> out(n);
  for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(std::clamp(b[i], -1.0, 1.0));
  return out;
}

}  // namespace bride
