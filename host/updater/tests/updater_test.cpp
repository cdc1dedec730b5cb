/*
 * Runs Updater against a loopback server through check, download and install, and looks at the
 * requests sent, the events reported, the installer started and the exit codes asked for.
 * publish() puts a manifest and its signed package on the server, and updater() makes an Updater
 * that points there and records exit requests in exit_codes_. The update that check answers is
 * passed on to download and install, often on a newly made Updater, so an update must not depend
 * on the object that found it. failure_of() turns an UpdateError into its text for comparison.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "fixtures.hpp"
#include "loopback_server.hpp"
#include "pel/updater/error.hpp"
#include "pel/updater/updater.hpp"

namespace pel::updater {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::bytes_of;
using test::LoopbackServer;
using test::MinisignKey;
using test::Reply;

// Joined with hyphens this gives the manifest key linux-x86_64-appimage. publish() also lists the
// shorter linux-x86_64 with another URL, so the chosen URL shows which key was used.
const Target kTarget{"linux", "x86_64", "appimage"};

class UpdaterOnLoopback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { key_ = std::make_unique<MinisignKey>(); }
  static void TearDownTestSuite() { key_.reset(); }

  UpdaterSettings settings(std::vector<std::string> endpoints) const {
    UpdaterSettings s;
    s.endpoints = std::move(endpoints);
    s.pubkey = key_->pubkey();
    s.dangerous_insecure_transport_protocol = true;
    return s;
  }

  Updater updater(std::vector<std::string> endpoints = {}) {
    // An empty list stands for the default endpoint, so a test that needs an Updater with no
    // endpoints has to construct it directly.
    if (endpoints.empty()) endpoints = {server_.url("/latest.json")};
    return Updater(settings(std::move(endpoints)),
                   {.current_version = SemVer::parse("3.0.9"),
                    .product_name = "BoulemarkTest",
                    .target = kTarget,
                    .current_args = {"--edition", "petanque"},
                    .request_exit = [this](int code) { exit_codes_.push_back(code); }});
  }

  // A manifest for `version` whose package at /package is `package`, signed with `comment`.
  void publish(const std::string& version, const Bytes& package, const std::string& comment) {
    // The announced version and the signed comment are separate parameters, so a test can make
    // them disagree. The linux-x86_64 entry is there for its URL only; its package is not
    // downloaded.
    const nlohmann::json manifest = {
        {"version", version},
        {"notes", "Faster draws"},
        {"pub_date", "2026-12-01T10:20:30Z"},
        {"platforms",
         {{"linux-x86_64-appimage",
           {{"url", server_.url("/package")}, {"signature", key_->manifest_signature(package, comment)}}},
          {"linux-x86_64", {{"url", server_.url("/other")}, {"signature", "unused"}}}}}};
    server_.route("/latest.json", {.body = manifest.dump()});
    server_.route("/package", {.body = std::string(package.begin(), package.end())});
  }

  // A run without an exception gives "no failure", which matches none of the expected messages.
  // Exceptions other than UpdateError pass through and fail the test.
  static std::string failure_of(const std::function<void()>& action) {
    try {
      action();
    } catch (const UpdateError& e) {
      return e.what();
    }
    return "no failure";
  }

  static inline std::unique_ptr<MinisignKey> key_;
  LoopbackServer server_;
  std::vector<int> exit_codes_;
};

TEST_F(UpdaterOnLoopback, NoContentMeansNoUpdateWithoutAskingFurtherEndpoints) {
  server_.route("/none", {.status = 204});
  server_.route("/latest.json", {.body = R"({"version": "9.0.0", "url": "u", "signature": "s"})"});
  // Endpoints are asked in order, and status 204 is a final answer: the second one offers 9.0.0
  // but must not even receive a request.
  EXPECT_FALSE(updater({server_.url("/none"), server_.url("/latest.json")}).check({}));
  EXPECT_TRUE(server_.requests("/latest.json").empty());
}

TEST_F(UpdaterOnLoopback, ANewerManifestAnswersTheUpdate) {
  publish("v3.1.0", bytes_of("PK\x03\x04"), "version:3.1.0");
  const auto update = updater().check({.headers = {{"X-Club", "Boule d'Or"}}});
  ASSERT_TRUE(update);
  EXPECT_EQ(update->current_version, "3.0.9");
  // The leading "v" is ignored when versions are compared, but the update keeps the text as the
  // manifest gave it.
  EXPECT_EQ(update->version, "v3.1.0");
  EXPECT_EQ(update->date, "2026-12-01T10:20:30Z");
  EXPECT_EQ(update->body, "Faster draws");
  EXPECT_EQ(update->download_url, server_.url("/package"));  // the installer kind's key first
  // The raw JSON is the whole manifest, with both platform entries, not just the chosen one.
  EXPECT_EQ(update->raw_json["platforms"].size(), 2u);

  const std::string head = server_.requests("/latest.json").at(0);
  EXPECT_NE(head.find("Accept: application/json\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("User-Agent: pel-updater/"), std::string::npos) << head;
  EXPECT_NE(head.find("X-Club: Boule d'Or\r\n"), std::string::npos) << head;
}

TEST_F(UpdaterOnLoopback, OnlyAGreaterVersionIsAnUpdate) {
  // The installed version is 3.0.9. A prerelease ranks below its release, so 3.0.9-beta.1 is
  // older, while 3.1.0-beta.1 is newer because the minor number decides first. 3.0.10 is newer by
  // number, though as text it would sort before 3.0.9.
  const std::pair<const char*, bool> cases[] = {
      {"3.0.9", false}, {"v3.0.9", false}, {"3.0.9-beta.1", false}, {"3.0.8", false},
      {"3.0.10", true}, {"3.1.0-beta.1", true},
  };
  for (const auto& [version, newer] : cases) {
    server_.route("/latest.json",
                  {.body = nlohmann::json{{"version", version}, {"url", "u"}, {"signature", "s"}}.dump()});
    EXPECT_EQ(updater().check({}).has_value(), newer) << version;
  }
}

TEST_F(UpdaterOnLoopback, CallerTargetReplacesTheAutomaticKeys) {
  publish("3.1.0", bytes_of("PK\x03\x04"), "version:3.1.0");
  // The automatic choice would be /package, so getting /other proves that the caller's key took
  // precedence. With a key the manifest lacks, there is no fallback to the automatic ones.
  EXPECT_EQ(updater().check({.target = "linux-x86_64"})->download_url, server_.url("/other"));
  EXPECT_EQ(failure_of([&] { updater().check({.target = "linux-arm"}); }),
            "the platform `linux-arm` was not found in the response `platforms` object");
}

TEST_F(UpdaterOnLoopback, MovesOnFromAFailingEndpoint) {
  server_.route("/broken", {.status = 500});
  server_.route("/garbled", {.body = "{not json"});
  server_.route("/latest.json", {.body = R"({"version": "3.1.0", "url": "u", "signature": "s"})"});
  EXPECT_TRUE(updater({server_.url("/broken"), server_.url("/garbled"), server_.url("/latest.json")}).check({}));

  // An endpoint that answers with an error status leaves no parse error to report, so on its own
  // it gives this general message.
  EXPECT_EQ(failure_of([&] { updater({server_.url("/broken")}).check({}); }),
            "Could not fetch a valid release JSON from the remote");
  // The last error is the failure when every endpoint fails.
  EXPECT_TRUE(failure_of([&] { updater({server_.url("/broken"), server_.url("/garbled")}).check({}); })
                  .starts_with("[json.exception.parse_error"));
}

TEST_F(UpdaterOnLoopback, RefusesEndpointsItMayNotAsk) {
  // Constructed directly, since updater() would replace the empty list with the default endpoint.
  EXPECT_EQ(failure_of([&] { Updater(settings({}), {.current_version = SemVer::parse("3.0.9")}).check({}); }),
            "Updater does not have any endpoints set.");
  UpdaterSettings plain = settings({server_.url("/latest.json")});
  plain.dangerous_insecure_transport_protocol = false;
  EXPECT_EQ(failure_of([&] { Updater(plain, {.current_version = SemVer::parse("3.0.9")}).check({}); }),
            "The configured updater endpoint must use a secure protocol like `https`.");
  // The refusal has to come before any connection is made, not after a first request.
  EXPECT_TRUE(server_.requests("/latest.json").empty());
}

TEST_F(UpdaterOnLoopback, RefusesHeadersThatWouldAddHeadersOfTheirOwn) {
  server_.route("/latest.json", {.status = 204});
  // Written out unchanged, both would add the line "X-Injected: 1" to the request: the first
  // through a line break in the value, the second through one in the name.
  for (const Headers& headers : {Headers{{"X-Club", "1\r\nX-Injected: 1"}}, Headers{{"X-Club: 1\nX-Injected", "1"}}}) {
    EXPECT_TRUE(failure_of([&] { updater().check({.headers = headers}); }).starts_with("invalid HTTP header"));
  }
  EXPECT_TRUE(server_.requests("/latest.json").empty());
}

TEST_F(UpdaterOnLoopback, DownloadSendsItsEventsInOrder) {
  // Four leading bytes padded with "x" to 204800 bytes, so the events have a sizeable body to
  // account for.
  Bytes package = bytes_of("PK\x03\x04");
  package.resize(200 * 1024, 'x');
  for (const bool with_length : {true, false}) {
    publish("3.1.0", package, "version:3.1.0");
    // This must follow publish(), which sets /package itself; the new route sends the same body
    // with or without its length.
    server_.route("/package", {.body = std::string(package.begin(), package.end()), .content_length = with_length});
    const auto update = updater().check({});
    std::vector<DownloadEvent> events;
    const Bytes got = updater().download(*update, {}, [&](const DownloadEvent& e) { events.push_back(e); });

    EXPECT_EQ(got, package);
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().kind, DownloadEvent::Kind::Started);
    // Without a length from the server, Started still comes first but carries no total.
    EXPECT_EQ(events.front().content_length,
              with_length ? std::optional<std::uint64_t>(package.size()) : std::nullopt);
    EXPECT_EQ(events.back().kind, DownloadEvent::Kind::Finished);
    std::size_t received = 0;
    // Skips the first and last events. Writing i + 1 < size() avoids subtracting from an unsigned
    // size; with three events, only index 1 is visited.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) {
      EXPECT_EQ(events[i].kind, DownloadEvent::Kind::Progress);
      received += events[i].chunk_length;
    }
    // The chunk lengths are increments, not running totals, so their sum must be 204800 however
    // the body was split.
    EXPECT_EQ(received, package.size());
  }
  const std::string head = server_.requests("/package").at(0);
  EXPECT_NE(head.find("Accept: application/octet-stream\r\n"), std::string::npos) << head;
}

TEST_F(UpdaterOnLoopback, DownloadFailsOnAnErrorStatus) {
  publish("3.1.0", bytes_of("PK\x03\x04"), "version:3.1.0");
  const auto update = updater().check({});
  // Changed after the check, so the update itself is good and only the package request fails.
  server_.route("/package", {.status = 404, .body = "gone"});
  std::vector<DownloadEvent> events;
  EXPECT_EQ(failure_of([&] { updater().download(*update, {}, [&](const DownloadEvent& e) { events.push_back(e); }); }),
            "Download request failed with status: 404");
  // Started must wait for a good status, so the body of the error reply causes no events.
  EXPECT_TRUE(events.empty());
}

TEST_F(UpdaterOnLoopback, AVersionMismatchIsRefusedAtDownloadAndAtInstall) {
  // The bytes and their signature belong together; only the announced 3.2.0 disagrees with the
  // signed 3.1.0.
  const Bytes package = bytes_of("#!/bin/sh\nexit 0\n");
  publish("3.2.0", package, "version:3.1.0");
  const auto update = updater().check({});
  const std::string refused =
      "The update was signed for version 3.1.0 but the update endpoint announced version 3.2.0. The endpoint "
      "response may have been tampered with to force installing a different release.";
  EXPECT_EQ(failure_of([&] { updater().download(*update, {}, [](const DownloadEvent&) {}); }), refused);
  // install gets the package from the test because the refused download returned no bytes. It has
  // to compare the versions itself.
  EXPECT_EQ(failure_of([&] { updater().install(*update, package, false); }), refused);
  EXPECT_TRUE(exit_codes_.empty());
}

TEST_F(UpdaterOnLoopback, InstallsASignedZipAndAsksTheHostToExit) {
  for (const bool restart : {false, true}) {
    const test::RecordingInstaller installer;
    // The script comes second in the archive, so the installer can't simply be the first entry.
    const Bytes package = test::make_zip({{"notes.txt", "3.1.0"}, {"Boulemark-3.1.0.sh", installer.script()}});
    publish("3.1.0", package, "version:3.1.0");

    const Updater u = updater();
    const auto update = u.check({});
    u.download_and_install(*update, {}, [](const DownloadEvent&) {}, restart);

    const auto lines = installer.wait_for_lines();
    ASSERT_FALSE(lines.empty());
    // The script's first line is its own path, which leads to the folder it was unpacked into.
    const fs::path folder = fs::path(lines[0]).parent_path();
    EXPECT_TRUE(folder.filename().string().starts_with("BoulemarkTest-3.1.0-updater-")) << folder;
    const std::vector<std::string> args(lines.begin() + 1, lines.end());
    // The host's own arguments are passed on only for a restart, after /ARGS; otherwise they are
    // left out.
    const std::vector<std::string> expected =
        restart ? std::vector<std::string>{"/P", "/UPDATE", "/R", "/ARGS", "--edition", "petanque"}
                : std::vector<std::string>{"/P", "/UPDATE"};
    EXPECT_EQ(args, expected);
    EXPECT_EQ(exit_codes_, std::vector<int>{0});
    // Both rounds share the fixture, so without clearing, the second would see two zeros and fail
    // the comparison.
    exit_codes_.clear();
    fs::remove_all(folder);
  }
}

TEST_F(UpdaterOnLoopback, RefusesASignedJunkPackageAndKeepsRunning) {
  const Bytes junk = bytes_of("this is no installer");
  publish("3.1.0", junk, "version:3.1.0");
  const Updater u = updater();
  const auto update = u.check({});
  // The download succeeds because the signature fits these bytes; the format is judged only at
  // install.
  const Bytes got = u.download(*update, {}, [](const DownloadEvent&) {});
  EXPECT_EQ(failure_of([&] { u.install(*update, got, false); }), "invalid updater binary format");
  EXPECT_TRUE(exit_codes_.empty());
}

TEST_F(UpdaterOnLoopback, InstallChecksTheSignatureAgain) {
  const Bytes package = bytes_of("#!/bin/sh\nexit 0\n");
  publish("3.1.0", package, "version:3.1.0");
  const auto update = updater().check({});
  Bytes changed = package;
  // The last byte was a newline, so the length stays the same and only the content differs from
  // what was signed.
  changed.back() = ' ';
  EXPECT_EQ(failure_of([&] { updater().install(*update, changed, false); }), "The signature verification failed");
  EXPECT_TRUE(exit_codes_.empty());
}

}  // namespace
}  // namespace pel::updater
