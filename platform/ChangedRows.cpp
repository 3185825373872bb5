#include "platform/ChangedRows.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

#if defined(__SSE2__)
// Whether the 8 pixels at A and B are equal.
inline bool SameEight(const uint32_t* A, const uint32_t* B) {
  const __m128i E0 = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(A)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(B)));
  const __m128i E1 = _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(A + 4)),
                                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(B + 4)));
  return _mm_movemask_epi8(_mm_and_si128(E0, E1)) == 0xFFFF;
}
#else
inline bool SameEight(const uint32_t* A, const uint32_t* B) {
  return std::memcmp(A, B, 32) == 0;
}
#endif

// The columns [First, Last) of a row of Width pixels that hold every difference between A
// and B; First == Last == Width when the rows are equal. Eight pixels at a time from the
// left, then from the right up to the first difference.
void DifferingColumns(const uint32_t* A, const uint32_t* B, int32_t Width, int32_t& First,
                      int32_t& Last) {
  int32_t X = 0;
  while (X + 8 <= Width && SameEight(A + X, B + X)) X += 8;
  while (X < Width && A[X] == B[X]) ++X;
  First = Last = X;
  if (X == Width) return;
  int32_t E = Width;
  while (E - 8 > X && SameEight(A + E - 8, B + E - 8)) E -= 8;
  while (A[E - 1] == B[E - 1]) --E;  // stops at X at the latest, which differs
  Last = E;
}

}  // namespace

void TakeChangedRows(const uint32_t* Now, int32_t NowPitchBytes, uint32_t* Kept,
                     int32_t KeptPitchBytes, int32_t Width, int32_t Height, bool All,
                     std::vector<TRowBand>& Bands) {
  Bands.clear();
  if (Width <= 0 || Height <= 0) return;
  const auto* From = reinterpret_cast<const uint8_t*>(Now);
  auto* To = reinterpret_cast<uint8_t*>(Kept);
  for (int32_t Y = 0; Y < Height; ++Y) {
    const auto* A =
        reinterpret_cast<const uint32_t*>(From + static_cast<ptrdiff_t>(Y) * NowPitchBytes);
    auto* B = reinterpret_cast<uint32_t*>(To + static_cast<ptrdiff_t>(Y) * KeptPitchBytes);
    int32_t X0 = 0, X1 = Width;
    // Only the differing middle of a changed row is copied: what is equal at its two ends
    // is read once, for the comparison, and neither written nor sent.
    if (!All) {
      DifferingColumns(A, B, Width, X0, X1);
      if (X0 == X1) continue;
    }
    std::memcpy(B + X0, A + X0, static_cast<size_t>(X1 - X0) * 4);
    if (!Bands.empty() && Y - Bands.back().Y1 < kRowBandGap) {
      TRowBand& Last = Bands.back();
      Last.Y1 = Y + 1;
      Last.X0 = std::min(Last.X0, X0);
      Last.X1 = std::max(Last.X1, X1);
    } else {
      Bands.push_back({Y, Y + 1, X0, X1});
    }
  }
  // Too many bands: join the two neighbours with the fewest unchanged rows between them.
  while (Bands.size() > static_cast<size_t>(kMaxRowBands)) {
    size_t Best = 0;
    for (size_t I = 1; I + 1 < Bands.size(); ++I)
      if (Bands[I + 1].Y0 - Bands[I].Y1 < Bands[Best + 1].Y0 - Bands[Best].Y1) Best = I;
    TRowBand& Joined = Bands[Best];
    const TRowBand& Next = Bands[Best + 1];
    Joined.Y1 = Next.Y1;
    Joined.X0 = std::min(Joined.X0, Next.X0);
    Joined.X1 = std::max(Joined.X1, Next.X1);
    Bands.erase(Bands.begin() + static_cast<ptrdiff_t>(Best) + 1);
  }
}
