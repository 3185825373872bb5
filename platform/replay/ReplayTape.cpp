/*
 * Encodes each answer the platform gave the game as a tag byte and its payload, appended to the
 * tape vector the TTapeWriter was built on. It also decodes one frame of such bytes into the
 * per-kind queues of TFrameAnswers. Writer and reader each keep the last clock value and the last
 * key table, so ticks and tables are written as changes and read back by applying them. The reader
 * therefore has to see frames in the order they were written, starting from the same zeroed state.
 * An unknown tag or event kind stops reading with EReplayError.
 */
#include "platform/replay/ReplayTape.h"

#include <algorithm>
#include <cstring>

#include "platform/replay/ReplayBytes.h"

namespace {

// Which fields of an event follow its kind: only those that are not at their defaults.
enum : uint8_t {
  // Each bit marks one event field written after the mask byte. A field at its default (zero,
  // Clicks 1, Repeat false) is left out, and Repeat has no payload beyond its bit.
  efKey = 1 << 0,
  efShift = 1 << 1,
  efChar = 1 << 2,
  efX = 1 << 3,
  efY = 1 << 4,
  efButton = 1 << 5,
  efClicks = 1 << 6,
  efRepeat = 1 << 7,
};

// The highest event kind the reader accepts; a larger kind byte is refused as damage.
constexpr uint8_t KLastEventKind = static_cast<uint8_t>(TEventKind::Restored);

}  // namespace

// Total answers held across all the queues; zero for a frame with no entries.
size_t TFrameAnswers::Size() const {
  return Ticks.size() + Events.size() + KeyTables.size() + Foreground.size() + FullScreen.size() +
         Present.size() + CursorPos.size() + ClientOrigin.size() + RefreshRate.size() +
         PacedRate.size() + ShowCursor.size() + JoystickCount.size() + OpenFont.size() +
         DisplayModes.size() + Placement.size() + CreateWindow.size() + JoystickOpen.size() +
         JoystickRead.size() + Uploads.size() + RecordingSent.size();
}

// Example: a last value of 1000 and Now 990 give 0xFFFFFFF6, written as -10; the reader adds it
// back modulo 2^32 and gets 990.
void TTapeWriter::Ticks(uint32_t Now) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(TTapeTag::Ticks));
  // The wrap-around difference, read back as signed: a clock that went back stays small.
  W.Signed(static_cast<int32_t>(Now - FLastTicks));
  FLastTicks = Now;
}

// A poll that found nothing still takes an entry, so playback answers every PollEvent call in the
// order recorded.
void TTapeWriter::Event(const TPlatformEvent* E) {
  TVarintWriter W(FTape);
  if (E == nullptr) {
    W.Byte(static_cast<uint8_t>(TTapeTag::NoEvent));
    return;
  }
  W.Byte(static_cast<uint8_t>(TTapeTag::Event));
  W.Byte(static_cast<uint8_t>(E->Kind));
  // A press of key 20 with everything else at its default becomes the tag, the kind, the mask
  // efKey and the varint of 20, with nothing for the other fields.
  uint8_t Fields = 0;
  if (E->Key != 0) Fields |= efKey;
  if (E->Shift != 0) Fields |= efShift;
  if (E->Char != 0) Fields |= efChar;
  if (E->X != 0) Fields |= efX;
  if (E->Y != 0) Fields |= efY;
  if (E->Button != 0) Fields |= efButton;
  if (E->Clicks != 1) Fields |= efClicks;
  if (E->Repeat) Fields |= efRepeat;
  W.Byte(Fields);
  if (Fields & efKey) W.Signed(E->Key);
  if (Fields & efShift) W.Unsigned(E->Shift);
  if (Fields & efChar) W.Byte(E->Char);
  if (Fields & efX) W.Signed(E->X);
  if (Fields & efY) W.Signed(E->Y);
  if (Fields & efButton) W.Signed(E->Button);
  if (Fields & efClicks) W.Signed(E->Clicks);
}

// Counts the changed entries first, because the reader needs the count before the pairs. An
// unchanged table still writes its tag and a count of 0.
void TTapeWriter::KeyTable(const uint8_t Table[256]) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(TTapeTag::KeyTable));
  uint32_t Changed = 0;
  for (int32_t I = 0; I < 256; ++I) Changed += Table[I] != FKeys[I];
  W.Unsigned(Changed);
  // Each change is written as an index and a new value and copied into FKeys, so the next table is
  // compared against this one.
  for (int32_t I = 0; I < 256; ++I) {
    if (Table[I] == FKeys[I]) continue;
    W.Byte(static_cast<uint8_t>(I));
    W.Byte(Table[I]);
    FKeys[I] = Table[I];
  }
}

// A flag is two raw bytes, the tag and 0 or 1, read back as R.Byte() != 0.
void TTapeWriter::Flag(TTapeTag Tag, bool Value) {
  FTape.push_back(static_cast<uint8_t>(Tag));
  FTape.push_back(Value ? 1 : 0);
}

void TTapeWriter::Number(TTapeTag Tag, int32_t Value) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(Tag));
  W.Signed(Value);
}

void TTapeWriter::Point(TTapeTag Tag, int32_t X, int32_t Y) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(Tag));
  W.Signed(X);
  W.Signed(Y);
}

void TTapeWriter::DisplayModes(const std::vector<TDisplayMode>& Modes) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(TTapeTag::DisplayModes));
  W.Unsigned(Modes.size());
  for (const TDisplayMode& M : Modes) {
    W.Signed(M.Width);
    W.Signed(M.Height);
    W.Signed(M.BitCount);
    W.Signed(M.RefreshRate);
  }
}

void TTapeWriter::Placement(const TWindowPlacement& P) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(TTapeTag::Placement));
  W.Signed(P.X);
  W.Signed(P.Y);
  W.Signed(P.Width);
  W.Signed(P.Height);
}

// The error text is kept only when creation failed; on success an empty text is written and read
// back paired with true.
void TTapeWriter::CreateWindow(bool Ok, const std::string& Error) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(TTapeTag::CreateWindow));
  W.Byte(Ok ? 1 : 0);
  W.Text(Ok ? std::string() : Error);
}

// Capabilities follow only on success; otherwise the reader pairs false with a default
// TJoystickCaps.
void TTapeWriter::JoystickOpen(bool Ok, const TJoystickCaps& C) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(TTapeTag::JoystickOpen));
  W.Byte(Ok ? 1 : 0);
  if (!Ok) return;
  for (uint32_t V : {C.XMin, C.XMax, C.YMin, C.YMax, C.ZMin, C.ZMax}) W.Unsigned(V);
  W.Signed(C.NumButtons);
}

// The position follows only on success, read back into a default TJoystickPosition otherwise.
void TTapeWriter::JoystickRead(bool Ok, const TJoystickPosition& P) {
  TVarintWriter W(FTape);
  W.Byte(static_cast<uint8_t>(TTapeTag::JoystickRead));
  W.Byte(Ok ? 1 : 0);
  if (!Ok) return;
  for (uint32_t V : {P.X, P.Y, P.Z, P.Buttons}) W.Unsigned(V);
}

// Reads entries until this frame's bytes run out, appending each to the queue of its kind.
// FLastTicks and FKeys carry over, so this frame's ticks and tables build on the frame read
// before.
void TTapeReader::ReadFrame(const uint8_t* Data, size_t Size, TFrameAnswers& Out) {
  TVarintReader R(Data, Size);
  auto U32 = [&R] { return static_cast<uint32_t>(R.Unsigned()); };
  while (!R.AtEnd()) {
    const uint8_t Tag = R.Byte();
    switch (static_cast<TTapeTag>(Tag)) {
      case TTapeTag::Ticks:
        // The stored difference is applied modulo 2^32, so a negative one turns the clock back
        // just as recorded.
        FLastTicks += static_cast<uint32_t>(R.Int());
        Out.Ticks.push_back(FLastTicks);
        break;
      case TTapeTag::Event: {
        TPlatformEvent E;
        const uint8_t Kind = R.Byte();
        if (Kind > KLastEventKind)
          throw EReplayError("damaged: an event of unknown kind " + std::to_string(Kind));
        E.Kind = static_cast<TEventKind>(Kind);
        const uint8_t Fields = R.Byte();
        if (Fields & efKey) E.Key = R.Int();
        if (Fields & efShift) E.Shift = U32();
        if (Fields & efChar) E.Char = R.Byte();
        if (Fields & efX) E.X = R.Int();
        if (Fields & efY) E.Y = R.Int();
        if (Fields & efButton) E.Button = R.Int();
        if (Fields & efClicks) E.Clicks = R.Int();
        E.Repeat = (Fields & efRepeat) != 0;
        Out.Events.push_back(E);
        break;
      }
      case TTapeTag::NoEvent:
        Out.Events.push_back(std::nullopt);
        break;
      case TTapeTag::KeyTable: {
        // An index byte is 0 to 255, so every change lands inside the table. The whole table after
        // the changes is queued, not the changes themselves.
        for (size_t N = R.Count(); N > 0; --N) {
          const uint8_t Index = R.Byte();
          FKeys[Index] = R.Byte();
        }
        Out.KeyTables.push_back(FKeys);
        break;
      }
      case TTapeTag::Foreground:
        Out.Foreground.push_back(R.Byte() != 0);
        break;
      case TTapeTag::FullScreen:
        Out.FullScreen.push_back(R.Byte() != 0);
        break;
      case TTapeTag::Present:
        Out.Present.push_back(R.Byte() != 0);
        break;
      case TTapeTag::CursorPos: {
        // X is read in its own statement, so it comes off the tape before Y.
        const int32_t X = R.Int();
        Out.CursorPos.push_back({X, R.Int()});
        break;
      }
      case TTapeTag::ClientOrigin: {
        const int32_t X = R.Int();
        Out.ClientOrigin.push_back({X, R.Int()});
        break;
      }
      case TTapeTag::Upload:
        Out.Uploads.push_back(R.Byte() != 0);
        break;
      case TTapeTag::RecordingSent:
        Out.RecordingSent.push_back(R.Byte() != 0);
        break;
      case TTapeTag::RefreshRate:
        Out.RefreshRate.push_back(R.Int());
        break;
      case TTapeTag::PacedRate:
        Out.PacedRate.push_back(R.Int());
        break;
      case TTapeTag::ShowCursor:
        Out.ShowCursor.push_back(R.Int());
        break;
      case TTapeTag::JoystickCount:
        Out.JoystickCount.push_back(R.Int());
        break;
      case TTapeTag::OpenFont:
        Out.OpenFont.push_back(R.Int());
        break;
      case TTapeTag::DisplayModes: {
        std::vector<TDisplayMode> Modes(R.Count());
        for (TDisplayMode& M : Modes) {
          M.Width = R.Int();
          M.Height = R.Int();
          M.BitCount = R.Int();
          M.RefreshRate = R.Int();
        }
        Out.DisplayModes.push_back(std::move(Modes));
        break;
      }
      case TTapeTag::Placement: {
        TWindowPlacement P;
        P.X = R.Int();
        P.Y = R.Int();
        P.Width = R.Int();
        P.Height = R.Int();
        Out.Placement.push_back(P);
        break;
      }
      case TTapeTag::CreateWindow: {
        const bool Ok = R.Byte() != 0;
        Out.CreateWindow.push_back({Ok, R.Text()});
        break;
      }
      case TTapeTag::JoystickOpen: {
        TJoystickCaps C;
        const bool Ok = R.Byte() != 0;
        if (Ok) {
          for (uint32_t* V : {&C.XMin, &C.XMax, &C.YMin, &C.YMax, &C.ZMin, &C.ZMax}) *V = U32();
          C.NumButtons = R.Int();
        }
        Out.JoystickOpen.push_back({Ok, C});
        break;
      }
      case TTapeTag::JoystickRead: {
        TJoystickPosition P;
        const bool Ok = R.Byte() != 0;
        if (Ok)
          for (uint32_t* V : {&P.X, &P.Y, &P.Z, &P.Buttons}) *V = U32();
        Out.JoystickRead.push_back({Ok, P});
        break;
      }
      // Any tag outside the enumeration, including 0, stops the frame with EReplayError.
      default:
        throw EReplayError("damaged: unknown entry " + std::to_string(Tag) +
                           " in the recorded input");
    }
  }
}
