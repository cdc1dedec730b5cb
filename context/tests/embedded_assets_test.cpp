/*
 * Checks how the asset table turns a request into a response, using fixture files on disk as the
 * reference. A request path goes through resolve(), a whole URL through respond(), and the bytes,
 * media type, headers and log records that come out are compared with the file expected to answer.
 * The two parameterised suites cover the successful paths. The single tests cover the table
 * itself, meaning its keys, shared streams and script hashes, and the failures caused by an empty
 * or damaged table.
 */
#include "pel/context/embedded_assets.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pel/context/log.hpp"

namespace pel::context {
// Declared outside the unnamed namespace below, since inside it the name would get internal
// linkage and could not link to a definition in another source file.
EmbeddedAssets fixture_assets();

namespace {

// Copies the stream buffer whole in binary mode, so no byte is translated. A file that cannot be
// opened gives an empty vector instead of a failure, so a wrong fixture path shows up as a content
// mismatch.
std::vector<std::uint8_t> fixture_file(const std::string& path) {
  std::ifstream in(std::string(PEL_FIXTURE_WEB) + "/" + path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const std::string text = content.str();
  return {text.begin(), text.end()};
}

std::string text(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Collects the records logged while it lives.
class LogCapture {
 public:
  // The sink keeps a pointer to this object, so a capture must stay where it was built. The
  // message is copied because the view need not outlive the call.
  LogCapture() {
    set_log_sink([this](LogLevel level, std::string_view, std::string_view message) {
      records.push_back({level, std::string(message)});
    });
  }
  // Runs before `records` is destroyed, so no later message can reach a dead vector. It clears the
  // sink instead of putting back an earlier one, so captures must not be nested.
  ~LogCapture() { set_log_sink(nullptr); }
  std::vector<std::pair<LogLevel, std::string>> records;
};

// Gives the debug lines expected when the first `count` lookups fail. Each line names the original
// path and the next candidate: "docs" with 2 misses gives fallbacks to docs.html and then
// docs/index.html. `count` may be at most 3, as `targets` is indexed without a check.
std::vector<std::string> misses_for(const std::string& p, int count) {
  const std::vector<std::string> targets{p + ".html", p + "/index.html", "index.html"};
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i)
    lines.push_back("Asset `" + p + "` not found; fallback to " + targets[i]);
  return lines;
}

struct ResolveCase {
  std::string request;
  std::string servedFile;  // relative to the fixture folder
  std::string mimeType;
  std::string p;  // the path as it appears in the fallback lines
  // Lookups that fail before one hits: 0 when the path itself exists, 3 when only the start page
  // is left. With 0 no line is expected, so `p` goes unused and stays empty in the table.
  int misses;
};

// GoogleTest finds this by argument-dependent lookup; the quotes keep the empty request visible in
// a failure message.
void PrintTo(const ResolveCase& c, std::ostream* os) { *os << '"' << c.request << '"'; }

class Resolve : public testing::TestWithParam<ResolveCase> {};

TEST_P(Resolve, ServesTheFileWithItsTypeAndFallbackLines) {
  const ResolveCase& c = GetParam();
  const EmbeddedAssets assets = fixture_assets();
  // Installed after the table is built, so only records from resolve() are counted.
  LogCapture log;
  AssetResolution result = assets.resolve(c.request);
  ASSERT_TRUE(std::holds_alternative<ResolvedAsset>(result));
  const auto& asset = std::get<ResolvedAsset>(result);
  EXPECT_EQ(text(asset.bytes), text(fixture_file(c.servedFile)));
  EXPECT_EQ(asset.mimeType, c.mimeType);
  EXPECT_FALSE(asset.csp.has_value());

  std::vector<std::string> debugLines;
  for (const auto& [level, message] : log.records) {
    EXPECT_EQ(level, LogLevel::Debug);
    debugLines.push_back(message);
  }
  // Comparing whole vectors also checks the order of the lines and that there are no extra ones.
  EXPECT_EQ(debugLines, misses_for(c.p, c.misses));
}

// An escape that decodes to a byte outside UTF-8 becomes U+FFFD (EF BF BD), while malformed
// escapes such as "%zz" stay as written. Backslashes count as slashes, and empty and "." segments
// vanish, so "//img//./drop.svg" finds img/drop.svg. ".." is not resolved: "img/../index.html"
// misses three times and reaches the start page only through the fallback. A missing script
// likewise gets the start page as text/html.
INSTANTIATE_TEST_SUITE_P(
    Paths, Resolve,
    testing::Values(
        ResolveCase{"", "index.html", "text/html", "", 0},
        ResolveCase{"/", "index.html", "text/html", "", 0},
        ResolveCase{"/index.html", "index.html", "text/html", "", 0},
        ResolveCase{"/display", "index.html", "text/html", "display", 3},
        ResolveCase{"/display/", "index.html", "text/html", "display", 3},
        ResolveCase{"/help", "help.html", "text/html", "help", 1},
        ResolveCase{"/docs", "docs/index.html", "text/html", "docs", 2},
        ResolveCase{"/docs/", "docs/index.html", "text/html", "docs", 2},
        ResolveCase{"/i18n/shared/en.json", "i18n/shared/en.json", "application/json", "", 0},
        ResolveCase{"/img/drop.svg", "img/drop.svg", "image/svg+xml", "", 0},
        ResolveCase{"/img%2Fdrop.svg", "img/drop.svg", "image/svg+xml", "", 0},
        ResolveCase{"/i18n%2fshared%2Fen.json", "i18n/shared/en.json", "application/json", "", 0},
        ResolveCase{"/%FFx", "index.html", "text/html", "\xEF\xBF\xBDx", 3},
        ResolveCase{"/100%", "index.html", "text/html", "100%", 3},
        ResolveCase{"/%zz", "index.html", "text/html", "%zz", 3},
        ResolveCase{"/img\\drop.svg", "img/drop.svg", "image/svg+xml", "", 0},
        ResolveCase{"//img//./drop.svg", "img/drop.svg", "image/svg+xml", "", 0},
        ResolveCase{"/icons/icon-72x72.png", "icons/icon-72x72.png", "image/png", "", 0},
        ResolveCase{"/media/text.woff2", "media/text.woff2", "application/font-woff", "", 0},
        ResolveCase{"/styles-FIXTURE1.css", "styles-FIXTURE1.css", "text/css", "", 0},
        ResolveCase{"/main-FIXTURE1.js", "main-FIXTURE1.js", "text/javascript", "", 0},
        ResolveCase{"/manifest.webmanifest", "manifest.webmanifest", "text/html", "", 0},
        ResolveCase{"/_headers", "_headers", "text/html", "", 0},
        ResolveCase{"/chunk-ZZZZZZZZ.js", "index.html", "text/html", "chunk-ZZZZZZZZ.js", 3},
        ResolveCase{"/img/../index.html", "index.html", "text/html", "img/../index.html", 3},
        ResolveCase{"/Index.html", "index.html", "text/html", "Index.html", 3}));

TEST(EmbeddedAssetsTest, HtmlWithInvalidUtf8IsServedWithReplacementCharacters) {
  const auto result = fixture_assets().resolve("/latin1");
  ASSERT_TRUE(std::holds_alternative<ResolvedAsset>(result));
  // Each EF BF BD is one U+FFFD, three bytes long, so the served page differs from the stored file
  // and is compared with a literal instead of fixture_file().
  EXPECT_EQ(text(std::get<ResolvedAsset>(result).bytes),
            "<!doctype html>\n<p>caf\xEF\xBF\xBD \xEF\xBF\xBD</p>\n");
}

TEST(EmbeddedAssetsTest, IdenticalFilesShareOneStream) {
  const EmbeddedAssets assets = fixture_assets();
  std::span<const std::uint8_t> a, b;
  for (const auto& entry : assets.entries()) {
    if (entry.key == "/chunk-AAAAAAAA.js") a = entry.stream;
    if (entry.key == "/chunk-BBBBBBBB.js") b = entry.stream;
  }
  // If neither key were found, both spans would be empty and the comparisons below would pass
  // without testing anything.
  ASSERT_FALSE(a.empty());
  // Equal addresses show shared storage; equal content alone would not.
  EXPECT_EQ(a.data(), b.data());
  EXPECT_EQ(a.size(), b.size());
  EXPECT_EQ(text(*assets.get("/chunk-BBBBBBBB.js")), "export const shared = 1;\n");
}

TEST(EmbeddedAssetsTest, ScriptHashesCoverEveryScriptFile) {
  const EmbeddedAssets assets = fixture_assets();
  // main-FIXTURE1.js and the two chunks: identical files still count once each.
  ASSERT_EQ(assets.scriptHashes().size(), 3u);
  for (const auto& hash : assets.scriptHashes()) {
    EXPECT_EQ(hash.kind, CspHash::Kind::Script);
    // A 32-byte SHA-256 digest is 44 characters in base64; with "sha256-" (7) and two quotes that
    // makes 53.
    EXPECT_EQ(hash.source.size(), 53u);
    EXPECT_TRUE(hash.source.starts_with("'sha256-") && hash.source.ends_with("'"));
  }
  EXPECT_TRUE(assets.pageHashes().empty());
}

TEST(EmbeddedAssetsTest, GetFindsEveryKeyAndNothingElse) {
  const EmbeddedAssets assets = fixture_assets();
  // The eleven files served in the Resolve cases, the latin1 page and the two chunks.
  EXPECT_EQ(assets.size(), 14u);
  for (const auto& entry : assets.entries()) {
    const auto bytes = assets.get(entry.key);
    ASSERT_TRUE(bytes) << entry.key;
    // Keys start with a slash and fixture paths do not. The latin1 page must equal its file here
    // too, so get() returns stored bytes and the replacement of invalid UTF-8 belongs to
    // resolve().
    EXPECT_EQ(*bytes, fixture_file(std::string(entry.key.substr(1))));
  }
  // get() takes exact keys: a missing slash or a shortened name is not repaired as resolve() would
  // do.
  EXPECT_FALSE(assets.get("index.html"));
  EXPECT_FALSE(assets.get("/index.htm"));
  EXPECT_FALSE(assets.get(""));
}

TEST(EmbeddedAssetsTest, EmptyTableServesNothing) {
  const EmbeddedAssets empty(0, {}, {}, {});
  LogCapture log;
  EXPECT_FALSE(empty.get("/index.html"));
  const auto result = empty.resolve("/");
  ASSERT_TRUE(std::holds_alternative<AssetError>(result));
  // "/" is turned into index.html before the lookup, so the error names that file and not an empty
  // path.
  EXPECT_EQ(std::get<AssetError>(result).message, "asset not found: index.html");
}

// The fixture table with its "/index.html" stream cut short.
class DamagedIndex : public testing::Test {
 protected:
  // `source` and `entries` are already constructed when this body runs, so copying from one to the
  // other is valid here.
  DamagedIndex() {
    entries.assign(source.entries().begin(), source.entries().end());
    // Only the copied span gets shorter; the bytes it points to, and `source`, stay as they were.
    // first() needs a stream of at least 4 bytes.
    for (auto& entry : entries)
      if (entry.key == "/index.html") entry.stream = entry.stream.first(entry.stream.size() - 4);
  }
  EmbeddedAssets damaged() const {
    // Keys and their order are unchanged, so the hash key and displacements of `source` still fit
    // these entries.
    return EmbeddedAssets(source.hashKey(), source.displacements(), entries, {});
  }
  const EmbeddedAssets source = fixture_assets();
  std::vector<AssetEntry> entries;
};

TEST_F(DamagedIndex, TruncatedStreamCountsAsAbsent) {
  const EmbeddedAssets assets = damaged();
  EXPECT_FALSE(assets.get("/index.html"));
  EXPECT_TRUE(assets.get("/help.html"));
}

TEST_F(DamagedIndex, EndOfTheChainIsA500WithTheErrorText) {
  const EmbeddedAssets assets = damaged();
  LogCapture log;
  const AssetResponse response =
      assets.respond("pel://localhost/display?x=1", "pel://localhost", "pel://localhost");
  EXPECT_EQ(response.status, 500);
  // The error names the requested path without its query, although index.html was the last
  // candidate tried.
  EXPECT_EQ(text(response.body), "asset not found: display");
  ASSERT_NE(response.header("Access-Control-Allow-Origin"), nullptr);
  EXPECT_EQ(*response.header("Access-Control-Allow-Origin"), "pel://localhost");
  // Three debug lines for the fallbacks, then the error once the damaged start page fails as well.
  ASSERT_EQ(log.records.size(), 4u);
  EXPECT_EQ(log.records.back(),
            std::make_pair(LogLevel::Error, std::string("asset not found: display")));
}

struct RespondCase {
  std::string url;
  std::string servedFile;
  std::string mimeType;
};

void PrintTo(const RespondCase& c, std::ostream* os) { *os << c.url; }

class Respond : public testing::TestWithParam<RespondCase> {};

TEST_P(Respond, AnswersWithTheFileAndExactlyTheTwoHeaders) {
  const RespondCase& c = GetParam();
  LogCapture quiet;
  const AssetResponse response =
      fixture_assets().respond(c.url, "pel://localhost", "pel://localhost");
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(text(response.body), text(fixture_file(c.servedFile)));
  // Borrows the container type of the response; comparing it whole makes an additional header fail
  // the test.
  const decltype(response.headers) expected{{"Access-Control-Allow-Origin", "pel://localhost"},
                                            {"Content-Type", c.mimeType}};
  EXPECT_EQ(response.headers, expected);
}

// Query and fragment do not take part in the lookup, and a URL without a path gets the start page.
// The http address also gets the start page, although its path names an existing JSON file.
INSTANTIATE_TEST_SUITE_P(
    Urls, Respond,
    testing::Values(
        RespondCase{"pel://localhost/i18n/shared/en.json?v=2", "i18n/shared/en.json",
                    "application/json"},
        RespondCase{"pel://localhost/i18n/shared/en.json#top", "i18n/shared/en.json",
                    "application/json"},
        RespondCase{"pel://localhost/display", "index.html", "text/html"},
        RespondCase{"pel://localhost", "index.html", "text/html"},
        RespondCase{"pel://localhost/", "index.html", "text/html"},
        RespondCase{"http://127.0.0.1/i18n/shared/en.json", "index.html", "text/html"}));

// The table built from the web build: the start page answers every route.
TEST(EmbeddedAssetsTest, CompiledWebBuildServesItsStartPage) {
  const EmbeddedAssets assets = embedded_assets();
  LogCapture quiet;
  const auto result = assets.resolve("/display");
  ASSERT_TRUE(std::holds_alternative<ResolvedAsset>(result));
  EXPECT_EQ(std::get<ResolvedAsset>(result).mimeType, "text/html");
  std::size_t scripts = 0;
  // Each comparison adds 0 or 1. File names and counts change with the web build, so only the
  // relation between scripts and hashes is checked.
  for (const auto& entry : assets.entries()) scripts += entry.key.ends_with(".js");
  EXPECT_EQ(assets.scriptHashes().size(), scripts);
}

}  // namespace
}  // namespace pel::context
