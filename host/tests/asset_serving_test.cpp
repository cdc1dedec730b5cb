#include "asset_serving.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "pel/framework/app.hpp"

namespace pel::host {
namespace {

using namespace std::chrono_literals;

SharedContext embedded_context() {
  static const SharedContext context = std::make_shared<const pel::context::AppContext>(
      pel::context::build_app_context(pel::context::embedded_assets()));
  return context;
}

std::string at(std::string_view path) { return std::string(pel::fw::kAssetOrigin) + std::string(path); }

// The answer once it is unpacked; a limit that a loaded machine meets.
pel::fw::ReadyAsset ready_answer(const pel::fw::ReadyAssetLookup& lookup, const std::string& uri) {
  const auto deadline = std::chrono::steady_clock::now() + 60s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (auto answer = lookup(uri)) return answer;
    std::this_thread::sleep_for(5ms);
  }
  return nullptr;
}

void expect_same(const pel::fw::AssetResponse& ready, const pel::fw::AssetResponse& asked, const std::string& uri) {
  EXPECT_EQ(ready.status, asked.status) << uri;
  EXPECT_EQ(ready.media_type, asked.media_type) << uri;
  EXPECT_EQ(ready.headers, asked.headers) << uri;
  EXPECT_TRUE(ready.body == asked.body) << uri;
}

TEST(AssetServing, EveryFileIsReadyWithTheProvidersAnswerWhateverItsQuery) {
  const SharedContext context = embedded_context();
  const pel::fw::ReadyAssetLookup lookup = unpack_assets_ahead(context);
  const pel::fw::AssetProvider provider = asset_provider(context);
  for (const auto& entry : context->assets->entries()) {
    const std::string uri = at(entry.key);
    const pel::fw::ReadyAsset ready = ready_answer(lookup, uri);
    ASSERT_TRUE(ready) << uri << " was never ready";
    expect_same(*ready, provider(uri, pel::fw::kAssetOrigin), uri);
  }
  // The start page, and addresses whose query or fragment the answer does not depend on.
  const std::string file = at(context->assets->entries().front().key);
  for (const std::string& uri : {at("/"), at("/?start=1"), at("/index.html#top"), file + "?v=9", file + "#part"}) {
    const pel::fw::ReadyAsset ready = lookup(uri);
    ASSERT_TRUE(ready) << uri;
    expect_same(*ready, provider(uri, pel::fw::kAssetOrigin), uri);
  }
}

TEST(AssetServing, AnAddressThatIsNoFileIsLeftToTheProvider) {
  const SharedContext context = embedded_context();
  const pel::fw::ReadyAssetLookup lookup = unpack_assets_ahead(context);
  // Once every file is ready, the application's routes and unknown files still are not.
  for (const auto& entry : context->assets->entries()) ASSERT_TRUE(ready_answer(lookup, at(entry.key)));
  for (const std::string path : {"/login", "/list/", "/missing.js", "/%69ndex.html"}) {
    EXPECT_FALSE(lookup(at(path))) << path;
  }
  // The provider answers them as before: the routes with the start page.
  const pel::fw::AssetResponse route = asset_provider(context)(at("/login"), pel::fw::kAssetOrigin);
  EXPECT_EQ(route.status, 200);
  EXPECT_EQ(route.media_type, "text/html");
}

}  // namespace
}  // namespace pel::host
