/*
 * Turns a TReplay into the bytes of a replay file and back. Body lays the replay out as varints,
 * raw tape bytes and per-frame check differences. ReplayFileOfBody compresses that body behind a
 * fixed 20-byte header holding the magic, the format version, the body length and a CRC-32.
 * ReplayBodyOf undoes the wrapping and checks the length and checksum, and ParseBody then rebuilds
 * the replay in the version the header named. ParseReplayFile joins the two and turns
 * out-of-memory into EReplayError, SaveReplay and LoadReplay add the trip through a file, and
 * DescribeDifference renders two frame checks as readable text.
 */
#include "platform/replay/ReplayFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <new>
#include <stdexcept>

#include "platform/Files.h"
#include "platform/replay/ReplayBytes.h"

namespace {

constexpr char KMagic[8] = {'T', 'B', 'R', 'E', 'P', 'L', 'A', 'Y'};
constexpr uint32_t KVersion = KReplayFormatVersion;
constexpr uint32_t KOldestVersion = 1;  // before the game's version was kept
// The magic plus three u32 fields (version, body length, CRC), 20 bytes that ReplayBodyOf reads
// back at fixed offsets.
constexpr size_t KHeaderSize = 8 + 4 + 4 + 4;
// zlib's deflate never packs more than 1032 bytes into one (its longest matches at the
// smallest code); a header naming a body larger than that ratio allows is not believed.
constexpr uint64_t KMostInflation = 1032;

// CRC-32 of the whole body, starting from zero; the writer stores it in the header and the reader
// compares it after inflating.
uint32_t Crc(const std::vector<uint8_t>& Body) {
  return static_cast<uint32_t>(crc32(0, Body.data(), static_cast<uInt>(Body.size())));
}

// Each counter is written as its difference from the previous frame's, widened to 64 bits so that
// even a jump from INT32_MIN to INT32_MAX fits. The two hashes change unpredictably, so they go
// whole. A score going from 150 to 160 costs one varint of 10.
void PutCheckDelta(TVarintWriter& W, const TReplayCheck& C, const TReplayCheck& Prev) {
  W.Signed(int64_t{C.Screen} - Prev.Screen);
  W.Signed(int64_t{C.Dialog} - Prev.Dialog);
  W.Signed(int64_t{C.Score} - Prev.Score);
  W.Signed(int64_t{C.Level} - Prev.Level);
  W.Signed(int64_t{C.Lives} - Prev.Lives);
  W.Signed(int64_t{C.MonstersLeft} - Prev.MonstersLeft);
  W.Signed(int64_t{C.Sprites} - Prev.Sprites);
  W.Signed(int64_t{C.PlayerX} - Prev.PlayerX);
  W.Signed(int64_t{C.PlayerY} - Prev.PlayerY);
  W.U32(C.Positions);
  W.U32(C.Random);
}

TReplayCheck GetCheckDelta(TVarintReader& R, const TReplayCheck& Prev) {
  // Adds the stored difference in 64 bits and narrows back to 32, undoing PutCheckDelta: Before
  // 150 with a difference of 10 gives 160.
  auto Next = [&R](int32_t Before) {
    return static_cast<int32_t>(static_cast<int64_t>(Before) + R.Signed());
  };
  TReplayCheck C;
  C.Screen = Next(Prev.Screen);
  C.Dialog = Next(Prev.Dialog);
  C.Score = Next(Prev.Score);
  C.Level = Next(Prev.Level);
  C.Lives = Next(Prev.Lives);
  C.MonstersLeft = Next(Prev.MonstersLeft);
  C.Sprites = Next(Prev.Sprites);
  C.PlayerX = Next(Prev.PlayerX);
  C.PlayerY = Next(Prev.PlayerY);
  C.Positions = R.U32();
  C.Random = R.U32();
  return C;
}

// Writes the body in exactly the order ParseBody reads it, so any change to the field order here
// needs the same change there.
std::vector<uint8_t> Body(const TReplay& Replay) {
  std::vector<uint8_t> Out;
  TVarintWriter W(Out);
  W.Text(Replay.GameVersion);
  W.U32(Replay.Seed);
  W.Unsigned(Replay.StartFiles.size());
  for (const TStartFile& F : Replay.StartFiles) {
    W.Text(F.Name);
    W.Byte(F.Present ? 1 : 0);
    W.Text(F.Bytes);
  }
  W.Unsigned(Replay.TextExtents.size());
  for (const auto& [Key, Size] : Replay.TextExtents) {
    W.Signed(Key.first);
    W.Text(Key.second);
    W.Signed(Size.first);
    W.Signed(Size.second);
  }
  // Answers after the last finished frame (a recording cut short by an error) are left out.
  const size_t TapeSize = Replay.FrameEnd.empty() ? 0 : Replay.FrameEnd.back();
  W.Unsigned(TapeSize);
  // The tape goes in as raw bytes appended to Out, the vector W writes into, so they follow their
  // varint length directly.
  Out.insert(Out.end(), Replay.Tape.begin(),
             Replay.Tape.begin() + static_cast<std::ptrdiff_t>(TapeSize));
  // Frames are stored as lengths, not ends: FrameEnd {3, 7, 12} goes out as 3, 4, 5, which stay
  // small however long the tape grows.
  W.Unsigned(Replay.FrameCount());
  for (size_t I = 0; I < Replay.FrameCount(); ++I)
    W.Unsigned(Replay.FrameEnd[I] - Replay.FrameBegin(I));
  // Prev starts all zero on both sides, so the first frame's check is stored as its plain values.
  TReplayCheck Prev;
  for (const TReplayCheck& C : Replay.Checks) {
    PutCheckDelta(W, C, Prev);
    Prev = C;
  }
  return Out;
}

// Version picks the layout: a version 1 body has no game version, so GameVersion stays empty and
// reading starts at the seed.
TReplay ParseBody(const std::vector<uint8_t>& Bytes, uint32_t Version) {
  TVarintReader R(Bytes.data(), Bytes.size());
  TReplay Replay;
  if (Version >= 2) Replay.GameVersion = R.Text();
  Replay.Seed = R.U32();
  for (size_t N = R.Count(); N > 0; --N) {
    TStartFile F;
    F.Name = R.Text();
    F.Present = R.Byte() != 0;
    F.Bytes = R.Text();
    Replay.StartFiles.push_back(std::move(F));
  }
  for (size_t N = R.Count(); N > 0; --N) {
    const int32_t Font = R.Int();
    std::string Text = R.Text();
    const int32_t Width = R.Int();
    const int32_t Height = R.Int();
    Replay.TextExtents[{Font, std::move(Text)}] = {Width, Height};
  }
  const size_t TapeSize = R.Count();
  Replay.Tape.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(R.Pos()),
                     Bytes.begin() + static_cast<std::ptrdiff_t>(R.Pos() + TapeSize));
  // A second reader picks up past the tape bytes, for the frame lengths and the checks.
  TVarintReader Rest(Bytes.data() + R.Pos() + TapeSize, R.Left() - TapeSize);
  const size_t Frames = Rest.Count();
  // Sums the lengths back into running ends; 3, 4, 5 rebuild 3, 7, 12. Any end past TapeSize is
  // refused, and so, below, is a last end that falls short of it.
  uint64_t End = 0;
  Replay.FrameEnd.reserve(Frames);
  for (size_t I = 0; I < Frames; ++I) {
    End += Rest.Unsigned();
    if (End > TapeSize)
      throw EReplayError("damaged: frame " + std::to_string(I) +
                         " reaches past the end of the recorded input");
    Replay.FrameEnd.push_back(static_cast<uint32_t>(End));
  }
  if (End != TapeSize) throw EReplayError("damaged: the frames do not cover the recorded input");
  // One check per frame, each the previous check plus its stored differences, so Checks comes out
  // the same length as FrameEnd.
  Replay.Checks.reserve(Frames);
  TReplayCheck Prev;
  for (size_t I = 0; I < Frames; ++I) {
    Prev = GetCheckDelta(Rest, Prev);
    Replay.Checks.push_back(Prev);
  }
  // Bytes left over mean the body does not match the layout just read, so they are refused rather
  // than ignored.
  if (!Rest.AtEnd()) throw EReplayError("damaged: unexpected data after the last frame");
  return Replay;
}

// Appends "name recorded != played" only when the two differ, with a comma before it when
// something is already listed.
void AddDifference(std::string& Out, const char* Name, int64_t Recorded, int64_t Played) {
  if (Recorded == Played) return;
  if (!Out.empty()) Out += ", ";
  Out += std::string(Name) + " " + std::to_string(Recorded) + " != " + std::to_string(Played);
}

const char* const KScreenNames[] = {"none", "main menu", "options", "high scores", "help", "game"};

// Screens 0 to 5 take their names from KScreenNames; any other value is shown as its number.
std::string ScreenName(int32_t Screen) {
  if (Screen >= 0 && Screen <= 5) return KScreenNames[Screen];
  return std::to_string(Screen);
}

}  // namespace

const std::string& GameVersion() {
  static const std::string Version = TB_GAME_VERSION;
  return Version;
}

// Reports fields in a fixed order, screen first. The player position is shown as one pair, and the
// two hashes only as differing, since their values say nothing readable.
std::string DescribeDifference(const TReplayCheck& Recorded, const TReplayCheck& Played) {
  std::string Out;
  if (Recorded.Screen != Played.Screen)
    Out = "screen " + ScreenName(Recorded.Screen) + " != " + ScreenName(Played.Screen);
  AddDifference(Out, "dialog", Recorded.Dialog, Played.Dialog);
  AddDifference(Out, "score", Recorded.Score, Played.Score);
  AddDifference(Out, "level", Recorded.Level, Played.Level);
  AddDifference(Out, "lives", Recorded.Lives, Played.Lives);
  AddDifference(Out, "monsters left", Recorded.MonstersLeft, Played.MonstersLeft);
  AddDifference(Out, "sprites", Recorded.Sprites, Played.Sprites);
  if (Recorded.PlayerX != Played.PlayerX || Recorded.PlayerY != Played.PlayerY) {
    if (!Out.empty()) Out += ", ";
    Out += "duck at (" + std::to_string(Recorded.PlayerX) + ", " +
           std::to_string(Recorded.PlayerY) + ") != (" + std::to_string(Played.PlayerX) + ", " +
           std::to_string(Played.PlayerY) + ")";
  }
  if (Recorded.Random != Played.Random) {
    if (!Out.empty()) Out += ", ";
    Out += "random numbers differ";
  }
  if (Recorded.Positions != Played.Positions) {
    if (!Out.empty()) Out += ", ";
    Out += "sprite positions differ";
  }
  return Out;
}

std::vector<uint8_t> ReplayFileOfBody(const std::vector<uint8_t>& Plain, uint32_t Version) {
  // compressBound gives the largest size compress2 can produce, so the buffer is made that large
  // with room for the header in front, then cut down to the size actually packed.
  uLongf Packed = compressBound(static_cast<uLong>(Plain.size()));
  std::vector<uint8_t> Out(KHeaderSize + Packed);
  if (compress2(Out.data() + KHeaderSize, &Packed, Plain.data(), static_cast<uLong>(Plain.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    throw EReplayError("the replay cannot be compressed");
  Out.resize(KHeaderSize + Packed);
  // The header is filled in only after compression, because the body is compressed straight into
  // place behind it.
  std::copy(std::begin(KMagic), std::end(KMagic), Out.begin());
  std::vector<uint8_t> Header;
  TVarintWriter W(Header);
  W.U32(Version);
  W.U32(static_cast<uint32_t>(Plain.size()));
  W.U32(Crc(Plain));
  std::copy(Header.begin(), Header.end(), Out.begin() + 8);
  return Out;
}

std::vector<uint8_t> ReplayFileBytes(const TReplay& Replay) {
  return ReplayFileOfBody(Body(Replay));
}

std::vector<uint8_t> ReplayBodyOf(const std::vector<uint8_t>& Bytes, size_t MaxBody,
                                  uint32_t* VersionRead) {
  // The magic is checked before the length. A short file without the magic is "not a replay file",
  // while one with the magic but under 20 bytes is truncated.
  if (Bytes.size() < 8 || !std::equal(std::begin(KMagic), std::end(KMagic), Bytes.begin()))
    throw EReplayError("not a replay file");
  if (Bytes.size() < KHeaderSize) throw EReplayError("truncated: the header ends too soon");
  TVarintReader H(Bytes.data() + 8, KHeaderSize - 8);
  const uint32_t Version = H.U32();
  const uint32_t Size = H.U32();
  const uint32_t ExpectedCrc = H.U32();
  if (Version < KOldestVersion || Version > KVersion)
    throw EReplayError("format version " + std::to_string(Version) +
                       " is not supported (this program reads versions " +
                       std::to_string(KOldestVersion) + " to " + std::to_string(KVersion) + ")");
  // The version is handed back before the size checks, so a caller gets it even when a later check
  // throws.
  if (VersionRead) *VersionRead = Version;
  const size_t Packed = Bytes.size() - KHeaderSize;
  if (Size > MaxBody)
    throw EReplayError("too large: the body of " + std::to_string(Size) +
                       " bytes is over the limit of " + std::to_string(MaxBody));
  // Refuses before allocating: 10 packed bytes allow at most 10 × 1032 + 64 = 10384 body bytes.
  if (Size > KMostInflation * Packed + 64)
    throw EReplayError("damaged: the header names a size the compressed data cannot hold");
  std::vector<uint8_t> Plain(Size);
  z_stream Z{};
  if (inflateInit(&Z) != Z_OK) throw EReplayError("the replay cannot be decompressed");
  Z.next_in = const_cast<Bytef*>(Bytes.data() + KHeaderSize);
  Z.avail_in = static_cast<uInt>(Packed);
  Z.next_out = Plain.data();
  Z.avail_out = Size;
  // A single inflate with Z_FINISH, since the output buffer already has the full declared size.
  // inflateEnd runs before any status is judged, so the stream is released on every path that
  // follows.
  const int Status = inflate(&Z, Z_FINISH);
  const uInt InputLeft = Z.avail_in;
  const uInt OutputLeft = Z.avail_out;
  inflateEnd(&Z);
  if (Status == Z_DATA_ERROR || Status == Z_NEED_DICT || Status == Z_MEM_ERROR)
    throw EReplayError("damaged: the compressed data cannot be read");
  // Without a stream end, no input left means the data stopped early, while input still left means
  // the output buffer filled first, so the body is longer than Size.
  if (Status != Z_STREAM_END) {
    if (InputLeft == 0) throw EReplayError("truncated: the compressed data ends too soon");
    throw EReplayError("damaged: the data is longer than the header says");
  }
  // After a clean stream end, unfilled output or unread input each mean the header's length and
  // the data disagree.
  if (OutputLeft != 0) throw EReplayError("damaged: the data is shorter than the header says");
  if (InputLeft != 0) throw EReplayError("damaged: unexpected bytes after the compressed data");
  if (Crc(Plain) != ExpectedCrc) throw EReplayError("damaged: the checksum does not match");
  return Plain;
}

// Allocations sized from the file, for the body or for counts read inside it, can fail with
// bad_alloc or length_error. Both are reported as a too-large replay, so callers see only
// EReplayError.
TReplay ParseReplayFile(const std::vector<uint8_t>& Bytes, size_t MaxBody) {
  try {
    uint32_t Version = 0;
    const std::vector<uint8_t> Plain = ReplayBodyOf(Bytes, MaxBody, &Version);
    return ParseBody(Plain, Version);
  } catch (const std::bad_alloc&) {
    throw EReplayError("too large: there is not memory enough to read it");
  } catch (const std::length_error&) {
    throw EReplayError("too large: there is not memory enough to read it");
  }
}

// The bytes are built in full before anything is written, so an encoding error leaves the disk
// untouched. The target is replaced only by the rename, and a failed rename removes the temporary
// file.
void SaveReplay(const TReplay& Replay, const std::string& FileName) {
  const std::vector<uint8_t> Bytes = ReplayFileBytes(Replay);
  std::string Error;
  const std::string Temp =
      WriteTempBeside(FileName, std::string(Bytes.begin(), Bytes.end()), Error);
  if (Temp.empty()) throw EReplayError(FileName + ": cannot be written (" + Error + ")");
  if (!RenameOver(Temp, FileName, Error)) {
    RemoveFile(Temp);
    throw EReplayError(FileName + ": cannot be written (" + Error + ")");
  }
}

// Parse errors are rethrown with the file name in front, as "name: damaged: ...".
TReplay LoadReplay(const std::string& FileName) {
  std::string Text, Error;
  if (!ReadFileBytes(FileName, Text, Error)) throw EReplayError(FileName + ": cannot be opened");
  const std::vector<uint8_t> Bytes(Text.begin(), Text.end());
  try {
    return ParseReplayFile(Bytes);
  } catch (const EReplayError& E) {
    throw EReplayError(FileName + ": " + E.what());
  }
}
