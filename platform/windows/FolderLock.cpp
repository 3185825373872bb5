#include "platform/FolderLock.h"

#include <windows.h>

#include "platform/Files.h"
#include "platform/windows/Wide.h"

TFolderLock::~TFolderLock() {
  Release();
}

TFolderLock::TResult TFolderLock::Take(const std::string& LockName, std::string& Error) {
  Release();
  const std::string Folder = FolderOf(LockName);
  if (!Folder.empty() && !MakeFolders(Folder, Error)) return TResult::Failed;
  // Not inherited by the programs the game starts; shared, so that a second copy can open it to
  // find the lock taken.
  const HANDLE File = CreateFileW(WideOf(LockName).c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    Error = ErrorText(GetLastError());
    return TResult::Failed;
  }
  // Released by the system when the handle closes, whatever ends the process.
  OVERLAPPED At{};
  if (!LockFileEx(File, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &At)) {
    const DWORD Code = GetLastError();
    CloseHandle(File);
    if (Code == ERROR_LOCK_VIOLATION || Code == ERROR_IO_PENDING) return TResult::Busy;
    Error = ErrorText(Code);
    return TResult::Failed;
  }
  FHandle = reinterpret_cast<intptr_t>(File);
  return TResult::Held;
}

void TFolderLock::Release() {
  if (FHandle == -1) return;
  CloseHandle(reinterpret_cast<HANDLE>(FHandle));
  FHandle = -1;
}
