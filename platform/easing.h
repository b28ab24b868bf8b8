// Easing curves for tweens, by the standard published equations (back overshoot
// 1.70158). Each maps progress t in [0, 1] to an eased fraction with f(0) = 0 and
// f(1) = 1.
#pragma once

#include <optional>
#include <string_view>

namespace bride {

enum class Ease : unsigned char {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The tweening default when content or code names no easing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

float ease(Ease e, float t);

// Names as content writes them: "linear", "out-quad", "in-back", "out-back",
// "in-out-back", "out-bounce", ... and the helper list's "easeInBack",
// "easeOutBounce", ... Unknown names give nullopt.
std::optional<Ease> easeFromName(std::string_view name);
std::string_view easeName(Ease e);

// The easing enumeration stored as integers by the scene helper: 0 linear,
// 1-3 elastic in/out/in-out, 4-6 back, 7-9 bounce. Out of range gives nullopt.
std::optional<Ease> easeFromHelperCode(int code);

}  // namespace bride
