/*
 * Turns a hand-over into bytes and back. A later start runs encode_payload and then encode_frame;
 * the receiving end gathers bytes in FrameReader and passes its form and payload to
 * decode_payload. Text goes through valid_utf8 in both directions, so a path or argument that is
 * not UTF-8 arrives altered.
 */
#include "hand_over.hpp"

#include <glib.h>

namespace pel::single_instance {
namespace {

constexpr std::size_t kHeaderSize = 8;

void append_u32(std::string& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((value >> shift) & 0xff));
}

std::uint32_t read_u32(std::string_view bytes) {
  std::uint32_t value = 0;
  // Runs from the highest byte down, so bytes 07 06 00 00 give 0x0607, which is 1543. Without the
  // unsigned cast a byte from 0x80 up could sign-extend over the others.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[i]);
  return value;
}

}  // namespace

std::string valid_utf8(std::string_view bytes) {
  // An empty view may carry a null pointer, which GLib does not accept here.
  if (bytes.empty()) return {};
  gchar* valid = g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()));
  std::string text(valid);
  g_free(valid);
  return text;
}

std::string encode_payload(const HandOver& hand_over) {
  std::string payload = valid_utf8(hand_over.cwd);
  for (const auto& arg : hand_over.args) {
    payload.push_back('\0');
    payload += valid_utf8(arg);
  }
  return payload;
}

std::optional<HandOver> decode_payload(std::uint32_t form, std::string_view payload) {
  char separator = '\0';
  if (form == kBarSeparatedForm) {
    separator = '|';
    payload = payload.substr(0, payload.find('\0'));
  } else if (form != kHandOverForm) {
    return std::nullopt;
  }
  HandOver hand_over;
  std::size_t end = payload.find(separator);
  hand_over.cwd = valid_utf8(payload.substr(0, end));
  while (end != std::string_view::npos) {
    const std::size_t start = end + 1;
    end = payload.find(separator, start);
    // After the last separator the length is npos, so the rest is taken whole; "/w|" therefore
    // yields one empty argument.
    const std::size_t length = end == std::string_view::npos ? end : end - start;
    hand_over.args.push_back(valid_utf8(payload.substr(start, length)));
  }
  return hand_over;
}

std::string encode_frame(std::uint32_t form, std::string_view payload) {
  std::string frame;
  frame.reserve(kHeaderSize + payload.size());
  append_u32(frame, form);
  append_u32(frame, static_cast<std::uint32_t>(payload.size()));
  frame += payload;
  return frame;
}

FrameReader::Status FrameReader::feed(std::string_view bytes) {
  buffer_ += bytes;
  if (buffer_.size() < kHeaderSize) return Status::NeedMore;
  // Checked as soon as the header is whole, so an oversized frame is refused before its payload is
  // collected.
  const std::size_t length = read_u32(std::string_view(buffer_).substr(4));
  if (length > kMaxPayload) return Status::TooLarge;
  return buffer_.size() >= kHeaderSize + length ? Status::Complete : Status::NeedMore;
}

std::uint32_t FrameReader::form() const { return read_u32(buffer_); }

// The view points into buffer_, so it ends with the reader or the next feed(). Bytes beyond the
// stated length are left out.
std::string_view FrameReader::payload() const {
  return std::string_view(buffer_).substr(kHeaderSize, read_u32(std::string_view(buffer_).substr(4)));
}

std::string hand_over_failure_line(std::chrono::milliseconds timeout, int error_code) {
  return "single_instance failed to forward arguments to the running instance within " +
         std::to_string(timeout.count()) + "ms (error " + std::to_string(error_code) + ")";
}

}  // namespace pel::single_instance
