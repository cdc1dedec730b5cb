#pragma once
// The per-process invoke key: 16 random bytes in Z85 text. Page calls carry
// it; a call without it is dropped unanswered.

#include <cstdint>
#include <span>
#include <string>

namespace pel::fw {

// Z85 (ZeroMQ RFC 32) text of `bytes`; the length must be a multiple of 4.
std::string z85_encode(std::span<const std::uint8_t> bytes);

// 16 bytes from the system's random generator, as 20 characters of Z85.
std::string make_invoke_key();

}  // namespace pel::fw
