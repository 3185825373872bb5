// Results verified by playing their recordings back: a game recorded on the fake platform up
// to its send, the recording it POSTs, and what the verifier and the server make of it and of
// damaged, cut, forged and foreign recordings.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/fake/FakePlatform.h"
#include "platform/replay/ReplayFile.h"
#include "server/ReplayVerifier.h"
#include "server/ScorePages.h"
#include "services/HighScores.h"
#include "services/Options.h"
#include "services/WorldScore.h"
#include "shell/MainForm.h"
#include "shell/Replay.h"
#include "ServerFixture.h"

namespace fs = std::filesystem;

namespace {

// The built playable folder, ending in a slash so that file names can be appended directly; the
// packs and the online configuration are read from it.
const std::string KGameDir = std::string(TB_BINARY_DIR) + "/game/";

// The tests that play the game are skipped when either resource pack is missing; the bound and
// burst tests below run without them.
bool PacksBuilt() {
  return fs::exists(KGameDir + "Data/Res/Res1.dxg") && fs::exists(KGameDir + "Data/Res/Res2.dxg");
}

// A game played on the fake platform: a new game, up and down with fire held, ended through
// "Exit to menu?", the name "A" entered in a table of zeros and sent. What the game sent.
struct TSentGame {
  // The last GET the fake HTTP layer saw; Claimed takes the encoded record from its "inf="
  // parameter.
  std::string Url;    // the GET
  // The body of the last POST, the replay file's raw bytes held as a string; it stays empty when
  // nothing was posted.
  std::string File;   // the recording POSTed after it
  std::string PostUrl;
  // Left at 0 when no POST was made.
  int32_t PostTimeoutMs = 0;
  // Taken after Recorder.Stop, so it runs to the last loop frame and is longer than File, which
  // ends at the send.
  TReplay Whole;      // the whole session, to the end of the run
  // The loop number of the first frame that showed the sending dialog; 0 means the upload was
  // never reached.
  size_t SendFrame = 0;
};

// Writes a table of ten zero scores and an options file carrying that table's check text into a
// scratch save folder, then drives the game by frame number. Frame 60 is Enter for a new game,
// frame 70 presses fire, and Escape at 900–903 opens "Exit to menu?". 'Y' at 940–943 answers it,
// frame 980 enters the name "A", and frame 1020 sends.
TSentGame PlayAndSend() {
  TTempFolder Dir;
  THighScores Zeros{};
  for (int32_t I = 1; I <= 10; ++I) Zeros[I] = {"ANONYMOUS", 0};
  fs::create_directories(Dir.Path + "/Data/Save");
  std::ofstream(Dir.Path + "/Data/Save/hs") << HighScoreFileText(Zeros);
  std::ofstream(Dir.Path + "/Data/Save/options")
      << OptionsFileText(TGameOptions{}, HighScoreCheckText(Zeros));
  TFakePlatform Fake;
  Fake.FakeClock.AutoAdvance = 16;
  // Requests are answered at once, so both the GET and the POST that follows it complete inside
  // the loop.
  Fake.FakeHttp.Succeeds = true;
  TGameRecorder Recorder(Fake);
  // Kept on the heap so the form can be destroyed after Recorder.Stop and before the fake HTTP
  // record is read.
  auto Form = std::make_unique<TMForm>(Recorder.Platform());
  Form->DataRoot = KGameDir;
  Form->SaveRoot = Dir.Path + "/";
  Recorder.KeepStartFiles(*Form);
  std::string Error;
  EXPECT_TRUE(Form->FormCreate(Error)) << Error;
  Recorder.Started(*Form);
  // Queues a typed character, not a key press, for the name and dialog answers.
  auto Type = [&Fake](uint8_t Ch) {
    TPlatformEvent E;
    E.Kind = TEventKind::Char;
    E.Char = Ch;
    Fake.FakeWindow.PushEvent(E);
  };
  TSentGame Game;
  // Loop frames 1 to 1199; Recorder.Started supplies frame 0, so Whole holds 1200 frames.
  for (int32_t Frame = 1; Frame < 1200; ++Frame) {
    if (Frame == 60) Type(13);
    if (Frame == 70) Fake.FakeWindow.PushKey(TEventKind::KeyDown, 32);
    // Both keys repeat over a 200-frame cycle after frame 100. At frame 230, 230 % 200 = 30, so up
    // is held. At frame 350, 350 % 200 = 150, so down is held.
    Fake.FakeKeyboard.SetKey(38, Frame > 100 && Frame % 200 < 60);
    Fake.FakeKeyboard.SetKey(40, Frame > 100 && Frame % 200 >= 100 && Frame % 200 < 160);
    Fake.FakeKeyboard.SetKey(27, Frame >= 900 && Frame < 904);
    Fake.FakeKeyboard.SetKey('Y', Frame >= 940 && Frame < 944);
    if (Frame == 980) {
      Type('A');
      Type(13);
    }
    if (Frame == 1020) Type(13);  // "Yes", send it
    Form->RunFrame();
    // The check comes after RunFrame and before FrameDone, so SendFrame names the frame whose run
    // started the send.
    if (Game.SendFrame == 0 && Form->Shell.DialogKind == dkSending)
      Game.SendFrame = static_cast<size_t>(Frame);
    Recorder.FrameDone(*Form);
  }
  Recorder.Stop();
  Form.reset();
  // The last request is used; if none was made, Url stays empty and the tests assert on it.
  if (!Fake.FakeHttp.Requests.empty()) Game.Url = Fake.FakeHttp.Requests.back();
  if (!Fake.FakeHttp.Posts.empty()) {
    Game.File = Fake.FakeHttp.Posts.back().Body;
    Game.PostUrl = Fake.FakeHttp.Posts.back().Request.Url;
    Game.PostTimeoutMs = Fake.FakeHttp.Posts.back().Request.TimeoutMs;
  }
  Game.Whole = Recorder.Replay();
  return Game;
}

// Played once for the whole program: it takes a few seconds.
const TSentGame& SentGame() {
  // A function-local static: it is built on the first call only and is then shared by every test
  // in this program, including both store parameters.
  static const TSentGame Game = PlayAndSend();
  return Game;
}

// The verifier is set up like the game: the alphabet and key come from the game's online
// configuration, the version from GameVersion, and the frame bound from the recorder's. It gets 60
// s of processor time. Tests copy these settings and narrow single fields.
TVerifySettings Settings() {
  TVerifySettings S;
  S.DataRoot = KGameDir;
  const TOnlineConfig Online = LoadOnlineConfig(KGameDir + kOnlineConfigFile);
  S.Alphabet = Online.Alphabet;
  S.Key = Online.Key;
  S.Version = GameVersion();
  S.MaxFrames = TGameRecorder::KMaxFrames;
  S.CpuSeconds = 60;
  return S;
}

// The recording is kept as a string, and the parser takes bytes.
std::vector<uint8_t> Bytes(const std::string& S) { return {S.begin(), S.end()}; }
std::string Text(const std::vector<uint8_t>& B) { return {B.begin(), B.end()}; }

// The decoded record of the game's GET: what the player claimed.
TScoreRecord Claimed(const TSentGame& Game) {
  // Everything after "inf=" up to the end of the URL is taken as the encoded record.
  const size_t Inf = Game.Url.find("inf=");
  std::string Encoded = Game.Url.substr(Inf + 4);
  const TOnlineConfig Online = LoadOnlineConfig(KGameDir + kOnlineConfigFile);
  const auto Record = DecodeFiveBitText(Encoded, Online.Alphabet);
  // A default record is returned when the text does not decode.
  return Record ? CheckScoreRecord(*Record, Online.Key).Record : TScoreRecord{};
}

}  // namespace

// The posted file must be the recording up to the send, and the whole session must still play
// back.
TEST(ReplayUpload, TheGamePostsItsRecordingUpToTheSendAfterTheGet) {
  if (!PacksBuilt()) GTEST_SKIP() << "the packs are not built";
  const TSentGame& Game = SentGame();
  ASSERT_GT(Game.SendFrame, 0u) << "the game did not reach the upload";
  ASSERT_FALSE(Game.Url.empty());
  ASSERT_FALSE(Game.File.empty()) << "no recording was posted";
  EXPECT_NE(Game.PostUrl.find("/replays"), std::string::npos) << Game.PostUrl;
  // What is left of the GET's budget.
  EXPECT_GT(Game.PostTimeoutMs, 0);
  // The POST gets what is left of the GET's budget, so it can be no longer than a fresh request's
  // default timeout.
  EXPECT_LE(Game.PostTimeoutMs, THttpRequest().TimeoutMs);
  const TReplay Sent = ParseReplayFile(Bytes(Game.File));
  EXPECT_EQ(Sent.GameVersion, GameVersion());
  // Every frame up to the one that started the send, that one included, and no more.
  EXPECT_EQ(Sent.FrameCount(), Game.SendFrame + 1);
  EXPECT_LT(Sent.FrameCount(), Game.Whole.FrameCount());
  // The whole session still plays back the same with the posted upload in it.
  TTempFolder Scratch;
  TPlaybackSettings Play;
  Play.DataRoot = KGameDir;
  Play.ScratchDir = Scratch.Path;
  const TPlaybackResult R = PlayReplay(Game.Whole, Play);
  EXPECT_TRUE(R.Ok()) << R.Error << R.Difference;
  EXPECT_EQ(R.AskedDifference, "");
}

// Needs no packs: the form is never created or run. The recorder's bound is 5, so ten calls to
// FrameDone after Started still leave 5 frames and set Full.
TEST(ReplayUpload, PastTheBoundTheRecordingStopsAndTheUploadGoesWithout) {
  TFakePlatform Fake;
  TGameRecorder Recorder(Fake, 5);
  TMForm Form(Recorder.Platform());
  Recorder.Started(Form);
  for (int I = 0; I < 10; ++I) Recorder.FrameDone(Form);
  EXPECT_TRUE(Recorder.Full());
  EXPECT_EQ(Recorder.Replay().FrameCount(), 5u);
}

TEST(ReplayVerify, TheSentRecordingVerifiesTheResultTheGameSent) {
  if (!PacksBuilt()) GTEST_SKIP() << "the packs are not built";
  const TSentGame& Game = SentGame();
  // The name, score and country rebuilt from playing the file must match what the GET claimed.
  const TVerifyResult R = VerifyRecording(Game.File, Settings());
  ASSERT_TRUE(R.Verified) << R.Reason;
  const TScoreRecord C = Claimed(Game);
  EXPECT_EQ(R.Name, "A");
  EXPECT_EQ(R.Name, C.Name);
  EXPECT_EQ(R.Score, C.Score);
  EXPECT_EQ(R.Country, C.Country);
}

TEST(ReplayVerify, RecordingsThatCannotBeTrustedAreRefusedWithTheirReason) {
  if (!PacksBuilt()) GTEST_SKIP() << "the packs are not built";
  const TSentGame& Game = SentGame();
  const TReplay Good = ParseReplayFile(Bytes(Game.File));
  struct TCase {
    const char* What;
    std::string File;
    const char* Reason;
  };
  std::vector<TCase> Cases;
  {  // a body that claims a billion frames
    std::vector<uint8_t> Body;
    TReplay Empty;
    Empty.GameVersion = GameVersion();
    Body = ReplayBodyOf(ReplayFileBytes(Empty));
    Body.resize(Body.size() - 1);  // the frame count (0), then a billion
    for (uint64_t N = 1000000000; ; N >>= 7) {
      Body.push_back(static_cast<uint8_t>((N & 0x7F) | (N > 0x7F ? 0x80 : 0)));
      if (N <= 0x7F) break;
    }
    Cases.push_back({"a billion frames", Text(ReplayFileOfBody(Body)), "too large"});
  }
  // 80 MiB of zeros (83886080 bytes) compresses to a small file; the verifier must refuse it by
  // size.
  Cases.push_back({"a zip bomb", Text(ReplayFileOfBody(std::vector<uint8_t>(size_t{80} << 20, 0))),
                   "too large"});
  Cases.push_back({"cut in half", Game.File.substr(0, Game.File.size() / 2), "truncated"});
  {
    TReplay Other = Good;
    Other.GameVersion = "0.9.0";
    Cases.push_back({"another version", Text(ReplayFileBytes(Other)),
                     "made by version 0.9.0 of the game; this server verifies version"});
    Other.GameVersion.clear();
    Cases.push_back({"no version", Text(ReplayFileBytes(Other)), "does not say its version"});
  }
  {
    // Dropping the last 30 checks and frame ends makes the recording stop before the frame that
    // started the send.
    TReplay Early = Good;
    const size_t Keep = Early.FrameCount() - 30;
    Early.Checks.resize(Keep);
    Early.FrameEnd.resize(Keep);
    Cases.push_back({"ending before the send", Text(ReplayFileBytes(Early)),
                     "ends before a result is sent"});
  }
  Cases.push_back({"not a recording", "hello", "not a replay file"});
  for (const TCase& C : Cases) {
    const TVerifyResult R = VerifyRecording(C.File, Settings());
    EXPECT_FALSE(R.Verified) << C.What;
    EXPECT_NE(R.Reason.find(C.Reason), std::string::npos) << C.What << ": " << R.Reason;
  }
  // Too long for the server's bound: refused before it is played.
  TVerifySettings Short = Settings();
  // 100 is below the file's frame count, so the file is refused before any frame is played and
  // Frames stays 0.
  Short.MaxFrames = 100;
  const TVerifyResult Long = VerifyRecording(Game.File, Short);
  EXPECT_FALSE(Long.Verified);
  EXPECT_NE(Long.Reason.find("too long"), std::string::npos) << Long.Reason;
  EXPECT_EQ(Long.Frames, 0u);
  // Out of processor time: stopped at the limit.
  TVerifySettings Quick = Settings();
  // A budget far below one frame's cost, so playback stops at the limit.
  Quick.CpuSeconds = 0.000001;
  const TVerifyResult Slow = VerifyRecording(Game.File, Quick);
  EXPECT_FALSE(Slow.Verified);
  EXPECT_NE(Slow.Reason.find("time limit"), std::string::npos) << Slow.Reason;
}

// One input changed anywhere in the game: never the claimed score.
TEST(ReplayVerify, AChangedInputNeverVerifiesTheClaimedScore) {
  if (!PacksBuilt()) GTEST_SKIP() << "the packs are not built";
  const TSentGame& Game = SentGame();
  const TReplay Good = ParseReplayFile(Bytes(Game.File));
  const TScoreRecord C = Claimed(Game);
  // Frame 75 is just after the game starts, the middle frame is in the play, and the frame 60
  // before the end is near the send.
  for (const size_t Frame : {size_t{75}, size_t{300}, Good.FrameCount() / 2, Good.FrameCount() - 60}) {
    TReplay Changed = Good;
    const uint32_t At = Changed.FrameBegin(Frame);
    // The frame must hold at least two tape bytes for the flip at At + 1 to land inside it.
    ASSERT_LT(At + 1, Changed.FrameEnd[Frame]);
    Changed.Tape[At + 1] ^= 0x05;  // the first answer of the frame (its clock reading)
    const TVerifyResult R = VerifyRecording(Text(ReplayFileBytes(Changed)), Settings());
    // A changed file passes if it is refused, or if it verifies with a different score or name.
    EXPECT_FALSE(R.Verified && R.Score == C.Score && R.Name == C.Name)
        << "frame " << Frame << " changed still verified " << R.Score;
  }
}

class ReplayServer : public testing::TestWithParam<TStoreKind> {};

// Each server test runs once per store; StoreKindName gives each instance its name.
INSTANTIATE_TEST_SUITE_P(Stores, ReplayServer,
                         testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres), StoreKindName);

namespace {

// Binding the client to From makes the server see that loopback address as the sender. When no
// response arrives, TReply's default values are returned.
TReply PostReplay(int32_t Port, const std::string& File, const std::string& From = "127.0.0.1") {
  httplib::Client Client("127.0.0.1", Port);
  Client.set_interface(From);
  Client.set_connection_timeout(5, 0);
  Client.set_read_timeout(10, 0);
  TReply R;
  if (auto Res = Client.Post("/replays", File, "application/octet-stream")) {
    R.Status = Res->status;
    R.Body = Res->body;
  }
  return R;
}

// Parses the digits after "id": (std::stoll stops at the first non-digit), so {"id":42,...} gives
// 42; it gives 0 when there is no id.
int64_t IdOf(const std::string& Json) {
  const size_t At = Json.find("\"id\":");
  return At == std::string::npos ? 0 : std::stoll(Json.substr(At + 5));
}

// The state once it is no longer pending (at most a minute).
std::string FinalState(const TRunningServer& S, int64_t Id) {
  std::string Json;
  for (int I = 0; I < 600; ++I) {
    Json = S.Get("/replays/" + std::to_string(Id) + ".json").Body;
    if (Json.find("\"pending\"") == std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return Json;
}

// The server gets the verifier's alphabet and key, so it can decode the game's GET.
TScoreServerConfig VerifyingConfig() {
  TScoreServerConfig Config;
  Config.Verify = Settings();
  Config.Alphabet = Config.Verify.Alphabet;
  Config.Key = Config.Verify.Key;
  return Config;
}

}  // namespace

TEST_P(ReplayServer, AGetAndItsRecordingMakeOneVerifiedRowWithTheRecordingToDownload) {
  if (!PacksBuilt()) GTEST_SKIP() << "the packs are not built";
  const TSentGame& Game = SentGame();
  TRunningServer S(VerifyingConfig(), GetParam());
  ASSERT_GT(S.Port(), 0);
  // The game's GET, then a forged one from someone else.
  const std::string Get = Game.Url.substr(Game.Url.find("/cgi/"));
  ASSERT_EQ(S.Get(Get).Status, 200);
  const TOnlineConfig Online = LoadOnlineConfig(KGameDir + kOnlineConfigFile);
  ASSERT_EQ(S.Get(GameUploadPath(Online, "Forger", 999999, "_______")).Status, 200);

  const TReply Posted = PostReplay(S.Port(), Game.File);
  // 202: the recording is accepted, and verification happens after the answer, which is why
  // FinalState polls.
  ASSERT_EQ(Posted.Status, 202) << Posted.Body;
  const int64_t Id = IdOf(Posted.Body);
  ASSERT_GT(Id, 0) << Posted.Body;
  const std::string State = FinalState(S, Id);
  EXPECT_NE(State.find("\"status\":\"verified\""), std::string::npos) << State;
  EXPECT_NE(State.find("\"name\":\"A\""), std::string::npos) << State;

  const std::string Json = S.Get("/scores.json").Body;
  const std::string Link = ReplayFileAddress(Id);
  EXPECT_NE(Json.find("\"name\":\"A\""), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"verified\":true,\"replay\":\"" + Link + "\""), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"name\":\"Forger\",\"country\":\"_______\",\"score\":999999,"),
            std::string::npos);
  // The GET and its verified twin are one row.
  EXPECT_EQ(S.Store->RowCount(), 2);
  const std::string Page = S.Get(kTablePath).Body;
  EXPECT_NE(Page.find("<a href=\"" + Link + "\""), std::string::npos) << Page;
  const TReply Download = S.Get(Link);
  EXPECT_EQ(Download.Status, 200);
  EXPECT_EQ(Download.Body, Game.File);

  // Only verified rows: the forged one is gone.
  TScoreServerConfig Only = VerifyingConfig();
  Only.VerifiedOnly = true;
  // A second server over the same store, showing only verified rows.
  TRunningServer Second(Only, S.Where());
  const std::string Verified = Second.Get("/scores.json").Body;
  EXPECT_EQ(Verified.find("Forger"), std::string::npos) << Verified;
  EXPECT_NE(Verified.find("\"name\":\"A\""), std::string::npos) << Verified;
  EXPECT_EQ(Second.Get(kTablePath).Body.find("Forger"), std::string::npos);

  // The server is stopped before its log is read.
  S.Stop();
  EXPECT_NE(S.Log.str().find("replay " + std::to_string(Id) + " verified"), std::string::npos)
      << S.Log.str();
}

TEST_P(ReplayServer, ARefusedRecordingSaysWhyStoresNothingAndCannotBeDownloaded) {
  if (!PacksBuilt()) GTEST_SKIP() << "the packs are not built";
  const TSentGame& Game = SentGame();
  TRunningServer S(VerifyingConfig(), GetParam());
  TReplay Other = ParseReplayFile(Bytes(Game.File));
  Other.GameVersion = "0.1.0";
  const TReply Posted = PostReplay(S.Port(), Text(ReplayFileBytes(Other)));
  // A wrong version is still accepted at the door with 202; the refusal comes with verification.
  ASSERT_EQ(Posted.Status, 202) << Posted.Body;
  const int64_t Id = IdOf(Posted.Body);
  const std::string State = FinalState(S, Id);
  EXPECT_NE(State.find("\"status\":\"refused\""), std::string::npos) << State;
  EXPECT_NE(State.find("version 0.1.0"), std::string::npos) << State;
  EXPECT_NE(State.find("verifies version " + GameVersion()), std::string::npos) << State;
  EXPECT_EQ(S.Store->RowCount(), 0);
  EXPECT_EQ(S.Get(ReplayFileAddress(Id)).Status, 404);
  EXPECT_FALSE(S.Store->ReplayRecording(Id).has_value());
  // Not a recording at all, and one over 4 MiB: refused at the door.
  EXPECT_EQ(PostReplay(S.Port(), "hello").Status, 400);
  TRawConnection Big(S.Port());
  // Only the headers and 8 bytes are sent: the declared length of 4194305 bytes is enough for the
  // server to answer 413.
  ASSERT_TRUE(Big.Send("POST /replays HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " +
                       std::to_string((4 << 20) + 1) + "\r\n\r\nTBREPLAY"));
  EXPECT_NE(Big.Read(5000, "\r\n\r\n").find(" 413 "), std::string::npos);
  // Here the whole oversized body is sent, and the server may close the connection before the
  // client finishes, which gives status 0.
  const int Bigger = PostReplay(S.Port(), "TBREPLAY" + std::string((4 << 20) + 1, 'x')).Status;
  EXPECT_TRUE(Bigger == 413 || Bigger == 0) << Bigger;  // cut off while it still sends
  EXPECT_EQ(S.Get("/scores.json").Status, 200);
  EXPECT_EQ(S.Get("/replays/abc.json").Status, 404);
  EXPECT_EQ(S.Get("/replays/999.json").Status, 404);
  S.Stop();
  EXPECT_NE(S.Log.str().find("replay " + std::to_string(Id) + " refused: "), std::string::npos)
      << S.Log.str();
}

// Fifty recordings at once from one address: the address's share is taken, the rest are
// told to wait, and another address is answered at once meanwhile.
TEST_P(ReplayServer, ABurstFromOneAddressIsLimitedWhileOthersAreAnswered) {
  TScoreServerConfig Config = VerifyingConfig();
  // Acceptance is answered before verification, so the limit can be counted without packs by
  // pointing the data at a folder that does not exist.
  if (!PacksBuilt()) Config.Verify.DataRoot = "/nonexistent/";
  TRunningServer S(Config, GetParam());
  TReplay Tiny;
  Tiny.GameVersion = GameVersion();
  const std::string File = Text(ReplayFileBytes(Tiny));
  // Atomic, because the fifty threads count their statuses concurrently.
  std::atomic<int> Accepted{0}, Limited{0}, Other{0};
  std::vector<std::thread> Burst;
  for (int I = 0; I < 50; ++I)
    Burst.emplace_back([&] {
      const int Status = PostReplay(S.Port(), File, "127.0.0.2").Status;
      (Status == 202 ? Accepted : Status == 429 ? Limited : Other)++;
    });
  httplib::Client Else("127.0.0.1", S.Port());
  Else.set_interface("127.0.0.3");
  Else.set_connection_timeout(2, 0);
  Else.set_read_timeout(2, 0);
  const auto Page = Else.Get("/scores.json");
  const TReply Theirs = PostReplay(S.Port(), File, "127.0.0.3");
  for (std::thread& T : Burst) T.join();
  ASSERT_TRUE(Page);
  EXPECT_EQ(Page->status, 200);
  EXPECT_EQ(Theirs.Status, 202) << Theirs.Body;
  EXPECT_EQ(Accepted.load(), Config.UploadsPerMinute);
  EXPECT_EQ(Limited.load(), 50 - Config.UploadsPerMinute);
  EXPECT_EQ(Other.load(), 0);
}
