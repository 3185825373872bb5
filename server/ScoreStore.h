#pragma once
// Where the world table keeps its rows: one row per accepted upload (name, score, country,
// the time it came in), and the count of each address's recent uploads. Two stores answer
// alike: an SQLite file for one server on one machine, and a PostgreSQL database shared by
// any number of servers (PostgresStore.h). A row whose Add has returned true is committed:
// it survives the server being killed. Every statement takes its values through bound
// parameters. A store is used by all the server's threads at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/UploadLimit.h"

struct sqlite3;

struct TScoreRow {
  int32_t Place = 0;  // 1 for the best
  std::string Name;
  std::string Country;
  int32_t Score = 0;
  int64_t Time = 0;  // seconds since 1970, UTC
  int64_t Replay = 0;  // the recording that verified it; 0: not verified
};

// A recording sent to /replays: waiting to be played back, verified (the result it sent,
// and the recording kept), or refused (why; the recording is dropped).
enum class TReplayStatus { Pending = 0, Verified = 1, Refused = 2 };

struct TReplayState {
  int64_t Id = 0;
  TReplayStatus Status = TReplayStatus::Pending;
  std::string Reason;  // when refused
  std::string Name, Country;
  int32_t Score = 0;
  int64_t Time = 0;  // when it came in, seconds since 1970
};

// A result found by playing a recording back; before it came, a GET of the same result
// (name, score and country) within this many seconds becomes its verified row.
inline constexpr int64_t kTwinSeconds = 120;

class TScoreStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TScoreStore {
 public:
  virtual ~TScoreStore() = default;
  // False when the row could not be written (disk full, file read-only, database gone).
  virtual bool Add(const std::string& Name, int32_t Score, const std::string& Country,
                   int64_t Time) = 0;
  // The best Count rows: the higher score first, the earlier of two equal ones first;
  // with VerifiedOnly, only the rows a recording verified.
  virtual std::vector<TScoreRow> Best(int32_t Count, bool VerifiedOnly = false) = 0;

  // A recording that came in at Time, kept as pending; its id, or 0 when it cannot be kept.
  virtual int64_t AddReplay(const std::string& Recording, int64_t Time) = 0;
  // The recording of a pending or verified replay; nothing for a refused or unknown one.
  virtual std::optional<std::string> ReplayRecording(int64_t Id) = 0;
  virtual std::optional<TReplayState> Replay(int64_t Id) = 0;
  // The pending replays, oldest first, at most Count (those a stopped server left).
  virtual std::vector<int64_t> PendingReplays(int32_t Count) = 0;
  // Ends a pending replay in one transaction. Verified: its result becomes a verified row
  // (the GET row of the same result from the kTwinSeconds before it, when there is one,
  // else a new row); refused: the reason is kept and the recording dropped. False when it
  // could not be written or the replay was not pending.
  virtual bool FinishReplay(int64_t Id, const TReplayState& Outcome) = 0;
  // -1 when the store cannot be read.
  virtual int64_t RowCount() = 0;
  // Counts an upload from Address at NowMs (milliseconds of the wall clock) and says
  // whether it is within PerMinute in the minute before; an upload over the limit is not
  // counted. Every server on one store shares the count. False also when the store cannot
  // be reached, so that a failing store is not written to without bound.
  virtual bool AllowUpload(const std::string& Address, int64_t NowMs, int32_t PerMinute) = 0;
  // What the start-up line names: the file, or the database without its password.
  virtual std::string Describe() const = 0;
};

// "postgresql://..." or "postgres://..." (a libpq connection address) opens a PostgreSQL
// store; anything else is an SQLite file's name. Throws TScoreStoreError naming the place
// and the reason when it cannot be opened.
std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& Where);
bool IsPostgresAddress(const std::string& Where);

// The SQLite file, in write-ahead-log mode with full syncs. One connection, shared under a
// lock; the upload count lives in the process, as one server owns the file.
class TSqliteScoreStore final : public TScoreStore {
 public:
  explicit TSqliteScoreStore(const std::string& FileName);
  ~TSqliteScoreStore() override;
  TSqliteScoreStore(const TSqliteScoreStore&) = delete;
  TSqliteScoreStore& operator=(const TSqliteScoreStore&) = delete;

  bool Add(const std::string& Name, int32_t Score, const std::string& Country,
           int64_t Time) override;
  std::vector<TScoreRow> Best(int32_t Count, bool VerifiedOnly = false) override;
  int64_t AddReplay(const std::string& Recording, int64_t Time) override;
  std::optional<std::string> ReplayRecording(int64_t Id) override;
  std::optional<TReplayState> Replay(int64_t Id) override;
  std::vector<int64_t> PendingReplays(int32_t Count) override;
  bool FinishReplay(int64_t Id, const TReplayState& Outcome) override;
  int64_t RowCount() override;
  bool AllowUpload(const std::string& Address, int64_t NowMs, int32_t PerMinute) override;
  std::string Describe() const override { return FFileName; }

 private:
  void Exec(const char* Sql);
  std::string FFileName;
  sqlite3* FDb = nullptr;
  std::mutex FMutex;
  std::mutex FLimitMutex;
  std::unique_ptr<TUploadLimit> FLimit;
  int32_t FLimitPerMinute = 0;
};
