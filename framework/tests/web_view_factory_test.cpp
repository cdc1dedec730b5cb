#include "web_view_factory.hpp"

#include <gtest/gtest.h>

namespace pel::fw {
namespace {

TEST(ResolveWindowUrl, AppPathsLandOnTheAssetOriginAndAddressesStay) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html", "pel://localhost/"},
      {"/display", "pel://localhost/display"},
      {"display", "pel://localhost/display"},
      {"/index.html", "pel://localhost/"},
      {"http://127.0.0.1:8080/page", "http://127.0.0.1:8080/page"},
      {"about:blank", "about:blank"},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(resolve_window_url(url), expected) << url;
}

}  // namespace
}  // namespace pel::fw
