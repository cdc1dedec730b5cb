/*
 * Calls the write_file command of the fs component directly and checks both its result and the
 * file on disk. Each test has its own temporary directory, in which chosen_ is the one path
 * granted at set-up. The grant goes through scope_, which the test shares with the component, so
 * paths allowed later in a test take effect as well. The data travels either as a raw body or as a
 * JSON array in the arguments, while path and options travel as headers.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "fake_app.hpp"
#include "pel/framework/standard_components.hpp"

namespace pel::fw {
namespace {

class WriteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test name keeps the directories of different tests apart, and remove_all clears what an
    // aborted run left behind.
    dir_ = std::filesystem::temp_directory_path() /
           ("pel-fs-test-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    chosen_ = dir_ / "export.json";
    // The path is granted before the file exists, so the first write has to create it.
    scope_->allow(chosen_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Without a body the command takes the bytes from `args`, which must then be an array of numbers
  // from 0 to 255.
  CommandResult write(std::optional<std::vector<std::uint8_t>> body, nlohmann::json args,
                      std::map<std::string, std::string> headers) {
    Invocation call;
    call.command = "plugin:fs|write_file";
    call.body = std::move(body);
    call.args = std::move(args);
    call.headers = std::move(headers);
    // The command reports errors by throwing; turning them into failure results lets the tests
    // compare texts in one way.
    try {
      return component_.commands.at("write_file")(app_, call);
    } catch (const CommandError& e) {
      return CommandResult::failure(e.what());
    }
  }
  CommandResult write_bytes(const std::string& text, std::map<std::string, std::string> headers) {
    return write(std::vector<std::uint8_t>(text.begin(), text.end()), nullptr, std::move(headers));
  }
  std::string read(const std::filesystem::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::filesystem::path dir_;
  std::filesystem::path chosen_;
  // Must stay above component_, whose initialiser uses it.
  std::shared_ptr<FileScope> scope_ = std::make_shared<FileScope>();
  Component component_ = make_fs_component(scope_);
  test::FakeApp app_{{}, std::filesystem::temp_directory_path()};
};

TEST_F(WriteFileTest, FailureTexts) {
  // Granted although its directory does not exist, so this case passes the scope check and fails
  // at opening.
  const std::string missing = (dir_ / "missing" / "x.json").string();
  scope_->allow(missing);
  struct Case {
    std::optional<std::vector<std::uint8_t>> body;
    nlohmann::json args;
    std::map<std::string, std::string> headers;
    std::string text;
  };
  // 256 does not fit a byte and "a" is no number, so both arrays are refused. The path is judged
  // after percent-decoding: %FF gives a byte that UTF-8 never contains, and ..%2Fetc%2Fpasswd
  // gives ../etc/passwd. The spelling with a/../export.json leads to the granted file and is still
  // refused for its ".." part.
  const std::vector<Case> cases = {
      {std::nullopt, nlohmann::json::object(), {{"path", chosen_.string()}}, "unexpected invoke body"},
      {std::nullopt, nlohmann::json::array({1, 256}), {{"path", chosen_.string()}}, "unexpected invoke body"},
      {std::nullopt, nlohmann::json::array({1, "a"}), {{"path", chosen_.string()}}, "unexpected invoke body"},
      {std::vector<std::uint8_t>{1}, nullptr, {}, "missing file path"},
      {std::vector<std::uint8_t>{1}, nullptr, {{"path", "/tmp/%FF.json"}}, "path is not a valid UTF-8"},
      {std::vector<std::uint8_t>{1}, nullptr, {{"path", "https://127.0.0.1/x.json"}}, "URL is not a valid path"},
      {std::vector<std::uint8_t>{1}, nullptr, {{"path", (dir_ / "a" / ".." / "export.json").string()}},
       "cannot traverse directory, rewrite the path without the use of `../`"},
      {std::vector<std::uint8_t>{1}, nullptr, {{"path", "..%2Fetc%2Fpasswd"}},
       "cannot traverse directory, rewrite the path without the use of `../`"},
      {std::vector<std::uint8_t>{1}, nullptr, {{"path", (dir_ / "other.json").string()}},
       "forbidden path: " + (dir_ / "other.json").string()},
      {std::vector<std::uint8_t>{1}, nullptr, {{"path", missing}},
       "failed to open file at path: " + missing + " with error: No such file or directory"},
      {std::vector<std::uint8_t>{1}, nullptr, {{"path", chosen_.string()}, {"options", R"({"create":false})"}},
       "failed to open file at path: " + chosen_.string() + " with error: No such file or directory"},
  };
  for (const auto& c : cases) {
    const CommandResult result = write(c.body, c.args, c.headers);
    EXPECT_FALSE(result.ok) << c.text;
    EXPECT_EQ(result.value, c.text);
  }
  // Several cases name the granted path, so this shows that a refused call does not leave an empty
  // file behind.
  EXPECT_FALSE(std::filesystem::exists(chosen_));
}

TEST_F(WriteFileTest, WriteFailureNamesThePathAndTheError) {
  // Opens like any file, and every write to it fails.
  const std::filesystem::path full = "/dev/full";
  ASSERT_TRUE(std::filesystem::exists(full)) << "this test needs the Linux device /dev/full";
  scope_->allow(full);
  EXPECT_EQ(write_bytes("bytes", {{"path", full.string()}}).value,
            "failed to write bytes to file at path: /dev/full with error: No space left on device");
}

TEST_F(WriteFileTest, WritesChosenPathsAndTruncatesOnTheSecondWrite) {
  // An options header holding the text undefined is accepted like a missing one.
  EXPECT_TRUE(write_bytes("first version", {{"path", chosen_.string()}, {"options", "undefined"}}).ok);
  EXPECT_TRUE(write_bytes("second", {{"path", chosen_.string()}}).ok);
  // The second text is shorter on purpose: without truncation the file would read "secondversion".
  EXPECT_EQ(read(chosen_), "second");
  // The percent-encoded and file-URL spellings name the same granted file.
  EXPECT_TRUE(write(std::nullopt, nlohmann::json::array({104, 105}),
                    {{"path", "file://" + chosen_.string()}}).ok);
  // 104 and 105 are the character codes of "h" and "i".
  EXPECT_EQ(read(chosen_), "hi");
  EXPECT_TRUE(write_bytes("!", {{"path", chosen_.string()}, {"options", R"({"append":true})"}}).ok);
  EXPECT_EQ(read(chosen_), "hi!");
}

TEST_F(WriteFileTest, CreateNewRefusesAnExistingFile) {
  ASSERT_TRUE(write_bytes("kept", {{"path", chosen_.string()}}).ok);
  const CommandResult result =
      write_bytes("lost", {{"path", chosen_.string()}, {"options", R"({"createNew":true})"}});
  EXPECT_EQ(result.value, "failed to open file at path: " + chosen_.string() + " with error: File exists");
  // The refusal has to come before any truncation, or the old content would be lost even though
  // the call failed.
  EXPECT_EQ(read(chosen_), "kept");
}

}  // namespace
}  // namespace pel::fw
