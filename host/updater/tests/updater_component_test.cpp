/*
 * Drives the updater component through its command handlers, with a loopback server as endpoint
 * and a fake application that records messages and exit codes. The usual path is publish(), then
 * "check", which answers a handle for the update, then "download", which answers a second handle
 * for the bytes, then "install", which takes both. The handles live in the application's resource
 * table under the calling window's label, so the commands must run in that order and from one
 * window. call() turns exceptions into failed results, so tests read answers and refusals from the
 * same value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "pel/framework/app.hpp"
#include "pel/updater/updater_component.hpp"

namespace pel::updater {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::Bytes;
using test::bytes_of;

// Records what the component asks of the running application.
class FakeApp : public pel::fw::App {
 public:
  const pel::fw::AppConfig& config() const override { return config_; }
  const fs::path& data_dir() const override { return dir_; }
  const std::vector<pel::fw::Component>& components() const override { return components_; }
  std::optional<std::string> create_window(const pel::fw::WindowConfig&) override { return "no windows here"; }
  pel::fw::Window* find_window(std::string_view) override { return nullptr; }
  std::vector<std::string> window_labels() const override { return {"main"}; }
  void emit_to_channel(const std::string& window, const std::string& channel, json message) override {
    // Guards the append only. The tests read messages after call() has returned and take no lock,
    // so nothing may still be emitting by then.
    const std::lock_guard lock(mutex);
    messages.push_back({{"window", window}, {"channel", channel}, {"message", std::move(message)}});
  }
  // Both ways of handing over work run it at once on the calling thread, so it is finished when
  // the handover returns and the tests need no event loop.
  void post_to_main(std::function<void()> work) override { work(); }
  void run_on_worker(std::function<void()> work) override { work(); }
  // Recording the code instead of ending the process lets a test check both that an exit was
  // requested and that it happened once.
  void exit(int code) override { exit_codes.push_back(code); }
  // ADD_FAILURE marks the running test as failed but lets it go on, so a call to restart shows up
  // in whichever test causes it.
  void restart() override { ADD_FAILURE() << "the updater never restarts by itself"; }

  std::mutex mutex;
  std::vector<json> messages;
  std::vector<int> exit_codes;

 private:
  pel::fw::AppConfig config_;
  fs::path dir_;
  std::vector<pel::fw::Component> components_;
};

// GoogleTest builds a new fixture for each test, so the server, the resource table and the
// component start fresh; only the key pair is shared by the suite.
class UpdaterComponent : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { key_ = std::make_unique<test::MinisignKey>(); }
  static void TearDownTestSuite() { key_.reset(); }

  void SetUp() override {
    pel::context::AppConfig config;
    config.productName = "BoulemarkTest";
    // In nlohmann::json braces, a list made up of pairs that start with a string becomes an
    // object, while {url} becomes an array of one string. That is why "windows" needs double
    // braces. The loopback endpoint is not https, so the last setting has to be true.
    config.plugins["updater"] = {{"endpoints", {server_.url("/latest.json")}},
                                 {"pubkey", key_->pubkey()},
                                 {"windows", {{"installMode", "passive"}}},
                                 {"dangerousInsecureTransportProtocol", true}};
    pel::context::PackageInfo package;
    package.name = "BoulemarkTest";
    package.version = pel::context::SemVer::parse("3.0.9");
    component_ = make_updater_component(config, package, {"--edition", "petanque"});
  }

  void publish(const Bytes& package) {
    // The signature covers exactly these bytes and names the version the manifest announces, so
    // later refusals come from what a test does differently. The manifest has no notes or date.
    const json manifest = {{"version", "3.1.0"},
                           {"url", server_.url("/package")},
                           {"signature", key_->manifest_signature(package, "version:3.1.0")}};
    server_.route("/latest.json", {.body = manifest.dump()});
    server_.route("/package", {.body = std::string(package.begin(), package.end())});
  }

  pel::fw::CommandResult call(const std::string& command, json args, const std::string& window = "main") {
    pel::fw::Invocation invocation;
    invocation.command = "plugin:updater|" + command;
    invocation.args = std::move(args);
    invocation.window_label = window;
    try {
      // Handlers are stored under the bare command name, although the invocation carries the
      // "plugin:updater|" prefix. For an unknown name, at() throws, and that too becomes a failed
      // result.
      return component_.commands.at(command)(app_, invocation);
    } catch (const std::exception& e) {  // as the command bridge answers a throwing handler
      return pel::fw::CommandResult::failure(e.what());
    }
  }

  static inline std::unique_ptr<test::MinisignKey> key_;
  test::LoopbackServer server_;
  FakeApp app_;
  pel::fw::Component component_;
};

TEST_F(UpdaterComponent, RegistersTheFourCommands) {
  EXPECT_EQ(component_.name, "updater");
  std::vector<std::string> names;
  for (const auto& [name, handler] : component_.commands) names.push_back(name);
  // The comparison includes the order in which commands iterates, which is expected to be
  // alphabetical.
  EXPECT_EQ(names, (std::vector<std::string>{"check", "download", "download_and_install", "install"}));
}

TEST_F(UpdaterComponent, CheckAnswersTheRecordOrNull) {
  server_.route("/latest.json", {.status = 204});
  const auto none = call("check", json::object());
  ASSERT_TRUE(none.ok);
  EXPECT_TRUE(none.value.is_null());

  publish(bytes_of("PK\x03\x04"));
  // json::array is spelled out because plain braces around the pair {"X-Club", "1"} would make an
  // object, the other accepted form, which is tried further down.
  const auto found = call("check", {{"headers", json::array({json::array({"X-Club", "1"})})}, {"timeout", 5000}});
  ASSERT_TRUE(found.ok) << found.value;
  EXPECT_TRUE(found.value["rid"].is_number_unsigned());
  EXPECT_EQ(found.value["currentVersion"], "3.0.9");
  EXPECT_EQ(found.value["version"], "3.1.0");
  EXPECT_TRUE(found.value["date"].is_null());
  EXPECT_TRUE(found.value["body"].is_null());
  EXPECT_EQ(found.value["rawJson"]["url"], server_.url("/package"));
  // The server keeps each request, so back() is the one the latest check sent.
  EXPECT_NE(server_.requests("/latest.json").back().find("X-Club: 1\r\n"), std::string::npos);

  // Headers given as an object, or none at all.
  ASSERT_TRUE(call("check", {{"headers", {{"X-Team", "2"}}}}).ok);
  EXPECT_NE(server_.requests("/latest.json").back().find("X-Team: 2\r\n"), std::string::npos);
  EXPECT_TRUE(call("check", {{"headers", json::object()}}).ok);
  EXPECT_TRUE(call("check", {{"headers", json::array()}}).ok);
}

TEST_F(UpdaterComponent, DownloadStreamsEventsToTheCallersChannelAndKeepsTheBytes) {
  const Bytes package = bytes_of("PK\x03\x04 small package");
  publish(package);
  const auto rid = call("check", json::object()).value["rid"];
  const auto downloaded = call("download", {{"onEvent", "__CHANNEL__:7"}, {"rid", rid}});
  ASSERT_TRUE(downloaded.ok) << downloaded.value;
  EXPECT_NE(downloaded.value, rid);

  // Started, at least one Progress and Finished make three. The number of Progress messages
  // depends on how the bytes arrive, so it is not fixed here.
  ASSERT_GE(app_.messages.size(), 3u);
  EXPECT_EQ(app_.messages.front(), (json{{"window", "main"}, {"channel", "__CHANNEL__:7"},
                                         {"message", {{"event", "Started"}, {"data", {{"contentLength", package.size()}}}}}}));
  EXPECT_EQ(app_.messages[1]["message"]["event"], "Progress");
  EXPECT_EQ(app_.messages.back()["message"], (json{{"event", "Finished"}}));
}

TEST_F(UpdaterComponent, HandlesBelongToTheirWindow) {
  publish(bytes_of("PK\x03\x04"));
  const auto rid = call("check", json::object()).value["rid"].get<std::uint32_t>();
  const auto elsewhere = call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", rid}}, "display");
  EXPECT_FALSE(elsewhere.ok);
  // A handle owned by another window gives the same message as a closed one, so the caller can't
  // tell the two apart.
  EXPECT_EQ(elsewhere.value, "resource id " + std::to_string(rid) + " is invalid");
  // An update handle is not a package handle.
  const auto mixed = call("install", {{"updateRid", rid}, {"bytesRid", rid}});
  EXPECT_EQ(mixed.value, "resource id " + std::to_string(rid) + " is invalid");
}

TEST_F(UpdaterComponent, HandlesLiveInTheApplicationsResourceTable) {
  publish(bytes_of("PK\x03\x04"));
  const auto rid = call("check", json::object()).value["rid"].get<pel::fw::ResourceId>();
  const auto bytes = call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", rid}}).value.get<pel::fw::ResourceId>();
  // The table is asked by window, type and id; the package is the four bytes P, K, 3 and 4.
  EXPECT_EQ(app_.resources().get<Bytes>("main", bytes)->size(), 4u);

  // As the page closes its package before downloading again.
  app_.resources().close("main", bytes);
  EXPECT_EQ(call("install", {{"updateRid", rid}, {"bytesRid", bytes}}).value,
            "resource id " + std::to_string(bytes) + " is invalid");
  // Closing the package handle leaves the update handle usable, so the same rid can be downloaded
  // again without a new check.
  EXPECT_TRUE(call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", rid}}).ok);

  // As the window closes.
  app_.resources().release("main");
  // release() drops what the window still holds, so the update handle that worked a moment ago is
  // now invalid as well.
  EXPECT_EQ(call("download", {{"onEvent", "__CHANNEL__:1"}, {"rid", rid}}).value,
            "resource id " + std::to_string(rid) + " is invalid");
}

TEST_F(UpdaterComponent, RefusesMalformedArguments) {
  // Nothing is published in this test and handle 1 was never issued, so the missing key has to be
  // reported before the handle is looked up.
  EXPECT_EQ(call("download", {{"rid", 1}}).value, "command download missing required key onEvent");
  EXPECT_EQ(call("install", {{"bytesRid", 1}}).value, "command install missing required key updateRid");
  const auto wrong = call("check", {{"timeout", "soon"}});
  EXPECT_FALSE(wrong.ok);
  // Only the start is compared, because the rest of the message carries the detail of the failed
  // conversion.
  EXPECT_TRUE(wrong.value.get<std::string>().starts_with("invalid args `timeout` for command `check`"));
}

TEST_F(UpdaterComponent, InstallStartsTheInstallerAndEndsTheHostWithZero) {
  const test::RecordingInstaller installer;
  publish(test::make_zip({{"Boulemark-3.1.0.sh", installer.script()}}));
  const auto rid = call("check", json::object()).value["rid"];
  const auto bytes = call("download", {{"onEvent", "__CHANNEL__:2"}, {"rid", rid}}).value;

  const auto installed = call("install", {{"updateRid", rid}, {"bytesRid", bytes}});
  ASSERT_TRUE(installed.ok) << installed.value;
  EXPECT_EQ(app_.exit_codes, std::vector<int>{0});

  // The installer runs as its own process and may write its lines after the command has answered,
  // hence the wait.
  const auto lines = installer.wait_for_lines();
  ASSERT_EQ(lines.size(), 3u);
  // The first line is the path of the started script, which differs from run to run; the other two
  // are its arguments.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 1, lines.end()), (std::vector<std::string>{"/P", "/UPDATE"}));
  // The unpacked folder outlives the install because the script runs from it, so the test removes
  // it.
  fs::remove_all(fs::path(lines[0]).parent_path());
}

TEST_F(UpdaterComponent, AJunkPackageLeavesTheHostRunning) {
  // publish() signs this text correctly, so it passes the signature check and is refused only
  // because it is no installer. The exit must not be requested before that is known.
  publish(bytes_of("no installer at all"));
  const auto rid = call("check", json::object()).value["rid"];
  const auto result = call("download_and_install", {{"onEvent", "__CHANNEL__:3"}, {"rid", rid}});
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.value, "invalid updater binary format");
  EXPECT_TRUE(app_.exit_codes.empty());
}

}  // namespace
}  // namespace pel::updater
