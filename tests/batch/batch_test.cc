#include "batch/batch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "catalogue/catalogue.h"
#include "core/folder_listing.h"
#include "core/folder_lock.h"
#include "core/game_day.h"
#include "core/platform_paths.h"
#include "core/text_file.h"
#include "daypages/boxscore.h"
#include "daypages/process.h"
#include "monthindex/index_page.h"
#include "tests/batch/batch_outcome.h"
#include "tests/support/boxscores.h"
#include "tests/support/line_readers.h"
#include "tests/support/temp_dir.h"

namespace gamefold {
namespace {

using testing::Batch;
using testing::Boxscore;
using testing::FileUrl;
using testing::kUsageStart;
using testing::Listing;
using testing::Outcome;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The entries of a folder less the writers' lock file, which stays in the folder on Windows.
std::vector<std::string> EntriesBesideTheLock(const std::string& folder) {
  std::vector<std::string> entries = testing::AllEntries(folder);
  std::erase(entries, std::string(kLockFileName));
  return entries;
}

// Two games on 1 April, one on 2 April, one on 3 April 2008.
class BatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(in_ / "2008040100001.BOX", Boxscore("Reds", 3, "Cubs", 5));
    WriteBytes(in_ / "2008040100002.BOX", Boxscore("Mets", 4, "Expos", 4));
    WriteBytes(in_ / "2008040200001.BOX", Boxscore("Cubs", 12, "Reds", 0));
    WriteBytes(in_ / "2008040300001.BOX", Boxscore("Expos", 1, "Mets", 2));
  }

  // The page of key as the window writes it, through the same DayProcessor.
  std::string WindowPage(std::string_view key, ContentChoice content_choice) {
    Failure err;
    EXPECT_TRUE(DayProcessor().ProcessDay(
        {in_.path(), Listing(in_.path(), kBoxscorePattern), window_.path(), content_choice}, key,
        ProcessEvents(), &err))
        << err.description;
    return ReadBytes(window_ / DayPageName(key));
  }

  std::string Page(std::string_view key) { return ReadBytes(out_ / DayPageName(key)); }

  TempDir in_, out_, window_;
};

TEST(BatchArguments, ReadsEachCommandAndRejectsBadUsage) {
  BatchCommand command;
  std::string problem;
  ASSERT_TRUE(ParseBatchArguments(
      {"process", "--content", "3", "in", "--index", "out", "20080402", "20080401", "20080402"},
      &command, &problem));
  EXPECT_EQ(BatchCommand::Kind::kProcess, command.kind);
  EXPECT_EQ(ContentChoice::kLogs, command.content_choice);
  EXPECT_TRUE(command.write_index);
  EXPECT_EQ("in", command.input_folder);
  EXPECT_EQ("out", command.output_folder);
  EXPECT_EQ((std::vector<std::string>{"20080402", "20080401", "20080402"}), command.keys);

  ASSERT_TRUE(
      ParseBatchArguments({"process", "--content=2", "--", "-in", "out"}, &command, &problem));
  EXPECT_EQ(ContentChoice::kScoresheets, command.content_choice);
  EXPECT_FALSE(command.write_index);
  EXPECT_EQ("-in", command.input_folder);
  EXPECT_TRUE(command.keys.empty());

  for (std::string_view word : {"process", "watch"}) {
    ASSERT_TRUE(ParseBatchArguments({std::string(word), "--allow-plain-ftp", "--publish",
                                     "ftp://league@host/pages/", "in", "out"},
                                    &command, &problem))
        << problem;
    EXPECT_TRUE(command.allow_plain_ftp);
  }

  ASSERT_TRUE(ParseBatchArguments({"index", "out"}, &command, &problem));
  EXPECT_EQ(BatchCommand::Kind::kIndex, command.kind);
  EXPECT_EQ("out", command.output_folder);
  ASSERT_TRUE(ParseBatchArguments({"list", "in", "--help"}, &command, &problem));
  EXPECT_EQ(BatchCommand::Kind::kHelp, command.kind);

  struct Bad {
    std::vector<std::string> args;
    std::string problem;
  };
  const Bad bad[] = {
      {{}, "no command given"},
      {{"show", "in", "out"}, "unknown command show"},
      {{"list", "in"}, "list needs INPUT and OUTPUT"},
      {{"list", "in", "out", "20080401"}, "list: too many arguments"},
      {{"list", "--index", "in", "out"}, "unknown option --index"},
      {{"index"}, "index needs OUTPUT"},
      {{"process", "--content", "4", "in", "out"}, "--content needs 1, 2 or 3, not \"4\""},
      {{"process", "in", "out", "--content"}, "--content needs 1, 2 or 3"},
      {{"process", "--loud", "in", "out"}, "unknown option --loud"},
      {{"process", "-qx", "in", "out"}, "unknown option -qx"},
      // The first mistake is told, whatever its kind.
      {{"process", "--loud", "--content", "4", "in", "out"}, "unknown option --loud"},
      {{"process", "--content", "4", "--loud", "in", "out"},
       "--content needs 1, 2 or 3, not \"4\""},
      {{"process", "--loud", "in", "out", "--content"}, "unknown option --loud"},
      // Named without the value, which may hold a password.
      {{"index", "--publish=sftp://bob:Secret@host/x/", "out"}, "unknown option --publish"},
      {{"list", "--allow-plain-ftp", "in", "out"}, "unknown option --allow-plain-ftp"},
      {{"process", "in", "out", "2008041"}, "\"2008041\" is not a game-day key YYYYMMDD"},
      {{"process", "in", "out", "2008O401"}, "\"2008O401\" is not a game-day key YYYYMMDD"},
      {{"process", "in", "out", "20081301"}, "\"20081301\" is not a game-day key YYYYMMDD"},
      {{"process", "in", "out", "20080230"}, "\"20080230\" is not a game-day key YYYYMMDD"},
      {{"process", "in", "out", "20070229"}, "\"20070229\" is not a game-day key YYYYMMDD"},
      {{"publish", "web"}, "publish needs OUTPUT and DESTINATION"},
      {{"publish", "web", "web"},
       "DESTINATION must begin with sftp://, ftps://, ftp:// or file://"},
      {{"process", "--content=", "in", "out"}, "--content needs 1, 2 or 3, not \"\""},
      {{"process", "--index=yes", "in", "out"}, "unknown option --index"},
      {{"list", "-1", "out"}, "unknown option -1"},
      {{"index", "--settle", "5", "out"}, "unknown option --settle"},
      {{"--version", "x"}, "unknown command --version"},
  };
  for (const Bad& one : bad) {
    EXPECT_FALSE(ParseBatchArguments(one.args, &command, &problem)) << one.problem;
    EXPECT_EQ(one.problem, problem);
  }

  Outcome run = Batch({"list", "in"});
  EXPECT_EQ(kExitUsage, run.status);
  EXPECT_EQ("", run.out);
  const std::string kProblem = "gamefold-batch: list needs INPUT and OUTPUT\n";
  EXPECT_EQ(kProblem + std::string(kUsageStart),
            run.err.substr(0, kProblem.size() + kUsageStart.size()));
  run = Batch({"--help"});
  EXPECT_EQ(kExitSuccess, run.status);
  EXPECT_EQ(kUsageStart, run.out.substr(0, kUsageStart.size()));
  EXPECT_EQ("", run.err);
  EXPECT_EQ("gamefold-batch " GAMEFOLD_VERSION "\n", Batch({"--version"}).out);
}

// A command built or changed in code publishes only where its destination's text reads: a text
// that reads as none is bad usage and sends nothing, never a publish to a default.
TEST_F(BatchTest, PublishesOnlyWhereTheDestinationTextReads) {
  BatchCommand command;
  std::string problem;
  ASSERT_TRUE(
      ParseBatchArguments({"publish", out_.path(), FileUrl(window_.path())}, &command, &problem));
  ASSERT_TRUE(command.parsed_destination);
  WriteBytes(out_ / "GamesIndex.htm", "index");
  command.destination = "web";
  std::ostringstream out, err;
  EXPECT_EQ(kExitUsage, RunBatchCommand(command, out, err, false));
  EXPECT_EQ("gamefold-batch: DESTINATION must begin with sftp://, ftps://, ftp:// or file://\n",
            err.str());
  EXPECT_EQ(std::vector<std::string>{}, testing::AllEntries(window_.path()));
  command.destination = FileUrl(window_.path());
  command.parsed_destination.reset();
  EXPECT_EQ(kExitSuccess, RunBatchCommand(command, out, err, false)) << err.str();
  EXPECT_EQ("index", ReadBytes(window_ / "GamesIndex.htm"));
}

TEST_F(BatchTest, ListPrintsTheWaitingDaysAndTheCounters) {
  Outcome run = Batch({"list", in_.path(), out_.path()});
  EXPECT_EQ(kExitSuccess, run.status);
  EXPECT_EQ("20080401\n20080402\n20080403\n", run.out);
  EXPECT_EQ("3 days to process, 0 days processed, year MAYBE\n", run.err);

  WriteBytes(out_ / "GamesOf20080402.htm", "");
  run = Batch({"list", in_.path(), out_.path()});
  EXPECT_EQ("20080401\n20080403\n", run.out);
  EXPECT_EQ("2 days to process, 1 days processed, year MATCHED\n", run.err);

  WriteBytes(out_ / "GamesOf20070403.htm", "");
  run = Batch({"list", in_.path(), out_.path()});
  EXPECT_EQ("20080401\n", run.out);
  EXPECT_EQ("1 days to process, 2 days processed, year NO MATCH\n", run.err);
}

TEST_F(BatchTest, ListEndsEarlyOrFailsAsTheCatalogueDoes) {
  TempDir empty;
  Outcome run = Batch({"list", empty.path(), out_.path()});
  EXPECT_EQ(kExitSuccess, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("No boxscore files (*.BOX) in " + empty.path() + ": no days listed\n", run.err);

  // First in the listing, and not 17 characters long: the days wait, yet none can be listed,
  // which must not pass for a run with nothing to do.
  WriteBytes(in_ / "2008.BOX", "");
  const std::string kShortFirstName = "Error Encountered 52 File Error in Boxes " +
                                      (in_ / "2008.BOX") +
                                      ": the first boxscore name is not 17 characters long, so "
                                      "no days are listed\n";
  run = Batch({"list", in_.path(), out_.path()});
  EXPECT_EQ(kExitFailure, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(kShortFirstName, run.err);
  run = Batch({"process", "-q", "--report", "json", in_.path(), out_.path()});
  EXPECT_EQ(kExitFailure, run.status);
  EXPECT_EQ(kShortFirstName, run.err);
  EXPECT_NE(std::string::npos, run.out.find("\"failed\":1")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("\"number\":52")) << run.out;
  EXPECT_TRUE(EntriesBesideTheLock(out_.path()).empty());
  std::filesystem::remove(in_ / "2008.BOX");

  WriteBytes(out_ / "GamesOfYYYYMMDD.htm", "");  // a page name of 19 characters without a year
  run = Batch({"list", in_.path(), out_.path()});
  EXPECT_EQ(kExitFailure, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("Error Encountered 13 Type mismatch (GamesOfYYYYMMDD.htm)\n", run.err);
}

// "list" sorts only enough to find each folder's least name; what it prints must still be what
// the catalogue gives over fully sorted listings, as the window has them.
TEST_F(BatchTest, ListPrintsWhatSortedListingsGive) {
  auto catalogue = [this] {
    return BuildCatalogue(Listing(in_.path(), kBoxscorePattern),
                          Listing(out_.path(), kDayPagePattern));
  };
  // Many names, the least written last, so that the folder's own order is unlikely to start
  // with it: the year comes from the least name alone.
  for (int day = 1; day <= 28; ++day) {
    for (int game = 1; game <= 8; ++game) {
      WriteBytes(in_ / ("200805" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "0000" +
                        std::to_string(game) + ".BOX"),
                 "");
    }
  }
  WriteBytes(out_ / "GamesOf20080402.htm", "");
  WriteBytes(out_ / "GamesOf20080501.htm", "");
  WriteBytes(out_ / "GamesOf20070403.htm", "");
  WriteBytes(in_ / "2007123100001.BOX", "");
  Outcome run = Batch({"list", in_.path(), out_.path()});
  CatalogueResult sorted = catalogue();
  ASSERT_EQ(CatalogueResult::End::kListed, sorted.end);
  std::string expected;
  for (const std::string& entry : sorted.entries) expected += entry + "\n";
  EXPECT_EQ(kExitSuccess, run.status);
  EXPECT_EQ(expected, run.out);
  EXPECT_TRUE(run.out.starts_with("20070401\n20070502\n")) << run.out;
  EXPECT_TRUE(run.out.ends_with("\n20070528\n20071231\n")) << run.out;
  // Two seasons in one folder: listed all the same, with a warning.
  EXPECT_EQ("Warning: " + sorted.notice + "\n29 days to process, 3 days processed, year MATCHED\n",
            run.err);
  EXPECT_TRUE(sorted.notice.starts_with("boxscores of more than one year (2007, 2008)"));

  // Bad names met in any order stop the rebuild with the error a sorted listing gives.
  WriteBytes(in_ / "2008.BOX", "");
  WriteBytes(in_ / "20080.BOX", "");
  WriteBytes(out_ / "GamesOf2008Apr1.htm", "");
  run = Batch({"list", in_.path(), out_.path()});
  sorted = catalogue();
  ASSERT_EQ(CatalogueResult::End::kFailed, sorted.end);
  EXPECT_EQ(kExitFailure, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("Error Encountered 13 Type mismatch (2008.BOX)\n", run.err);
  EXPECT_EQ(13, sorted.failure.number);

  // A short least name ends the rebuild early, whatever name the folder gives first.
  WriteBytes(in_ / "1.BOX", "");
  run = Batch({"list", in_.path(), out_.path()});
  EXPECT_EQ(CatalogueResult::End::kFileError, catalogue().end);
  EXPECT_EQ(kExitFailure, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(0u, run.err.find("Error Encountered 52 File Error in Boxes " + (in_ / "1.BOX") + ": "));
}

TEST_F(BatchTest, ProcessWritesTheWindowsPagesForTheKeysGiven) {
  Outcome run = Batch(
      {"process", "--content", "2", in_.path(), out_.path(), "20080403", "20080401", "20080401"});
  EXPECT_EQ(kExitSuccess, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ("1 days to process, 2 days processed, year MATCHED\n", run.err);
  EXPECT_NE(std::string::npos, Page("20080401")
                                   .find("<A NAME='Cubs 5, Reds 3'>Cubs 5, Reds 3</A>"
                                         "\r\n"));
  for (const char* key : {"20080401", "20080403"}) {
    EXPECT_EQ(WindowPage(key, ContentChoice::kScoresheets), Page(key)) << key;
  }
  EXPECT_FALSE(std::filesystem::exists(out_ / "GamesOf20080402.htm"));
  EXPECT_FALSE(std::filesystem::exists(out_ / kIndexPageName));
}

TEST_F(BatchTest, ProcessWithoutKeysDoesEveryListedDayAndTheIndex) {
  const std::string kOldPage = "kept as it was\r\n";
  WriteBytes(out_ / "GamesOf20080402.htm", kOldPage);
  WriteBytes(out_ / "vuzad.css", "");
  Outcome run = Batch({"process", "--content", "3", "--index", in_.path(), out_.path()}, true);
  EXPECT_EQ(kExitSuccess, run.status);
  EXPECT_EQ("", run.out);
  // On a terminal the bar redraws itself and ends its line before the counters.
  const std::string kLastBar = "\r[" + std::string(30, '#') + "] 2/2 days, 3/3 games\n";
  EXPECT_EQ(kLastBar + "0 days to process, 3 days processed, year MATCHED\n",
            run.err.substr(run.err.rfind('\r')));
  EXPECT_EQ(WindowPage("20080401", ContentChoice::kLogs), Page("20080401"));
  EXPECT_EQ(WindowPage("20080403", ContentChoice::kLogs), Page("20080403"));
  EXPECT_EQ(kOldPage, Page("20080402"));

  std::string index;
  Failure err;
  ASSERT_TRUE(BuildIndexPage(Listing(out_.path(), kDayPagePattern), &index, &err));
  EXPECT_EQ(index, ReadBytes(out_ / kIndexPageName));
  EXPECT_NE(std::string::npos, index.find("<A HREF=GamesOf20080403.htm>\r\n03</A>\r\n"));

  // Nothing left to do: no page is touched, and the index is written all the same.
  std::filesystem::remove(out_ / kIndexPageName);
  run = Batch({"process", "--index", in_.path(), out_.path()});
  EXPECT_EQ(kExitSuccess, run.status);
  EXPECT_EQ("0 days to process, 3 days processed, year MATCHED\n", run.err);
  EXPECT_EQ(WindowPage("20080401", ContentChoice::kLogs), Page("20080401"));
  EXPECT_EQ(index, ReadBytes(out_ / kIndexPageName));
}

// A day whose boxscores are not in INPUT (mistyped, or gone) fails and keeps its good page; the
// days before it keep theirs.
TEST_F(BatchTest, ADayWithoutBoxscoresFailsAndKeepsItsPage) {
  const std::string kGoodPage = "a good page\r\n";
  WriteBytes(out_ / "GamesOf20080409.htm", kGoodPage);
  Outcome run = Batch({"process", "--report", "json", "-q", in_.path(), out_.path(), "20080401",
                         "20080409", "20080402"});
  EXPECT_EQ(kExitFailure, run.status);
  const std::string kCause = "no boxscore of 20080409 in " + in_.path();
  EXPECT_EQ("Error Encountered 53 " + kCause + "\n", run.err);
  EXPECT_NE(std::string::npos, run.out.find("\"number\":53")) << run.out;
  EXPECT_NE(std::string::npos, run.out.find("\"days\":[\"20080401\"]")) << run.out;
  EXPECT_EQ(kGoodPage, Page("20080409"));
  EXPECT_FALSE(Page("20080401").empty());
  EXPECT_FALSE(std::filesystem::exists(out_ / "GamesOf20080402.htm"));
}

// The catalogue reads every name as a day of the first name's year: a season that crosses New
// Year must neither give pages without games headed with the wrong year nor pass over the new
// year's games in silence.
TEST_F(BatchTest, ProcessTellsOfTheYearsItLeavesToAll) {
  TempDir in;
  WriteBytes(in / "2008123000001.BOX", Boxscore("Reds", 3, "Cubs", 5));
  WriteBytes(in / "2008123100001.BOX", Boxscore("Reds", 4, "Cubs", 5));
  WriteBytes(in / "2009010100001.BOX", Boxscore("Mets", 4, "Expos", 4));
  WriteBytes(in / "2009123000001.BOX", Boxscore("Mets", 1, "Expos", 4));
  WriteBytes(in / "2010040100001.BOX", Boxscore("Mets", 2, "Expos", 4));
  WriteBytes(out_ / "vuzad.css", "");
  Outcome run = Batch({"process", "--report", "json", "--index", in.path(), out_.path()});
  EXPECT_EQ(kExitSuccess, run.status) << run.err;
  EXPECT_EQ(
      "Boxscores of 2009, 2010 not published: only the days of 2008 are listed; process --all "
      "publishes them\n2 days to process, 2 days processed, year MATCHED\n",
      run.err);
  EXPECT_NE(std::string::npos, run.out.find("\"unpublished_years\":[\"2009\",\"2010\"]"))
      << run.out;
  EXPECT_EQ((std::vector<std::string>{"GamesIndex.htm", "GamesOf20081230.htm",
                                      "GamesOf20081231.htm", "vuzad.css"}),
            EntriesBesideTheLock(out_.path()));
  run = Batch({"process", "--all", "--report", "json", in.path(), out_.path()});
  EXPECT_EQ(kExitSuccess, run.status) << run.err;
  EXPECT_NE(std::string::npos, run.out.find("\"unpublished_years\":[]")) << run.out;
  for (const char* key : {"20090101", "20091230", "20100401"}) EXPECT_FALSE(Page(key).empty());
}

// The pages link vuzad.css by its bare name and nothing writes it: a site without it is told,
// unless quiet, and the run still succeeds.
TEST_F(BatchTest, ProcessIndexWarnsOfAMissingStyleSheet) {
  const std::string kWarning = "Warning: no vuzad.css in " + out_.path() +
                               ": the pages link it, so they show without their style\n";
  Outcome run = Batch({"process", "--index", in_.path(), out_.path()});
  EXPECT_EQ(kExitSuccess, run.status);
  EXPECT_TRUE(run.err.ends_with("year MATCHED\n" + kWarning)) << run.err;
  run = Batch({"process", "-q", "--index", in_.path(), out_.path()});
  EXPECT_EQ("", run.err);
  run = Batch({"process", in_.path(), out_.path(), "20080401"});  // no index: no warning
  EXPECT_EQ(std::string::npos, run.err.find("vuzad.css")) << run.err;
  TempDir site;
  run = Batch({"publish", out_.path(), FileUrl(site.path())});
  EXPECT_EQ(kExitSuccess, run.status) << run.err;
  EXPECT_TRUE(run.err.ends_with(kWarning)) << run.err;
  WriteBytes(out_ / "vuzad.css", "");
  run = Batch({"process", "--index", in_.path(), out_.path()});
  EXPECT_EQ(std::string::npos, run.err.find("vuzad.css")) << run.err;
}

TEST_F(BatchTest, IndexWritesTheWindowsIndexOfTheOutputFolder) {
  Outcome run = Batch({"index", out_.path()});
  EXPECT_EQ(kExitFailure, run.status);
  EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n'));
  EXPECT_NE(std::string::npos, run.err.find(out_.path())) << run.err;
  EXPECT_FALSE(std::filesystem::exists(out_ / kIndexPageName));

  WriteBytes(out_ / "GamesOf20080501.htm", "");
  WriteBytes(out_ / "GamesOf20080614.htm", "");
  run = Batch({"index", out_.path()});
  EXPECT_EQ("", run.err);
  EXPECT_EQ(kExitSuccess, run.status);
  std::string index;
  Failure err;
  ASSERT_TRUE(BuildIndexPage({"GamesOf20080501.htm", "GamesOf20080614.htm"}, &index, &err));
  EXPECT_EQ(index, ReadBytes(out_ / kIndexPageName));
}

// Every failure is one line naming the cause and the file, exit status 1, nothing on stdout.
void ExpectFailure(const Outcome& run, const std::string& line) {
  EXPECT_EQ(kExitFailure, run.status);
  EXPECT_EQ("", run.out);
  EXPECT_EQ(line + "\n", run.err);
}

TEST_F(BatchTest, BadFoldersFailWithOneLineNamingTheFile) {
  std::string missing = in_ / "missing";
  ExpectFailure(
      Batch({"list", missing, out_.path()}),
      "Error Encountered 53 cannot list the folder " + missing + ": No such file or directory");
  ExpectFailure(
      Batch({"process", missing, out_.path(), "20080401"}),
      "Error Encountered 53 cannot list the folder " + missing + ": No such file or directory");
  ExpectFailure(
      Batch({"process", in_.path(), missing}),
      "Error Encountered 53 cannot list the folder " + missing + ": No such file or directory");
  ExpectFailure(Batch({"index", missing}), "Error Encountered 53 cannot list the folder " +
                                                 missing + ": No such file or directory");
  std::string file = in_ / "2008040100001.BOX";
  ExpectFailure(
      Batch({"process", in_.path(), file, "20080401"}),
      "Error Encountered 76 cannot write " + JoinPath(file, "GamesOf20080401.htm") +
          ": Not a directory");
}

TEST_F(BatchTest, AnUnreadableBoxscoreStopsTheRunKeepingThePagesDone) {
  if (platform::kPathSeparator != '/') GTEST_SKIP() << "Linux only: links to /proc/self/mem";
  // A boxscore that cannot be read, whoever runs the test: a link leading out of the input
  // folder is refused (were it followed, reading the memory of the reading process at address
  // 0 would fail too). The days before it keep their pages, the day itself its old one.
  const std::string kOldPage = "kept as it was\r\n";
  WriteBytes(out_ / "GamesOf20080403.htm", kOldPage);
  std::filesystem::create_symlink("/proc/self/mem", in_ / "2008040300002.BOX");
  ExpectFailure(Batch({"process", in_.path(), out_.path(), "20080401", "20080403", "20080402"}),
                "Error Encountered 75 cannot read " + (in_ / "2008040300002.BOX") +
                    ": a link leading out of its folder");
  EXPECT_FALSE(Page("20080401").empty());
  EXPECT_EQ(kOldPage, Page("20080403"));
  EXPECT_FALSE(std::filesystem::exists(out_ / "GamesOf20080402.htm"));
}

}  // namespace
}  // namespace gamefold
