#pragma once
// The hand-over message between a later start and the running instance.
//
// Payload, form 1543: the working directory, then for each argument (the
// program path first) one NUL byte and the argument; no NUL after the last.
// Form 1542, still accepted on receipt: the text up to the first NUL, with
// "|" between the working directory and the arguments.
//
// On the socket a message is a frame: the form and the payload length, each
// a 32-bit little-endian number, then the payload. The receiver answers a
// whole frame with the single byte kHandledAnswer.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pel/single_instance/single_instance.hpp"

namespace pel::single_instance {

inline constexpr std::uint32_t kHandOverForm = 1543;
inline constexpr std::uint32_t kBarSeparatedForm = 1542;
inline constexpr char kHandledAnswer = 1;
// Far above any command line the system allows; a larger frame is dropped.
inline constexpr std::size_t kMaxPayload = 16 * 1024 * 1024;

// Invalid UTF-8 sequences become U+FFFD.
std::string valid_utf8(std::string_view bytes);

std::string encode_payload(const HandOver& hand_over);
// Nothing for a form other than 1543 and 1542.
std::optional<HandOver> decode_payload(std::uint32_t form, std::string_view payload);

std::string encode_frame(std::uint32_t form, std::string_view payload);

// Collects the bytes of one frame as they arrive.
class FrameReader {
 public:
  enum class Status { NeedMore, Complete, TooLarge };

  Status feed(std::string_view bytes);
  // Valid once feed() has answered Complete.
  std::uint32_t form() const;
  std::string_view payload() const;

 private:
  std::string buffer_;
};

// The warning of a later start whose message was not taken in time.
std::string hand_over_failure_line(std::chrono::milliseconds timeout, int error_code);

}  // namespace pel::single_instance
