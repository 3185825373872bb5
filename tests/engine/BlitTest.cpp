// Golden-pixel tests of the three drawing operations on small surfaces. Pictures are
// written as rows of letters; each letter is one colour, '.' the destination's background
// and 'k' the source's colour key.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "engine/DXBlit.h"

namespace {

// The value every 'k' letter becomes; keyed sources set it as their colour key, so transparent
// draws skip those pixels, and LetterOf maps it back to 'k' before any other test.
constexpr uint32_t kKey = 0x00FF00FF;
// Every canvas is filled with this colour, so a destination pixel that no draw touched reads back
// as '.'.
constexpr uint32_t kBack = 0x00102030;

// Capital letters become greys whose three channels all equal the letter's place in the alphabet:
// 'A' gives 0x00010101, 'C' gives 0x00030303 and 'Z' gives 0x001A1A1A. This keeps the 26 letters
// distinct from each other, from kKey and from kBack.
uint32_t ColourOf(char C) {
  if (C == '.') return kBack;
  if (C == 'k') return kKey;
  return 0x00010101u * static_cast<uint32_t>(C - 'A' + 1);
}

// Inverts ColourOf. A pixel becomes a letter only when it equals 0x00010101 times its low byte and
// that byte is 1 to 26. So 0x00050505 reads 'E', while 0x01050505 or an uneven mix such as
// 0x0080807F reads '?'. A pixel that no letter produced therefore shows up in the failure picture
// instead of passing for one.
char LetterOf(uint32_t P) {
  if (P == kBack) return '.';
  if (P == kKey) return 'k';
  if ((P & 0xFF) >= 1 && (P & 0xFF) <= 26 && P == 0x00010101u * (P & 0xFF))
    return static_cast<char>('A' + (P & 0xFF) - 1);
  return '?';
}

// The width comes from the first row, so Rows must be non-empty and every row at least that long.
// Pixels are written straight into each row's memory.
TDirectDrawSurface Picture(const std::vector<std::string>& Rows) {
  TDirectDrawSurface S(static_cast<int32_t>(Rows[0].size()), static_cast<int32_t>(Rows.size()));
  for (int32_t Y = 0; Y < S.Height(); ++Y)
    for (int32_t X = 0; X < S.Width(); ++X)
      S.Row(Y)[X] = ColourOf(Rows[static_cast<size_t>(Y)][static_cast<size_t>(X)]);
  return S;
}

// One string per surface row, so an EXPECT_EQ failure prints the whole picture row by row.
std::vector<std::string> Letters(const TDirectDrawSurface& S) {
  std::vector<std::string> Rows;
  for (int32_t Y = 0; Y < S.Height(); ++Y) {
    std::string R;
    for (int32_t X = 0; X < S.Width(); ++X) R += LetterOf(S.Pixel(X, Y));
    Rows.push_back(R);
  }
  return Rows;
}

// Draws land on a background that reads '.', so pixels that were skipped, clipped or keyed stay
// visible as dots.
TDirectDrawSurface Canvas(int32_t W, int32_t H) {
  TDirectDrawSurface D(W, H);
  D.Fill(kBack);
  return D;
}

// The 4 x 3 source of most cases, with key pixels in every row.
TDirectDrawSurface KeyedSource() {
  // The 'k' letters become kKey pixels, and SetColorKey makes exactly those pixels the ones a
  // transparent draw leaves out.
  TDirectDrawSurface S = Picture({"ABkC", "kDEk", "FkGH"});
  S.SetColorKey(kKey);
  return S;
}

// One golden case for BlitDraw: where the source rectangle lands, which part of the 4 x 3 keyed
// source it takes, and whether the key is honoured.
struct TDrawCase {
  const char* Name;
  // Destination position of the rectangle's first pixel; it may lie outside the 6 x 5 canvas or
  // far negative.
  int32_t X, Y;
  // Left, Top, Right, Bottom with Right and Bottom exclusive. Swapping a pair mirrors that axis,
  // as in MirrorX. Parts lying outside the source are dropped but still take their place: in
  // RectBeforeSource, {-2, -1, 2, 2} drawn at (2, 2) puts source row 0 on destination row 3 and
  // source column 0 on destination column 4.
  TRect Src;
  // When true, pixels equal to the source's key are skipped; when false, they are copied and read
  // as 'k'.
  bool Transparent;
  std::vector<std::string> Expected;  // the 6 x 5 destination afterwards
};
// Test listings name the case, not its bytes.
void PrintTo(const TDrawCase& C, std::ostream* Os) {
  *Os << C.Name;
}

// Parameterised fixture whose parameter is one TDrawCase.
class DrawGolden : public ::testing::TestWithParam<TDrawCase> {};

// Each case starts from a fresh keyed source and a fresh background canvas, so cases cannot affect
// one another.
TEST_P(DrawGolden, MatchesPicture) {
  const TDrawCase& C = GetParam();
  TDirectDrawSurface Src = KeyedSource();
  TDirectDrawSurface Dest = Canvas(6, 5);
  BlitDraw(Dest, C.X, C.Y, Src, C.Src, C.Transparent);
  // Comparing letter rows rather than raw pixels lets a failure show the whole 6 x 5 picture.
  EXPECT_EQ(Letters(Dest), C.Expected);
}

// The whole 4 x 3 source.
const TRect kWhole{0, 0, 4, 3};

// Trace of ClipLeft: at X = -2, source columns 0 and 1 fall off the left edge. Column 2 lands on x
// 0 and column 3 on x 1, giving "k C", "E k" and "G H", and with the key skipped ".C", "E." and
// "GH". FarNegative and BeyondRight check that positions far outside leave every pixel alone. The
// last argument names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Blit, DrawGolden,
    ::testing::Values(
        TDrawCase{"Inside", 1, 1, kWhole, true, {"......", ".AB.C.", "..DE..", ".F.GH.", "......"}},
        TDrawCase{
            "Opaque", 1, 1, kWhole, false, {"......", ".ABkC.", ".kDEk.", ".FkGH.", "......"}},
        TDrawCase{
            "ClipLeft", -2, 0, kWhole, true, {".C....", "E.....", "GH....", "......", "......"}},
        TDrawCase{
            "ClipRight", 4, 0, kWhole, true, {"....AB", ".....D", "....F.", "......", "......"}},
        TDrawCase{
            "ClipTop", 0, -2, kWhole, true, {"F.GH..", "......", "......", "......", "......"}},
        TDrawCase{
            "ClipBottom", 0, 3, kWhole, true, {"......", "......", "......", "AB.C..", ".DE..."}},
        TDrawCase{"ClipCorner",
                  -3,
                  -1,
                  kWhole,
                  false,
                  {"k.....", "H.....", "......", "......", "......"}},
        TDrawCase{
            "BeyondRight", 6, 0, kWhole, false, {"......", "......", "......", "......", "......"}},
        TDrawCase{"BeyondBottom",
                  0,
                  5,
                  kWhole,
                  false,
                  {"......", "......", "......", "......", "......"}},
        TDrawCase{"FarNegative",
                  -2000000000,
                  -2000000000,
                  kWhole,
                  false,
                  {"......", "......", "......", "......", "......"}},
        TDrawCase{"SubRect",
                  0,
                  0,
                  TRect{1, 1, 3, 3},
                  false,
                  {"DE....", "kG....", "......", "......", "......"}},
        TDrawCase{"RectPastSource",
                  0,
                  0,
                  TRect{2, 1, 7, 9},
                  false,
                  {"Ek....", "GH....", "......", "......", "......"}},
        TDrawCase{"RectBeforeSource",
                  2,
                  2,
                  TRect{-2, -1, 2, 2},
                  false,
                  {"......", "......", "......", "....AB", "....kD"}},
        TDrawCase{"MirrorX",
                  1,
                  1,
                  TRect{4, 0, 0, 3},
                  true,
                  {"......", ".C.BA.", "..ED..", ".HG.F.", "......"}},
        TDrawCase{"MirrorY",
                  1,
                  1,
                  TRect{0, 3, 4, 0},
                  true,
                  {"......", ".F.GH.", "..DE..", ".AB.C.", "......"}},
        TDrawCase{"MirrorBoth",
                  1,
                  1,
                  TRect{4, 3, 0, 0},
                  false,
                  {"......", ".HGkF.", ".kEDk.", ".CkBA.", "......"}},
        TDrawCase{"MirrorXClipLeft",
                  -1,
                  0,
                  TRect{4, 0, 0, 3},
                  false,
                  {"kBA...", "EDk...", "GkF...", "......", "......"}},
        TDrawCase{"MirrorXClipRight",
                  3,
                  0,
                  TRect{4, 0, 0, 3},
                  false,
                  {"...CkB", "...kED", "...HGk", "......", "......"}},
        TDrawCase{"MirrorXPastSource",
                  0,
                  0,
                  TRect{6, 0, 2, 1},
                  false,
                  {"..Ck..", "......", "......", "......", "......"}},
        TDrawCase{"EmptyRect",
                  0,
                  0,
                  TRect{2, 0, 2, 3},
                  false,
                  {"......", "......", "......", "......", "......"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// The Transparent flag alone skips nothing: with no key set on the source, even pixels holding
// kKey's value are copied.
TEST(Blit, TransparentWithoutKeyCopiesEverything) {
  // Same letters as KeyedSource, but SetColorKey is never called.
  TDirectDrawSurface Src = Picture({"ABkC", "kDEk", "FkGH"});  // no colour key set
  TDirectDrawSurface Dest = Canvas(4, 3);
  BlitDraw(Dest, 0, 0, Src, kWhole, true);
  EXPECT_EQ(Letters(Dest), (std::vector<std::string>{"ABkC", "kDEk", "FkGH"}));
}

// A default-constructed surface is empty. All three drawing operations must return without
// drawing, whether the empty surface is the source or the destination.
TEST(Blit, EmptySurfacesDrawNothing) {
  TDirectDrawSurface Empty;
  TDirectDrawSurface Src = KeyedSource();
  TDirectDrawSurface Dest = Canvas(4, 3);
  BlitDraw(Dest, 0, 0, Empty, kWhole, true);
  BlitDrawBlended(Dest, TRect{0, 0, 4, 3}, Empty, kWhole, true, 255);
  // Pivot (2, 1), size 4 x 3, source centre (0.5, 0.5) and angle 0: a draw that would paint pixels
  // if the source were not empty.
  BlitDrawRotated(Dest, 2, 1, 4, 3, Empty, kWhole, 0.5, 0.5, 0, true);
  EXPECT_EQ(Letters(Dest), Letters(Canvas(4, 3)));
  BlitDraw(Empty, 0, 0, Src, kWhole, true);
  BlitDrawBlended(Empty, TRect{0, 0, 4, 3}, Src, kWhole, true, 255);
  BlitDrawRotated(Empty, 2, 1, 4, 3, Src, kWhole, 0.5, 0.5, 0, true);
  // Drawing into an empty surface must not give it a size.
  EXPECT_TRUE(Empty.Empty());
}

// The opaque-span table must follow every change of the source's pixels and key.
TEST(Blit, KeyedDrawFollowsSourceChanges) {
  // The first draw must match the source as built: the key pixels come out as '.'.
  TDirectDrawSurface Src = KeyedSource();
  TDirectDrawSurface Dest = Canvas(4, 3);
  BlitDraw(Dest, 0, 0, Src, kWhole, true);
  EXPECT_EQ(Letters(Dest), (std::vector<std::string>{"AB.C", ".DE.", "F.GH"}));

  // Pixel (0, 1) held the key and now holds 'Z', so the next draw must paint it.
  Src.Row(1)[0] = ColourOf('Z');  // a key pixel becomes opaque
  // Pixels() starts at the top-left pixel and runs along the rows, so this turns 'A' at (0, 0)
  // into the key.
  Src.Pixels()[0] = kKey;         // an opaque pixel becomes key
  Dest = Canvas(4, 3);
  BlitDraw(Dest, 0, 0, Src, kWhole, true);
  EXPECT_EQ(Letters(Dest), (std::vector<std::string>{".B.C", "ZDE.", "F.GH"}));

  // A table kept for a narrower column range follows the change as well.
  Dest = Canvas(4, 3);
  // This draw covers only columns 0 and 1, so what it keeps covers that narrower range; the change
  // below must still reach the next draw of the same range.
  BlitDraw(Dest, 0, 0, Src, TRect{0, 0, 2, 3}, true);
  // Pixel (1, 2) held the key and becomes 'Y', so it must be drawn on the next pass.
  Src.Row(2)[1] = ColourOf('Y');
  Dest = Canvas(4, 3);
  BlitDraw(Dest, 0, 0, Src, TRect{0, 0, 2, 3}, true);
  EXPECT_EQ(Letters(Dest), (std::vector<std::string>{".B..", "ZD..", "FY.."}));

  // Changing the key swaps roles: the former kKey pixels are now opaque and read 'k', while the
  // 'B' pixel becomes transparent and reads '.'.
  Src.SetColorKey(ColourOf('B'));
  Dest = Canvas(4, 3);
  BlitDraw(Dest, 0, 0, Src, kWhole, true);
  EXPECT_EQ(Letters(Dest), (std::vector<std::string>{"k.kC", "ZDEk", "FYGH"}));

  // Every pixel now equals the key, so the draw must leave the canvas untouched.
  Src.Fill(ColourOf('B'));
  Dest = Canvas(4, 3);
  BlitDraw(Dest, 0, 0, Src, kWhole, true);
  EXPECT_EQ(Letters(Dest), Letters(Canvas(4, 3)));

  // The source shrinks to 2 x 1. kWhole reaches past it, so only its two pixels are drawn, and
  // they are zero. Pixel (2, 0) keeps the background.
  Src.SetSize(2, 1);  // cleared to 0, which is not the key
  Dest = Canvas(4, 3);
  BlitDraw(Dest, 0, 0, Src, kWhole, true);
  EXPECT_EQ(Dest.Pixel(0, 0), 0u);
  EXPECT_EQ(Dest.Pixel(1, 0), 0u);
  EXPECT_EQ(Dest.Pixel(2, 0), kBack);
}

// The span path against a pixel-by-pixel reference, over random rectangles (mirrored,
// partly outside the source, clipped by the destination) of a source whose rows hold many
// short runs, except columns 10 to 19, which hold no key pixel at all (copied row by row).
TEST(Blit, KeyedDrawMatchesPixelReference) {
  // A fixed seed makes every round reproducible from its failure message.
  std::mt19937 Rng(1234);
  // The source is wider than the 30 x 8 destination, so rectangles get clipped on both sides.
  TDirectDrawSurface Src(41, 9);
  // Outside columns 10 to 19, about half the pixels are key, giving many short runs. Other pixels
  // get a random colour with the top byte set to 0x01, so they differ from kKey as raw values.
  for (int32_t Y = 0; Y < Src.Height(); ++Y)
    for (int32_t X = 0; X < Src.Width(); ++X)
      Src.Row(Y)[X] =
          (Rng() % 2) && (X < 10 || X >= 20) ? kKey : (Rng() & 0x00FFFFFFu) | 0x01000000u;
  Src.SetColorKey(kKey);
  // Range -12 to 52 reaches past both sides of the 41-wide source, so rectangles hang over its
  // edges and come either way round.
  std::uniform_int_distribution<int32_t> Coord(-12, 52);
  // Values 10 to 20 keep both Left and Right inside the key-free columns, where 20 is the
  // exclusive bound.
  std::uniform_int_distribution<int32_t> Solid(10, 20);
  for (int Round = 0; Round < 600; ++Round) {
    // Vertical coordinates are quartered to about -3 to 13 so they fit the 9-row source similarly.
    TRect R{Coord(Rng), Coord(Rng) / 4, Coord(Rng), Coord(Rng) / 4};
    // One round in three keeps the columns inside the key-free range, so whole key-free rows are
    // drawn too.
    if (Round % 3 == 0) {
      R.Left = Solid(Rng);
      R.Right = Solid(Rng);
    }
    // X runs from -22 to 42 against a 30-wide destination, and Y from -6 to 10 against 8 rows, so
    // clipping happens on every side.
    const int32_t X = Coord(Rng) - 10;
    const int32_t Y = Coord(Rng) / 4 - 3;
    TDirectDrawSurface Dest = Canvas(30, 8);
    TDirectDrawSurface Want = Canvas(30, 8);
    BlitDraw(Dest, X, Y, Src, R, true);
    // Reversed edges give the same size as the unreversed rectangle; only the reading direction
    // changes.
    const int32_t W = std::abs(R.Right - R.Left);
    const int32_t H = std::abs(R.Bottom - R.Top);
    for (int32_t J = 0; J < H; ++J)
      for (int32_t I = 0; I < W; ++I) {
        // Mirrored reading starts just left of the exclusive edge. With Left 6 and Right 2, I = 0
        // reads column 5 and I = 3 reads column 2.
        const int32_t Sx = R.Right < R.Left ? R.Left - 1 - I : R.Left + I;
        const int32_t Sy = R.Bottom < R.Top ? R.Top - 1 - J : R.Top + J;
        const int32_t Dx = X + I;
        const int32_t Dy = Y + J;
        // A source pixel outside the surface is skipped, but its destination offset is still used
        // up, matching BlitDraw's handling of rectangles past the source.
        if (Sx < 0 || Sy < 0 || Sx >= Src.Width() || Sy >= Src.Height()) continue;
        if (Dx < 0 || Dy < 0 || Dx >= Want.Width() || Dy >= Want.Height()) continue;
        // The reference treats a pixel as key when its low 24 bits equal kKey, and copies every
        // other pixel unchanged, top byte included.
        if ((Src.Pixel(Sx, Sy) & 0x00FFFFFFu) != kKey) Want.Row(Dy)[Dx] = Src.Pixel(Sx, Sy);
      }
    // 240 is all 30 x 8 destination pixels, compared as raw values rather than letters.
    ASSERT_EQ(std::vector<uint32_t>(Dest.Pixels(), Dest.Pixels() + 240),
              std::vector<uint32_t>(Want.Pixels(), Want.Pixels() + 240))
        << "rect " << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << " at " << X
        << "," << Y;
  }
  // A key pixel written into the solid columns is skipped from the next draw on.
  TDirectDrawSurface Dest = Canvas(30, 8);
  // Columns 10 to 19 drawn at the origin: destination column 5 holds source column 15.
  BlitDraw(Dest, 0, 0, Src, TRect{10, 0, 20, 8}, true);
  EXPECT_EQ(Dest.Pixel(5, 4), Src.Pixel(15, 4));
  // A key pixel appears inside the range that held none when the source was built.
  Src.Row(4)[15] = kKey;
  Dest = Canvas(30, 8);
  BlitDraw(Dest, 0, 0, Src, TRect{10, 0, 20, 8}, true);
  // The new key pixel is now skipped…
  EXPECT_EQ(Dest.Pixel(5, 4), kBack);
  // …while its neighbour on the same row is still copied.
  EXPECT_EQ(Dest.Pixel(4, 4), Src.Pixel(14, 4));
  // Found wherever it lies in the range: the look for key pixels takes four at a time, then
  // the last few one by one.
  Src.Row(4)[15] = 0x01234567u;
  // Counting from column 10 in fours, 10 and 13 bound the first group and 14 and 17 the second,
  // while 18 and 19 are the two left over and checked singly.
  for (const int32_t Column : {10, 13, 14, 17, 18, 19}) {
    // The pixel is restored at the end of each pass, so each draw sees exactly one added key
    // pixel.
    const uint32_t Was = Src.Pixel(Column, 2);
    Src.Row(2)[Column] = kKey;
    Dest = Canvas(30, 8);
    BlitDraw(Dest, 0, 0, Src, TRect{10, 0, 20, 8}, true);
    EXPECT_EQ(Dest.Pixel(Column - 10, 2), kBack) << Column;
    // A neighbour on the same row must still be drawn. Column 10 has no left neighbour inside the
    // range, so 11 is checked instead.
    EXPECT_EQ(Dest.Pixel(Column == 10 ? 1 : 0, 2), Src.Pixel(Column == 10 ? 11 : 10, 2));
    Src.Row(2)[Column] = Was;
  }
}

// Alpha at or below zero must draw nothing, and alpha at or above 255 must equal a plain keyed
// BlitDraw.
TEST(Blended, AlphaZeroDrawsNothingAndFullAlphaCopies) {
  TDirectDrawSurface Src = KeyedSource();
  for (int32_t Alpha : {0, -5}) {
    TDirectDrawSurface Dest = Canvas(6, 5);
    // The destination rectangle is 4 x 3, the source's own size, so there is no scaling and the
    // result can be compared with BlitDraw at (1, 1).
    BlitDrawBlended(Dest, TRect{1, 1, 5, 4}, Src, kWhole, true, Alpha);
    EXPECT_EQ(Letters(Dest), Letters(Canvas(6, 5))) << Alpha;
  }
  for (int32_t Alpha : {255, 256, 1000}) {
    TDirectDrawSurface Dest = Canvas(6, 5);
    TDirectDrawSurface Plain = Canvas(6, 5);
    BlitDrawBlended(Dest, TRect{1, 1, 5, 4}, Src, kWhole, true, Alpha);
    BlitDraw(Plain, 1, 1, Src, kWhole, true);
    EXPECT_EQ(Letters(Dest), Letters(Plain)) << Alpha;
  }
}

// Checks the per-channel mix against hand-worked numbers on a single pair of pixels.
TEST(Blended, HalfAlphaMixesEachChannel) {
  TDirectDrawSurface Src(2, 1);
  Src.Row(0)[0] = 0x00FF8000;
  Src.Row(0)[1] = 0x00000000;  // the key: skipped
  // A key of 0 makes the second, all-zero source pixel the transparent one.
  Src.SetColorKey(0);
  TDirectDrawSurface Dest(2, 1);
  // The destination's channels are red 0, green 0x80 and blue 0xFF.
  Dest.Fill(0x000080FF);
  BlitDrawBlended(Dest, TRect{0, 0, 2, 1}, Src, TRect{0, 0, 2, 1}, true, 128);
  // red 255 over 0, green 128 over 128, blue 0 over 255, each weighted 128 : 127.
  EXPECT_EQ(Dest.Pixel(0, 0), 0x0080807Fu);
  // The keyed pixel leaves the destination as it was.
  EXPECT_EQ(Dest.Pixel(1, 0), 0x000080FFu);
  // Without the key, the black pixel is blended too. Green 0 weighted 128 over 128 weighted 127 is
  // about 63.75, expected as 0x40. Blue 0 over 255 gives 127, which is 0x7F. Red stays 0.
  BlitDrawBlended(Dest, TRect{0, 0, 2, 1}, Src, TRect{0, 0, 2, 1}, false, 128);
  EXPECT_EQ(Dest.Pixel(1, 0), 0x0000407Fu);
}

// One golden case for the blended draw at full alpha, where a source rectangle is stretched onto a
// destination rectangle.
struct TBlendCase {
  const char* Name;
  // Reversed destination edges draw nothing, as EmptyDestRect shows; mirroring comes from the
  // source rectangle only.
  TRect DestRect;
  // A reversed pair mirrors that axis; parts outside the source stay undrawn but keep their share
  // of the destination.
  TRect Src;
  std::vector<std::string> Expected;  // 6 x 5 destination after a full-alpha draw
};
// Test listings name the case, not its bytes.
void PrintTo(const TBlendCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class BlendedGolden : public ::testing::TestWithParam<TBlendCase> {};

TEST_P(BlendedGolden, MatchesPicture) {
  const TBlendCase& C = GetParam();
  TDirectDrawSurface Src = KeyedSource();
  TDirectDrawSurface Dest = Canvas(6, 5);
  // Alpha 255 makes the blend a plain copy, so the result is made only of letters, '.' and 'k'.
  BlitDrawBlended(Dest, C.DestRect, Src, C.Src, true, 255);
  EXPECT_EQ(Letters(Dest), C.Expected);
}

// Trace of HalfSize: 4 x 3 shrunk to 2 x 2. Destination column 1 reads source column 2 and row 1
// reads source row 1, so the four pixels are A, key, key and E, giving "A." and ".E". In
// RectPastSource the source columns 2 to 5 give key, 'C' and two pixels outside the surface, hence
// ".C".
INSTANTIATE_TEST_SUITE_P(
    Blit, BlendedGolden,
    ::testing::Values(TBlendCase{"DoubleSize",
                                 TRect{0, 0, 4, 4},
                                 TRect{0, 0, 2, 2},
                                 {"AABB..", "AABB..", "..DD..", "..DD..", "......"}},
                      TBlendCase{"HalfSize",
                                 TRect{0, 0, 2, 2},
                                 TRect{0, 0, 4, 3},
                                 {"A.....", ".E....", "......", "......", "......"}},
                      TBlendCase{"ClippedLeftTop",
                                 TRect{-2, -1, 2, 2},
                                 kWhole,
                                 {"E.....", "GH....", "......", "......", "......"}},
                      TBlendCase{"ClippedRightBottom",
                                 TRect{4, 3, 8, 6},
                                 kWhole,
                                 {"......", "......", "......", "....AB", ".....D"}},
                      TBlendCase{"Mirrored",
                                 TRect{0, 0, 4, 3},
                                 TRect{4, 0, 0, 3},
                                 {"C.BA..", ".ED...", "HG.F..", "......", "......"}},
                      TBlendCase{"MirroredUpDown",
                                 TRect{1, 1, 5, 4},
                                 TRect{0, 3, 4, 0},
                                 {"......", ".F.GH.", "..DE..", ".AB.C.", "......"}},
                      TBlendCase{"RectPastSource",
                                 TRect{0, 0, 4, 1},
                                 TRect{2, 0, 6, 1},
                                 {".C....", "......", "......", "......", "......"}},
                      TBlendCase{"EmptyDestRect",
                                 TRect{3, 3, 1, 4},
                                 kWhole,
                                 {"......", "......", "......", "......", "......"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// One golden case for the turned draw of the whole keyed source.
struct TRotateCase {
  const char* Name;
  // Angle is in 256ths of a turn: 64 is a quarter turn clockwise, 256 equals 0, and -64 equals
  // 192.
  int32_t Angle;
  // The size the source is drawn at. A negative width mirrors horizontally, as MirroredWidth
  // shows.
  int32_t Width, Height;
  std::vector<std::string> Expected;  // 8 x 7 destination, pivot at (3, 3)
};
// Test listings name the case, not its bytes.
void PrintTo(const TRotateCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class RotatedGolden : public ::testing::TestWithParam<TRotateCase> {};

TEST_P(RotatedGolden, MatchesPicture) {
  const TRotateCase& C = GetParam();
  TDirectDrawSurface Src = KeyedSource();
  TDirectDrawSurface Dest = Canvas(8, 7);
  // Centre (0.5, 0.5) puts the source's middle on the pivot (3, 3). For Zero, the 4 x 3 picture
  // therefore starts at column 1 and occupies rows 2 to 4.
  BlitDrawRotated(Dest, 3, 3, C.Width, C.Height, Src, kWhole, 0.5, 0.5, C.Angle, true);
  EXPECT_EQ(Letters(Dest), C.Expected);
}

// Trace of DoubleWidth: each source column becomes two destination columns, 8 wide centred on
// column 3. The drawn span starts at column -1, so the first 'A' falls off the left edge and row 2
// reads "ABB..CC.".
INSTANTIATE_TEST_SUITE_P(
    Blit, RotatedGolden,
    ::testing::Values(TRotateCase{"Zero",
                                  0,
                                  4,
                                  3,
                                  {"........", "........", ".AB.C...", "..DE....", ".F.GH...",
                                   "........", "........"}},
                      TRotateCase{"FullTurnIsZero",
                                  256,
                                  4,
                                  3,
                                  {"........", "........", ".AB.C...", "..DE....", ".F.GH...",
                                   "........", "........"}},
                      // A quarter turn clockwise: the top row becomes the right column.
                      TRotateCase{"QuarterTurn",
                                  64,
                                  4,
                                  3,
                                  {"........", "..F.A...", "...DB...", "..GE....", "..H.C...",
                                   "........", "........"}},
                      TRotateCase{"HalfTurn",
                                  128,
                                  4,
                                  3,
                                  {"........", "........", "..HG.F..", "...ED...", "..C.BA..",
                                   "........", "........"}},
                      TRotateCase{"ThreeQuarters",
                                  -64,
                                  4,
                                  3,
                                  {"........", "........", "..C.H...", "...EG...", "..BD....",
                                   "..A.F...", "........"}},
                      TRotateCase{"DoubleWidth",
                                  0,
                                  8,
                                  3,
                                  {"........", "........", "ABB..CC.", ".DDEE...", "F..GGHH.",
                                   "........", "........"}},
                      TRotateCase{"MirroredWidth",
                                  0,
                                  -4,
                                  3,
                                  {"........", "........", "..C.BA..", "...ED...", "..HG.F..",
                                   "........", "........"}}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// A width or height of zero must draw nothing, even though the angle is not zero.
TEST(Rotated, ZeroSizeDrawsNothing) {
  TDirectDrawSurface Src = KeyedSource();
  for (auto [W, H] : {std::pair{0, 3}, std::pair{4, 0}}) {
    TDirectDrawSurface Dest = Canvas(8, 7);
    // Angle 10 keeps the rotation path in use while the size is empty.
    BlitDrawRotated(Dest, 3, 3, W, H, Src, kWhole, 0.5, 0.5, 10, true);
    EXPECT_EQ(Letters(Dest), Letters(Canvas(8, 7)));
  }
}

// Extreme positions, sizes and centres must stay within the surface.
TEST(Rotated, FarOffSurfaceAndHugeSizesStayInside) {
  TDirectDrawSurface Src = KeyedSource();
  TDirectDrawSurface Dest = Canvas(8, 7);
  // A pivot about two billion pixels away, on both axes, must leave the canvas untouched.
  BlitDrawRotated(Dest, 2000000000, -2000000000, 4, 3, Src, kWhole, 0.5, 0.5, 30, true);
  EXPECT_EQ(Letters(Dest), Letters(Canvas(8, 7)));
  // A pattern blown up far past the surface covers it with its pixels, no crash.
  BlitDrawRotated(Dest, 4, 3, 2000000000, 2000000000, Src, TRect{1, 1, 2, 2}, 0.5, 0.5, 17, false);
  EXPECT_EQ(Letters(Dest)[0], "DDDDDDDD");
  // Enormous centre values must return without drawing outside the surface; nothing further is
  // checked.
  BlitDrawRotated(Dest, 4, 3, 4, 3, Src, kWhole, 1e300, -1e300, 5, false);
  // A NaN centre is held to the same requirement.
  BlitDrawRotated(Dest, 4, 3, 4, 3, Src, kWhole, NAN, 0.5, 5, false);
}

// Inverse mapping leaves no holes: at every angle, each destination pixel whose sample point
// lies well inside a solid pattern is painted.
TEST(Rotated, NoHolesAtAnyAngle) {
  // A solid 16 x 8 source with no key, so every sample that lands inside it paints white.
  TDirectDrawSurface Src(16, 8);
  Src.Fill(0x00FFFFFF);
  // All 256 angles of a turn are tried.
  for (int32_t Angle = 0; Angle < 256; ++Angle) {
    TDirectDrawSurface Dest = Canvas(40, 40);
    BlitDrawRotated(Dest, 20, 20, 16, 8, Src, TRect{0, 0, 16, 8}, 0.5, 0.5, Angle, false);
    // The negated angle maps destination pixels back into the source, which is the inverse of the
    // drawn turn.
    const double Phi = -Angle * 2.0 * std::numbers::pi / 256.0;
    for (int32_t Y = 0; Y < 40; ++Y)
      for (int32_t X = 0; X < 40; ++X) {
        const double Dx = X - 20, Dy = Y - 20;
        // Source coordinates of destination pixel (X, Y), with the pivot at the source's centre
        // (8, 4).
        const double U = 8 + Dx * std::cos(Phi) - Dy * std::sin(Phi);
        const double V = 4 + Dx * std::sin(Phi) + Dy * std::cos(Phi);
        // A one-pixel margin allows for the drawing's fixed-point rounding: points well inside
        // must be white…
        if (U > 1 && U < 15 && V > 1 && V < 7) {
          ASSERT_EQ(Dest.Pixel(X, Y), 0x00FFFFFFu) << "angle " << Angle << " at " << X << "," << Y;
        }
        // …and points well outside must stay background. Pixels within a pixel of the edge are not
        // checked.
        if (U < -1 || U > 17 || V < -1 || V > 9) {
          ASSERT_EQ(Dest.Pixel(X, Y), kBack) << "angle " << Angle << " at " << X << "," << Y;
        }
      }
  }
}

// The turned copy walks only the columns of each row whose sample lands in the pattern, and
// keeps what it made with the source for the next draw; it must leave exactly the pixels
// that sampling every destination pixel leaves, at every angle, scale, mirror, pivot and
// clipping, and follow a change of the source's pixels.
TEST(Rotated, SameAsSamplingEveryPixel) {
  // A fixed seed makes each case reproducible from its printed parameters.
  std::mt19937 Rng(14);
  // Draws 0 to N - 1; N must be positive.
  auto Below = [&Rng](int32_t N) { return static_cast<int32_t>(Rng() % static_cast<uint32_t>(N)); };
  for (int32_t Case = 0; Case < 600; ++Case) {
    // Sources from 1 x 1 to 30 x 30.
    TDirectDrawSurface Src(1 + Below(30), 1 + Below(30));
    for (int32_t Y = 0; Y < Src.Height(); ++Y)
      for (int32_t X = 0; X < Src.Width(); ++X)
        Src.Row(Y)[X] = Below(4) == 0 ? kKey : 0x00010101u * static_cast<uint32_t>(1 + Below(26));
    Src.SetColorKey(kKey);
    // A rectangle of the source, either way round on each axis.
    int32_t L = Below(Src.Width()), R = L + 1 + Below(Src.Width() - L);
    int32_t T = Below(Src.Height()), B = T + 1 + Below(Src.Height() - T);
    // One time in four, each axis is swapped, so the rectangle is read mirrored.
    if (Below(4) == 0) std::swap(L, R);
    if (Below(4) == 0) std::swap(T, B);
    const TRect Rect{L, T, R, B};
    const int32_t SW = std::abs(R - L), SH = std::abs(B - T);
    // One time in three the size is the rectangle's own; otherwise it is from -40 to 39, including
    // mirrored sizes.
    int32_t W = Below(3) == 0 ? SW : Below(80) - 40, H = Below(3) == 0 ? SH : Below(80) - 40;
    if (Below(8) == 0) {
      // Blown up past what is kept made.
      W = 300 + Below(100);
      H = 300 + Below(100);
    }
    // A zero size would divide by zero in the scale below, so it becomes 1 or -1.
    if (W == 0) W = 1;
    if (H == 0) H = -1;
    // Angles from -256 to 255 cover the wrap-around on both sides.
    const int32_t Angle = Below(512) - 256;
    // Centres from -0.5 to 1.49 put the pivot inside or outside the pattern.
    const double CX = Below(3) == 0 ? 0.5 : (Below(200) - 50) / 100.0;
    const double CY = Below(3) == 0 ? 0.5 : (Below(200) - 50) / 100.0;
    // Two draws in three honour the key.
    const bool Keyed = Below(3) != 0;

    // Every destination pixel mapped back into the pattern, in the same 16.16 steps.
    const int64_t C = std::lround(std::cos(2.0 * std::numbers::pi * (Angle & 255) / 256.0) * 65536.0);
    // Adding 192 is a quarter turn back, so this is the sine in 16.16. For Angle 64 it takes cos
    // 0, giving 65536, while C is 0.
    const int64_t S = std::lround(std::cos(2.0 * std::numbers::pi * ((Angle + 192) & 255) / 256.0) * 65536.0);
    // Source pixels per destination pixel in 16.16. SW 4 drawn 8 wide gives 32768; a negative W
    // makes the step negative, which mirrors.
    const int64_t ScaleX = (int64_t{SW} << 16) / W, ScaleY = (int64_t{SH} << 16) / H;
    // The rotation scaled per axis: U moves by the cosine along X and by the sine along Y; V moves
    // by minus the sine along X and by the cosine along Y.
    const int64_t DuDx = (ScaleX * C) >> 16, DuDy = (ScaleX * S) >> 16;
    const int64_t DvDx = -((ScaleY * S) >> 16), DvDy = (ScaleY * C) >> 16;
    // The pivot's place in the pattern, in 16.16 pixels.
    const int64_t PU = std::llround(CX * SW * 65536.0), PV = std::llround(CY * SH * 65536.0);
    // Reference picture for a draw with the pivot at (X, Y): every one of the 50 x 40 destination
    // pixels is mapped back.
    auto Sampled = [&](int32_t X, int32_t Y) {
      TDirectDrawSurface Slow = Canvas(50, 40);
      for (int32_t DY = 0; DY < 40; ++DY)
        for (int32_t DX = 0; DX < 50; ++DX) {
          const int64_t U = PU + int64_t{DX - X} * DuDx + int64_t{DY - Y} * DuDy;
          const int64_t V = PV + int64_t{DX - X} * DvDx + int64_t{DY - Y} * DvDy;
          // U and V are tested for negativity before shifting, so samples just left of or above
          // the pattern are not truncated into pixel 0.
          if (U < 0 || V < 0 || (U >> 16) >= SW || (V >> 16) >= SH) continue;
          const int64_t Pu = U >> 16, Pv = V >> 16;
          // A reversed rectangle reads from its exclusive edge backwards, as in the unturned draw.
          const int64_t SrcX = R < L ? L - 1 - Pu : L + Pu;
          const int64_t SrcY = B < T ? T - 1 - Pv : T + Pv;
          const uint32_t P = Src.Pixel(static_cast<int32_t>(SrcX), static_cast<int32_t>(SrcY));
          // With Keyed set, a key sample leaves the background showing.
          if (Keyed && P == kKey) continue;
          Slow.Row(DY)[DX] = P;
        }
      return Letters(Slow);
    };
    // Drawn at three places: the second and third reuse what the first made, and the third
    // comes after a change of the source's pixels.
    for (int32_t Draw = 0; Draw < 3; ++Draw) {
      // The value 27 times 0x00010101 is outside the letter range and reads '?' in both pictures,
      // while still differing from the pixel it replaces.
      if (Draw == 2) Src.Row(Below(Src.Height()))[Below(Src.Width())] = 0x00010101u * 27;
      // Pivots from -25 to 74 across and -25 to 64 down, so the picture is clipped on every side
      // or lies fully off the canvas.
      const int32_t X = Below(100) - 25, Y = Below(90) - 25;
      TDirectDrawSurface Fast = Canvas(50, 40);
      BlitDrawRotated(Fast, X, Y, W, H, Src, Rect, CX, CY, Angle, Keyed);
      // Both pictures are compared as letters. The message carries every parameter needed to
      // rebuild the failing case.
      ASSERT_EQ(Letters(Fast), Sampled(X, Y))
          << "case " << Case << ", draw " << Draw << ": " << SW << "x" << SH << " to " << W << "x"
          << H << " angle " << Angle << " pivot " << CX << "," << CY << " at " << X << "," << Y;
    }
  }
}

}  // namespace
