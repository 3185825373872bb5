// The system's requests to end the program on Windows: the end of the session reaches the
// program's hidden top-level window, which saves at once (the process may end as soon as
// the message is answered).
#include <gtest/gtest.h>

#include <windows.h>

#include "platform/SessionEnd.h"

namespace {

// The session window this process made (another test program may have one too).
HWND OwnSessionWindow() {
  struct TSearch {
    HWND Found = nullptr;
  } Search;
  EnumWindows(
      [](HWND Window, LPARAM Param) -> BOOL {
        DWORD Process = 0;
        GetWindowThreadProcessId(Window, &Process);
        wchar_t Class[64] = {};
        GetClassNameW(Window, Class, 64);
        if (Process != GetCurrentProcessId() || lstrcmpW(Class, L"TallowBracklesSessionEnd") != 0)
          return TRUE;
        reinterpret_cast<TSearch*>(Param)->Found = Window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&Search));
  return Search.Found;
}

}  // namespace

TEST(SessionEnd, TheSessionsEndSavesOnceAndIsNoted) {
  int Saves = 0;
  InstallSessionEndHandlers([&Saves] { ++Saves; });
  const HWND Window = OwnSessionWindow();
  ASSERT_NE(Window, nullptr) << "no top-level window for the session's end";
  EXPECT_FALSE(SessionEndRequested());

  EXPECT_EQ(SendMessageW(Window, WM_QUERYENDSESSION, 0, 0), TRUE) << "the session may end";
  SendMessageW(Window, WM_ENDSESSION, FALSE, 0);
  EXPECT_FALSE(SessionEndRequested()) << "a session end that was called off";
  EXPECT_EQ(Saves, 0);

  SendMessageW(Window, WM_ENDSESSION, TRUE, 0);
  EXPECT_TRUE(SessionEndRequested());
  EXPECT_EQ(Saves, 1) << "saved before the answer";
  SendMessageW(Window, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(Saves, 1) << "saved once";
  SessionEndDone();
}
