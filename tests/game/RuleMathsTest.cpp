// The rules' own sin, cos and acos: within one unit in the last place of the true value
// (the table's answers are the true values rounded to the nearest double), the same bits on
// every system, and NaN rather than a hang or a crash for arguments without an answer.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "game/RuleMaths.h"

namespace {

// Distance in units in the last place; doubles of either sign map onto one integer line.
int64_t UlpsApart(double A, double B) {
  auto Line = [](double D) {
    const int64_t I = std::bit_cast<int64_t>(D);
    return I < 0 ? -(I & INT64_MAX) : I;
  };
  const int64_t Gap = Line(A) - Line(B);
  return Gap < 0 ? -Gap : Gap;
}

struct TSinCos {
  double X, Sin, Cos;
};

// The game's angles (bullet directions 2 pi k / 256, the duck's circle, the birds' waves),
// both sides of pi/4 where the reduction starts, near multiples of pi/2 where the reduced
// argument loses most of its bits, and the largest arguments the reduction keeps exact.
constexpr TSinCos KSinCos[] = {
    {1e-09, 0x1.12e0be826d695p-30, 0x1.0000000000000p+0},
    {3e-08, 0x1.01b2b29a4692ap-25, 0x1.ffffffffffffcp-1},
    {0.1, 0x1.98eaecb8bcb2cp-4, 0x1.fd712f9a817c1p-1},
    {0.5, 0x1.eaee8744b05f0p-2, 0x1.c1528065b7d50p-1},
    {0.7853981633974483, 0x1.6a09e667f3bccp-1, 0x1.6a09e667f3bcdp-1},
    {0.7853981633974484, 0x1.6a09e667f3bcdp-1, 0x1.6a09e667f3bccp-1},
    {1.0, 0x1.aed548f090ceep-1, 0x1.14a280fb5068cp-1},
    {1.5707963267948966, 0x1.0000000000000p+0, 0x1.1a62633145c07p-54},
    {2.0, 0x1.d18f6ead1b446p-1, -0x1.aa22657537205p-2},
    {3.141592653589793, 0x1.1a62633145c07p-53, -0x1.0000000000000p+0},
    {3.6, -0x1.c524143f0d1f1p-2, -0x1.cb23eb4d22c59p-1},
    {4.71238898038469, -0x1.0000000000000p+0, -0x1.a79394c9e8a0ap-53},
    {6.283185307179586, -0x1.1a62633145c07p-52, 0x1.0000000000000p+0},
    {0.9081166264282996, 0x1.93a22499263fbp-1, 0x1.3affa292050b9p-1},
    {4.908738521234052, -0x1.f6297cff75cb0p-1, 0x1.8f8b83c69a60cp-3},
    {-2.5, -0x1.326af0dcfcab1p-1, -0x1.9a2f7ef858b7dp-1},
    {10.0, -0x1.1689ef5f34f52p-1, -0x1.ad9ac890c6b1fp-1},
    {355.0, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1},
    {1000.5, 0x1.fd948c50a7a0dp-1, 0x1.8dbff75eb664fp-4},
    {12345.678, -0x1.687d5890974a5p-1, 0x1.6b94c3bbe24b8p-1},
    {100000.3, -0x1.0b728e269eb36p-2, -0x1.ee3a88fbcbcb0p-1},
    {800000.25, -0x1.2744c010cdadbp-5, 0x1.ffaad50954ea6p-1},
    {102945.27886915713, 0x1.0000000000000p+0, 0x1.cec37d93a8f1bp-38},
    {785399.7341937751, 0x1.0000000000000p+0, 0x1.599fad35cf60bp-43},
};

struct TAcos {
  double X, Acos;
};

// Each of the three ways the arc cosine is computed (|x| < 1/2, x <= -1/2, x >= 1/2), their
// borders, and the ends.
constexpr TAcos KAcos[] = {
    {-1.0, 0x1.921fb54442d18p+1},        {-0.9999999, 0x1.92110dc45ea89p+1},
    {-0.75, 0x1.359d26f93b6c3p+1},       {-0.5, 0x1.0c152382d7366p+1},
    {-0.49999, 0x1.0c14c2a5eb078p+1},    {-0.1, 0x1.abc447ba464a1p+0},
    {-1e-20, 0x1.921fb54442d18p+0},      {0.0, 0x1.921fb54442d18p+0},
    {1e-20, 0x1.921fb54442d18p+0},       {0.3, 0x1.441f5ecbeef59p+0},
    {0.4999999, 0x1.0c152572c7e00p+0},   {0.5, 0x1.0c152382d7366p+0},
    {0.6, 0x1.dac670561bb50p-1},         {0.9, 0x1.cdd9f8f922e98p-2},
    {0.99999999, 0x1.28950343cef55p-13}, {1.0, 0.0},
};

TEST(RuleMaths, SinAndCosLieWithinOneUlpOfTheTrueValueAndKeepTheirSymmetry) {
  for (const TSinCos& C : KSinCos) {
    SCOPED_TRACE(C.X);
    EXPECT_LE(UlpsApart(RuleMaths::Sin(C.X), C.Sin), 1) << RuleMaths::Sin(C.X);
    EXPECT_LE(UlpsApart(RuleMaths::Cos(C.X), C.Cos), 1) << RuleMaths::Cos(C.X);
    // sin is odd and cos even to the bit: the reduction treats -x as the mirror of x.
    EXPECT_EQ(RuleMaths::Sin(-C.X), -RuleMaths::Sin(C.X));
    EXPECT_EQ(RuleMaths::Cos(-C.X), RuleMaths::Cos(C.X));
  }
  EXPECT_TRUE(std::signbit(RuleMaths::Sin(-0.0)));
  EXPECT_EQ(RuleMaths::Cos(0.0), 1.0);
}

TEST(RuleMaths, AcosLiesWithinOneUlpOfTheTrueValue) {
  for (const TAcos& C : KAcos) {
    SCOPED_TRACE(C.X);
    EXPECT_LE(UlpsApart(RuleMaths::Acos(C.X), C.Acos), 1) << RuleMaths::Acos(C.X);
  }
  EXPECT_EQ(RuleMaths::Hypot(3, -4), 5.0);
  EXPECT_EQ(RuleMaths::Hypot(-5, 12), 13.0);
}

TEST(RuleMaths, ArgumentsWithoutAnAnswerGiveNaNAndHugeOnesStayInRange) {
  constexpr double Inf = std::numeric_limits<double>::infinity();
  constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
  for (double X : {Inf, -Inf, NaN}) {
    EXPECT_TRUE(std::isnan(RuleMaths::Sin(X))) << X;
    EXPECT_TRUE(std::isnan(RuleMaths::Cos(X))) << X;
  }
  for (double X : {NaN, 1.0000000000000002, -1.0000000000000002, 2.0, Inf, -Inf})
    EXPECT_TRUE(std::isnan(RuleMaths::Acos(X))) << X;
  for (double X : {823549.5, 1e6 + 0.5, 1e15, 1e300, -std::numeric_limits<double>::max()}) {
    const double S = RuleMaths::Sin(X), C = RuleMaths::Cos(X);
    EXPECT_LE(std::fabs(S), 1.0) << X;
    EXPECT_LE(std::fabs(C), 1.0) << X;
    EXPECT_NEAR(S * S + C * C, 1.0, 1e-15) << X;
  }
}

// The point of carrying our own: the same bits on every system and compiler. The digest is
// of the answers over the game's angle range and the whole domain of acos; it changes only
// when the kernels do, and then the recorded test games change with it.
TEST(RuleMaths, AnswersAreTheSameBitsOnEverySystem) {
  uint64_t Digest = 0xcbf29ce484222325ull;
  auto Mix = [&Digest](double D) {
    const uint64_t Bits = std::bit_cast<uint64_t>(D);
    for (int Shift = 0; Shift < 64; Shift += 8) {
      Digest ^= (Bits >> Shift) & 0xFF;
      Digest *= 0x100000001b3ull;
    }
  };
  for (int32_t I = -4096; I <= 4096; ++I) {
    const double X = I / 512.0 + I * 1e-7;  // [-8, 8], most bits of the mantissa in play
    Mix(RuleMaths::Sin(X));
    Mix(RuleMaths::Cos(X));
    Mix(RuleMaths::Acos(I / 4096.0));
  }
  EXPECT_EQ(Digest, 0x7c088563e27da252ull) << std::hex << Digest;
}

}  // namespace
