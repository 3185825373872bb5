/*
 * Turns a recording's bytes into a verdict. The bytes are parsed under a size cap, the version and
 * frame count are checked, and the recording is played in a temporary folder under a
 * processor-time and cancel check. Then the last upload the replayed game sent is decoded and its
 * record checked. Each failing step returns Refused with a reason and the frames played so far.
 * The outer catch turns any other exception into a reason.
 */
#include "server/ReplayVerifier.h"

#include <stdlib.h>

#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/ThreadTime.h"
#include "platform/replay/ReplayFile.h"
#include "server/ScoreRecord.h"
#include "shell/Replay.h"

namespace fs = std::filesystem;

namespace {

// A body bigger than this is not read: the largest upload, at the best compression zlib
// can reach, is far past what a session of the longest allowed length writes.
constexpr size_t kMaxBody = size_t{64} << 20;

// Returns the value of one hex digit in either case, or -1, which makes UploadText refuse the
// whole value.
int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The value of "inf" in the query of the upload's address, %XX escapes undone.
std::optional<std::string> UploadText(const std::string& Url) {
  // Parameters are split at '&' from the first '?'. Only one starting exactly with "inf=" counts,
  // so "xinf=" is skipped, and the first match wins.
  const size_t Query = Url.find('?');
  if (Query == std::string::npos) return {};
  size_t At = Query + 1;
  while (At < Url.size()) {
    size_t End = Url.find('&', At);
    if (End == std::string::npos) End = Url.size();
    if (Url.compare(At, 4, "inf=") == 0) {
      std::string Out;
      for (size_t I = At + 4; I < End; ++I) {
        if (Url[I] != '%') {
          Out += Url[I];
          continue;
        }
        // A '%' needs two characters before End: for "inf=%4" I+2 reaches End, so the value is
        // refused rather than cut short.
        if (I + 2 >= End) return {};
        const int Hi = HexValue(Url[I + 1]), Lo = HexValue(Url[I + 2]);
        if (Hi < 0 || Lo < 0) return {};
        // Hi*16+Lo rebuilds the byte: "%4a" gives 0x4A. A '+' is kept as '+' and is not turned
        // into a space.
        Out += static_cast<char>(Hi * 16 + Lo);
        I += 2;
      }
      return Out;
    }
    // After the last parameter, At becomes Url.size()+1 and the loop ends.
    At = End + 1;
  }
  return {};
}

class TScratch {
 public:
  // mkdtemp fills in the trailing XXXXXX in place and makes a new folder. On failure Path stays
  // empty, which VerifyRecording checks.
  TScratch() {
    std::error_code Ec;
    std::string Pattern = (fs::temp_directory_path(Ec) / "tallow-scores-replay-XXXXXX").string();
    if (mkdtemp(Pattern.data()) != nullptr) Path = Pattern;
  }
  ~TScratch() {
    std::error_code Ec;
    // Removes the folder and everything the playback wrote into it. Errors are ignored and the
    // work happens on every return after construction.
    if (!Path.empty()) fs::remove_all(Path, Ec);
  }
  std::string Path;
};

// Verified stays false; Frames lets the log line say how far the playback got before the refusal.
TVerifyResult Refused(std::string Reason, size_t Frames = 0) {
  TVerifyResult R;
  R.Reason = std::move(Reason);
  R.Frames = Frames;
  return R;
}

}  // namespace

TVerifyResult VerifyRecording(const std::string& File, const TVerifySettings& Settings) {
  try {
    TReplay Replay;
    try {
      // The string's bytes are copied into a vector for the reader, with kMaxBody as its limit.
      Replay = ParseReplayFile(std::vector<uint8_t>(File.begin(), File.end()), kMaxBody);
    } catch (const EReplayError& E) {
      return Refused(std::string("the recording cannot be read: ") + E.what());
    }
    if (Replay.GameVersion != Settings.Version)
      return Refused("the recording was made by " +
                     (Replay.GameVersion.empty() ? std::string("a game that does not say its version")
                                                 : "version " + Replay.GameVersion + " of the game") +
                     "; this server verifies version " + Settings.Version);
    // A MaxFrames of 0 means no limit. The check runs before playback, so an overlong recording
    // costs no playing time.
    if (Settings.MaxFrames != 0 && Replay.FrameCount() > Settings.MaxFrames)
      return Refused("too long: the recording holds " + std::to_string(Replay.FrameCount()) +
                     " frames, the limit is " + std::to_string(Settings.MaxFrames));
    TScratch Scratch;
    if (Scratch.Path.empty()) return Refused("no scratch folder for the playback");
    TPlaybackSettings Play;
    Play.DataRoot = Settings.DataRoot;
    Play.ScratchDir = Scratch.Path;
    Play.StopAtDifference = true;
    Play.MaxFrames = Settings.MaxFrames;
    // Time is measured on this thread's processor clock, so waiting for a processor does not count
    // against Limit. Once a cancel is seen, Cancelled stays true.
    const double Start = ThreadCpuSeconds();
    const double Limit = Settings.CpuSeconds;
    bool Cancelled = false;
    Play.OutOfTime = [&] {
      if (Settings.Cancelled && Settings.Cancelled()) Cancelled = true;
      return Cancelled || ThreadCpuSeconds() - Start > Limit;
    };
    const TPlaybackResult R = PlayReplay(Replay, Play);
    // Cancel is checked before errors, so a playback cut off by the server stopping is never
    // refused. The caller sees Cancelled and leaves the replay pending.
    if (Cancelled) {
      TVerifyResult Stopped = Refused("the server stopped", R.Frames);
      Stopped.Cancelled = true;
      return Stopped;
    }
    if (!R.Error.empty()) return Refused("the recording does not play back: " + R.Error, R.Frames);
    if (R.FirstDifferent >= 0)
      return Refused("the recording does not play back as it was recorded: " + R.Difference,
                     R.Frames);
    // The result is the last one the game sent: the send the recording was made for.
    std::optional<std::string> Text;
    // Walks the sent addresses from last to first and keeps the first readable inf value. If the
    // game sent A with inf and then B without it, A's value is used.
    for (auto It = R.Sent.rbegin(); It != R.Sent.rend() && !Text; ++It) Text = UploadText(*It);
    if (!Text) return Refused("the recording ends before a result is sent", R.Frames);
    // The text is decoded with the alphabet, then the record is checked with the key. Only its
    // name, score and country are reported.
    const auto Record = DecodeFiveBitText(*Text, Settings.Alphabet);
    if (!Record) return Refused("the result the game sent is not in the code table", R.Frames);
    const TRecordCheck Check = CheckScoreRecord(*Record, Settings.Key);
    if (Check.Error != TRecordError::None)
      return Refused("the result the game sent is refused: " + Check.Reason, R.Frames);
    TVerifyResult Ok;
    Ok.Verified = true;
    Ok.Name = Check.Record.Name;
    Ok.Score = Check.Record.Score;
    Ok.Country = Check.Record.Country;
    Ok.Frames = R.Frames;
    return Ok;
  } catch (const std::exception& E) {
    return Refused(std::string("the recording cannot be played: ") + E.what());
  }
}
