// The save pair and what POSIX systems add: symbolic links written through, permissions
// kept, and a disk that fills (a file size limit) in the middle of a save.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "services/FilePair.h"
#include "services/SaveGames.h"
#include "tests/services/FilePairFixture.h"
#include "tests/services/FullDisk.h"
#include "tests/services/ScratchFiles.h"

namespace fs = std::filesystem;

using namespace filepair;

// A save file that is a symbolic link is written through to its target, which stays where
// it is; a replaced file keeps its permissions, and a new one gets the usual ones.
TEST(FilePair, LinksAreWrittenThroughAndPermissionsKept) {
  const fs::path D = ScratchFolder("filepair", "links");
  const fs::path Elsewhere = D / "elsewhere";
  fs::create_directories(Elsewhere);
  fs::create_directories(D / "Data/Save");
  std::ofstream(Elsewhere / "my-hs") << "";
  std::error_code Ec;
  fs::create_symlink("../../elsewhere/my-hs", D / "Data/Save/hs", Ec);
  if (Ec) GTEST_SKIP() << "this system makes no symbolic links here: " << Ec.message();
  const TSaveGameFiles Files = SaveGameFilesIn(D.string() + "/");
  TGameOptions O;
  SetDefaultOptions(O);
  std::string Error;
  ASSERT_TRUE(SaveGames(Files, O, TableOf("FIRST", 5000), Error)) << Error;
  const fs::perms Usual = fs::status(Files.Options).permissions();
  fs::permissions(Elsewhere / "my-hs", fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(Files.Options,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_TRUE(SaveGames(Files, O, TableOf("LINKED", 6000), Error)) << Error;

  EXPECT_TRUE(fs::is_symlink(Files.HighScores)) << "the link is kept";
  EXPECT_TRUE(SameTable(StartFrom(Files).Table, TableOf("LINKED", 6000)));
  EXPECT_NE(ReadAll(Elsewhere / "my-hs").find("LINKED"), std::string::npos);
  EXPECT_EQ(fs::status(Elsewhere / "my-hs").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(Files.Options).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_NE(Usual & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(Usual & fs::perms::others_write, fs::perms::none) << "what the umask allows";
  EXPECT_EQ(FilesIn(Elsewhere), (std::set<std::string>{"my-hs"}));
  EXPECT_EQ(FilesIn(D / "Data/Save"), (std::set<std::string>{"hs", "options"}));
}

// A disk that fills while the new files are written replaces neither and leaves no
// temporary file behind.
TEST(FilePair, AFullDiskKeepsTheOldPairWhole) {
  const fs::path D = ScratchFolder("filepair", "full");
  const TSaveGameFiles Files = SaveGameFilesIn(D.string() + "/");
  TGameOptions O;
  SetDefaultOptions(O);
  std::string Error;
  ASSERT_TRUE(SaveGames(Files, O, TableOf("OLD", 5000), Error)) << Error;
  const std::string OldTable = ReadAll(Files.HighScores);
  const std::string OldOptions = ReadAll(Files.Options);
  {
    TFullDisk Full(100);  // the options fit, the table does not
    EXPECT_FALSE(SaveGames(Files, O, TableOf("NEW", 9000), Error));
  }
  EXPECT_FALSE(Error.empty());
  EXPECT_EQ(ReadAll(Files.HighScores), OldTable);
  EXPECT_EQ(ReadAll(Files.Options), OldOptions);
  EXPECT_EQ(FilesIn(D / "Data/Save"), (std::set<std::string>{"hs", "options"}));
}
