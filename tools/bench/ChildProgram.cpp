/*
 * Builds a child's environment from ours without SDL_VIDEODRIVER and any TB_PROBE_ entry, then
 * forks and execs a program with exactly that environment, its standard streams on /dev/null and a
 * pipe's write end copied to a chosen descriptor.
 */
#include "tools/bench/ChildProgram.h"

#include <fcntl.h>
#include <unistd.h>

extern char** environ;

std::vector<std::string> EnvironmentForChild() {
  std::vector<std::string> Env;
  for (char** E = environ; *E; ++E) {
    const std::string Entry = *E;
    // rfind from position 0 matches only at the start, so this is a prefix test.
    if (Entry.rfind("SDL_VIDEODRIVER=", 0) == 0 || Entry.rfind("TB_PROBE_", 0) == 0) continue;
    Env.push_back(Entry);
  }
  return Env;
}

pid_t StartChildProgram(const std::string& Program, const std::string& Folder,
                        const std::vector<std::string>& Env, int WriteEnd, int ChildFd) {
  std::vector<char*> EnvPointers;
  // The pointers point into Env's strings, so Env must outlive the execve; the list ends with the
  // null execve needs.
  for (const std::string& E : Env) EnvPointers.push_back(const_cast<char*>(E.c_str()));
  EnvPointers.push_back(nullptr);
  const pid_t Child = fork();
  if (Child == 0) {
    dup2(WriteEnd, ChildFd);  // dup2 clears close-on-exec on the copy
    const int Null = open("/dev/null", O_RDWR);
    dup2(Null, 0);
    dup2(Null, 1);
    dup2(Null, 2);
    if (chdir(Folder.c_str()) != 0) _exit(126);
    char* Argv[] = {const_cast<char*>(Program.c_str()), nullptr};
    execve(Program.c_str(), Argv, EnvPointers.data());
    // Reached only when execve fails; 127 tells that apart from the 126 of a failed chdir.
    _exit(127);
  }
  return Child;
}
