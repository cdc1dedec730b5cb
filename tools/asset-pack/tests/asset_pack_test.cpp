/*
 * Tests the packer at two levels: the library functions called directly, and the built tool run as
 * a separate process. Fixture files go through read_folder and pack, then are looked up again
 * through EmbeddedAssets, so packing and run-time lookup must agree on hashing and layout. The
 * fixture folder and the tool's path come in as the macros PEL_FIXTURE_WEB and PEL_ASSET_PACK.
 */
#include "asset_pack.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <unistd.h>

#include "pel/context/asset_hash.hpp"

namespace pel::asset_pack {
namespace {

namespace fs = std::filesystem;

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// The entry list is built in the caller's storage rather than in a local, so it still exists after
// the return. Its spans point into pack.blob, so the pack must stay alive and unchanged too.
context::EmbeddedAssets view(const AssetPack& pack, std::vector<context::AssetEntry>& storage) {
  storage.clear();
  for (const auto& entry : pack.entries)
    storage.push_back({entry.key, std::span(pack.blob).subspan(entry.offset, entry.length)});
  return context::EmbeddedAssets(pack.hashKey, pack.displacements, storage, {});
}

TEST(PerfectHash, PlacesEveryKeyOnItsOwnSlotWithFiveKeysPerBucket) {
  std::vector<std::string> keys;
  for (int i = 0; i < 377; ++i) keys.push_back("/chunk-" + std::to_string(i * 7919) + ".js");
  const PerfectHash table = build_perfect_hash(keys);
  // Bucket counts round up: (377 + 4) / 5 = 76.
  EXPECT_EQ(table.displacements.size(), 76u);
  ASSERT_EQ(table.slots.size(), keys.size());
  // A set drops repeats, so equal sizes mean that no key index fills two slots.
  EXPECT_EQ(std::set<std::size_t>(table.slots.begin(), table.slots.end()).size(), keys.size());

  // The lookup's own arithmetic finds each key at its slot.
  for (std::size_t slot = 0; slot < table.slots.size(); ++slot) {
    const std::string& key = keys[table.slots[slot]];
    const auto h = context::asset_hashes(table.hashKey, key);
    // The bucket must be chosen by the same modulus as in the build, and 377 below must be the key
    // count, or the slots would not match.
    const auto& [d1, d2] = table.displacements[h.g % table.displacements.size()];
    EXPECT_EQ(context::asset_index(h, d1, d2, 377), slot) << key;
  }
  EXPECT_EQ(build_perfect_hash(keys).hashKey, table.hashKey);
}

TEST(PerfectHash, EmptyAndSingleKeySets) {
  // No keys give (0 + 4) / 5 = 0 buckets, so the first attempt succeeds with empty tables.
  EXPECT_TRUE(build_perfect_hash({}).displacements.empty());
  const PerfectHash one = build_perfect_hash({"/index.html"});
  EXPECT_EQ(one.displacements.size(), 1u);
  EXPECT_EQ(one.slots, std::vector<std::size_t>{0});
}

TEST(ScriptHash, IsTheQuotedBase64Sha256) {
  EXPECT_EQ(script_hash("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
  EXPECT_EQ(script_hash(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

TEST(Pack, SharesStreamsAndRoundTripsEveryFile) {
  const auto files = read_folder(PEL_FIXTURE_WEB);
  ASSERT_FALSE(files.empty());
  EXPECT_TRUE(std::is_sorted(files.begin(), files.end(),
                             [](const auto& a, const auto& b) { return a.key < b.key; }));
  const AssetPack packed = pack(files);
  // Counting offsets counts streams, because brotli emits at least one byte even for empty content
  // and no two streams can start at the same place.
  std::set<std::size_t> offsets;
  for (const auto& entry : packed.entries) offsets.insert(entry.offset);
  EXPECT_EQ(offsets.size(), files.size() - 1);  // the two chunk copies share one stream

  std::vector<context::AssetEntry> storage;
  const context::EmbeddedAssets assets = view(packed, storage);
  for (const auto& file : files) {
    const auto bytes = assets.get(file.key);
    ASSERT_TRUE(bytes) << file.key;
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), file.content) << file.key;
  }
  // Hashes are taken per .js file, not per distinct content, so identical scripts each add one.
  EXPECT_EQ(packed.scriptHashes.size(), 3u);
}

TEST(Pack, TwoRunsOfTheToolGiveIdenticalBytes) {
  // The process id keeps simultaneous test runs apart; the removal clears leftovers from an
  // earlier process with the same id.
  const fs::path root = fs::temp_directory_path() / ("pel-asset-pack-" + std::to_string(getpid()));
  fs::remove_all(root);
  for (const char* run : {"a", "b"}) {
    const std::string command = std::string("'") + PEL_ASSET_PACK + "' '" + PEL_FIXTURE_WEB +
                                "' '" + (root / run).string() + "' fixture";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  EXPECT_EQ(slurp(root / "a" / "fixture.bin"), slurp(root / "b" / "fixture.bin"));
  // slurp returns an empty string for a file it cannot open, so the equality above would also hold
  // if both were missing.
  EXPECT_FALSE(slurp(root / "a" / "fixture.bin").empty());
  // The sources differ only in the folder of the embedded blob.
  std::string a = slurp(root / "a" / "fixture.cpp");
  const std::string b = slurp(root / "b" / "fixture.cpp");
  const std::string folderA = (root / "a").string();
  // Replacing the first occurrence is enough, as table_source writes the blob path once. If the
  // folder were absent, replace would throw and fail the test.
  a.replace(a.find(folderA), folderA.size(), (root / "b").string());
  EXPECT_EQ(a, b);
  fs::remove_all(root);
}

TEST(Pack, MissingWebBuildIsAClearError) {
  // EXPECT_THROW checks only the type, so the inner catch compares the message and rethrows for
  // the outer check.
  EXPECT_THROW(
      {
        try {
          read_folder("/nonexistent/dist/main-app/browser");
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "web build not found: /nonexistent/dist/main-app/browser");
          throw;
        }
      },
      std::runtime_error);
}

}  // namespace
}  // namespace pel::asset_pack
