/*
 * Answers the game's score requests and the recording endpoints over HTTP, turning each request
 * into a TScoreStore call and a plain-text, HTML or JSON reply. Handle routes each request by its
 * path. For the game's GET, ParseQuery and Count read the raw target, and Upload checks and stores
 * the record. Replays takes recordings, stores them as pending and hands their ids to TReplayJobs;
 * it also serves their state and their files. Uploads and recording posts both pass the store's
 * per-address limit before any other work. Request log lines and job log lines share one stream
 * under FLogMutex.
 */
#include "server/ScoreServer.h"

#include <chrono>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include "server/ScorePages.h"

namespace {

constexpr const char* kScoreScript = "/cgi/version.pl";
constexpr const char* kProgramName = "Tallowbrackle";
constexpr size_t kMaxBody = 1024;
// Targets longer than this are cut in the log line, though their full byte count is still shown.
constexpr size_t kLoggedTarget = 160;

// Gives the value of one hex digit in either case; -1 tells PercentDecoded that the escape is
// broken.
int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// %XX escapes undone; nothing when an escape is broken. A '+' stays a '+': the game
// escapes every character outside the address-safe set.
std::optional<std::string> PercentDecoded(const std::string& Text) {
  std::string Out;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '%') {
      Out += Text[I];
      continue;
    }
    // Two characters must follow the '%': in "a%4" (size 3) the '%' is at 1, and 1 + 2 = 3 reaches
    // the size, so the whole text is refused.
    if (I + 2 >= Text.size()) return {};
    const int Hi = HexValue(Text[I + 1]), Lo = HexValue(Text[I + 2]);
    if (Hi < 0 || Lo < 0) return {};
    Out += static_cast<char>(Hi * 16 + Lo);
    I += 2;
  }
  return Out;
}

// The query of the raw request target, split at '&' into names and values (a bare word has
// no value). The script reads the target as sent rather than the library's unescaped
// arguments, so that repeated names and a broken escape are seen.
struct TQueryItem {
  std::string Name;
  std::optional<std::string> Value;
};

// Returns nothing when any name or value has a broken escape, and an empty list for a target
// without '?'. For "?hs&prg=X&inf=Y" the items are hs (no value), prg "X" and inf "Y".
std::optional<std::vector<TQueryItem>> ParseQuery(const std::string& Target) {
  std::vector<TQueryItem> Items;
  const size_t Mark = Target.find('?');
  if (Mark == std::string::npos) return Items;
  const std::string Query = Target.substr(Mark + 1);
  size_t Start = 0;
  // The test is <= so that the part after the last '&' is read. Empty parts, as in "a&&b" or after
  // a trailing '&', are skipped, and Start passing the size ends the loop.
  while (Start <= Query.size()) {
    size_t End = Query.find('&', Start);
    if (End == std::string::npos) End = Query.size();
    const std::string Part = Query.substr(Start, End - Start);
    if (!Part.empty()) {
      TQueryItem Item;
      // The part is split at the first '=' only, so a value may itself hold '='.
      const size_t Eq = Part.find('=');
      auto Name = PercentDecoded(Part.substr(0, Eq));
      if (!Name) return {};
      Item.Name = *Name;
      if (Eq != std::string::npos) {
        Item.Value = PercentDecoded(Part.substr(Eq + 1));
        if (!Item.Value) return {};
      }
      Items.push_back(std::move(Item));
    }
    Start = End + 1;
  }
  return Items;
}

// How often Name occurs, and its last value.
size_t Count(const std::vector<TQueryItem>& Items, const std::string& Name,
             std::optional<std::string>* Value = nullptr) {
  size_t N = 0;
  for (const TQueryItem& I : Items) {
    if (I.Name != Name) continue;
    ++N;
    // Each match overwrites Value, so the last occurrence wins; a bare word sets it to nothing.
    if (Value) *Value = I.Value;
  }
  return N;
}

// Printable ASCII only, so a request cannot write control characters or false lines into
// the log; long targets are cut.
std::string Loggable(const std::string& Text, size_t Max) {
  std::string Out;
  // Each byte outside 0x20..0x7E becomes '?'. With Max 160, a 200-byte target keeps its first 160
  // bytes and gets "...(200 bytes)" appended.
  for (size_t I = 0; I < Text.size() && I < Max; ++I) {
    const auto C = static_cast<unsigned char>(Text[I]);
    Out += C >= 0x20 && C < 0x7F ? static_cast<char>(C) : '?';
  }
  if (Text.size() > Max) Out += "...(" + std::to_string(Text.size()) + " bytes)";
  return Out;
}

std::string LogTime() {
  const std::time_t T = std::time(nullptr);
  std::tm Utc{};
  // gmtime_r fills a caller-owned struct, so threads logging at once do not share one result.
  gmtime_r(&T, &Utc);
  char Buffer[32];
  std::strftime(Buffer, sizeof Buffer, "%Y-%m-%dT%H:%M:%SZ", &Utc);
  return Buffer;
}

TWebResponse Text(int Status, const std::string& Body) {
  // Every plain-text answer ends in a newline, so the body is one whole line.
  return {Status, "text/plain; charset=utf-8", Body + "\n", {}};
}

}  // namespace

// Missing clocks default to the system clock, in seconds and in milliseconds. FJobs exists only
// when DataRoot is set; without it, Replays answers 503. The callbacks capture this, so the server
// must outlive the web server and the jobs it owns.
TScoreServer::TScoreServer(TScoreStore& Store, TScoreServerConfig Config, std::ostream& Log)
    : FStore(Store), FConfig(std::move(Config)), FLog(Log) {
  if (!FConfig.WallClock)
    FConfig.WallClock = [] {
      return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::seconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
    };
  if (!FConfig.ClockMs)
    FConfig.ClockMs = [] {
      return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::system_clock::now().time_since_epoch())
                                      .count());
    };
  if (!FConfig.Verify.DataRoot.empty()) {
    FJobs = std::make_unique<TReplayJobs>(FStore, FConfig.Verify, FConfig.VerifyWorkers,
                                          FConfig.MaxWaitingReplays,
                                          [this](const std::string& L) { LogLine(L); });
    FJobs->TakeUpPending();
  }
  FHttp = std::make_unique<TWebServer>(
      FConfig.Http, [this](const TWebRequest& R) { return Handle(R); }, &TScoreServer::MaxBody,
      [this](const TWebLogEntry& E) { this->Log(E); });
}

// The web server is stopped and destroyed before the jobs stop, so the handler that adds ids to
// FJobs is gone by the time FJobs->Stop runs.
TScoreServer::~TScoreServer() {
  Stop();
  FHttp.reset();
  if (FJobs) FJobs->Stop();
}

bool TScoreServer::Bind(const std::string& Host, int32_t Port) {
  return FHttp->Bind(Host, Port);
}

bool TScoreServer::Run() {
  return FHttp->Run();
}

void TScoreServer::Stop() {
  FHttp->Stop();
}

bool TScoreServer::Running() const {
  return FHttp->Running();
}

// This is static so the web server can ask before reading a body: it allows 4 MiB for a recording
// post and 1 KiB for everything else.
size_t TScoreServer::MaxBody(const std::string& Method, const std::string& Path) {
  return Method == "POST" && Path == "/replays" ? kMaxReplayBytes : kMaxBody;
}

void TScoreServer::LogLine(const std::string& Line) {
  std::lock_guard<std::mutex> Lock(FLogMutex);
  FLog << LogTime() << " " << Line << std::endl;
}

void TScoreServer::Log(const TWebLogEntry& E) {
  // An empty field, like a status of 0, is written as "-".
  const auto Field = [](const std::string& Text, size_t Max) {
    return Text.empty() ? std::string("-") : Loggable(Text, Max);
  };
  std::string Line = LogTime() + " " + Field(E.Address, 64) + " " + Field(E.Method, 16) + " " +
                     Field(E.Target, kLoggedTarget) + " " +
                     (E.Status ? std::to_string(E.Status) : std::string("-"));
  if (!E.Reason.empty()) Line += " " + Loggable(E.Reason, 200);
  // The line is built before the lock is taken, so only the write itself is serialised with
  // LogLine.
  std::lock_guard<std::mutex> Lock(FLogMutex);
  FLog << Line << std::endl;
}

TWebResponse TScoreServer::Handle(const TWebRequest& Req) {
  const bool Read = Req.Method == "GET" || Req.Method == "HEAD";
  if (Req.Path == kScoreScript) {
    if (!Read) return Text(405, "method not allowed");
    const auto Items = ParseQuery(Req.Target);
    if (!Items) return Text(400, "bad escape in the query");
    std::optional<std::string> Prg, Type, Inf, Hs, Show;
    // prg must appear exactly once and equal the program name; two prg items are refused even when
    // both are right.
    const bool Ours = Count(*Items, "prg", &Prg) == 1 && Prg == std::string(kProgramName);
    if (!Ours) return Text(400, "unknown program");
    if (Count(*Items, "hs", &Hs) > 0) {
      // Count runs again because the first call only asked whether hs was present. hs must appear
      // once as a bare word (a value makes Hs set), and inf must appear once with a value.
      if (Count(*Items, "hs", &Hs) != 1 || Hs || Count(*Items, "inf", &Inf) != 1 || !Inf)
        return Text(400, "an upload needs hs, prg and inf once each");
      const TAnswer A = Upload(Req.Address, *Inf);
      return Text(A.Status, A.Body);
    }
    // show once (with or without a value) and type exactly "0" select the HTML page; any other mix
    // is an unknown request.
    if (Count(*Items, "show", &Show) == 1 && Count(*Items, "type", &Type) == 1 &&
        Type == std::string("0"))
      return {200, "text/html; charset=utf-8",
              ScoreTablePage(FStore.Best(FConfig.TableSize, FConfig.VerifiedOnly)), {}};
    return Text(400, "unknown request");
  }
  if (Req.Path == "/scores.json") {
    if (!Read) return Text(405, "method not allowed");
    return {200, "application/json; charset=utf-8",
            ScoreTableJson(FStore.Best(FConfig.TableSize, FConfig.VerifiedOnly)), {}};
  }
  // rfind from position 0 is a prefix test: "/replays" itself and anything under "/replays/" go to
  // Replays.
  if (Req.Path == "/replays" || Req.Path.rfind("/replays/", 0) == 0) return Replays(Req);
  return Text(404, "not found");
}

TWebResponse TScoreServer::Replays(const TWebRequest& Req) {
  if (Req.Path == "/replays") {
    if (Req.Method != "POST") return Text(405, "method not allowed");
    if (!FJobs) return Text(503, "recordings are not verified here");
    // Counted first, as uploads are; a count of its own, so that a game's GET and its
    // recording do not use up each other's share.
    if (!FStore.AllowUpload("replays " + Req.Address, FConfig.ClockMs(),
                            FConfig.UploadsPerMinute))
      return Text(429, "too many recordings from this address; try again in a minute");
    static constexpr char kMagic[] = "TBREPLAY";
    // compare(0, 8, ...) takes at most the body's length from position 0. A body shorter than the
    // eight-byte tag, or an empty one, therefore differs and is refused.
    if (Req.Body.compare(0, 8, kMagic) != 0) return Text(400, "not a recording of the game");
    // The recording is stored before it is queued; AddReplay's 0 for failure is caught by the <= 0
    // test.
    const int64_t Id = FStore.AddReplay(Req.Body, FConfig.WallClock());
    if (Id <= 0) return Text(503, "the recording cannot be kept now");
    // When the queue is full, the stored row is finished as refused so that it is not left pending
    // and its recording is dropped.
    if (!FJobs->Add(Id)) {
      TReplayState Busy;
      Busy.Status = TReplayStatus::Refused;
      Busy.Reason = "too many recordings were waiting to be played back";
      FStore.FinishReplay(Id, Busy);
      LogLine("replay " + std::to_string(Id) + " refused: " + Busy.Reason);
      return Text(503, "too many recordings are waiting; try again later");
    }
    // Answers 202 with a body giving the id and where to poll its state, e.g.
    // {"id":7,"state":"/replays/7.json"}.
    return {202, "application/json; charset=utf-8",
            "{\"id\":" + std::to_string(Id) + ",\"state\":\"/replays/" + std::to_string(Id) +
                ".json\"}\n",
            {}};
  }
  const bool Read = Req.Method == "GET" || Req.Method == "HEAD";
  if (!Read) return Text(405, "method not allowed");
  // "/replays/ID.json" or "/replays/ID.tbr", ID digits only.
  const std::string Name = Req.Path.substr(9);
  // Name is the path after the nine characters of "/replays/", split at its first '.'. So
  // "/replays/7.json" gives "7" and ".json", while "/replays/7" and "/replays/7.x.json" give a
  // kind that is refused below.
  const size_t Dot = Name.find('.');
  const std::string Digits = Name.substr(0, Dot);
  const std::string Kind = Dot == std::string::npos ? "" : Name.substr(Dot);
  // At most 18 digits keeps stoll within int64_t, since eighteen nines is below 2^63. A bare
  // "/replays/" leaves Digits empty and is refused.
  if (Digits.empty() || Digits.size() > 18 ||
      Digits.find_first_not_of("0123456789") != std::string::npos ||
      (Kind != ".json" && Kind != ".tbr"))
    return Text(404, "not found");
  const int64_t Id = std::stoll(Digits);
  const std::optional<TReplayState> State = FStore.Replay(Id);
  if (!State) return Text(404, "no such recording");
  // The state is shown for any status; only the file needs a verified replay.
  if (Kind == ".json") return {200, "application/json; charset=utf-8", ReplayStateJson(*State), {}};
  // ReplayRecording would also return a pending recording, so the status is checked first.
  if (State->Status != TReplayStatus::Verified) return Text(404, "no verified recording of that id");
  std::optional<std::string> File = FStore.ReplayRecording(Id);
  if (!File) return Text(404, "no verified recording of that id");
  return {200,
          "application/octet-stream",
          std::move(*File),
          {{"Content-Disposition", "attachment; filename=\"tallow-" + Digits + ".tbr\""}}};
}

TScoreServer::TAnswer TScoreServer::Upload(const std::string& Address, const std::string& Encoded) {
  // Counted before anything else, so that a flood of bad records is held back too.
  if (!FStore.AllowUpload(Address, FConfig.ClockMs(), FConfig.UploadsPerMinute))
    return {429, "too many uploads from this address; try again in a minute"};
  // The length is checked before decoding, so an oversized record costs no decoding work.
  if (Encoded.size() > kMaxEncodedLength) return {414, "record too long"};
  const auto Record = DecodeFiveBitText(Encoded, FConfig.Alphabet);
  if (!Record) return {400, "record not in the code table"};
  const TRecordCheck Check = CheckScoreRecord(*Record, FConfig.Key);
  // A wrong key is answered 403 and any other failed check 400, each with the checker's reason as
  // the body line.
  if (Check.Error == TRecordError::WrongKey) return {403, Check.Reason};
  if (Check.Error != TRecordError::None) return {400, Check.Reason};
  const TScoreRecord& R = Check.Record;
  // The stored time is FConfig.WallClock at arrival, in seconds; FinishReplay's twin search
  // compares a later recording's arrival against it.
  if (!FStore.Add(R.Name, R.Score, R.Country, FConfig.WallClock()))
    return {503, "the table cannot be written now"};
  return {200, "OK"};
}
