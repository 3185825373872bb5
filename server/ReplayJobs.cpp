/*
 * Runs playbacks on a fixed pool of threads fed by a bounded deque of replay ids, guarded by one
 * mutex and one condition variable. Add and TakeUpPending queue ids and wake a worker. Each worker
 * takes an id, fetches the recording from the store, verifies it, writes the outcome back with
 * FinishReplay and logs one line. Stop sets the stopping flag, which ends idle workers, and the
 * cancel flag, which ends running playbacks, then joins every thread.
 */
#include "server/ReplayJobs.h"

#include <utility>

namespace {

// Printable ASCII only: a reason may quote the recording.
std::string Printable(const std::string& Text) {
  std::string Out;
  for (const char C : Text) {
    const auto B = static_cast<unsigned char>(C);
    Out += B >= 0x20 && B < 0x7F ? C : '?';
  }
  return Out;
}

}  // namespace

TReplayJobs::TReplayJobs(TScoreStore& Store, TVerifySettings Settings, uint32_t Workers,
                         size_t MaxWaiting, TLog Log)
    : FStore(Store), FSettings(std::move(Settings)), FMaxWaiting(MaxWaiting), FLog(std::move(Log)) {
  // The verifier polls this during playback, so setting FCancel ends playbacks already running,
  // not only idle waits.
  FSettings.Cancelled = [this] { return FCancel.load(std::memory_order_relaxed); };
  for (uint32_t I = 0; I < Workers; ++I) FWorkers.emplace_back([this] { Work(); });
}

TReplayJobs::~TReplayJobs() {
  Stop();
}

bool TReplayJobs::Add(int64_t Id) {
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    // Refusing while stopping keeps ids out of a queue that no worker will read again.
    if (FStopping || FWaiting.size() >= FMaxWaiting) return false;
    FWaiting.push_back(Id);
  }
  FChanged.notify_one();
  return true;
}

void TReplayJobs::TakeUpPending() {
  // Asks the store for at most MaxWaiting ids and stops at the first refusal; the rest stay
  // pending in the store.
  for (const int64_t Id : FStore.PendingReplays(static_cast<int32_t>(FMaxWaiting)))
    if (!Add(Id)) break;
}

void TReplayJobs::Stop() {
  {
    std::lock_guard<std::mutex> Lock(FMutex);
    FStopping = true;
  }
  FCancel.store(true);
  FChanged.notify_all();
  for (std::thread& T : FWorkers)
    if (T.joinable()) T.join();
}

void TReplayJobs::Work() {
  for (;;) {
    int64_t Id = 0;
    {
      std::unique_lock<std::mutex> Lock(FMutex);
      FChanged.wait(Lock, [this] { return FStopping || !FWaiting.empty(); });
      // Stopping wins over queued ids: they are dropped here unplayed and remain pending in the
      // store.
      if (FStopping) return;
      Id = FWaiting.front();
      FWaiting.pop_front();
    }
    const std::optional<std::string> File = FStore.ReplayRecording(Id);
    if (!File) continue;  // ended already (by another server on the same store)
    const TVerifyResult R = VerifyRecording(*File, FSettings);
    if (R.Cancelled) return;  // stays pending for the next start
    TReplayState Outcome;
    Outcome.Id = Id;
    Outcome.Status = R.Verified ? TReplayStatus::Verified : TReplayStatus::Refused;
    Outcome.Reason = R.Reason;
    Outcome.Name = R.Name;
    Outcome.Score = R.Score;
    Outcome.Country = R.Country;
    // Logging happens whether or not the store took the outcome; a false result is only noted at
    // the end of the line.
    const bool Stored = FStore.FinishReplay(Id, Outcome);
    std::string Line = "replay " + std::to_string(Id) + " ";
    if (R.Verified)
      Line += "verified after " + std::to_string(R.Frames) + " frames: " + Printable(R.Name) + " " +
              std::to_string(R.Score) + " " + Printable(R.Country);
    else
      Line += "refused: " + Printable(R.Reason);
    if (!Stored) Line += " (not written: the store cannot take it now)";
    if (FLog) FLog(Line);
  }
}
