/*
 * Checks when a CommandBridge runs a command and how far its answer gets, using a component that
 * counts its calls. A request given to receive() runs at once on FakeApp's worker, and its answer
 * waits as a main-thread job until run_main_jobs(). The tests call stop_calls() before, during and
 * after the command, and read the outcome from the call count, the waiting jobs and the window
 * lookups.
 */
#include <gtest/gtest.h>

#include <string>

#include "command_bridge.hpp"
#include "fake_app.hpp"

namespace pel::fw {
namespace {

constexpr const char* kKey = "0123456789abcdefghij";

// A component whose `run` counts its calls and may run something inside.
struct Counted {
  int calls = 0;
  std::function<void()> inside;
};

// The command keeps a reference to `counted`, which must therefore outlive the component.
Component counted_component(Counted& counted) {
  Component c;
  c.name = "counted";
  c.commands["run"] = [&counted](App&, const Invocation&) {
    ++counted.calls;
    if (counted.inside) counted.inside();
    return CommandResult::success();
  };
  return c;
}

class CommandBridgeEnding : public ::testing::Test {
 protected:
  void send() {
    const nlohmann::json request = {{"cmd", "plugin:counted|run"}, {"callback", 1}, {"error", 2},
                                    {"key", kKey}, {"payload", {{"json", nlohmann::json::object()}}}};
    bridge_.receive("main", "pel://localhost/", request.dump());
  }

  // Members are built in this order: the component refers to counted_, app_ takes the component,
  // and bridge_ refers to app_.
  Counted counted_;
  test::FakeApp app_{{counted_component(counted_)}};
  CommandBridge bridge_{app_, kKey, [](const CallSite&, const ComponentCommands&) {
                          return std::optional<std::string>();
                        }};
};

TEST_F(CommandBridgeEnding, DropsACallWithAWrongKeyUnanswered) {
  // The wrong key has the same 20 characters in length as kKey, so its content alone causes the
  // refusal.
  const nlohmann::json request = {{"cmd", "plugin:counted|run"}, {"callback", 1}, {"error", 2},
                                  {"key", "00000000000000000000"},
                                  {"payload", {{"json", nlohmann::json::object()}}}};
  ::testing::internal::CaptureStderr();
  bridge_.receive("main", "pel://localhost/", request.dump());
  const std::string diagnostics = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(counted_.calls, 0);
  EXPECT_TRUE(app_.main_jobs.empty());
  EXPECT_EQ(diagnostics, "invoke key of a host command request did not match; request dropped\n");
}

TEST_F(CommandBridgeEnding, AnswersWhileRunning) {
  send();
  EXPECT_EQ(counted_.calls, 1);
  ASSERT_EQ(app_.main_jobs.size(), 1u);
  app_.run_main_jobs();
  EXPECT_EQ(app_.window_lookups, 1);  // the answer went looking for its page
}

TEST_F(CommandBridgeEnding, RefusesNewCallsOnceStopped) {
  bridge_.stop_calls();
  send();
  EXPECT_EQ(counted_.calls, 0);
  EXPECT_TRUE(app_.main_jobs.empty());
}

// The stop comes while the command is still running, so its result never becomes a main-thread
// job.
TEST_F(CommandBridgeEnding, DropsTheAnswerOfACallThatEndedTheApplication) {
  // As an install that has started its installer ends the host.
  counted_.inside = [this] { bridge_.stop_calls(); };
  send();
  EXPECT_EQ(counted_.calls, 1);
  EXPECT_TRUE(app_.main_jobs.empty());
}

TEST_F(CommandBridgeEnding, DropsAnAnswerAlreadyOnItsWay) {
  send();
  ASSERT_EQ(app_.main_jobs.size(), 1u);
  bridge_.stop_calls();
  // The waiting job still runs, but gives up before it looks for the window.
  app_.run_main_jobs();
  EXPECT_EQ(app_.window_lookups, 0);
}

}  // namespace
}  // namespace pel::fw
