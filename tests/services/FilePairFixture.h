#pragma once
// What the tests of the save pair share: the files of a folder, a table of ten, the next
// start's view of a save folder.
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "services/SaveGames.h"

namespace filepair {

inline std::set<std::string> FilesIn(const std::filesystem::path& D) {
  std::set<std::string> Names;
  for (const auto& E : std::filesystem::directory_iterator(D))
    Names.insert(E.path().filename().string());
  return Names;
}

inline THighScores TableOf(const std::string& Name, int32_t Top) {
  THighScores T{};
  for (int32_t I = 1; I <= 10; ++I) T[I] = {Name, Top - 100 * I};
  return T;
}

// What the next start makes of the folder: recovery, then the loading of start-up (a table
// that fails its check text becomes the default one).
struct TLoaded {
  THighScores Table{};
  TGameOptions Options;
};
inline TLoaded StartFrom(const TSaveGameFiles& Files) {
  RecoverSaveGames(Files);
  TLoaded L;
  LoadHighScores(L.Table, Files.HighScores);
  LoadOptions(L.Options, Files.Options);
  if (!HighScoreCheckOk(L.Table, L.Options.HighScoreCheck)) ResetHighScores(L.Table);
  return L;
}

inline bool SameTable(const THighScores& A, const THighScores& B) {
  for (int32_t I = 1; I <= 10; ++I)
    if (A[I].Name != B[I].Name || A[I].Score != B[I].Score) return false;
  return true;
}

}  // namespace filepair
