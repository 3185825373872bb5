#pragma once
// The playbacks of recordings sent to /replays: a bounded queue of replay ids and a fixed
// number of worker threads, each playing one recording at a time (ReplayVerifier.h) and
// ending it in the store, verified or refused. The queue holds ids only; the recordings
// wait in the store, so a full queue costs no memory and a restarted server takes up the
// pending ones again.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/ReplayVerifier.h"
#include "server/ScoreStore.h"

class TReplayJobs {
 public:
  using TLog = std::function<void(const std::string& Line)>;
  // Workers threads; at most MaxWaiting ids wait at once.
  TReplayJobs(TScoreStore& Store, TVerifySettings Settings, uint32_t Workers, size_t MaxWaiting,
              TLog Log);
  ~TReplayJobs();
  TReplayJobs(const TReplayJobs&) = delete;
  TReplayJobs& operator=(const TReplayJobs&) = delete;

  // False when the queue is full (the replay stays pending in the store).
  bool Add(int64_t Id);
  // Queues the pending replays a previous run left, as many as fit.
  void TakeUpPending();
  // Ends the running playbacks and waits for them; they and the ones waiting stay pending.
  void Stop();

 private:
  void Work();
  TScoreStore& FStore;
  TVerifySettings FSettings;
  size_t FMaxWaiting;
  TLog FLog;
  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<int64_t> FWaiting;
  bool FStopping = false;
  std::atomic<bool> FCancel{false};
  std::vector<std::thread> FWorkers;
};
