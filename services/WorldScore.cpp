/*
 * Builds the world-table upload and sends it. WorldScoreRecord lays the result out as one text
 * padded to a multiple of 5 characters, BitString and FiveBitText regroup its bits five at a time
 * into the code table, and Escaped fits the result into a query. TWorldScoreUpload runs that GET
 * on one worker thread at a time and, given an address, afterwards POSTs the recording the game
 * thread handed in through AttachRecording. The recording and its waiting flag are shared under
 * FRecordingMutex; FDone, FAnswered and FSettled are atomics the frame polls without locking.
 */
#include "services/WorldScore.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace {

constexpr const char* kScoreScript = "/cgi/version.pl";
constexpr const char* kProgramName = "Tallowbrackle";

bool UrlSafe(char C) {
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z') || (C >= '0' && C <= '9') || C == '-' ||
         C == '.' || C == '_' || C == '~';
}

std::string Escaped(const std::string& Text) {
  // Each unsafe byte becomes % and two upper-case hex digits, high nibble first: '+' (0x2B) gives
  // "%2B"; letters, digits and -._~ pass unchanged.
  static const char kHex[] = "0123456789ABCDEF";
  std::string Out;
  for (char C : Text) {
    if (UrlSafe(C)) {
      Out += C;
    } else {
      const auto B = static_cast<unsigned char>(C);
      Out += '%';
      Out += kHex[B >> 4];
      Out += kHex[B & 15];
    }
  }
  return Out;
}

}  // namespace

std::string WorldScoreRecord(const std::string& Name, int32_t Score, const std::string& Key,
                             const std::string& Country) {
  // The padding to a multiple of 5 characters makes a multiple of 40 bits, so FiveBitText adds no
  // leading zeros: a 43-character record gets two '0' and its 360 bits make 72 code characters.
  std::string Record = "type=0|name=" + Name + "|score=" + std::to_string(Score) + "|key=" + Key +
                       "|p=|add=" + Country + "|z=";
  while (Record.size() % 5 != 0) Record += '0';
  return Record;
}

std::string BitString(const std::string& Text) {
  std::string Digits;
  Digits.reserve(Text.size() * 8);
  for (char C : Text) {
    const auto B = static_cast<unsigned char>(C);
    for (int Bit = 7; Bit >= 0; --Bit) Digits += (B >> Bit) & 1 ? '1' : '0';
  }
  return Digits;
}

std::string FiveBitText(std::string Digits, const std::string& Alphabet) {
  // Zeros go in front, not behind: "abc" gives 24 digits, one '0' is inserted, and the 25 digits
  // are read as five indices.
  if (Digits.size() % 5 != 0) Digits.insert(0, 5 - Digits.size() % 5, '0');
  std::string Text;
  Text.reserve(Digits.size() / 5);
  for (size_t I = 0; I < Digits.size(); I += 5) {
    size_t V = 0;
    for (size_t J = 0; J < 5; ++J) V = V * 2 + (Digits[I + J] != '0' ? 1 : 0);
    // A code table shorter than 32 would be read past its end; the configuration allows
    // only 32 characters, and a shorter one stops the text here.
    if (V >= Alphabet.size()) break;
    Text += Alphabet[V];
  }
  return Text;
}

std::string WorldScoreUrl(const TOnlineConfig& Online, const std::string& Name, int32_t Score,
                          const std::string& Country) {
  const std::string Record = WorldScoreRecord(Name, Score, Online.Key, Country);
  const std::string Encoded = FiveBitText(BitString(Record), Online.Alphabet);
  return Online.SiteUrl() + kScoreScript + "?hs&prg=" + kProgramName + "&inf=" + Escaped(Encoded);
}

THttpRequest WorldScoreRequest(const TOnlineConfig& Online, const std::string& Name, int32_t Score,
                               const std::string& Country) {
  THttpRequest R(WorldScoreUrl(Online, Name, Score, Country));
  R.Headers = {
      "Accept: text/html, */*",
      "Content-Type: text/html",
      "User-Agent: Mozilla/3.0 (compatible; Tallow Brackles)",
  };
  return R;
}

void SendWorldScore(IHttpClient& Http, const TOnlineConfig& Online, const std::string& Name,
                    int32_t Score, const std::string& Country) {
  std::string Answer;
  Http.Get(WorldScoreRequest(Online, Name, Score, Country), Answer);  // the answer is not used
}

TWorldScoreUpload::~TWorldScoreUpload() {
  Join();
}

void TWorldScoreUpload::Join() {
  if (FWorker.joinable()) FWorker.join();
}

void TWorldScoreUpload::Start(IHttpClient& Http, THttpRequest Request, std::string ReplayAddress) {
  // Joining first keeps one worker at a time; the flags are reset before the new thread exists, so
  // Done is false from the moment Start returns.
  Join();
  {
    std::lock_guard<std::mutex> Lock(FRecordingMutex);
    FAwaitsRecording = !ReplayAddress.empty();
    FRecording.reset();
  }
  FAnswered.store(false, std::memory_order_release);
  FDone.store(false, std::memory_order_release);
  FWorker = std::thread([this, &Http, R = std::move(Request), Address = std::move(ReplayAddress)] {
    const auto Began = std::chrono::steady_clock::now();
    std::string Answer;
    const bool Ok = Http.Get(R, Answer);
    // The recording was handed in before the GET could end (both in the game and in a
    // playback of it), so whether it goes does not depend on the time things took.
    std::shared_ptr<const TReplay> Recording;
    {
      std::lock_guard<std::mutex> Lock(FRecordingMutex);
      // Taken only after the GET; clearing the flag here too means an AttachRecording arriving
      // after this point is ignored.
      Recording = std::move(FRecording);
      FAwaitsRecording = false;
    }
    if (!Address.empty() && Recording) {
      std::vector<uint8_t> File;
      try {
        // A recording that cannot be made into a file leaves File empty, which clears the address
        // below.
        File = ReplayFileBytes(*Recording);
      } catch (const std::exception&) {
        File.clear();
      }
      Recording.reset();
      // Spent counts from before the GET: with a 10000 ms budget of which the GET used 3000, the
      // POST gets 7000 ms, and its connect time-out never exceeds that remainder.
      const auto Spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - Began)
                             .count();
      THttpRequest Post = THttpRequest(Address);
      Post.Headers = {"Accept: application/json, */*",
                      "User-Agent: Mozilla/3.0 (compatible; Tallow Brackles)"};
      // What is left of the budget; a request with none left fails at once.
      Post.TimeoutMs = static_cast<int32_t>(std::max<int64_t>(1, R.TimeoutMs - Spent));
      Post.ConnectTimeoutMs = std::min(R.ConnectTimeoutMs, Post.TimeoutMs);
      // A file the server would refuse is not sent; the request is still made (it fails at
      // once without an address), so that it ends on the same frame in a playback.
      if (File.empty() || File.size() > kMaxReplayUpload) Post.Url.clear();
      // Counted as the worker goes into its POST, the next state the frame may see; the second
      // count follows Done below.
      FSettled.fetch_add(1, std::memory_order_acq_rel);
      std::string PostAnswer;
      Http.Post(Post, "application/octet-stream",
                std::string(File.begin(), File.end()), PostAnswer);
    }
    // Stored before FDone, both with release, so a frame that reads Done as true with acquire also
    // sees this outcome.
    FAnswered.store(Ok, std::memory_order_release);
    FDone.store(true, std::memory_order_release);
    FSettled.fetch_add(1, std::memory_order_acq_rel);
  });
}

void TWorldScoreUpload::Start(IHttpClient& Http, const TOnlineConfig& Online,
                              const std::string& Name, int32_t Score, const std::string& Country) {
  Start(Http, WorldScoreRequest(Online, Name, Score, Country), Online.SiteUrl() + "/replays");
}

bool TWorldScoreUpload::AwaitsRecording() const {
  std::lock_guard<std::mutex> Lock(FRecordingMutex);
  return FAwaitsRecording && !Done();
}

void TWorldScoreUpload::AttachRecording(std::shared_ptr<const TReplay> Recording) {
  std::lock_guard<std::mutex> Lock(FRecordingMutex);
  // Only the first call after Start counts; nullptr is accepted and ends the wait, so the upload
  // then goes without a recording.
  if (!FAwaitsRecording) return;
  FAwaitsRecording = false;
  FRecording = std::move(Recording);
}
