#include "pdf_window.hpp"

#include <gtest/gtest.h>

namespace pel::fw {
namespace {

TEST(IsOwnBlobAddress, OnlyBlobsOfTheAssetOrigin) {
  // The hosts localhost.evil, localhost@evil and localhost:8080 all begin like the asset origin,
  // so a prefix match that leaves out the slash would accept them.
  const std::pair<const char*, bool> cases[] = {
      {"blob:pel://localhost/0b6f1c1e-7a51-4c41-9d55-3f1f0f7d3a10", true},
      {"blob:pel://localhost/", false},
      {"blob:pel://localhost", false},
      {"blob:pel://localhost.evil/0b6f", false},
      {"blob:pel://localhost@evil/0b6f", false},
      {"blob:pel://localhost:8080/0b6f", false},
      {"blob:http://127.0.0.1/0b6f", false},
      {"blob:null/0b6f", false},
      {"pel://localhost/print.pdf", false},
      {"https://example.invalid/", false},
      {"data:application/pdf;base64,JVBERg==", false},
      {"about:blank", false},
      {"", false},
  };
  for (const auto& [url, expected] : cases) EXPECT_EQ(is_own_blob_address(url), expected) << url;
}

}  // namespace
}  // namespace pel::fw
