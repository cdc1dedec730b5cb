/*
 * Pins down the byte format of the hand-over in both directions, from payload text to framed
 * message. Expected values are written out as literal bytes, so a change to the format shows up
 * even if encoder and decoder change together. Literals with embedded NULs carry the s suffix,
 * without which they would be cut at the first NUL.
 */
#include "hand_over.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pel::single_instance {
namespace {

using namespace std::string_literals;

TEST(HandOverPayload, EncodesWorkingDirectoryThenEachArgumentAfterANul) {
  EXPECT_EQ(encode_payload({"/home/u", {"/usr/bin/app", "", "x"}}), "/home/u\0/usr/bin/app\0\0x"s);
  EXPECT_EQ(encode_payload({"/home/u", {}}), "/home/u");
  // Each broken byte becomes EF BF BD, the UTF-8 form of U+FFFD.
  EXPECT_EQ(encode_payload({"/w\xff", {"\xc3"}}), "/w\xef\xbf\xbd\0\xef\xbf\xbd"s);
}

// One received message and the working directory and arguments it must decode to.
struct DecodeCase {
  std::uint32_t form;
  std::string payload;
  std::string cwd;
  std::vector<std::string> args;
};

TEST(HandOverPayload, DecodesBothForms) {
  const std::vector<DecodeCase> cases = {
      {1543, "/w\0a\0\0b"s, "/w", {"a", "", "b"}},
      {1543, "/w\0a|b"s, "/w", {"a|b"}},
      {1543, "/w\0"s, "/w", {""}},
      // Without any NUL the whole text is the working directory.
      {1543, "/only/a|b", "/only/a|b", {}},
      {1543, "", "", {}},
      {1543, "/w\xff\0\xc3"s, "/w\xef\xbf\xbd", {"\xef\xbf\xbd"}},
      {1542, "/w|a||b", "/w", {"a", "", "b"}},
      {1542, "/w|a\0|ignored"s, "/w", {"a"}},
      {1542, "/w", "/w", {}},
      {1542, "/w|", "/w", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.form) + " \"" + c.payload + "\"");
    const auto decoded = decode_payload(c.form, c.payload);
    // Has to be an ASSERT, because the next lines dereference the result.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->cwd, c.cwd);
    EXPECT_EQ(decoded->args, c.args);
  }
}

TEST(HandOverPayload, OtherFormsAreNotDecoded) {
  EXPECT_FALSE(decode_payload(1544, "/w\0a"s));
  EXPECT_FALSE(decode_payload(0, "/w"));
}

TEST(HandOverFrame, HeaderIsFormAndLengthLittleEndian) {
  // 1543 is 0x0607, so its low byte 07 comes first; the length 2 follows in the same order.
  EXPECT_EQ(encode_frame(1543, "ab"), "\x07\x06\0\0\x02\0\0\0ab"s);
}

TEST(HandOverFrame, ReaderCompletesOnlyOnceTheWholePayloadArrived) {
  const std::string frame = encode_frame(1542, "/w|a");
  FrameReader reader;
  // Feeds the first 11 of 12 bytes singly, 8 of header and 3 of payload, so every split point must
  // answer NeedMore.
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) {
    ASSERT_EQ(reader.feed(frame.substr(i, 1)), FrameReader::Status::NeedMore) << "byte " << i;
  }
  ASSERT_EQ(reader.feed(frame.substr(frame.size() - 1)), FrameReader::Status::Complete);
  EXPECT_EQ(reader.form(), 1542u);
  EXPECT_EQ(reader.payload(), "/w|a");

  // With no payload the eight header bytes alone make a whole frame.
  FrameReader empty;
  EXPECT_EQ(empty.feed(encode_frame(1543, "")), FrameReader::Status::Complete);
  EXPECT_EQ(empty.payload(), "");
}

TEST(HandOverFrame, ReaderRefusesAnOversizedLengthBeforeThePayload) {
  // Keeps the four form bytes and appends a length of 16777217, one above the limit. No payload
  // follows, so the refusal must come from the header alone.
  std::string header = encode_frame(1543, "").substr(0, 4);
  const auto length = static_cast<std::uint32_t>(kMaxPayload + 1);
  for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<char>(length >> shift));
  FrameReader reader;
  EXPECT_EQ(reader.feed(header), FrameReader::Status::TooLarge);
}

TEST(HandOverFailureLine, NamesTheLimitAndTheError) {
  EXPECT_EQ(hand_over_failure_line(std::chrono::milliseconds(10000), 110),
            "single_instance failed to forward arguments to the running instance within 10000ms "
            "(error 110)");
}

}  // namespace
}  // namespace pel::single_instance
