/*
 * Feeds updates_offered hand-made environment blocks, so the result does not depend on the
 * environment the tests run in.
 */
#include "environment.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pel::host {
namespace {

bool offered_with(std::vector<std::string> entries) {
  std::vector<char*> env;
  for (auto& e : entries) env.push_back(e.data());
  // The null pointer ends the block, as in environ; the others point into `entries`, which
  // outlives the call.
  env.push_back(nullptr);
  return updates_offered(env.data());
}

TEST(UpdatesOffered, FlatpakIdOfAnyCaseAndValueTurnsUpdatesOff) {
  EXPECT_TRUE(offered_with({"HOME=/root", "PATH=/bin"}));
  // Near misses: the whole name has to match.
  EXPECT_TRUE(offered_with({"FLATPAK_IDX=1", "XFLATPAK_ID=1", "FLATPAK=1"}));
  EXPECT_FALSE(offered_with({"FLATPAK_ID=org.example.App"}));
  EXPECT_FALSE(offered_with({"FLATPAK_ID="}));
  EXPECT_FALSE(offered_with({"flatpak_id=x"}));
  EXPECT_FALSE(offered_with({"Flatpak_Id=x"}));
  EXPECT_TRUE(updates_offered(nullptr));
}

}  // namespace
}  // namespace pel::host
