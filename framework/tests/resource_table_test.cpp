/*
 * Checks that a ResourceTable gives a value back only under the window label, handle and type it
 * was added with, and that the resources component's close command keeps to the same ownership.
 * Refusals arrive as CommandError, which failure_of() and the fixture's close() turn into text for
 * comparison with invalid(). Closing ends one handle, while release() ends those of a whole
 * window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_app.hpp"
#include "pel/framework/resource_table.hpp"
#include "window_components.hpp"

namespace pel::fw {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A wrong owner, a wrong type and a closed handle all give this same text, so a caller cannot
// learn from it that another window's handle exists.
std::string invalid(ResourceId rid) { return "resource id " + std::to_string(rid) + " is invalid"; }

// Runs `action` and gives the CommandError text it threw, or "" when none.
template <class F>
std::string failure_of(F&& action) {
  // Another type of exception is not caught here and fails the test.
  try {
    action();
  } catch (const CommandError& e) {
    return e.what();
  }
  return "";
}

TEST(ResourceTable, GivesEachResourceOnlyToItsOwnerAndType) {
  ResourceTable table;
  const ResourceId text = table.add("main", std::string("update"));
  const ResourceId bytes = table.add("main", Bytes{1, 2, 3});
  // Holds the same text as the first entry, so the handles must differ by entry and not by value.
  const ResourceId other = table.add("display", std::string("update"));
  EXPECT_NE(text, bytes);
  EXPECT_NE(text, other);

  EXPECT_EQ(*table.get<std::string>("main", text), "update");
  EXPECT_EQ(*table.get<Bytes>("main", bytes), (Bytes{1, 2, 3}));
  EXPECT_EQ(failure_of([&] { table.get<std::string>("display", text); }), invalid(text));
  EXPECT_EQ(failure_of([&] { table.get<std::string>("main", bytes); }), invalid(bytes));
  EXPECT_EQ(failure_of([&] { table.get<std::string>("main", 0); }), invalid(0));
}

// A handle from one table therefore cannot name an entry of another by accident.
TEST(ResourceTable, HandlesAreUniqueAcrossTables) {
  ResourceTable first;
  ResourceTable second;
  EXPECT_NE(first.add("main", 1), second.add("main", 1));
}

TEST(ResourceTable, CloseReleasesOnceAndOnlyForTheOwner) {
  ResourceTable table;
  const ResourceId rid = table.add("main", Bytes(16));
  const auto reader = table.get<Bytes>("main", rid);

  EXPECT_EQ(failure_of([&] { table.close("display", rid); }), invalid(rid));
  // The refused close must have left the entry in place.
  EXPECT_NO_THROW(table.get<Bytes>("main", rid));

  table.close("main", rid);
  EXPECT_EQ(failure_of([&] { table.get<Bytes>("main", rid); }), invalid(rid));
  EXPECT_EQ(failure_of([&] { table.close("main", rid); }), invalid(rid));
  EXPECT_EQ(reader->size(), 16u);  // a running reader keeps its value
}

TEST(ResourceTable, ReleasingAWindowLeavesTheOthers) {
  ResourceTable table;
  const ResourceId main_a = table.add("main", 1);
  const ResourceId main_b = table.add("main", 2);
  const ResourceId display = table.add("display", 3);
  // "main2" begins with "main", so a release that matched labels by prefix would wrongly take this
  // one too.
  const ResourceId prefixed = table.add("main2", 4);

  table.release("main");
  EXPECT_EQ(failure_of([&] { table.get<int>("main", main_a); }), invalid(main_a));
  EXPECT_EQ(failure_of([&] { table.get<int>("main", main_b); }), invalid(main_b));
  EXPECT_EQ(*table.get<int>("display", display), 3);
  EXPECT_EQ(*table.get<int>("main2", prefixed), 4);
  table.release("main");  // nothing left: no effect
  EXPECT_EQ(*table.get<int>("display", display), 3);
}

class ResourcesClose : public ::testing::Test {
 protected:
  // The window label plays the part of the caller; the command compares it with the handle's
  // owner.
  CommandResult close(nlohmann::json args, const std::string& window = "main") {
    Invocation call;
    call.command = "plugin:resources|close";
    call.args = std::move(args);
    call.window_label = window;
    try {
      return component_.commands.at("close")(app_, call);
    } catch (const CommandError& e) {
      return CommandResult::failure(e.what());
    }
  }

  // The table comes from app_.resources(), so the tests and the command work on the same one.
  test::FakeApp app_;
  Component component_ = make_resources_component();
};

TEST_F(ResourcesClose, ClosesTheCallingWindowsHandle) {
  const ResourceId rid = app_.resources().add("main", Bytes(4));
  // The attempt from another window must not use up the handle, as the close from "main" below
  // still has to succeed.
  EXPECT_FALSE(close({{"rid", rid}}, "display").ok);

  const auto closed = close({{"rid", rid}});
  ASSERT_TRUE(closed.ok) << closed.value;
  EXPECT_TRUE(closed.value.is_null());
  EXPECT_EQ(failure_of([&] { app_.resources().get<Bytes>("main", rid); }), invalid(rid));
  // A second close is an error, not a silent success.
  EXPECT_EQ(close({{"rid", rid}}).value, invalid(rid));
}

TEST_F(ResourcesClose, RefusesMalformedArguments) {
  // A missing argument and one of the wrong type are told apart by their texts.
  EXPECT_EQ(close(nlohmann::json::object()).value, "command close missing required key rid");
  const auto wrong = close({{"rid", "seven"}});
  EXPECT_FALSE(wrong.ok);
  // Only the beginning is compared, which leaves the detail after it open.
  EXPECT_TRUE(wrong.value.get<std::string>().starts_with("invalid args `rid` for command `close`"));
}

}  // namespace
}  // namespace pel::fw
