// Publishing to real servers on 127.0.0.1, started and stopped by each test with throwaway keys,
// accounts and certificates under a temporary folder.

#include "publish/publish.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "batch/batch.h"
#include "publish/remote_site.h"
#include "tests/batch/batch_outcome.h"
#include "tests/support/boxscores.h"
#include "tests/support/temp_dir.h"

namespace gamefold {
namespace {

using testing::Batch;
using testing::Outcome;
using nlohmann::json;
using testing::AllEntries;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::vector<std::string> SentOf(const Outcome& outcome) {
  return json::parse(outcome.out)["publish"]["sent"].get<std::vector<std::string>>();
}

int FreePort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool Accepts(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// A ~/.netrc as it must be: readable by its owner alone.
void WriteNetrc(const std::string& path, std::string_view text) {
  WriteBytes(path, text);
  ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
}

// A server process in a process group of its own, so that stopping it ends its sessions too.
class Server {
 public:
  ~Server() { Stop(); }
  // Starts argv with env added; the first line of its standard output goes to *first_line
  // when that is asked for, waiting at most ten seconds.
  void Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             std::string* first_line = nullptr) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    pid_ = ::fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      ::setpgid(0, 0);
      ::dup2(pipe_fds[1], STDOUT_FILENO);
      int quiet = ::open("/dev/null", O_WRONLY);  // the servers log every command
      ::dup2(quiet, STDERR_FILENO);
      for (const std::string& entry : env) ::putenv(const_cast<char*>(entry.c_str()));
      std::vector<char*> args;
      for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
      args.push_back(nullptr);
      ::execv(args[0], args.data());
      ::_exit(127);
    }
    ::setpgid(pid_, pid_);
    ::close(pipe_fds[1]);
    output_ = pipe_fds[0];
    if (first_line == nullptr) return;
    first_line->clear();
    pollfd waiting{output_, POLLIN, 0};
    char c = 0;
    while (::poll(&waiting, 1, 10000) == 1 && ::read(output_, &c, 1) == 1 && c != '\n') {
      first_line->push_back(c);
    }
  }
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    ::close(output_);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
};

// Waits up to five seconds for the port to take connections.
bool Listening(int port) {
  for (int i = 0; i < 100; ++i) {
    if (Accepts(port)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// HOME, the password and the certificate to trust are the test's own for its length.
class PublishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("HOME");
    old_home_ = home == nullptr ? "" : home;
    ::setenv("HOME", home_.path().c_str(), 1);
    ::unsetenv(std::string(kPasswordVariable).c_str());
    Shell("mkdir -m 700 -p '" + home_ / ".ssh" + "'");
    WriteBytes(out_ / "GamesOf20080401.htm", "<p>Reds 3, Cubs 5</p>\r\n");
    WriteBytes(out_ / "GamesOf20080402.htm", "<p>Cubs 12, Reds 0</p>\r\n");
    WriteBytes(out_ / "GamesIndex.htm", "<p>April</p>\r\n");
    WriteBytes(out_ / "vuzad.css", "p { color: navy }\r\n");
  }
  void TearDown() override {
    ::setenv("HOME", old_home_.c_str(), 1);
    ::unsetenv(std::string(kPasswordVariable).c_str());
    ::unsetenv(std::string(kCaFileVariable).c_str());
  }

  // Each published file lies on the site with its exact bytes, and no temporary is left.
  void ExpectSiteHoldsOutput(const std::string& site) {
    std::vector<std::string> names;
    Failure failure;
    ASSERT_TRUE(PublishedFiles(out_.path(), &names, &failure));
    EXPECT_EQ(AllEntries(site).size(), names.size());
    for (const std::string& name : names)
      EXPECT_EQ(ReadBytes(site + "/" + name), ReadBytes(out_ / name)) << name;
  }

  TempDir home_, out_, remote_;
  std::string old_home_;
};

class SftpTest : public PublishTest {
 protected:
  // Dropbear runs as this user; nss_wrapper gives it an account whose home is the test's, so
  // that the authorized key is the test's own.
  // With failing_links, sftp-server runs with a library that fails the Nth link or rename,
  // N read from the file fail_at.
  void StartServer(bool failing_links = false) {
    std::string ssh = home_ / ".ssh";
    Shell("dropbearkey -t ed25519 -f '" + home_ / "host_key" + "' >/dev/null 2>&1");
    Shell("ssh-keygen -q -t ed25519 -N '' -f '" + ssh + "/id_ed25519'");
    std::string forced;
    if (failing_links) {
      // Dropbear clears the environment of a session: a forced command sets it again.
      forced = "command=\"LD_PRELOAD=" GAMEFOLD_FAIL_LINK " GAMEFOLD_FAIL_LINK_FILE=" +
               home_ / "fail_at" + " exec /usr/lib/openssh/sftp-server\" ";
    }
    WriteBytes(ssh + "/authorized_keys", forced + ReadBytes(ssh + "/id_ed25519.pub"));
    Shell("echo \"$(id -un):x:$(id -u):$(id -g):test:" + home_.path() + ":/bin/sh\" > '" +
          home_ / "passwd" + "' && echo \"$(id -gn):x:$(id -g):\" > '" + home_ / "group" + "'");
    Shell("id -un > '" + home_ / "user" + "'");
    user_ = ReadBytes(home_ / "user");
    user_.pop_back();
    port_ = FreePort();
    Shell("echo \"[127.0.0.1]:" + std::to_string(port_) + " $(dropbearkey -y -f '" +
          home_ / "host_key" + "' | grep ^ssh-)\" > '" + ssh + "/known_hosts'");
    server_.Start(
        {"/usr/sbin/dropbear", "-F", "-s", "-j", "-k", "-p", "127.0.0.1:" + std::to_string(port_),
         "-r", home_ / "host_key", "-P", home_ / "dropbear.pid"},
        {"LD_PRELOAD=libnss_wrapper.so", "NSS_WRAPPER_PASSWD=" + home_ / "passwd",
         "NSS_WRAPPER_GROUP=" + home_ / "group"});
    ASSERT_TRUE(Listening(port_));
  }
  std::string Url(const std::string& folder) {
    return "sftp://" + user_ + "@127.0.0.1:" + std::to_string(port_) + folder + "/";
  }

  Server server_;
  std::string user_;
  int port_ = 0;
};

TEST_F(SftpTest, SendsWhatChangedAndNothingElse) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  // A folder that does not exist yet, with a blank in its name.
  std::string site = remote_ / "league site";
  std::string url = Url(site);
  Outcome dry = Batch({"publish", "--dry-run", out_.path(), url});
  EXPECT_EQ(dry.status, kExitSuccess);
  EXPECT_EQ(dry.out, "GamesOf20080401.htm\nGamesOf20080402.htm\nGamesIndex.htm\nvuzad.css\n");
  EXPECT_EQ(dry.err, "publish --dry-run: 127.0.0.1:" + std::to_string(port_) +
                         " was not asked; copies changed or lost there are found only by a real "
                         "run\n");
  EXPECT_TRUE(AllEntries(remote_.path()).empty());

  Outcome first = Batch({"publish", "--report", "json", out_.path(), url});
  ASSERT_EQ(first.status, kExitSuccess) << first.err;
  EXPECT_EQ(SentOf(first).size(), 4u);
  ExpectSiteHoldsOutput(site);

  Outcome second = Batch({"publish", "--report", "json", out_.path(), url});
  EXPECT_EQ(second.status, kExitSuccess);
  EXPECT_TRUE(SentOf(second).empty());

  // A corrected page goes alone, replacing the old copy; a copy lost on the host goes again.
  WriteBytes(out_ / "GamesOf20080402.htm", "<p>Cubs 12, Reds 1</p>\r\n");
  std::remove((site + "/vuzad.css").c_str());
  Outcome third = Batch({"publish", "--report", "json", out_.path(), url});
  EXPECT_EQ(third.status, kExitSuccess) << third.err;
  EXPECT_EQ(SentOf(third), (std::vector<std::string>{"GamesOf20080402.htm", "vuzad.css"}));
  ExpectSiteHoldsOutput(site);
  EXPECT_EQ(ReadBytes(out_ / kPublishStateName).find("Reds 1"), std::string::npos);
}

TEST_F(SftpTest, RefusesAHostKeyNotKnownOrChanged) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  std::string known_hosts = home_ / ".ssh/known_hosts";
  std::string good = ReadBytes(known_hosts);
  WriteBytes(known_hosts, "");
  Outcome unknown = Batch({"publish", out_.path(), Url(remote_ / "site")});
  EXPECT_EQ(unknown.status, kExitFailure);
  EXPECT_NE(unknown.err.find("The host key of 127.0.0.1:" + std::to_string(port_) + " is not in " +
                             known_hosts + ": nothing was sent."),
            std::string::npos)
      << unknown.err;

  Shell("ssh-keygen -q -t ed25519 -N '' -f '" + home_ / "other" + "'");
  std::string other = ReadBytes(home_ / "other.pub");
  WriteBytes(known_hosts, good.substr(0, good.find(' ') + 1) + other);
  Outcome changed = Batch({"publish", out_.path(), Url(remote_ / "site")});
  EXPECT_EQ(changed.status, kExitFailure);
  EXPECT_NE(changed.err.find("differs from the one in " + known_hosts), std::string::npos)
      << changed.err;
  EXPECT_TRUE(AllEntries(remote_.path()).empty());
}

// A page whose new copy the host refuses to rename into place keeps its old copy on the site;
// of the hidden files on the host, only the temporaries publish made are ever removed.
TEST_F(SftpTest, ARefusedRenameKeepsTheLivePageAndSweepsOnlyItsOwnLeftovers) {
  ASSERT_NO_FATAL_FAILURE(StartServer(true));
  std::string site = remote_ / "site";
  std::string url = Url(site);
  ASSERT_EQ(Batch({"publish", out_.path(), url}).status, kExitSuccess);
  std::string first_copy = ReadBytes(out_ / "GamesOf20080402.htm");
  // The site owner's own hidden files, and what a run killed mid-way left: an upload, and a
  // page set aside whose new copy never came.
  WriteBytes(site + "/.GamesOf20080402.htm.old", "owner's");
  WriteBytes(site + "/.GamesOf20080402.htm.part", "owner's");
  WriteBytes(site + "/.GamesOf20080401.htm.gamefold-99999-7.part", "cut short");
  ASSERT_EQ(std::rename((site + "/GamesIndex.htm").c_str(),
                        (site + "/.GamesIndex.htm.gamefold-99999-8.old").c_str()),
            0);

  // sftp-server renames by link(): the first puts the index back, the upload's own rename
  // fails (the name is taken), the old copy steps aside, and the fourth, the new copy taking
  // the name, is refused.
  WriteBytes(out_ / "GamesOf20080402.htm", "<p>Cubs 12, Reds 1</p>\r\n");
  WriteBytes(home_ / "fail_at", "4");
  Outcome refused = Batch({"publish", out_.path(), url});
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_NE(refused.err.find("cannot put in place GamesOf20080402.htm"), std::string::npos)
      << refused.err;
  EXPECT_EQ(ReadBytes(site + "/GamesOf20080402.htm"), first_copy);
  EXPECT_EQ(ReadBytes(site + "/GamesIndex.htm"), ReadBytes(out_ / "GamesIndex.htm"));
  EXPECT_EQ(AllEntries(site),
            (std::vector<std::string>{".GamesOf20080402.htm.old", ".GamesOf20080402.htm.part",
                                      "GamesIndex.htm", "GamesOf20080401.htm",
                                      "GamesOf20080402.htm", "vuzad.css"}));

  WriteBytes(home_ / "fail_at", "0");
  Outcome done = Batch({"publish", out_.path(), url});
  EXPECT_EQ(done.status, kExitSuccess) << done.err;
  EXPECT_EQ(ReadBytes(site + "/GamesOf20080402.htm"), ReadBytes(out_ / "GamesOf20080402.htm"));
  EXPECT_EQ(ReadBytes(site + "/.GamesOf20080402.htm.old"), "owner's");
  EXPECT_EQ(AllEntries(site).size(), 6u);
}

class FtpTest : public PublishTest {
 protected:
  void StartServer(int port = 0, bool plain = false) {
    std::string line;
    std::vector<std::string> argv = {
        "/usr/bin/python3", GAMEFOLD_FTP_SERVER, remote_.path(),      "league",
        "s3cret-Pass",      home_.path(),        std::to_string(port)};
    if (plain) argv.emplace_back("plain");
    server_.Start(argv, {}, &line);
    ASSERT_FALSE(line.empty());
    port_ = std::stoi(line);
    ::setenv(std::string(kCaFileVariable).c_str(), (home_ / "cert.pem").c_str(), 1);
  }
  std::string Url(std::string_view scheme) {
    return std::string(scheme) + "://league@127.0.0.1:" + std::to_string(port_) + "/pages/";
  }

  Server server_;
  int port_ = 0;
};

TEST_F(FtpTest, WrongPasswordFailsClearlyWithoutTellingIt) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  ::setenv(std::string(kPasswordVariable).c_str(), "wr0ng-Secret", 1);
  Outcome refused = Batch({"publish", "--report", "json", out_.path(), Url("ftps")});
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_NE(refused.err.find("127.0.0.1:" + std::to_string(port_) +
                             " refused the login of league: check the password in ~/.netrc or "
                             "in GAMEFOLD_PUBLISH_PASSWORD"),
            std::string::npos)
      << refused.err;
  EXPECT_EQ((refused.out + refused.err).find("wr0ng"), std::string::npos);
  EXPECT_EQ(ReadBytes(out_ / kPublishStateName), "");

  // The right one from ~/.netrc; a password in the URL is refused unread.
  ::unsetenv(std::string(kPasswordVariable).c_str());
  WriteNetrc(home_ / ".netrc", "machine 127.0.0.1 login league password s3cret-Pass\n");
  Outcome done = Batch({"publish", out_.path(), Url("ftps")});
  EXPECT_EQ(done.status, kExitSuccess) << done.err;
  ExpectSiteHoldsOutput(remote_ / "pages");
  EXPECT_EQ(ReadBytes(out_ / kPublishStateName).find("s3cret"), std::string::npos);
  Outcome in_url = Batch({"publish", out_.path(), "ftp://league:s3cret-Pass@127.0.0.1/pages/"});
  EXPECT_EQ(in_url.status, kExitUsage);
  EXPECT_EQ(in_url.err.find("s3cret"), std::string::npos);
}

// ftp:// sends the password only over TLS unless the user allows otherwise, and then hears of
// it on every run; a ~/.netrc others may read is refused before it is read.
TEST_F(FtpTest, PasswordTravelsInClearOnlyWhenAllowedAndNeverFromAnOpenNetrc) {
  ASSERT_NO_FATAL_FAILURE(StartServer(0, true));
  WriteNetrc(home_ / ".netrc", "machine 127.0.0.1 login league password s3cret-Pass\n");
  Outcome refused = Batch({"publish", out_.path(), Url("ftp")});
  EXPECT_EQ(refused.status, kExitFailure);
  EXPECT_NE(
      refused.err.find("127.0.0.1:" + std::to_string(port_) + " offers no TLS: nothing was sent"),
      std::string::npos)
      << refused.err;
  EXPECT_TRUE(AllEntries(remote_.path()).empty());

  const std::string kWarning =
      "Warning: --allow-plain-ftp: the password for 127.0.0.1:" + std::to_string(port_) +
      " travels unencrypted";
  Outcome allowed = Batch({"publish", "-q", "--allow-plain-ftp", out_.path(), Url("ftp")});
  EXPECT_EQ(allowed.status, kExitSuccess) << allowed.err;
  EXPECT_EQ(allowed.err.substr(0, kWarning.size()), kWarning);
  ExpectSiteHoldsOutput(remote_ / "pages");
  // Not for ftps://, which never goes without TLS.
  EXPECT_EQ(Batch({"publish", "--allow-plain-ftp", out_.path(), Url("ftps")}).status, kExitFailure);

  ASSERT_EQ(::chmod((home_ / ".netrc").c_str(), 0640), 0);
  WriteBytes(out_ / "GamesOf20080402.htm", "<p>Cubs 12, Reds 1</p>\r\n");
  Outcome open_netrc = Batch({"publish", "--allow-plain-ftp", out_.path(), Url("ftp")});
  EXPECT_EQ(open_netrc.status, kExitFailure);
  EXPECT_NE(open_netrc.err.find(home_ / ".netrc" + " may be read or changed by other users"),
            std::string::npos)
      << open_netrc.err;
  EXPECT_EQ(ReadBytes(remote_ / "pages/GamesOf20080402.htm").find("Reds 1"), std::string::npos);
}

TEST_F(FtpTest, ADroppedConnectionLeavesWholeFilesAndTheNextRunSendsTheRest) {
  ASSERT_NO_FATAL_FAILURE(StartServer());
  WriteNetrc(home_ / ".netrc", "machine 127.0.0.1 login league password s3cret-Pass\n");
  Destination destination;
  std::string problem;
  ASSERT_TRUE(ParseDestination(Url("ftp"), &destination, &problem));
  PublishResult result;
  auto stop_after_first = [this](const std::string&, size_t done, size_t) {
    if (done == 1) server_.Stop();
  };
  EXPECT_FALSE(Publish(out_.path(), destination, false, stop_after_first, &result));
  EXPECT_EQ(result.sent, std::vector<std::string>{"GamesOf20080401.htm"});
  ASSERT_EQ(result.failures.size(), 1u);
  for (const std::string& name : AllEntries(remote_ / "pages")) {
    if (name[0] != '.') {
      EXPECT_EQ(ReadBytes(remote_ / "pages/" + name), ReadBytes(out_ / name));
    }
  }

  ASSERT_NO_FATAL_FAILURE(StartServer(port_));
  EXPECT_TRUE(Publish(out_.path(), destination, false, nullptr, &result));
  EXPECT_EQ(result.sent,
            (std::vector<std::string>{"GamesOf20080402.htm", "GamesIndex.htm", "vuzad.css"}));
  for (const std::string& name : result.sent) {
    EXPECT_EQ(ReadBytes(remote_ / "pages/" + name), ReadBytes(out_ / name));
  }
}

// The network side runs in a program of its own. Missing, dead at once, or speaking out of
// turn, it fails the run with a message naming it, never kills or hangs gamefold-batch.
TEST(PublishRemote, AHelperMissingOrNotAnsweringFailsTheRunNamingIt) {
  TempDir out;
  WriteBytes(out / "GamesOf20080401.htm", "<html></html>\r\n");
  const char* given = std::getenv("GAMEFOLD_PUBLISH_REMOTE");
  std::string kept = given == nullptr ? "" : given;
  std::string missing = out / "nowhere/gamefold-publish-remote";
  auto run_with = [&](const std::string& helper) {
    ::setenv("GAMEFOLD_PUBLISH_REMOTE", helper.c_str(), 1);
    return Batch({"publish", out.path(), "sftp://league@127.0.0.1:9/site/"});
  };
  Outcome absent = run_with(missing);
  Outcome ended = run_with("/bin/true");
  Outcome echoing = run_with("/bin/cat");
  ::setenv("GAMEFOLD_PUBLISH_REMOTE", kept.c_str(), 1);
  EXPECT_EQ(absent.status, kExitFailure);
  EXPECT_NE(absent.err.find("Cannot publish to sftp://league@127.0.0.1:9/site/: cannot start " +
                            missing + ", which sends over the network (it is not there)"),
            std::string::npos)
      << absent.err;
  for (const Outcome& outcome : {ended, echoing}) {
    EXPECT_EQ(outcome.status, kExitFailure);
    EXPECT_NE(outcome.err.find(", which sends over the network, stopped or answered out of turn"),
              std::string::npos)
        << outcome.err;
  }
  // Nothing was sent, so no state file claims anything was.
  EXPECT_EQ(AllEntries(out.path()), (std::vector<std::string>{"GamesOf20080401.htm"}));
}

TEST(PublishDestination, ReadsTheUrlAndAFolder) {
  Destination destination;
  std::string problem;
  ASSERT_TRUE(ParseDestination("SFTP://web%2Dmaster@host.example:2222/srv/my%20site", &destination,
                               &problem));
  EXPECT_EQ(destination.scheme, Destination::Scheme::kSftp);
  EXPECT_EQ(destination.user, "web-master");
  EXPECT_EQ(destination.server, "host.example:2222");
  EXPECT_EQ(destination.folder, "/srv/my site/");
  EXPECT_FALSE(ParseDestination("http://host/", &destination, &problem));
  EXPECT_FALSE(ParseDestination("ftp://host/a%2", &destination, &problem));
  EXPECT_FALSE(ParseDestination("ftp://host/a%0Ab/", &destination, &problem));
  EXPECT_FALSE(ParseDestination("file://elsewhere/x/", &destination, &problem));
  // A password is refused also when escaped, and never quoted; one repeated is masked.
  for (std::string_view url : {"sftp://bob:Secret@host/x/", "sftp://bob%3ASecret@host/x/",
                               "sftp://bob%3aSecret@host/x/"}) {
    EXPECT_FALSE(ParseDestination(url, &destination, &problem)) << url;
    EXPECT_EQ(problem.find("Secret"), std::string::npos) << problem;
    EXPECT_EQ(MaskedUrl(url).find("Secret"), std::string::npos) << MaskedUrl(url);
  }
  EXPECT_EQ(MaskedUrl("ftp://bob:Se@cret@host/x:y/"), "ftp://bob:***@host/x:y/");
  EXPECT_EQ(MaskedUrl("sftp://web%2Dmaster@host/a@b/"), "sftp://web%2Dmaster@host/a@b/");

  // The temporaries on a host are told by their whole pattern, never by a part of it.
  std::string name;
  bool aside = false;
  EXPECT_TRUE(IsLeftoverName(UploadNameOf("GamesOf20080401.htm"), &name, &aside));
  EXPECT_EQ(name, "GamesOf20080401.htm");
  EXPECT_FALSE(aside);
  EXPECT_TRUE(IsLeftoverName(AsideNameOf("vuzad.css"), &name, &aside));
  EXPECT_TRUE(aside);
  EXPECT_NE(UploadNameOf("a"), UploadNameOf("a"));
  for (std::string_view other : {".GamesOf20080402.htm.old", ".GamesOf20080402.htm.part",
                                 ".x.gamefold--1.old", ".x.gamefold-1-.part", "x.gamefold-1-2.old",
                                 "..gamefold-1-2.part", ".x.gamefold-1-2.partial"}) {
    EXPECT_FALSE(IsLeftoverName(other, &name, &aside)) << other;
  }
  ASSERT_TRUE(ParseDestination("file:///D:/web%20site", &destination, &problem));
  EXPECT_EQ(destination.folder, "D:/web site/");

  // A folder destination, published twice: the second time nothing goes.
  TempDir out, site;
  WriteBytes(out / "GamesOf20080401.htm", "a\r\n");
  WriteBytes(out / "notes.txt", "not published");
  ASSERT_TRUE(ParseDestination("file://" + site / "a b", &destination, &problem));
  PublishResult result;
  EXPECT_TRUE(Publish(out.path(), destination, false, nullptr, &result));
  EXPECT_EQ(result.sent, std::vector<std::string>{"GamesOf20080401.htm"});
  EXPECT_EQ(ReadBytes(site / "a b/GamesOf20080401.htm"), "a\r\n");
  EXPECT_TRUE(Publish(out.path(), destination, false, nullptr, &result));
  EXPECT_TRUE(result.sent.empty());
  // A dry run sees a copy lost in the folder, as the real run then does.
  std::filesystem::remove(site / "a b/GamesOf20080401.htm");
  EXPECT_TRUE(Publish(out.path(), destination, true, nullptr, &result));
  EXPECT_EQ(result.sent, std::vector<std::string>{"GamesOf20080401.htm"});
  EXPECT_FALSE(std::filesystem::exists(site / "a b/GamesOf20080401.htm"));
}

TEST(PublishAfterProcess, SendsThePagesJustWrittenInTheSameReport) {
  TempDir in, out, site;
  WriteBytes(in / "2008040100001.BOX", testing::Boxscore("Reds", 3, "Cubs", 5));
  std::string url = "file://" + site.path() + "/";
  Outcome run =
      Batch({"process", "--index", "--report", "json", "--publish", url, in.path(), out.path()});
  ASSERT_EQ(run.status, kExitSuccess) << run.err;
  EXPECT_EQ(SentOf(run), (std::vector<std::string>{"GamesOf20080401.htm", "GamesIndex.htm"}));
  EXPECT_EQ(json::parse(run.out)["publish"]["destination"], url);
  EXPECT_EQ(ReadBytes(site / "GamesIndex.htm"), ReadBytes(out / "GamesIndex.htm"));
}

}  // namespace
}  // namespace gamefold
