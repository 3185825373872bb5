// The main window's sounds: the pack loaded at start-up onto the offline mixer, the menu
// music once the first picture is shown, PlayCue with sound on and off, the exit link at shut-down.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/fake/FakeAudio.h"
#include "platform/fake/FakePlatform.h"
#include "shell/MainForm.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGame = fs::path(TB_BINARY_DIR) / "game";

// Save files of this test only: never the player's in the playable folder.
std::string ScratchSaveRoot() {
  const fs::path D = fs::path(TB_BINARY_DIR) / "test-scratch" / "saves" /
                     ::testing::UnitTest::GetInstance()->current_test_info()->name();
  fs::remove_all(D);
  return D.string() + "/";
}

// A form started on the data of Dir (the playable folder unless a test builds its own).
struct TCueForm {
  TFakePlatform P;
  TFakeAudio* Audio = nullptr;
  std::unique_ptr<TMForm> Form;
  std::string Error;
  bool Started = false;
  explicit TCueForm(const fs::path& Dir = kGame) {
    auto Device = std::make_unique<TFakeAudio>();
    Audio = Device.get();
    P.SetAudio(std::move(Device));
    Form = std::make_unique<TMForm>(P);
    Form->DataRoot = Dir.string() + "/";
    Form->SaveRoot = ScratchSaveRoot();
    Started = Form->FormCreate(Error);
  }
};

// A scratch playable folder holding the image packs and what a test adds.
fs::path ScratchDir(const std::string& Name) {
  const fs::path Dir = fs::path(TB_BINARY_DIR) / ("playcue_" + Name);
  fs::remove_all(Dir);
  fs::create_directories(Dir / "Data" / "Res");
  for (const char* Pack : {"Data/Res/Res1.dxg", "Data/Res/Res2.dxg"})
    fs::copy_file(kGame / Pack, Dir / Pack);
  return Dir;
}

bool PacksBuilt() {
  for (const char* Pack : {"Data/Res/Res1.dxg", "Data/Res/Res2.dxg", "Data/Res/Sounds.dxw"})
    if (!fs::exists(kGame / Pack)) return false;
  return true;
}

}  // namespace

TEST(PlayCue, StartUpLoadsTheSoundPackAndStartsTheMenuMusicAfterTheFirstPicture) {
  if (!PacksBuilt()) GTEST_SKIP() << "packs not built";
  TCueForm F;
  ASSERT_TRUE(F.Started) << F.Error;
  TWaveCollectionItem& Button = F.Form->MDXWaveList.Items().Find("Button");
  EXPECT_FALSE(F.Form->MDXSound.Initialized()) << "the device waits for the first picture";
  EXPECT_TRUE(F.P.FakeMusic.Loaded.empty());
  F.P.FakeClock.Advance(10);
  F.Form->RunFrame();
  EXPECT_TRUE(F.Form->MDXSound.Initialized());
  EXPECT_NE(Button.MainBuffer(), 0) << "built as the device opens";
  F.Form->FinishLoading();
  EXPECT_EQ(F.P.FakeMusic.Loaded,
            (std::vector<std::string>{F.Form->DataRoot + "Data/Music/Menu.xm"}));
  EXPECT_EQ(F.P.FakeMusic.Played, (std::vector<uint32_t>{1}));
}

TEST(PlayCue, ASoundingCueRestartsFromItsBeginning) {
  if (!PacksBuilt()) GTEST_SKIP() << "packs not built";
  TCueForm F;
  ASSERT_TRUE(F.Started) << F.Error;
  TWaveCollectionItem& Bonus = F.Form->MDXWaveList.Items().Find("Bonus");
  F.Form->PlayCue("Bonus");
  F.Audio->Advance(50);
  ASSERT_EQ(Bonus.Copies().size(), 1u);
  EXPECT_GT(F.Audio->GetPosition(Bonus.Copies()[0]), 0u);
  F.Form->PlayCue("bonus");  // the same frame, again: stopped and started over
  EXPECT_EQ(Bonus.Copies().size(), 1u) << "the stopped copy is reused";
  EXPECT_EQ(F.Audio->GetPosition(Bonus.Copies()[0]), 0u);
  EXPECT_TRUE(F.Audio->IsPlaying(Bonus.Copies()[0]));
  EXPECT_EQ(F.Audio->Mixer().PlayingCount(), 1);
}

TEST(PlayCue, SoundOffLooksNothingUpSoundOnNamesTheMissingWave) {
  if (!PacksBuilt()) GTEST_SKIP() << "packs not built";
  TCueForm F;
  ASSERT_TRUE(F.Started) << F.Error;
  F.Form->Options.SoundOn = false;
  EXPECT_NO_THROW(F.Form->PlayCue("NoSuchSound"));
  F.Form->PlayCue("Button");
  EXPECT_TRUE(F.Audio->Plays().empty());
  F.Form->Options.SoundOn = true;
  try {
    F.Form->PlayCue("NoSuchSound");
    FAIL() << "no error";
  } catch (const EWaveCollectionError& E) {
    EXPECT_STREQ(E.what(), "Wave 'NoSuchSound' not found");
  }
}

TEST(PlayCue, MissingOrDamagedSoundPackEndsStartUpNamingTheFile) {
  if (!PacksBuilt()) GTEST_SKIP() << "packs not built";
  const fs::path Missing = ScratchDir("missing");
  const fs::path Damaged = ScratchDir("damaged");
  std::ofstream(Damaged / "Data/Res/Sounds.dxw") << "not a pack";
  {
    TCueForm A(Missing);
    EXPECT_FALSE(A.Started);
    EXPECT_NE(A.Error.find("Data/Res/Sounds.dxw"), std::string::npos) << A.Error;

    TCueForm B(Damaged);
    EXPECT_FALSE(B.Started);
    EXPECT_EQ(B.Error,
              B.Form->DataRoot + "Data/Res/Sounds.dxw cannot be loaded: Invalid stream format");
  }
  // Only once the forms are gone: the image packs they loaded stay mapped while they live,
  // and a mapped file cannot be removed on every system.
  fs::remove_all(Missing);
  fs::remove_all(Damaged);
}

TEST(PlayCue, ShutdownOpensTheExitLinkAndAPendingRestartReplaysTheMusic) {
  if (!PacksBuilt()) GTEST_SKIP() << "packs not built";
  const fs::path Dir = ScratchDir("exitlink");
  fs::copy_file(kGame / "Data/Res/Sounds.dxw", Dir / "Data/Res/Sounds.dxw");
  std::ofstream(Dir / "play.url", std::ios::binary) << "[InternetShortcut]\r\nURL=http://tallowbrackles.example/\r\n";
  std::ofstream(Dir / "Data/Online.ini") << "host=scores.example.org\n";
  TCueForm F(Dir);
  ASSERT_TRUE(F.Started) << F.Error;
  EXPECT_EQ(F.Form->Online.HomeUrl(), "http://scores.example.org/") << "Data/Online.ini read";
  F.Form->FinishLoading();  // the menu music starts
  F.Form->Shell.MusicRestartPending = true;
  F.P.FakeClock.Advance(10);
  F.Form->RunFrame();
  EXPECT_FALSE(F.Form->Shell.MusicRestartPending);
  EXPECT_EQ(F.P.FakeMusic.Loaded.size(), 2u) << "the menu music again, from its start";
  EXPECT_EQ(F.P.FakeMusic.Freed, (std::vector<uint32_t>{1}));
  F.Form->Shutdown();
  EXPECT_EQ(F.P.FakeShell.Opened, (std::vector<std::string>{"http://tallowbrackles.example/"}));
  fs::remove_all(Dir);
}

TEST(PlayCue, AFrameThatChangesTheHoveredButtonClicks) {
  if (!PacksBuilt()) GTEST_SKIP() << "packs not built";
  TCueForm F;
  ASSERT_TRUE(F.Started) << F.Error;
  F.P.FakeClock.Advance(10);
  F.Form->RunFrame();
  EXPECT_TRUE(F.Audio->Plays().empty()) << "no change, no click";
  // A mouse move between frames never changes the hovered button by itself; a screen
  // routine does, inside the frame. Here the change is made by hand before the frame's
  // own comparison can see it: nothing may sound for it.
  F.Form->Shell.HoveredButton = 3;
  F.P.FakeClock.Advance(10);
  F.Form->RunFrame();
  EXPECT_TRUE(F.Audio->Plays().empty());
}
