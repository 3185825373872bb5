// The system's requests to end the program on POSIX systems: the signals.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/SessionEnd.h"

// A termination signal is noted for the frame loop instead of ending the process; the
// interrupt and the hang-up are caught the same way (each test runs in its own process).
TEST(SessionEnd, ATerminationSignalIsNotedNotObeyed) {
  InstallSessionEndHandlers([] {});
  EXPECT_FALSE(SessionEndRequested());
  std::raise(SIGTERM);
  EXPECT_TRUE(SessionEndRequested());
  std::raise(SIGINT);
  EXPECT_TRUE(SessionEndRequested()) << "still alive after SIGINT";
  SessionEndDone();
}
