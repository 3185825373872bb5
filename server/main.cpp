// tallow-scores: the world high-score server.
//   tallow-scores [--port N] [--db FILE|postgresql://...] [--host ADDR] [--config Online.ini]
//                 [--key LETTER] [--alphabet TABLE] [--uploads-per-minute N]
//                 [--connections-per-address N] [--max-connections N] [--threads N]
//                 [--game-data DIR] [--verify-workers N] [--verify-seconds N] [--verified-only]
// Ctrl+C or SIGTERM ends it cleanly; every answered upload is already on the disk.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "server/ScoreServer.h"
#include "platform/replay/ReplayFile.h"
#include "services/OnlineConfig.h"
#include "shell/Replay.h"

namespace {

// Prints every option with its default: to standard output for --help, and to standard error
// before main exits with code 2 on a missing value or an unknown option.
void Usage(std::ostream& Out) {
  Out << "usage: tallow-scores [--port N] [--db FILE] [--host ADDR] [--config FILE]\n"
         "                     [--key LETTER] [--alphabet TABLE] [--uploads-per-minute N]\n"
         "                     [--connections-per-address N] [--max-connections N] [--threads N]\n"
         "  --port N                port to listen on (default 8080)\n"
         "  --db FILE|URL           SQLite file of the table (default scores.db), or a\n"
         "                          PostgreSQL database, postgresql://USER@HOST/DB, that\n"
         "                          several servers may share\n"
         "  --host ADDR             address to listen on (default 0.0.0.0, every address)\n"
         "  --config FILE           read key and alphabet from the game's Online.ini\n"
         "  --key LETTER            the key letter the game sends (default T)\n"
         "  --alphabet TABLE        the game's 32-character code table\n"
         "  --uploads-per-minute N  uploads one address may make per minute (default 10)\n"
         "  --connections-per-address N\n"
         "                          connections one address may hold open (default 128)\n"
         "  --max-connections N     connections open at once in all (default 4096)\n"
         "  --threads N             serving threads, each waiting on many connections\n"
         "                          (default 4)\n"
         "  --game-data DIR         the game's playable folder (its Data/Res packs), to\n"
         "                          verify the recordings sent to /replays by playing them\n"
         "                          back (default: the one installed beside this program;\n"
         "                          without one, recordings are not taken)\n"
         "  --verify-workers N      recordings played back at once (default 2)\n"
         "  --verify-seconds N      processor seconds one playback may take (default 60)\n"
         "  --verified-only         list only the results a recording verified\n";
}

// The playable folder beside the program: the build's game folder, or the installed one.
std::string DefaultGameData() {
  std::error_code Ec;
  // Reads the running program's path from /proc/self/exe; any error gives an empty result, which
  // main takes as no game data, so recordings are not verified.
  const std::filesystem::path Self = std::filesystem::read_symlink("/proc/self/exe", Ec);
  if (Ec) return "";
  // Two levels up from the program: for /usr/bin/tallow-scores that is /usr, so /usr/game is tried
  // before /usr/share/games/tallowbrackles. The first that holds Data/Res/Res1.dxg wins, returned
  // with a trailing slash so relative names can be appended.
  const std::filesystem::path Up = Self.parent_path().parent_path();
  for (const std::filesystem::path& Folder : {Up / "game", Up / "share/games/tallowbrackles"})
    if (std::filesystem::exists(Folder / "Data/Res/Res1.dxg", Ec)) return Folder.string() + "/";
  return "";
}

// Accepts only 1 to 9 decimal digits, so no sign, space or overflow reaches std::stol, then
// requires Low <= value <= High. Value is written only on success, so the caller's default
// survives a rejected text.
bool ParseNumber(const std::string& Text, int32_t Low, int32_t High, int32_t& Value) {
  if (Text.empty() || Text.size() > 9) return false;
  for (char C : Text)
    if (C < '0' || C > '9') return false;
  const long V = std::stol(Text);
  if (V < Low || V > High) return false;
  Value = static_cast<int32_t>(V);
  return true;
}

}  // namespace

int main(int Argc, char** Argv) {
  int32_t Port = 8080;
  std::string Db = "scores.db", Host = "0.0.0.0";
  TScoreServerConfig Config;
  std::string GameData = DefaultGameData();
  int32_t VerifySeconds = 60;
  // Options are read left to right and a later one overrides an earlier: --config followed by
  // --key keeps the key from --key, and the reverse order keeps the file's key.
  for (int I = 1; I < Argc; ++I) {
    const std::string Arg = Argv[I];
    if (Arg == "--help" || Arg == "-h") {
      Usage(std::cout);
      return 0;
    }
    if (Arg == "--verified-only") {
      Config.VerifiedOnly = true;
      continue;
    }
    // Every option but --help and --verified-only takes the next argument as its value, and this
    // is checked before the option is matched, so an unknown option given last is reported as
    // needing a value.
    if (I + 1 >= Argc) {
      std::cerr << "tallow-scores: " << Arg << " needs a value\n";
      Usage(std::cerr);
      return 2;
    }
    const std::string Value = Argv[++I];
    bool Ok = true;
    if (Arg == "--port") {
      Ok = ParseNumber(Value, 0, 65535, Port);
    } else if (Arg == "--db") {
      Db = Value;
    } else if (Arg == "--host") {
      Host = Value;
    } else if (Arg == "--config") {
      // Opened here only so that an unreadable path stops the program with code 2;
      // LoadOnlineConfig is handed standard error for what it reports.
      std::ifstream Probe(Value);
      if (!Probe) {
        std::cerr << "tallow-scores: cannot read " << Value << "\n";
        return 2;
      }
      const TOnlineConfig Online = LoadOnlineConfig(Value, std::cerr);
      Config.Key = Online.Key;
      Config.Alphabet = Online.Alphabet;
    } else if (Arg == "--key") {
      Ok = ValidScoreKey(Value);
      Config.Key = Value;
    } else if (Arg == "--alphabet") {
      Ok = ValidScoreAlphabet(Value);
      Config.Alphabet = Value;
    } else if (Arg == "--game-data") {
      GameData = Value;
      // "/opt/tb" becomes "/opt/tb/", so the probe below and the verifier's DataRoot can append
      // relative names directly.
      if (!GameData.empty() && GameData.back() != '/') GameData += '/';
      std::error_code Ec;
      if (!std::filesystem::exists(GameData + "Data/Res/Res1.dxg", Ec)) {
        std::cerr << "tallow-scores: " << Value << " is not the game's playable folder (no Data/Res)\n";
        return 2;
      }
    } else if (Arg == "--verify-workers") {
      int32_t N = 0;
      Ok = ParseNumber(Value, 1, 64, N);
      Config.VerifyWorkers = static_cast<uint32_t>(N);
    } else if (Arg == "--verify-seconds") {
      Ok = ParseNumber(Value, 1, 3600, VerifySeconds);
    } else if (Arg == "--uploads-per-minute") {
      Ok = ParseNumber(Value, 1, 100000000, Config.UploadsPerMinute);
    } else if (Arg == "--connections-per-address" || Arg == "--max-connections" ||
               Arg == "--threads") {
      int32_t N = 0;
      // Threads are capped at 64 and the two connection counts at one million; the conditional
      // expression then picks which of the three Http fields receives N.
      Ok = ParseNumber(Value, 1, Arg == "--threads" ? 64 : 1000000, N);
      (Arg == "--threads"               ? Config.Http.Threads
       : Arg == "--max-connections"     ? Config.Http.MaxConnections
                                        : Config.Http.ConnectionsPerAddress) = static_cast<uint32_t>(N);
    } else {
      std::cerr << "tallow-scores: unknown option " << Arg << "\n";
      Usage(std::cerr);
      return 2;
    }
    if (!Ok) {
      std::cerr << "tallow-scores: bad value for " << Arg << ": " << Value << "\n";
      return 2;
    }
  }

  // Signals are taken by one thread that stops the server, so none lands in a worker.
  sigset_t Stopping;
  // Every thread started after this inherits SIGINT and SIGTERM blocked, which is why the mask is
  // set before the store, server and waiter are made. SIGPIPE is ignored so that writing to a
  // connection the peer has closed gives an error instead of ending the process.
  sigemptyset(&Stopping);
  sigaddset(&Stopping, SIGINT);
  sigaddset(&Stopping, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &Stopping, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // Each connection holds a descriptor: room for all of them, as far as the system allows.
  rlimit Files{};
  if (getrlimit(RLIMIT_NOFILE, &Files) == 0) {
    // Room for every connection plus 64 descriptors for everything else: the default 4096
    // connections want 4160. The soft limit cannot be raised past a finite hard limit, so it is
    // capped there, and the limit is read again so the warning reports what the system granted.
    const rlim_t Wanted = static_cast<rlim_t>(Config.Http.MaxConnections) + 64;
    if (Files.rlim_cur < Wanted) {
      Files.rlim_cur = Files.rlim_max == RLIM_INFINITY ? Wanted : std::min(Wanted, Files.rlim_max);
      setrlimit(RLIMIT_NOFILE, &Files);
      getrlimit(RLIMIT_NOFILE, &Files);
    }
    if (Files.rlim_cur < Wanted)
      std::cerr << "tallow-scores: room for " << Files.rlim_cur << " open files only; "
                << "fewer connections than --max-connections will be taken\n";
  }

  // Copied after all options are read, so the verifier uses the same key and alphabet as the
  // uploads, whichever of --config, --key or --alphabet came last; an empty DataRoot means
  // recordings are not taken.
  Config.Verify.DataRoot = GameData;
  Config.Verify.Alphabet = Config.Alphabet;
  Config.Verify.Key = Config.Key;
  Config.Verify.Version = GameVersion();
  Config.Verify.CpuSeconds = VerifySeconds;
  Config.Verify.MaxFrames = TGameRecorder::KMaxFrames;
  try {
    // Store is declared before Server, so it is destroyed after the server that holds a reference
    // to it; a TScoreStoreError from opening it, or from anything else in this block, ends the
    // program with code 1.
    const std::unique_ptr<TScoreStore> Store = OpenScoreStore(Db);
    TScoreServer Server(*Store, Config, std::cout);
    // On failure nothing is serving yet and the waiter has not been made, so the program can
    // return at once.
    if (!Server.Bind(Host, Port)) {
      std::cerr << "tallow-scores: cannot listen on " << Host << ":" << Port << "\n";
      return 1;
    }
    std::cout << "tallow-scores: table " << Store->Describe() << ", listening on " << Host << ":" << Server.Port()
              << std::endl;
    if (GameData.empty())
      std::cout << "tallow-scores: recordings are not verified: no game data (--game-data DIR)"
                << std::endl;
    else
      std::cout << "tallow-scores: verifying recordings of version " << GameVersion()
                << " with the game in " << GameData << std::endl;
    // Stopping is copied into the thread; it blocks until SIGINT or SIGTERM is pending, then calls
    // Stop so that the Run below can return.
    std::thread Waiter([&Server, Stopping] {
      int Signal = 0;
      sigwait(&Stopping, &Signal);
      Server.Stop();
    });
    const bool Served = Server.Run();
    // Run also ends when the server fails; wake the waiter so it can be joined. Sent to
    // the process, the signal stays pending and harmless if the waiter already ended.
    kill(getpid(), SIGTERM);
    // Joined before Server and Store leave scope, so Stop never runs on a destroyed server.
    Waiter.join();
    if (!Served) {
      std::cerr << "tallow-scores: the serving threads could not start\n";
      return 1;
    }
  } catch (const TScoreStoreError& E) {
    std::cerr << "tallow-scores: " << E.what() << "\n";
    return 1;
  }
  return 0;
}
