/*
 * Keeps high scores and uploaded replays in PostgreSQL through libpq, and counts uploads per
 * address. The constructor connects once, creates the tables under an advisory lock and makes that
 * connection the pool's first idle one. Every public method borrows a connection through a TLease
 * for its whole span; the lease hands it back, rolled back if needed, or drops it if broken. A
 * replay enters as status 0 through AddReplay, PendingReplays lists those, and FinishReplay turns
 * one into 1, linked to a score row, or 2, its recording dropped. The pool (FIdle, FOpen) and
 * FLastSweepMs are shared between threads under FMutex.
 */
#include "server/PostgresStore.h"

#include <libpq-fe.h>

#include <memory>

namespace {

constexpr int64_t kMinuteMs = 60000;
// Taken while the tables are made, so that servers starting together do not race.
constexpr const char* kSchemaLockId = "731902";

// PostgreSQL's built-in type oids for bytea, int4, int8 and text, sent with each parameter so the
// server need not infer its type from the statement.
constexpr Oid kByteaOid = 17;
constexpr Oid kInt4Oid = 23;
constexpr Oid kInt8Oid = 20;
constexpr Oid kTextOid = 25;

struct TResultFree {
  void operator()(PGresult* R) const { PQclear(R); }
};
using TResult = std::unique_ptr<PGresult, TResultFree>;

// A null result, which libpq gives when it could not build one, counts as a failure like any
// status other than Wanted.
bool Ok(const TResult& R, ExecStatusType Wanted) {
  return R && PQresultStatus(R.get()) == Wanted;
}

// Results are asked for in text form, so a bytea value arrives escaped; PQunescapeBytea turns it
// back into raw bytes, which may hold zeros. If unescaping fails, the value reads as empty.
std::string Bytes(const PGresult* R, int Row, int Column) {
  size_t Length = 0;
  unsigned char* Raw = PQunescapeBytea(
      reinterpret_cast<const unsigned char*>(PQgetvalue(R, Row, Column)), &Length);
  if (!Raw) return {};
  std::string Out(reinterpret_cast<const char*>(Raw), Length);
  PQfreemem(Raw);
  return Out;
}

// The address with its password, if any, hidden.
std::string WithoutPassword(const std::string& Address) {
  std::string Out = Address;
  const size_t Scheme = Out.find("://");
  if (Scheme != std::string::npos) {
    const size_t Start = Scheme + 3;
    const size_t At = Out.find('@', Start);
    const size_t Slash = Out.find('/', Start);
    if (At != std::string::npos && (Slash == std::string::npos || At < Slash)) {
      const size_t Colon = Out.find(':', Start);
      if (Colon != std::string::npos && Colon < At) Out.replace(Colon + 1, At - Colon - 1, "***");
    }
  }
  const size_t Password = Out.find("password=");
  if (Password != std::string::npos) {
    const size_t Value = Password + 9;
    const size_t End = Out.find_first_of("& ", Value);
    Out.replace(Value, End == std::string::npos ? std::string::npos : End - Value, "***");
  }
  return Out;
}

void IgnoreNotice(void*, const char*) {}

}  // namespace

// A count of 0 still allows one connection, so leases never wait forever on an empty pool.
TPostgresScoreStore::TPostgresScoreStore(const std::string& Address, size_t Connections)
    : FAddress(Address),
      FShownAddress(WithoutPassword(Address)),
      FMaxConnections(Connections < 1 ? 1 : Connections) {
  std::string Why;
  pg_conn* C = Connect(&Why);
  if (!C) throw TScoreStoreError(FShownAddress + ": " + Why);
  // All statements run as one transaction in a single call. The advisory lock is held until
  // COMMIT, so a second server starting at once waits and then finds every IF NOT EXISTS
  // satisfied.
  const std::string Schema = std::string(
                                 "BEGIN;"
                                 "SELECT pg_advisory_xact_lock(") +
                             kSchemaLockId +
                             ");"
                             "CREATE TABLE IF NOT EXISTS scores ("
                             " id BIGSERIAL PRIMARY KEY,"
                             " name BYTEA NOT NULL,"
                             " score INTEGER NOT NULL,"
                             " country BYTEA NOT NULL,"
                             " time BIGINT NOT NULL);"
                             "CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, time, id);"
                             "ALTER TABLE scores ADD COLUMN IF NOT EXISTS replay BIGINT;"
                             "CREATE TABLE IF NOT EXISTS replays ("
                             " id BIGSERIAL PRIMARY KEY,"
                             " status INTEGER NOT NULL,"
                             " reason BYTEA NOT NULL DEFAULT '',"
                             " name BYTEA NOT NULL DEFAULT '',"
                             " score INTEGER NOT NULL DEFAULT 0,"
                             " country BYTEA NOT NULL DEFAULT '',"
                             " time BIGINT NOT NULL,"
                             " recording BYTEA);"
                             "CREATE UNLOGGED TABLE IF NOT EXISTS upload_limit ("
                             " address TEXT PRIMARY KEY,"
                             " times BIGINT[] NOT NULL,"
                             " allowed BOOLEAN NOT NULL);"
                             "COMMIT;";
  TResult R(PQexec(C, Schema.c_str()));
  if (!Ok(R, PGRES_COMMAND_OK)) {
    Why = PQerrorMessage(C);
    PQfinish(C);
    while (!Why.empty() && Why.back() == '\n') Why.pop_back();
    throw TScoreStoreError(FShownAddress + ": " + Why);
  }
  // The connection just made is counted as open and parked idle, so the first lease reuses it.
  FOpen = 1;
  FIdle.push_back(C);
}

TPostgresScoreStore::~TPostgresScoreStore() {
  // Only idle connections are closed here; a connection still leased when the store dies is not in
  // FIdle.
  for (pg_conn* C : FIdle) PQfinish(C);
}

// Why may be null, as from TLease, when the caller only needs to know that connecting failed.
pg_conn* TPostgresScoreStore::Connect(std::string* Why) {
  pg_conn* C = PQconnectdb(FAddress.c_str());
  if (!C || PQstatus(C) != CONNECTION_OK) {
    if (Why) {
      *Why = C ? PQerrorMessage(C) : "out of memory";
      while (!Why->empty() && Why->back() == '\n') Why->pop_back();
    }
    PQfinish(C);
    return nullptr;
  }
  // "CREATE ... IF NOT EXISTS" and the like tell of themselves; that is not for the log.
  PQsetNoticeProcessor(C, IgnoreNotice, nullptr);
  // An answered upload must be on the disk: a database set to commit without waiting
  // for its log is asked to wait, for this server's connections.
  TResult R(PQexec(C, "SELECT current_setting('synchronous_commit')"));
  if (Ok(R, PGRES_TUPLES_OK) && PQntuples(R.get()) == 1 &&
      std::string(PQgetvalue(R.get(), 0, 0)) == "off")
    TResult(PQexec(C, "SET synchronous_commit = on"));
  return C;
}

// Blocks until a connection is idle or the pool is below its cap. An idle one is taken at once,
// the most recently returned first.
TPostgresScoreStore::TLease::TLease(TPostgresScoreStore& Store) : FStore(Store) {
  std::unique_lock<std::mutex> Lock(Store.FMutex);
  Store.FFree.wait(Lock, [&] { return !Store.FIdle.empty() || Store.FOpen < Store.FMaxConnections; });
  if (!Store.FIdle.empty()) {
    FConn = Store.FIdle.back();
    Store.FIdle.pop_back();
    return;
  }
  // The slot is reserved before the lock is released, so threads connecting at the same time
  // cannot together pass FMaxConnections, and a slow connect does not hold up other leases.
  ++Store.FOpen;
  Lock.unlock();
  FConn = Store.Connect(nullptr);
  // On failure the slot is given back and one waiter is woken to try again; FConn stays null,
  // which callers test with !C.
  if (!FConn) {
    Lock.lock();
    --Store.FOpen;
    Store.FFree.notify_one();
  }
}

TPostgresScoreStore::TLease::~TLease() {
  if (!FConn) return;
  // A connection left inside a transaction by a failed piece of work is rolled back; one
  // that broke is dropped and made again when next needed.
  if (PQstatus(FConn) == CONNECTION_OK && PQtransactionStatus(FConn) != PQTRANS_IDLE)
    TResult(PQexec(FConn, "ROLLBACK"));
  // Only a live connection outside any transaction returns to the pool, so the next lease never
  // inherits a half-done transaction.
  const bool Good = PQstatus(FConn) == CONNECTION_OK && PQtransactionStatus(FConn) == PQTRANS_IDLE;
  std::lock_guard<std::mutex> Lock(FStore.FMutex);
  if (Good) {
    FStore.FIdle.push_back(FConn);
  } else {
    PQfinish(FConn);
    // A dropped connection frees its slot, so a later lease connects anew.
    --FStore.FOpen;
  }
  FStore.FFree.notify_one();
}

bool TPostgresScoreStore::Add(const std::string& Name, int32_t Score, const std::string& Country,
                              int64_t Time) {
  TLease C(*this);
  if (!C) return false;
  const std::string ScoreText = std::to_string(Score), TimeText = std::to_string(Time);
  // Name and country go in binary format with explicit lengths, so their raw bytes pass as they
  // are; for the text-format numbers the length is ignored and 0 is passed.
  const Oid Types[] = {kByteaOid, kInt4Oid, kByteaOid, kInt8Oid};
  const char* Values[] = {Name.data(), ScoreText.c_str(), Country.data(), TimeText.c_str()};
  const int Lengths[] = {static_cast<int>(Name.size()), 0, static_cast<int>(Country.size()), 0};
  const int Formats[] = {1, 0, 1, 0};
  TResult R(PQexecParams(*C,
                         "INSERT INTO scores (name, score, country, time) VALUES ($1, $2, $3, $4)",
                         4, Types, Values, Lengths, Formats, 0));
  return Ok(R, PGRES_COMMAND_OK);
}

// Rows are ranked by score, then by earlier time, then by id, matching the scores_best index;
// Place counts from 1. VerifiedOnly keeps only rows linked to a replay.
std::vector<TScoreRow> TPostgresScoreStore::Best(int32_t Count, bool VerifiedOnly) {
  std::vector<TScoreRow> Rows;
  TLease C(*this);
  if (!C) return Rows;
  const std::string CountText = std::to_string(Count);
  const Oid Types[] = {kInt4Oid};
  const char* Values[] = {CountText.c_str()};
  TResult R(PQexecParams(*C,
                         VerifiedOnly ? "SELECT name, country, score, time, replay FROM scores"
                                        " WHERE replay IS NOT NULL"
                                        " ORDER BY score DESC, time, id LIMIT $1"
                                      : "SELECT name, country, score, time, replay FROM scores"
                                        " ORDER BY score DESC, time, id LIMIT $1",
                         1, Types, Values, nullptr, nullptr, 0));
  if (!Ok(R, PGRES_TUPLES_OK)) return Rows;
  const int N = PQntuples(R.get());
  Rows.reserve(static_cast<size_t>(N));
  for (int I = 0; I < N; ++I) {
    TScoreRow Row;
    Row.Place = I + 1;
    Row.Name = Bytes(R.get(), I, 0);
    Row.Country = Bytes(R.get(), I, 1);
    Row.Score = static_cast<int32_t>(std::stol(PQgetvalue(R.get(), I, 2)));
    Row.Time = std::stoll(PQgetvalue(R.get(), I, 3));
    // The replay column is null for a score with no verified replay, and Row.Replay is then left
    // as TScoreRow sets it.
    if (!PQgetisnull(R.get(), I, 4)) Row.Replay = std::stoll(PQgetvalue(R.get(), I, 4));
    Rows.push_back(std::move(Row));
  }
  return Rows;
}

// A new replay starts at status 0 with no name or score; those columns keep their defaults until
// FinishReplay fills them. Returns the row's id, or 0 when anything fails.
int64_t TPostgresScoreStore::AddReplay(const std::string& Recording, int64_t Time) {
  TLease C(*this);
  if (!C) return 0;
  const std::string TimeText = std::to_string(Time);
  const Oid Types[] = {kInt8Oid, kByteaOid};
  const char* Values[] = {TimeText.c_str(), Recording.data()};
  const int Lengths[] = {0, static_cast<int>(Recording.size())};
  const int Formats[] = {0, 1};
  TResult R(PQexecParams(*C,
                         "INSERT INTO replays (status, time, recording) VALUES (0, $1, $2)"
                         " RETURNING id",
                         2, Types, Values, Lengths, Formats, 0));
  if (!Ok(R, PGRES_TUPLES_OK) || PQntuples(R.get()) != 1) return 0;
  return std::stoll(PQgetvalue(R.get(), 0, 0));
}

std::optional<std::string> TPostgresScoreStore::ReplayRecording(int64_t Id) {
  TLease C(*this);
  if (!C) return {};
  const std::string IdText = std::to_string(Id);
  const Oid Types[] = {kInt8Oid};
  const char* Values[] = {IdText.c_str()};
  // Refused replays (status 2) have their recording cleared, so they are never served even if the
  // row remains.
  TResult R(PQexecParams(*C,
                         "SELECT recording FROM replays WHERE id = $1 AND status <> 2"
                         " AND recording IS NOT NULL",
                         1, Types, Values, nullptr, nullptr, 0));
  if (!Ok(R, PGRES_TUPLES_OK) || PQntuples(R.get()) != 1) return {};
  return Bytes(R.get(), 0, 0);
}

std::optional<TReplayState> TPostgresScoreStore::Replay(int64_t Id) {
  TLease C(*this);
  if (!C) return {};
  const std::string IdText = std::to_string(Id);
  const Oid Types[] = {kInt8Oid};
  const char* Values[] = {IdText.c_str()};
  TResult R(PQexecParams(*C,
                         "SELECT status, reason, name, score, country, time FROM replays"
                         " WHERE id = $1",
                         1, Types, Values, nullptr, nullptr, 0));
  if (!Ok(R, PGRES_TUPLES_OK) || PQntuples(R.get()) != 1) return {};
  TReplayState State;
  State.Id = Id;
  // The status integer is cast without a range check, so it relies on the table holding only the
  // values this file writes: 0, 1 and 2.
  State.Status = static_cast<TReplayStatus>(std::stoi(PQgetvalue(R.get(), 0, 0)));
  State.Reason = Bytes(R.get(), 0, 1);
  State.Name = Bytes(R.get(), 0, 2);
  State.Score = static_cast<int32_t>(std::stol(PQgetvalue(R.get(), 0, 3)));
  State.Country = Bytes(R.get(), 0, 4);
  State.Time = std::stoll(PQgetvalue(R.get(), 0, 5));
  return State;
}

std::vector<int64_t> TPostgresScoreStore::PendingReplays(int32_t Count) {
  std::vector<int64_t> Ids;
  TLease C(*this);
  if (!C) return Ids;
  const std::string CountText = std::to_string(Count);
  const Oid Types[] = {kInt4Oid};
  const char* Values[] = {CountText.c_str()};
  // Oldest first, by id; at most Count ids.
  TResult R(PQexecParams(*C, "SELECT id FROM replays WHERE status = 0 ORDER BY id LIMIT $1", 1,
                         Types, Values, nullptr, nullptr, 0));
  if (!Ok(R, PGRES_TUPLES_OK)) return Ids;
  for (int I = 0; I < PQntuples(R.get()); ++I) Ids.push_back(std::stoll(PQgetvalue(R.get(), I, 0)));
  return Ids;
}

// Every false return after BEGIN leaves the transaction open, and the lease's destructor rolls it
// back, so a failed finish changes nothing.
bool TPostgresScoreStore::FinishReplay(int64_t Id, const TReplayState& Outcome) {
  TLease C(*this);
  if (!C) return false;
  if (!Ok(TResult(PQexec(*C, "BEGIN")), PGRES_COMMAND_OK)) return false;
  const std::string IdText = std::to_string(Id);
  int64_t Came = 0;
  {
    const Oid Types[] = {kInt8Oid};
    const char* Values[] = {IdText.c_str()};
    // The row lock keeps two servers from ending one replay twice.
    TResult R(PQexecParams(*C, "SELECT time FROM replays WHERE id = $1 AND status = 0 FOR UPDATE",
                           1, Types, Values, nullptr, nullptr, 0));
    // A second server finishing the same replay blocks on the row lock, and once the first commits
    // the row no longer has status 0, so it gets no row and returns false.
    if (!Ok(R, PGRES_TUPLES_OK) || PQntuples(R.get()) != 1) return false;  // rolled back
    Came = std::stoll(PQgetvalue(R.get(), 0, 0));
  }
  if (Outcome.Status == TReplayStatus::Verified) {
    const std::string ScoreText = std::to_string(Outcome.Score);
    // The search window for the matching score runs from kTwinSeconds before the replay's arrival
    // time to one after it: for Came = 1000 it is 1000 - kTwinSeconds through 1001, inclusive.
    const std::string FromText = std::to_string(Came - kTwinSeconds);
    const std::string ToText = std::to_string(Came + 1), CameText = std::to_string(Came);
    // One parameter list serves both statements: the replays update uses only its first four
    // entries, and the scores update all six.
    const Oid Types[] = {kInt8Oid, kByteaOid, kInt4Oid, kByteaOid, kInt8Oid, kInt8Oid};
    const char* Values[] = {IdText.c_str(),    Outcome.Name.data(),   ScoreText.c_str(),
                            Outcome.Country.data(), FromText.c_str(), ToText.c_str()};
    const int Lengths[] = {0, static_cast<int>(Outcome.Name.size()), 0,
                           static_cast<int>(Outcome.Country.size()), 0, 0};
    const int Formats[] = {0, 1, 0, 1, 0, 0};
    if (!Ok(TResult(PQexecParams(*C,
                                 "UPDATE replays SET status = 1, name = $2, score = $3,"
                                 " country = $4 WHERE id = $1",
                                 4, Types, Values, Lengths, Formats, 0)),
            PGRES_COMMAND_OK))
      return false;
    // Links the newest score row with the same name, score and country inside the window that has
    // no replay yet; FOR UPDATE on that row keeps two finishers from linking the same score.
    TResult Twin(PQexecParams(*C,
                              "UPDATE scores SET replay = $1 WHERE id = (SELECT id FROM scores"
                              " WHERE replay IS NULL AND name = $2 AND score = $3 AND"
                              " country = $4 AND time BETWEEN $5 AND $6"
                              " ORDER BY time DESC, id DESC LIMIT 1 FOR UPDATE)",
                              6, Types, Values, Lengths, Formats, 0));
    if (!Ok(Twin, PGRES_COMMAND_OK)) return false;
    // PQcmdTuples gives the count of updated rows as text; "0" means no score matched, so a new
    // score row is added with the replay's arrival time and linked at once.
    if (std::string(PQcmdTuples(Twin.get())) == "0") {
      const Oid AddTypes[] = {kByteaOid, kInt4Oid, kByteaOid, kInt8Oid, kInt8Oid};
      const char* AddValues[] = {Outcome.Name.data(), ScoreText.c_str(), Outcome.Country.data(),
                                 CameText.c_str(), IdText.c_str()};
      const int AddLengths[] = {static_cast<int>(Outcome.Name.size()), 0,
                                static_cast<int>(Outcome.Country.size()), 0, 0};
      const int AddFormats[] = {1, 0, 1, 0, 0};
      if (!Ok(TResult(PQexecParams(*C,
                                   "INSERT INTO scores (name, score, country, time, replay)"
                                   " VALUES ($1, $2, $3, $4, $5)",
                                   5, AddTypes, AddValues, AddLengths, AddFormats, 0)),
              PGRES_COMMAND_OK))
        return false;
    }
  } else {
    const Oid Types[] = {kInt8Oid, kByteaOid};
    const char* Values[] = {IdText.c_str(), Outcome.Reason.data()};
    const int Lengths[] = {0, static_cast<int>(Outcome.Reason.size())};
    const int Formats[] = {0, 1};
    if (!Ok(TResult(PQexecParams(*C,
                                 "UPDATE replays SET status = 2, reason = $2, recording = NULL"
                                 " WHERE id = $1",
                                 2, Types, Values, Lengths, Formats, 0)),
            PGRES_COMMAND_OK))
      return false;
  }
  return Ok(TResult(PQexec(*C, "COMMIT")), PGRES_COMMAND_OK);
}

int64_t TPostgresScoreStore::RowCount() {
  TLease C(*this);
  if (!C) return -1;
  TResult R(PQexec(*C, "SELECT count(*) FROM scores"));
  return Ok(R, PGRES_TUPLES_OK) && PQntuples(R.get()) == 1 ? std::stoll(PQgetvalue(R.get(), 0, 0))
                                                            : -1;
}

bool TPostgresScoreStore::AllowUpload(const std::string& Address, int64_t NowMs,
                                      int32_t PerMinute) {
  TLease C(*this);
  if (!C) return false;
  // Times are milliseconds, and the 60000 in the statements below matches kMinuteMs.
  const std::string NowText = std::to_string(NowMs), LimitText = std::to_string(PerMinute);
  // Once a minute, each server drops the addresses quiet for a minute.
  bool Sweep = false;
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    // The check and the update of FLastSweepMs happen under the lock, so only one thread per
    // server sweeps in a given minute.
    if (NowMs - FLastSweepMs >= kMinuteMs) {
      FLastSweepMs = NowMs;
      Sweep = true;
    }
  }
  if (Sweep) {
    const Oid Types[] = {kInt8Oid};
    const char* Values[] = {NowText.c_str()};
    // The result is ignored: a failed sweep only leaves stale rows, and the count below still
    // works.
    TResult(PQexecParams(*C,
                         "DELETE FROM upload_limit WHERE NOT EXISTS"
                         " (SELECT 1 FROM unnest(times) t WHERE t > $1::bigint - 60000)",
                         1, Types, Values, nullptr, nullptr, 0));
  }
  // One statement: the address's row is locked by the upsert, so two servers counting the
  // same address at once take turns. The times kept are those of the last minute.
  const Oid Types[] = {kTextOid, kInt8Oid, kInt4Oid};
  const char* Values[] = {Address.c_str(), NowText.c_str(), LimitText.c_str()};
  // A new address gets its first time and is allowed when PerMinute > 0. An existing one keeps
  // only its times from the last minute and is allowed while they number fewer than PerMinute, and
  // only an allowed upload adds a time. With PerMinute 3, times {10000, 50000, 80000} and now
  // 100000, two times are recent, so it is allowed and times becomes {50000, 80000, 100000}; at
  // 101000, three are recent, so it is refused and nothing is added.
  TResult R(PQexecParams(
      *C,
      "INSERT INTO upload_limit AS u (address, times, allowed)"
      " VALUES ($1, ARRAY[$2::bigint], $3::int > 0)"
      " ON CONFLICT (address) DO UPDATE SET"
      "  allowed = (SELECT count(*) FROM unnest(u.times) t WHERE t > $2::bigint - 60000) < $3::int,"
      "  times = ARRAY(SELECT t FROM unnest(u.times) t WHERE t > $2::bigint - 60000) ||"
      "   CASE WHEN (SELECT count(*) FROM unnest(u.times) t WHERE t > $2::bigint - 60000) < $3::int"
      "   THEN ARRAY[$2::bigint] ELSE '{}'::bigint[] END"
      " RETURNING allowed",
      3, Types, Values, nullptr, nullptr, 0));
  // A boolean comes back in text form as "t" or "f"; a failed query counts as refused.
  return Ok(R, PGRES_TUPLES_OK) && PQntuples(R.get()) == 1 &&
         std::string(PQgetvalue(R.get(), 0, 0)) == "t";
}
