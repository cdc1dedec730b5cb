#pragma once
// Minisign public keys and signatures, and the release signature check.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace pel::updater {

struct PublicKey {
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 32> key{};

  // Reads the text of a public-key file (untrusted comment line, key line).
  static PublicKey from_text(std::string_view text);
};

struct Signature {
  bool prehashed = true;  // "ED": over the BLAKE2b-512 hash; "Ed": legacy, over the data
  std::array<std::uint8_t, 8> key_id{};
  std::array<std::uint8_t, 64> signature{};
  std::string trusted_comment;
  std::array<std::uint8_t, 64> global_signature{};

  // Reads the text of a signature file (four lines).
  static Signature from_text(std::string_view text);
};

// Checks the key id, the signature over `data` and the global signature over
// the signature and its trusted comment. Throws UpdateError.
void verify_signature(const PublicKey& key, const Signature& signature,
                      std::span<const std::uint8_t> data);

struct ReleaseSignatureCheck {
  std::string_view pubkey;     // base64 of the public-key file
  std::string_view signature;  // base64 of the signature file
  std::string_view announced_version;
  bool require_signed_version = false;
};

// The full check run after a download and before an install: the signature,
// then the trusted comment's "version:" against the announced version.
void verify_release(std::span<const std::uint8_t> data, const ReleaseSignatureCheck& check);

}  // namespace pel::updater
