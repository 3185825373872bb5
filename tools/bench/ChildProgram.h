#pragma once
// Starting the game (or the bare window) as a measured child: the start-up and the pacing
// sections both start it the same way and read what it reports on a pipe.

#include <sys/types.h>

#include <string>
#include <vector>

// Our environment without the probe's settings and without SDL_VIDEODRIVER, so that each
// started program gets only the ones its section gives it.
std::vector<std::string> EnvironmentForChild();

// Starts Program in Folder with exactly Env, its standard streams on /dev/null and WriteEnd
// (a pipe's write end) as descriptor ChildFd, which survives exec. Returns the child's pid,
// or -1 when it could not be forked; a child that cannot change folder or exec ends with
// status 126 or 127.
pid_t StartChildProgram(const std::string& Program, const std::string& Folder,
                        const std::vector<std::string>& Env, int WriteEnd, int ChildFd);
