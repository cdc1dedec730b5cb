/*
 * Checks how window urls are resolved and which addresses count as pages of the asset origin, the
 * two steps by which create_webview_window refuses foreign pages.
 */
#include "web_view_factory.hpp"

#include <gtest/gtest.h>

namespace pel::fw {
namespace {

TEST(ResolveWindowUrl, AppPathsLandOnTheAssetOriginAndAddressesStay) {
  // "index.html" becomes the root with or without a leading slash, and about:blank counts as
  // absolute although it has no "//".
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

TEST(IsAssetPage, OnlyTheAssetOriginItself) {
  const std::pair<const char*, bool> cases[] = {
      {"pel://localhost/display", true}, {"pel://localhost", true},        {"pel://localhost?x", true},
      {"pel://localhost.evil/", false},  {"pel://localhost@evil/", false}, {"pel://localhost:8080/", false},
      {"http://localhost/", false},      {"file:///index.html", false},    {"", false},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(is_asset_page(url), expected) << url;
}

}  // namespace
}  // namespace pel::fw
