// The table's file and how it is shown: order and length of the table, rows kept across
// a reopen, texts stored as given and escaped on every way out.
#include <gtest/gtest.h>

#include "ServerFixture.h"
#include "server/ScorePages.h"
#include "server/ScoreStore.h"

namespace {

class ScoreTable : public testing::TestWithParam<TStoreKind> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Stores, ScoreTable,
                         testing::Values(TStoreKind::Sqlite, TStoreKind::Postgres), StoreKindName);

TEST_P(ScoreTable, BestFirstEarlierFirstOnATieAtMostTheCountAsked) {
  TScratchStore Scratch(GetParam());
  {
    const auto Opened = Scratch.Open();
    TScoreStore& Store = *Opened;
    ASSERT_TRUE(Store.Add("Late", 500, "B", 2000));
    ASSERT_TRUE(Store.Add("Low", -7, "C", 1000));
    ASSERT_TRUE(Store.Add("Early", 500, "A", 1000));
    ASSERT_TRUE(Store.Add("Top", 9000, "D", 3000));
    for (int32_t I = 0; I < 150; ++I) ASSERT_TRUE(Store.Add("Filler", 100 + I, "_", 4000));
  }
  const auto Reopened = Scratch.Open();  // everything is still there
  TScoreStore& Store = *Reopened;
  EXPECT_EQ(Store.RowCount(), 154);
  const std::vector<TScoreRow> All = Store.Best(1000);
  ASSERT_EQ(All.size(), 154u);
  EXPECT_EQ(All[0].Name, "Top");
  EXPECT_EQ(All[1].Name, "Early");
  EXPECT_EQ(All[2].Name, "Late");
  EXPECT_EQ(All.back().Name, "Low");
  EXPECT_EQ(All.back().Score, -7);
  for (size_t I = 0; I < All.size(); ++I) EXPECT_EQ(All[I].Place, static_cast<int32_t>(I) + 1);
  EXPECT_EQ(Store.Best(100).size(), 100u);
}

TEST_P(ScoreTable, TextsAreStoredAsGivenAndEscapedOnTheWayOut) {
  TScratchStore Scratch(GetParam());
  const auto Opened = Scratch.Open();
  TScoreStore& Store = *Opened;
  const std::string Hostile = "<script>alert('x')</script> & \"Bob\"; DROP TABLE scores;--";
  const std::string Control = std::string("tab\there\nnew\\line\x01") + "\xC3\xA4\xFF";
  ASSERT_TRUE(Store.Add(Hostile, 20, Control, 86400));
  ASSERT_TRUE(Store.Add("Duck", 10, "Suomi", 1765000000));
  const std::vector<TScoreRow> Rows = Store.Best(100);
  ASSERT_EQ(Rows.size(), 2u);  // the table is still there
  EXPECT_EQ(Rows[0].Name, Hostile);
  EXPECT_EQ(Rows[0].Country, Control);

  const std::string Page = ScoreTablePage(Rows);
  EXPECT_EQ(Page.find("<script>"), std::string::npos);
  EXPECT_NE(Page.find("&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &amp; &quot;Bob&quot;"),
            std::string::npos);
  EXPECT_NE(Page.find("<td class=\"date\">1970-01-02</td>"), std::string::npos);
  EXPECT_NE(Page.find("<td class=\"name\">Duck</td><td class=\"country\">Suomi</td>"
                      "<td class=\"score\">10</td><td class=\"date\">2025-12-06</td>"),
            std::string::npos);

  const std::string Json = ScoreTableJson(Rows);
  EXPECT_EQ(Json,
            "[\n{\"place\":1,\"name\":\"\\u003cscript\\u003ealert('x')\\u003c/script\\u003e "
            "\\u0026 \\\"Bob\\\"; DROP TABLE scores;--\",\"country\":\"tab\\there\\nnew\\\\line"
            "\\u0001\xC3\xA4\\ufffd\",\"score\":20,\"date\":\"1970-01-02\",\"verified\":false},\n"
            "{\"place\":2,\"name\":\"Duck\",\"country\":\"Suomi\",\"score\":10,"
            "\"date\":\"2025-12-06\",\"verified\":false}\n]\n");
  EXPECT_EQ(ScoreTableJson({}), "[]\n");
  EXPECT_NE(ScoreTablePage({}).find("No results yet"), std::string::npos);
}

TEST(ScoreTableOpen, UnopenableFileOrDatabaseIsReportedWithItsNameNotItsPassword) {
  TTempFolder Folder;
  const std::string Cluster = PostgresClusterUrl();
  ASSERT_FALSE(Cluster.empty()) << "no PostgreSQL cluster";
  const std::string NoDatabase = Cluster.substr(0, Cluster.rfind('/') + 1) + "no_such_table";
  struct TCase {
    std::string Where, Shown;
  } Cases[] = {
      {Folder.Path + "/no/such/folder/scores.db", Folder.Path + "/no/such/folder/scores.db"},
      {NoDatabase, NoDatabase},
      {"postgresql://tallow:secret@127.0.0.1:1/x", "postgresql://tallow:***@127.0.0.1:1/x"},
  };
  for (const TCase& C : Cases) {
    try {
      OpenScoreStore(C.Where);
      ADD_FAILURE() << "opened " << C.Where;
    } catch (const TScoreStoreError& E) {
      const std::string What = E.what();
      EXPECT_EQ(What.rfind(C.Shown + ": ", 0), 0u) << What;
      EXPECT_EQ(What.find("secret"), std::string::npos) << What;
    }
  }
}
