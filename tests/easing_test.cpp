// Easing curves against values worked out by hand from the published
// equations, and the two ways content names them.
#include "platform/easing.h"

#include <gtest/gtest.h>

#include <string>

namespace bride {
namespace {

// Expected values for one curve, looked up by its content name. They may leave the range 0 to 1,
// as the back and elastic curves overshoot.
struct Point {
  const char* name;
  float at25, at50, at75;  // f(0.25), f(0.5), f(0.75)
};

// The out rows mirror the in rows, out(t) = 1 - in(1 - t): out-quad at 0.25 is 1 - 0.5625 =
// 0.4375. The in-out rows for back and elastic are not simply two halved in curves, so they can't
// be derived from the rows above them.
constexpr Point kPoints[] = {
    {"linear", 0.25f, 0.5f, 0.75f},
    {"in-quad", 0.0625f, 0.25f, 0.5625f},
    {"out-quad", 0.4375f, 0.75f, 0.9375f},
    {"in-out-quad", 0.125f, 0.5f, 0.875f},
    {"in-cubic", 0.015625f, 0.125f, 0.421875f},
    {"out-cubic", 0.578125f, 0.875f, 0.984375f},
    {"in-out-cubic", 0.0625f, 0.5f, 0.9375f},
    {"in-sine", 0.0761205f, 0.2928932f, 0.6173166f},
    {"out-sine", 0.3826834f, 0.7071068f, 0.9238795f},
    {"in-out-sine", 0.1464466f, 0.5f, 0.8535534f},
    {"in-back", -0.0641366f, -0.0876975f, 0.1825903f},
    {"out-back", 0.8174097f, 1.0876975f, 1.0641366f},
    {"in-out-back", -0.0996818f, 0.5f, 1.0996818f},
    {"in-elastic", -0.0055243f, -0.015625f, 0.0883883f},
    {"out-elastic", 0.9116117f, 1.015625f, 1.0055243f},
    {"in-out-elastic", 0.0119694f, 0.5f, 0.9880306f},
    {"in-bounce", 0.02734375f, 0.234375f, 0.52734375f},
    {"out-bounce", 0.47265625f, 0.765625f, 0.97265625f},
    {"in-out-bounce", 0.1171875f, 0.5f, 0.8828125f},
};

TEST(Easing, EveryCurveMatchesItsEquationAndMeetsBothEnds) {
  for (const Point& p : kPoints) {
    SCOPED_TRACE(p.name);
    auto e = easeFromName(p.name);
    ASSERT_TRUE(e.has_value());
    // The ends are compared exactly, so an eased value starts and lands on its target with no
    // rounding left over; the inner points allow 1e-5.
    EXPECT_EQ(ease(*e, 0), 0.f);
    EXPECT_EQ(ease(*e, 1), 1.f);
    EXPECT_NEAR(ease(*e, 0.25f), p.at25, 1e-5);
    EXPECT_NEAR(ease(*e, 0.5f), p.at50, 1e-5);
    EXPECT_NEAR(ease(*e, 0.75f), p.at75, 1e-5);
  }
}

TEST(Easing, NamesRoundTripAndUnknownNamesAreRefused) {
  // The loop relies on the enumerators running from 0 without gaps and on InOutBounce being the
  // last; a curve added after it would go untested here.
  for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(easeFromName(easeName(e)), e) << easeName(e);
  }
  // The second spelling, camel case with an "ease" prefix, is accepted on input.
  EXPECT_EQ(easeFromName("easeOutBack"), Ease::OutBack);
  EXPECT_EQ(easeFromName("easeInOutBounce"), Ease::InOutBounce);
  for (const char* bad : {"", "out_quad", "outquad", "in-out", "bounce"})
    EXPECT_FALSE(easeFromName(bad).has_value()) << bad;
}

TEST(Easing, HelperCodesFollowTheHelperOrder) {
  // The index is the code, so the order here is the contract: code 5 must give OutBack. The array
  // and the loop's upper bound have to change together, and the codes just outside 0 to 9 must
  // give no curve.
  const Ease expected[] = {Ease::Linear,    Ease::InElastic,  Ease::OutElastic, Ease::InOutElastic,
                           Ease::InBack,    Ease::OutBack,    Ease::InOutBack,  Ease::InBounce,
                           Ease::OutBounce, Ease::InOutBounce};
  for (int code = 0; code <= 9; ++code) EXPECT_EQ(easeFromHelperCode(code), expected[code]) << code;
  EXPECT_FALSE(easeFromHelperCode(-1).has_value());
  EXPECT_FALSE(easeFromHelperCode(10).has_value());
}

}  // namespace
}  // namespace bride
