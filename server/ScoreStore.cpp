/*
 * Implements the score store on one SQLite connection opened in serialised mode, and chooses
 * between it and the PostgreSQL store by the address's prefix. The constructor creates or upgrades
 * the schema. Every later method prepares its statement through TStatement, binds its values and
 * steps it while holding FMutex, so calls from the server's threads run one at a time.
 * FinishReplay is the one multi-statement path and runs inside a single transaction. The
 * per-address upload count lives in memory, under a mutex of its own, apart from the database.
 */
#include "server/ScoreStore.h"

#include <sqlite3.h>

#include "server/PostgresStore.h"

namespace {

// Finalises a prepared statement however the block is left.
class TStatement {
 public:
  // A failed prepare leaves FStmt null, which operator bool reports.
  TStatement(sqlite3* Db, const char* Sql) {
    if (sqlite3_prepare_v2(Db, Sql, -1, &FStmt, nullptr) != SQLITE_OK) FStmt = nullptr;
  }
  // sqlite3_finalize on a null statement does nothing, so a failed prepare needs no special case.
  ~TStatement() { sqlite3_finalize(FStmt); }
  TStatement(const TStatement&) = delete;
  TStatement& operator=(const TStatement&) = delete;
  sqlite3_stmt* operator*() const { return FStmt; }
  explicit operator bool() const { return FStmt != nullptr; }

 private:
  sqlite3_stmt* FStmt = nullptr;
};

// A NULL column gives a null pointer and so an empty string. The length comes from
// sqlite3_column_bytes, so bytes after a NUL in the text are kept.
std::string Column(sqlite3_stmt* S, int I) {
  const auto* Text = reinterpret_cast<const char*>(sqlite3_column_text(S, I));
  return Text ? std::string(Text, static_cast<size_t>(sqlite3_column_bytes(S, I))) : std::string();
}

}  // namespace

TSqliteScoreStore::TSqliteScoreStore(const std::string& FileName) : FFileName(FileName) {
  const int Rc =
      sqlite3_open_v2(FileName.c_str(), &FDb,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (Rc != SQLITE_OK) {
    // sqlite3_open_v2 can hand back a handle even when it fails; that handle carries the message
    // and must still be closed. Without a handle, only the code's text is available.
    const std::string Why = FDb ? sqlite3_errmsg(FDb) : sqlite3_errstr(Rc);
    sqlite3_close(FDb);
    FDb = nullptr;
    throw TScoreStoreError(FileName + ": " + Why);
  }
  // Waits up to 5000 ms for a lock held by another connection before a statement fails as busy.
  sqlite3_busy_timeout(FDb, 5000);
  try {
    Exec("PRAGMA journal_mode=WAL");
    // FULL: every commit syncs the log, so an answered upload is on the disk.
    Exec("PRAGMA synchronous=FULL");
    Exec(
        "CREATE TABLE IF NOT EXISTS scores ("
        " id INTEGER PRIMARY KEY,"
        " name TEXT NOT NULL,"
        " score INTEGER NOT NULL,"
        " country TEXT NOT NULL,"
        " time INTEGER NOT NULL)");
    // The index follows the ORDER BY of Best, so the table's top rows can be read in index order.
    Exec("CREATE INDEX IF NOT EXISTS scores_best ON scores (score DESC, time, id)");
    // A table from before recordings were verified gets the column that links a row to
    // the recording that verified it.
    bool HasReplay = false;
    {
      TStatement S(FDb, "SELECT 1 FROM pragma_table_info('scores') WHERE name = 'replay'");
      // One row back means the column exists, so the ALTER runs only on an older table and
      // reopening a file does not add the column twice.
      HasReplay = S && sqlite3_step(*S) == SQLITE_ROW;
    }
    if (!HasReplay) Exec("ALTER TABLE scores ADD COLUMN replay INTEGER");
    Exec(
        "CREATE TABLE IF NOT EXISTS replays ("
        " id INTEGER PRIMARY KEY,"
        " status INTEGER NOT NULL,"
        " reason TEXT NOT NULL DEFAULT '',"
        " name TEXT NOT NULL DEFAULT '',"
        " score INTEGER NOT NULL DEFAULT 0,"
        " country TEXT NOT NULL DEFAULT '',"
        " time INTEGER NOT NULL,"
        " recording BLOB)");
  } catch (...) {
    // A throwing constructor runs no destructor, so the handle is closed here before the error
    // goes on.
    sqlite3_close(FDb);
    FDb = nullptr;
    throw;
  }
}

TSqliteScoreStore::~TSqliteScoreStore() {
  sqlite3_close(FDb);
}

void TSqliteScoreStore::Exec(const char* Sql) {
  char* Message = nullptr;
  // The message from sqlite3_exec belongs to SQLite and is freed with sqlite3_free; when there is
  // none, the connection's last error is used instead.
  if (sqlite3_exec(FDb, Sql, nullptr, nullptr, &Message) != SQLITE_OK) {
    const std::string Why = Message ? Message : sqlite3_errmsg(FDb);
    sqlite3_free(Message);
    throw TScoreStoreError(FFileName + ": " + Why);
  }
}

bool TSqliteScoreStore::Add(const std::string& Name, int32_t Score, const std::string& Country,
                      int64_t Time) {
  std::lock_guard<std::mutex> Lock(FMutex);
  TStatement S(FDb, "INSERT INTO scores (name, score, country, time) VALUES (?1, ?2, ?3, ?4)");
  if (!S) return false;
  // SQLITE_TRANSIENT makes SQLite copy each text, so the bound strings need not outlive the
  // statement.
  sqlite3_bind_text(*S, 1, Name.data(), static_cast<int>(Name.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(*S, 2, Score);
  sqlite3_bind_text(*S, 3, Country.data(), static_cast<int>(Country.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int64(*S, 4, Time);
  // Returns true only when the insert has finished; with synchronous=FULL, the commit has been
  // synced by then.
  return sqlite3_step(*S) == SQLITE_DONE;
}

std::vector<TScoreRow> TSqliteScoreStore::Best(int32_t Count, bool VerifiedOnly) {
  std::lock_guard<std::mutex> Lock(FMutex);
  std::vector<TScoreRow> Rows;
  // Ties go to the earlier time and then to the lower id; the verified-only form adds the replay
  // test.
  TStatement S(FDb, VerifiedOnly ? "SELECT name, country, score, time, replay FROM scores"
                                   " WHERE replay IS NOT NULL"
                                   " ORDER BY score DESC, time, id LIMIT ?1"
                                 : "SELECT name, country, score, time, replay FROM scores"
                                   " ORDER BY score DESC, time, id LIMIT ?1");
  if (!S) return Rows;
  sqlite3_bind_int(*S, 1, Count);
  while (sqlite3_step(*S) == SQLITE_ROW) {
    TScoreRow R;
    // Place counts the rows read: the first row is 1, the next 2, with no shared places for equal
    // scores.
    R.Place = static_cast<int32_t>(Rows.size()) + 1;
    R.Name = Column(*S, 0);
    R.Country = Column(*S, 1);
    R.Score = sqlite3_column_int(*S, 2);
    R.Time = sqlite3_column_int64(*S, 3);
    // A NULL replay reads as 0, which TScoreRow takes as not verified.
    R.Replay = sqlite3_column_int64(*S, 4);
    Rows.push_back(std::move(R));
  }
  return Rows;
}

int64_t TSqliteScoreStore::AddReplay(const std::string& Recording, int64_t Time) {
  std::lock_guard<std::mutex> Lock(FMutex);
  // Status 0 is pending; name, score and country keep their defaults until FinishReplay.
  TStatement S(FDb, "INSERT INTO replays (status, time, recording) VALUES (0, ?1, ?2)");
  if (!S) return 0;
  sqlite3_bind_int64(*S, 1, Time);
  sqlite3_bind_blob(*S, 2, Recording.data(), static_cast<int>(Recording.size()), SQLITE_TRANSIENT);
  if (sqlite3_step(*S) != SQLITE_DONE) return 0;
  // Returns the new row's id. 0 stays free to mean failure, since ids assigned to this key start
  // at 1.
  return sqlite3_last_insert_rowid(FDb);
}

std::optional<std::string> TSqliteScoreStore::ReplayRecording(int64_t Id) {
  std::lock_guard<std::mutex> Lock(FMutex);
  // Status 2 is refused, and such a replay's recording is set to NULL; a pending or verified
  // recording is returned.
  TStatement S(FDb, "SELECT recording FROM replays WHERE id = ?1 AND status <> 2"
                    " AND recording IS NOT NULL");
  if (!S) return {};
  sqlite3_bind_int64(*S, 1, Id);
  if (sqlite3_step(*S) != SQLITE_ROW) return {};
  const auto* Data = static_cast<const char*>(sqlite3_column_blob(*S, 0));
  // An empty blob gives a null pointer, which the empty literal with length 0 covers.
  return std::string(Data ? Data : "", static_cast<size_t>(sqlite3_column_bytes(*S, 0)));
}

std::optional<TReplayState> TSqliteScoreStore::Replay(int64_t Id) {
  std::lock_guard<std::mutex> Lock(FMutex);
  TStatement S(FDb, "SELECT status, reason, name, score, country, time FROM replays WHERE id = ?1");
  if (!S) return {};
  sqlite3_bind_int64(*S, 1, Id);
  if (sqlite3_step(*S) != SQLITE_ROW) return {};
  TReplayState R;
  R.Id = Id;
  // The stored integer is cast straight to the enum, whose values are the 0, 1 and 2 this file
  // writes.
  R.Status = static_cast<TReplayStatus>(sqlite3_column_int(*S, 0));
  R.Reason = Column(*S, 1);
  R.Name = Column(*S, 2);
  R.Score = sqlite3_column_int(*S, 3);
  R.Country = Column(*S, 4);
  R.Time = sqlite3_column_int64(*S, 5);
  return R;
}

std::vector<int64_t> TSqliteScoreStore::PendingReplays(int32_t Count) {
  std::lock_guard<std::mutex> Lock(FMutex);
  std::vector<int64_t> Ids;
  TStatement S(FDb, "SELECT id FROM replays WHERE status = 0 ORDER BY id LIMIT ?1");
  if (!S) return Ids;
  sqlite3_bind_int(*S, 1, Count);
  while (sqlite3_step(*S) == SQLITE_ROW) Ids.push_back(sqlite3_column_int64(*S, 0));
  return Ids;
}

bool TSqliteScoreStore::FinishReplay(int64_t Id, const TReplayState& Outcome) {
  std::lock_guard<std::mutex> Lock(FMutex);
  // IMMEDIATE takes the write lock at the start, so no other writer, even on another connection,
  // comes between the pending check and the updates below.
  if (sqlite3_exec(FDb, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  const auto Step = [](TStatement& S) { return S && sqlite3_step(*S) == SQLITE_DONE; };
  bool Ok = false;
  int64_t Came = 0;
  {
    // Only a pending replay is finished. An unknown or already finished one leaves Ok false, and
    // the transaction is rolled back.
    TStatement S(FDb, "SELECT time FROM replays WHERE id = ?1 AND status = 0");
    if (S) {
      sqlite3_bind_int64(*S, 1, Id);
      if (sqlite3_step(*S) == SQLITE_ROW) {
        Came = sqlite3_column_int64(*S, 0);
        Ok = true;
      }
    }
  }
  if (Ok && Outcome.Status == TReplayStatus::Verified) {
    TStatement Mark(FDb,
                    "UPDATE replays SET status = 1, name = ?2, score = ?3, country = ?4"
                    " WHERE id = ?1");
    sqlite3_bind_int64(*Mark, 1, Id);
    sqlite3_bind_text(*Mark, 2, Outcome.Name.data(), static_cast<int>(Outcome.Name.size()),
                      SQLITE_TRANSIENT);
    sqlite3_bind_int(*Mark, 3, Outcome.Score);
    sqlite3_bind_text(*Mark, 4, Outcome.Country.data(), static_cast<int>(Outcome.Country.size()),
                      SQLITE_TRANSIENT);
    Ok = Step(Mark);
    // The twin is the newest unlinked GET row with the same name, score and country, timed from
    // kTwinSeconds before the recording came to one second after it. With Came 1000, that is 880
    // to 1001.
    TStatement Twin(FDb,
                    "UPDATE scores SET replay = ?1 WHERE id = (SELECT id FROM scores"
                    " WHERE replay IS NULL AND name = ?2 AND score = ?3 AND country = ?4"
                    " AND time BETWEEN ?5 AND ?6 ORDER BY time DESC, id DESC LIMIT 1)");
    if (Ok && Twin) {
      sqlite3_bind_int64(*Twin, 1, Id);
      sqlite3_bind_text(*Twin, 2, Outcome.Name.data(), static_cast<int>(Outcome.Name.size()),
                        SQLITE_TRANSIENT);
      sqlite3_bind_int(*Twin, 3, Outcome.Score);
      sqlite3_bind_text(*Twin, 4, Outcome.Country.data(),
                        static_cast<int>(Outcome.Country.size()), SQLITE_TRANSIENT);
      sqlite3_bind_int64(*Twin, 5, Came - kTwinSeconds);
      sqlite3_bind_int64(*Twin, 6, Came + 1);
      Ok = Step(Twin);
    } else {
      Ok = false;
    }
    // sqlite3_changes counts the rows of the last statement, the twin update. When none matched, a
    // new verified row is inserted, timed when the recording came.
    if (Ok && sqlite3_changes(FDb) == 0) {
      TStatement Add(FDb,
                     "INSERT INTO scores (name, score, country, time, replay)"
                     " VALUES (?1, ?2, ?3, ?4, ?5)");
      if (Add) {
        sqlite3_bind_text(*Add, 1, Outcome.Name.data(), static_cast<int>(Outcome.Name.size()),
                          SQLITE_TRANSIENT);
        sqlite3_bind_int(*Add, 2, Outcome.Score);
        sqlite3_bind_text(*Add, 3, Outcome.Country.data(),
                          static_cast<int>(Outcome.Country.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(*Add, 4, Came);
        sqlite3_bind_int64(*Add, 5, Id);
      }
      Ok = Step(Add);
    }
  } else if (Ok) {
    TStatement Mark(FDb,
                    "UPDATE replays SET status = 2, reason = ?2, recording = NULL WHERE id = ?1");
    if (Mark) {
      sqlite3_bind_int64(*Mark, 1, Id);
      sqlite3_bind_text(*Mark, 2, Outcome.Reason.data(), static_cast<int>(Outcome.Reason.size()),
                        SQLITE_TRANSIENT);
    }
    Ok = Step(Mark);
  }
  // Any failed step, or a failed COMMIT, rolls back the whole transaction, so the replay stays
  // pending and no score row is changed.
  if (!Ok || sqlite3_exec(FDb, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_exec(FDb, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
  }
  return true;
}

int64_t TSqliteScoreStore::RowCount() {
  std::lock_guard<std::mutex> Lock(FMutex);
  TStatement S(FDb, "SELECT COUNT(*) FROM scores");
  // -1 marks a store that could not be read, as distinct from an empty table's 0.
  return S && sqlite3_step(*S) == SQLITE_ROW ? sqlite3_column_int64(*S, 0) : -1;
}

bool TSqliteScoreStore::AllowUpload(const std::string& Address, int64_t NowMs, int32_t PerMinute) {
  // The limit has a mutex of its own, so limit checks do not wait behind database statements.
  std::lock_guard<std::mutex> Lock(FLimitMutex);
  // The limit is made on first use and remade when PerMinute changes, which starts the counts
  // afresh.
  if (!FLimit || FLimitPerMinute != PerMinute) {
    FLimit = std::make_unique<TUploadLimit>(PerMinute);
    FLimitPerMinute = PerMinute;
  }
  return FLimit->Allow(Address, NowMs);
}

bool IsPostgresAddress(const std::string& Where) {
  // rfind from position 0 matches only at the start, so it is a prefix test.
  return Where.rfind("postgresql://", 0) == 0 || Where.rfind("postgres://", 0) == 0;
}

std::unique_ptr<TScoreStore> OpenScoreStore(const std::string& Where) {
  // Either constructor may throw; the SQLite one throws TScoreStoreError naming the file.
  if (IsPostgresAddress(Where)) return std::make_unique<TPostgresScoreStore>(Where);
  return std::make_unique<TSqliteScoreStore>(Where);
}
