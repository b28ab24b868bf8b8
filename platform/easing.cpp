// The easing equations. Kept branch-light: tweens evaluate them every frame.
#include "platform/easing.h"

#include <cmath>

namespace bride {
namespace {

// Overshoot strength: with this value the in-back curve dips to about -0.1 near t = 0.42, so eased
// results can leave [0, 1].
constexpr float kBack = 1.70158f;
// Each half of in-out-back is scaled by 0.5, which would halve the overshoot too; the larger
// factor keeps the dip near -0.1.
constexpr float kBackInOut = kBack * 1.525f;
constexpr float kPi = 3.14159265358979f;

// Four parabolas of equal steepness, each narrower than the last and meeting the next at 1. Their
// low points are 0, 0.75, 0.9375 and 0.984375, so t = 0.5 falls in the second and gives 0.765625.
// The in and in-out bounces are built from this one.
float outBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

float outElastic(float t) {
  if (t <= 0) return 0;
  // The decaying sine has not quite died out here: the formula alone would end near 1.0005, so the
  // end is pinned to exactly 1.
  if (t >= 1) return 1;
  constexpr float c4 = 2 * kPi / 3;
  return std::pow(2.f, -10 * t) * std::sin((t * 10 - 0.75f) * c4) + 1;
}

float inElastic(float t) {
  // Pinned for the same reason at the other end, where the formula leaves about -0.0005.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float c4 = 2 * kPi / 3;
  return -std::pow(2.f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * c4);
}

float inOutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float c5 = 2 * kPi / 4.5f;
  // Both halves give 0.5 at t = 0.5, so the curve has no jump where they join.
  if (t < 0.5f) return -(std::pow(2.f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c5)) / 2;
  return std::pow(2.f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c5) / 2 + 1;
}

struct Named {
  std::string_view name;
  Ease ease;
};

constexpr Named kNames[] = {
    {"linear", Ease::Linear},
    {"in-quad", Ease::InQuad},
    {"out-quad", Ease::OutQuad},
    {"in-out-quad", Ease::InOutQuad},
    {"in-cubic", Ease::InCubic},
    {"out-cubic", Ease::OutCubic},
    {"in-out-cubic", Ease::InOutCubic},
    {"in-sine", Ease::InSine},
    {"out-sine", Ease::OutSine},
    {"in-out-sine", Ease::InOutSine},
    {"in-back", Ease::InBack},
    {"out-back", Ease::OutBack},
    {"in-out-back", Ease::InOutBack},
    {"in-elastic", Ease::InElastic},
    {"out-elastic", Ease::OutElastic},
    {"in-out-elastic", Ease::InOutElastic},
    {"in-bounce", Ease::InBounce},
    {"out-bounce", Ease::OutBounce},
    {"in-out-bounce", Ease::InOutBounce},
};

// Order matters: easeFromHelperCode() indexes this table by code - 1, so moving a row changes what
// stored codes mean.
constexpr Named kHelperNames[] = {
    {"easeInElastic", Ease::InElastic},       {"easeOutElastic", Ease::OutElastic},
    {"easeInOutElastic", Ease::InOutElastic}, {"easeInBack", Ease::InBack},
    {"easeOutBack", Ease::OutBack},           {"easeInOutBack", Ease::InOutBack},
    {"easeInBounce", Ease::InBounce},         {"easeOutBounce", Ease::OutBounce},
    {"easeInOutBounce", Ease::InOutBounce},
};

}  // namespace

// Does not clamp t: only the elastic curves pin progress outside [0, 1], the others extrapolate.
float ease(Ease e, float t) {
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = 1 - t;
      return 1 - u * u * u;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4 * t * t * t;
      float u = -2 * t + 2;
      return 1 - u * u * u / 2;
    }
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InBack:
      return t * t * ((kBack + 1) * t - kBack);
    case Ease::OutBack: {
      float u = t - 1;
      return u * u * ((kBack + 1) * u + kBack) + 1;
    }
    case Ease::InOutBack: {
      float u = t * 2;
      if (u < 1) return 0.5f * (u * u * ((kBackInOut + 1) * u - kBackInOut));
      // Shifts the second half to run from -1 to 0, mirroring the first; both reach 0.5 in the
      // middle.
      u -= 2;
      return 0.5f * (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2);
    }
    case Ease::InElastic:
      return inElastic(t);
    case Ease::OutElastic:
      return outElastic(t);
    case Ease::InOutElastic:
      return inOutElastic(t);
    case Ease::InBounce:
      // The out curve turned around in both time and value.
      return 1 - outBounce(1 - t);
    case Ease::OutBounce:
      return outBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2;
  }
  return t;
}

std::optional<Ease> easeFromName(std::string_view name) {
  for (const auto& n : kNames)
    if (n.name == name) return n.ease;
  for (const auto& n : kHelperNames)
    if (n.name == name) return n.ease;
  return std::nullopt;
}

// Searches only the content spellings, so a helper name read by easeFromName() comes back in its
// hyphenated form: "easeInBack" as "in-back".
std::string_view easeName(Ease e) {
  for (const auto& n : kNames)
    if (n.ease == e) return n.name;
  return "linear";
}

std::optional<Ease> easeFromHelperCode(int code) {
  // Linear has no row in the helper table, so code 0 is answered before the lookup; code 5 then
  // reads row 4, out-back.
  if (code == 0) return Ease::Linear;
  if (code < 1 || code > 9) return std::nullopt;
  return kHelperNames[code - 1].ease;
}

}  // namespace bride
