#pragma once
// Verifying a result by playing its recording back: the recording a game sent to /replays
// is read (with the reader's limits on size), checked for the game's version, and played
// headless with the game's own code, bounded in frames and in processor time. The result
// is what the replayed game itself sent when it came to the send: name, score and country
// from its upload's record. Anything else is refused with the reason.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct TVerifySettings {
  std::string DataRoot;  // the game's playable folder (its packs), ending in '/'
  std::string Alphabet;  // the code table and key letter the table expects
  std::string Key;
  std::string Version;   // the game's version this server verifies
  size_t MaxFrames = 0;  // frames a recording may hold
  double CpuSeconds = 60;  // processor time one playback may take
  // Asked every frame: true ends the playback at once (the server is stopping).
  std::function<bool()> Cancelled;
};

struct TVerifyResult {
  bool Verified = false;
  std::string Reason;  // why not
  std::string Name, Country;
  int32_t Score = 0;
  size_t Frames = 0;  // played
  bool Cancelled = false;  // ended by Cancelled: neither verified nor refused
};

// Never throws; every failure is a reason.
TVerifyResult VerifyRecording(const std::string& File, const TVerifySettings& Settings);
