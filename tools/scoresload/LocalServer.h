#pragma once
// What the load tool and the server's tests share: a scratch folder, and the real
// tallow-scores program started on 127.0.0.1 at a port it finds itself.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

// A folder under the system's temporary folder, removed with everything in it at the end.
class TTempFolder {
 public:
  TTempFolder() {
    std::string Pattern = (std::filesystem::temp_directory_path() / "tallow-scores-XXXXXX");
    Path = mkdtemp(Pattern.data()) ? Pattern : std::string();
  }
  ~TTempFolder() {
    std::error_code Ignored;
    if (!Path.empty()) std::filesystem::remove_all(Path, Ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  std::string Path;
};

// Program (tallow-scores) on 127.0.0.1 at a free port with no upload limit to speak of, on
// the table Db, its output in LogFile; Port is 0 when it did not start. Ended at the end:
// asked to stop, and killed if it has not within five seconds.
class TServerProcess {
 public:
  TServerProcess(const std::string& Program, const std::string& Db, const std::string& LogFile,
                 std::vector<std::string> Extra = {}) {
    std::vector<std::string> Args = {Program,     "--port", "0", "--host",
                                     "127.0.0.1", "--db",   Db,  "--uploads-per-minute",
                                     "100000"};
    Args.insert(Args.end(), Extra.begin(), Extra.end());
    std::vector<char*> Argv;
    for (std::string& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    posix_spawn_file_actions_t Files;
    posix_spawn_file_actions_init(&Files);
    posix_spawn_file_actions_addopen(&Files, 1, LogFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    if (posix_spawn(&Pid, Program.c_str(), &Files, nullptr, Argv.data(), environ) != 0) Pid = 0;
    posix_spawn_file_actions_destroy(&Files);
    // The first line names the port it found.
    for (int Try = 0; Pid > 0 && Try < 1000 && Port == 0; ++Try) {
      std::ifstream In(LogFile);
      std::string Line;
      if (std::getline(In, Line) && Line.find("listening on 127.0.0.1:") != std::string::npos)
        Port = std::stoi(Line.substr(Line.rfind(':') + 1));
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~TServerProcess() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    for (int Try = 0; Try < 500; ++Try) {
      if (waitpid(Pid, nullptr, WNOHANG) == Pid) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Kill();
  }
  TServerProcess(const TServerProcess&) = delete;
  TServerProcess& operator=(const TServerProcess&) = delete;

  // SIGKILL; true when it was running until then.
  bool Kill() {
    if (Pid <= 0) return false;
    kill(Pid, SIGKILL);
    int Status = 0;
    waitpid(Pid, &Status, 0);
    Pid = 0;
    return WIFSIGNALED(Status) && WTERMSIG(Status) == SIGKILL;
  }

  pid_t Pid = 0;
  int32_t Port = 0;
};
