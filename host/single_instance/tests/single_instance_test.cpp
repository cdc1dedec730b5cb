// Two or more processes under a private runtime folder: the probe program
// plays the host, the test plays whatever else the case needs.

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "hand_over.hpp"
#include "probe_process.hpp"
#include "unique_fd.hpp"
#include "unix_socket.hpp"

namespace pel::single_instance {
namespace {

namespace fs = std::filesystem;
using testing::ProbeProcess;
using testing::ProbeStart;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The lock and socket file names both begin with this identifier, and each probe gets it as its
// first argument.
constexpr const char* kIdentifier = "org.example.single-test";

// Each test gets its own runtime folder, so locks and sockets of one test cannot meet those of
// another. The folders "first" and "second" are working directories, which let a test tell whose
// directory was handed over.
class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/pel-si-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Symbolic links are resolved here because the tests compare paths built from this one, as
    // text, with the directory a probe reports.
    runtime_dir_ = fs::canonical(pattern);
    fs::create_directory(runtime_dir_ / "first");
    fs::create_directory(runtime_dir_ / "second");
  }
  void TearDown() override { fs::remove_all(runtime_dir_); }

  std::unique_ptr<ProbeProcess> start(std::vector<std::string> extra_args = {},
                                      const std::string& cwd_name = "first",
                                      std::map<std::string, std::string> env = {}) {
    extra_args.insert(extra_args.begin(), kIdentifier);
    // This replaces any XDG_RUNTIME_DIR in `env`, so a test that needs the variable unset has to
    // build its ProbeProcess itself.
    env["XDG_RUNTIME_DIR"] = runtime_dir_.string();
    return std::make_unique<ProbeProcess>(
        ProbeStart{extra_args, (runtime_dir_ / cwd_name).string(), env});
  }

  // A primary that is listening by the time this returns.
  std::unique_ptr<ProbeProcess> start_primary() {
    auto primary = start();
    // Waiting for this line puts the starts in order: a second probe started earlier could win the
    // lock itself.
    EXPECT_EQ(primary->read_line(), "primary");
    return primary;
  }

  // Starts a later instance, which must hand over and end with 0 within 2 s.
  void expect_hand_over(const std::vector<std::string>& extra_args) {
    const auto began = Clock::now();
    auto second = start(extra_args, "second");
    EXPECT_EQ(second->read_line(), "handed-over");
    EXPECT_EQ(second->wait_exit(2s), 0);
    // Measured from before the start, since read_line alone may wait up to 5 s and would let a
    // slow hand-over pass.
    EXPECT_LT(Clock::now() - began, 2s);
    EXPECT_EQ(second->read_stderr(), "");
  }

  static nlohmann::json received(ProbeProcess& primary) {
    const auto line = primary.read_line();
    // A timeout becomes JSON null, which equals no object, so a comparison with an expected
    // hand-over fails.
    if (!line) return nullptr;
    return nlohmann::json::parse(*line);
  }

  fs::path lock_path() const { return runtime_dir_ / (std::string(kIdentifier) + "-sim"); }
  fs::path socket_path() const { return runtime_dir_ / (std::string(kIdentifier) + "-siw"); }

  // Holds the lock the way a running instance does.
  UniqueFd hold_lock() const {
    // flock belongs to the open file description, so this lock conflicts with a probe's own open
    // of the same file and lasts while the returned descriptor stays open.
    UniqueFd fd(open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    EXPECT_EQ(flock(fd.get(), LOCK_EX | LOCK_NB), 0);
    return fd;
  }

  // Tests by taking the lock for a moment; it goes again when `fd` closes. Without O_CREAT a
  // missing lock file counts as not free, so a true result also shows that the file exists.
  bool lock_is_free() const {
    UniqueFd fd(open(lock_path().c_str(), O_RDWR | O_CLOEXEC));
    return fd && flock(fd.get(), LOCK_EX | LOCK_NB) == 0;
  }

  UniqueFd connect_raw() const {
    sockaddr_un address{};
    socket_address(socket_path(), address);
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // A primary that stops serving fails the test instead of hanging it.
    const timeval limit{5, 0};
    setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    EXPECT_EQ(connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    return fd;
  }

  fs::path runtime_dir_;
};

TEST_F(SingleInstanceTest, LaterStartsHandOverArgumentsAndWorkingDirectory) {
  auto primary = start_primary();
  // The first start carries an empty argument, spaces, non-ASCII text and a bar, all of which must
  // arrive unchanged. The second has no extra arguments and shows that the primary serves more
  // than one hand-over.
  const std::vector<std::vector<std::string>> starts = {
      {"--open", "", "tournoi d'été.json", "a|b"},
      {},
  };
  for (const auto& extra_args : starts) {
    expect_hand_over(extra_args);
    // The expected list starts with the program path and the identifier, so the start without
    // extras still hands over two arguments.
    std::vector<std::string> args{PEL_SINGLE_INSTANCE_PROBE, kIdentifier};
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    EXPECT_EQ(received(*primary),
              (nlohmann::json{{"cwd", (runtime_dir_ / "second").string()}, {"args", args}}));
  }
  EXPECT_FALSE(lock_is_free());
}

TEST_F(SingleInstanceTest, SocketOfAKilledPrimaryDoesNotBlockTheNextStart) {
  auto crashed = start_primary();
  crashed->send_signal(SIGKILL);
  ASSERT_EQ(crashed->wait_exit(), 128 + SIGKILL);
  // SIGKILL leaves the process no chance to clean up. The leftover socket file is the condition
  // under test, so the case stops here if it is absent.
  ASSERT_TRUE(fs::exists(socket_path()));

  auto primary = start_primary();
  expect_hand_over({"again"});
  EXPECT_EQ(received(*primary)["args"].back(), "again");
}

TEST_F(SingleInstanceTest, ChildOfAKilledPrimaryHoldsNeitherLockNorSocket) {
  auto crashed = start({}, "first", {{"PEL_SI_SPAWN_CHILD", "1"}});
  ASSERT_EQ(crashed->read_line(), "primary");
  const auto child_line = crashed->read_line();
  ASSERT_TRUE(child_line && child_line->starts_with("child "));
  // "child 4321" gives 4321: the prefix with its space is six characters long.
  const pid_t child = std::stoi(child_line->substr(6));
  // A scope guard: the child is killed even when a later ASSERT returns early. `child` is declared
  // before it and so outlives it.
  const std::unique_ptr<const pid_t, void (*)(const pid_t*)> end_child(
      &child, [](const pid_t* pid) { kill(*pid, SIGKILL); });
  crashed->send_signal(SIGKILL);
  ASSERT_EQ(crashed->wait_exit(), 128 + SIGKILL);

  // A forked child that kept a copy of the lock's descriptor would hold the flock on after its
  // parent's death, and this would fail.
  EXPECT_TRUE(lock_is_free());
  auto primary = start_primary();
  expect_hand_over({"after crash"});
  EXPECT_EQ(received(*primary)["args"].back(), "after crash");
}

TEST_F(SingleInstanceTest, OrderlyEndFreesLockAndSocketForTheNextStart) {
  auto first = start_primary();
  first->send_signal(SIGTERM);
  ASSERT_EQ(first->wait_exit(), 0);
  // An orderly end removes the socket file, while the lock file stays and is merely unlocked.
  EXPECT_FALSE(fs::exists(socket_path()));
  EXPECT_TRUE(lock_is_free());

  auto next = start_primary();
  expect_hand_over({});
  EXPECT_TRUE(received(*next).is_object());
}

TEST_F(SingleInstanceTest, LockHeldWithoutAListenerStartsAnIndependentInstance) {
  // The lock is taken but no socket exists, so the probe can neither become primary nor reach one.
  const UniqueFd lock = hold_lock();
  auto probe = start();
  EXPECT_EQ(probe->read_line(), "independent");
  EXPECT_EQ(probe->wait_exit(), 0);
  EXPECT_EQ(probe->read_stderr(), "");
}

TEST_F(SingleInstanceTest, UnansweredHandOverEndsWithTheFailureLineAfterTheLimit) {
  const UniqueFd lock = hold_lock();
  sockaddr_un address{};
  ASSERT_TRUE(socket_address(socket_path(), address));
  const UniqueFd listening(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  ASSERT_EQ(bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listening.get(), 1), 0);
  UniqueFd accepted;
  // Accepts on a thread because the test itself waits for the probe. `accepted` stays open and
  // unanswered, so the probe meets silence and not a closed connection.
  std::thread peer([&] { accepted.reset(accept(listening.get(), nullptr, nullptr)); });

  const auto began = Clock::now();
  auto second = start({"x"}, "second", {{"PEL_SI_TIMEOUT_MS", "300"}});
  EXPECT_EQ(second->read_line(), "handed-over");
  EXPECT_EQ(second->wait_exit(), 0);
  const auto took = Clock::now() - began;
  // The join must come before `accepted` is read, as the thread writes it.
  peer.join();
  EXPECT_TRUE(accepted);
  // The lower bound shows that the probe waited out its whole limit; the upper one, that it used
  // the 300 ms it was given.
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 2s);
  EXPECT_EQ(second->read_stderr(), hand_over_failure_line(300ms, ETIMEDOUT) + "\n");
}

TEST_F(SingleInstanceTest, PrimaryAnswersEveryWholeFrameAndIsNotHeldUpByAStalledPeer) {
  auto primary = start_primary();
  // Never finishes its frame; the primary must go on serving others.
  const UniqueFd stalled = connect_raw();
  ASSERT_EQ(send(stalled.get(), "\x07\x06", 2, MSG_NOSIGNAL), 2);

  // Form 7 is unknown yet still gets the answer byte. The length 12 keeps the zero byte and "junk"
  // in the bar form's text; the expected result ends at "y" and keeps the empty piece between the
  // two bars.
  for (const auto& frame : {encode_frame(7, "/w|a"), encode_frame(kBarSeparatedForm,
                                                                   std::string("/w|x||y\0junk", 12))}) {
    const UniqueFd peer = connect_raw();
    ASSERT_EQ(send(peer.get(), frame.data(), frame.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(frame.size()));
    char answer = 0;
    ASSERT_EQ(recv(peer.get(), &answer, 1, 0), 1);
    EXPECT_EQ(answer, kHandledAnswer);
  }
  // The unknown form gave no hand-over, so the first line is the bar form's.
  EXPECT_EQ(received(*primary), (nlohmann::json{{"cwd", "/w"}, {"args", {"x", "", "y"}}}));

  expect_hand_over({"after"});
  EXPECT_EQ(received(*primary)["args"].back(), "after");
}

TEST_F(SingleInstanceTest, WithoutARuntimeFolderThePrivateFallbackIsUsed) {
  const std::map<std::string, std::string> env = {{"XDG_RUNTIME_DIR", ""},
                                                  {"TMPDIR", runtime_dir_.string()}};
  auto primary = std::make_unique<ProbeProcess>(
      ProbeStart{{kIdentifier}, (runtime_dir_ / "first").string(), env});
  ASSERT_EQ(primary->read_line(), "primary");
  // For user id 1000 the folder is "org.example.single-test-1000" under TMPDIR.
  const fs::path folder = runtime_dir_ / (std::string(kIdentifier) + "-" + std::to_string(geteuid()));
  EXPECT_TRUE(fs::exists(folder / (std::string(kIdentifier) + "-siw")));

  ProbeProcess second(ProbeStart{{kIdentifier, "late"}, (runtime_dir_ / "second").string(), env});
  EXPECT_EQ(second.read_line(), "handed-over");
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_EQ(received(*primary)["args"].back(), "late");
}

}  // namespace
}  // namespace pel::single_instance
