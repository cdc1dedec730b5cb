/*
 * Checks that a release was signed with the configured key, following the minisign format on top
 * of libsodium. verify_release decodes the key and signature files from base64, parses both,
 * verifies the data, and only then compares the version named in the signed comment with the
 * announced one. Two signatures must hold: one over the data or its hash, and a global one over
 * the first signature plus the trusted comment. Failures are thrown as UpdateError, so a normal
 * return means the release was accepted.
 */
#include "pel/updater/minisign.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sodium.h>

#include "pel/updater/error.hpp"
#include "pel/updater/version.hpp"

namespace pel::updater {
namespace {

constexpr const char* kInvalidEncoding = "Invalid encoding in minisign data";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";

void ensure_sodium() {
  // A function-local static, so initialisation runs once even with several threads. sodium_init
  // gives 1 when the library was already set up, hence the test for >= 0.
  static const bool ready = sodium_init() >= 0;
  if (!ready) throw UpdateError("the signature library could not be initialised");
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
  // An upper bound for the decoded size, with the + 3 covering an incomplete last group: 56
  // characters reserve 14 * 3 + 3 = 45 bytes, of which a 42-byte key uses 42.
  std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  const char* end = nullptr;
  // Blanks and line ends are skipped. Because an end pointer is passed, libsodium does not itself
  // fail on trailing characters, so the comparison with the end of the text has to do it.
  if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), " \t\r\n", &length, &end,
                        sodium_base64_VARIANT_ORIGINAL) != 0 ||
      end != text.data() + text.size())
    return std::nullopt;
  out.resize(length);
  return out;
}

// Structure only: lead bytes and the number of continuation bytes that follow.
bool valid_utf8(std::string_view text) {
  std::size_t pending = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (pending > 0) {
      if ((byte & 0xC0) != 0x80) return false;
      --pending;
    } else if (byte >= 0x80) {
      // C0 and C1 could only begin overlong forms, and lead bytes above F4 lie beyond the Unicode
      // range, so they are refused.
      if (byte >= 0xC2 && byte <= 0xDF) pending = 1;
      else if (byte >= 0xE0 && byte <= 0xEF) pending = 2;
      else if (byte >= 0xF0 && byte <= 0xF4) pending = 3;
      else return false;
    }
  }
  // A sequence cut off at the end of the text leaves bytes pending and is invalid.
  return pending == 0;
}

// The base64 text of a configuration value or manifest member as the file text it encodes.
std::optional<std::string> decode_file_text(std::string_view base64) {
  const auto bytes = base64_decode(base64);
  if (!bytes) return std::nullopt;
  std::string text(bytes->begin(), bytes->end());
  if (!valid_utf8(text)) return std::nullopt;
  return text;
}

// The views point into `text`, which has to outlive them. A final newline adds no empty line,
// while an empty line in the middle is kept, so line positions stay reliable.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Only a line end's "\r": a trusted comment's own trailing blanks are signed.
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// Does no bounds check: the caller must have made sure that `from` holds at least at + N bytes.
template <std::size_t N>
void copy_exact(const std::vector<std::uint8_t>& from, std::size_t at, std::array<std::uint8_t, N>& to) {
  std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(at), N, to.begin());
}

bool ed25519_valid(const std::array<std::uint8_t, 64>& signature, const std::uint8_t* message,
                   std::size_t length, const std::array<std::uint8_t, 32>& key) {
  return crypto_sign_verify_detached(signature.data(), message, length, key.data()) == 0;
}

// The "version:" field of a tab-separated trusted comment, if there is one.
std::optional<std::string_view> signed_version(std::string_view comment) {
  for (std::size_t start = 0; start <= comment.size();) {
    std::size_t end = comment.find('\t', start);
    if (end == std::string_view::npos) end = comment.size();
    const std::string_view field = comment.substr(start, end - start);
    if (field.starts_with("version:")) return field.substr(8);
    start = end + 1;
  }
  return std::nullopt;
}

// Equal as semantic versions, or as text when either is not one.
bool same_version(std::string_view a, std::string_view b) {
  try {
    return parse_version(a) == parse_version(b);
  } catch (const std::invalid_argument&) {
    // Reached when either side fails to parse, so both are then compared as text, without regard
    // to what strip_v removes.
    return strip_v(a) == strip_v(b);
  }
}

}  // namespace

PublicKey PublicKey::from_text(std::string_view text) {
  const auto lines = lines_of(text);
  // The first line is an untrusted comment in this format and is not looked at.
  if (lines.size() < 2) throw UpdateError(kInvalidEncoding);
  const auto bytes = base64_decode(lines[1]);
  // 42 bytes are 2 for the algorithm, 8 for the key id and 32 for the Ed25519 key. The exact size
  // makes the copies below stay in bounds.
  if (!bytes || bytes->size() != 42) throw UpdateError(kInvalidEncoding);
  if ((*bytes)[0] != 'E' || (*bytes)[1] != 'd') throw UpdateError("Unexpected signature algorithm");
  PublicKey key;
  copy_exact(*bytes, 2, key.key_id);
  copy_exact(*bytes, 10, key.key);
  return key;
}

Signature Signature::from_text(std::string_view text) {
  const auto lines = lines_of(text);
  // Four lines are needed: a comment, the signature, the trusted comment and the global signature.
  if (lines.size() < 4 || !lines[2].starts_with(kTrustedPrefix)) throw UpdateError(kInvalidEncoding);
  const auto bytes = base64_decode(lines[1]);
  const auto global = base64_decode(lines[3]);
  // The first block is 2 + 8 + 64 = 74 bytes, laid out like the key but with a signature at offset
  // 10. The global signature is the bare 64 bytes.
  if (!bytes || bytes->size() != 74 || !global || global->size() != 64) throw UpdateError(kInvalidEncoding);
  Signature signature;
  if ((*bytes)[0] != 'E') throw UpdateError("Unexpected signature algorithm");
  // "ED" signs a hash of the data and "Ed" the data itself. The choice is kept for
  // verify_signature, which must build the same message.
  if ((*bytes)[1] == 'D') signature.prehashed = true;
  else if ((*bytes)[1] == 'd') signature.prehashed = false;
  else throw UpdateError("This signature algorithm is not supported by this implementation");
  copy_exact(*bytes, 2, signature.key_id);
  copy_exact(*bytes, 10, signature.signature);
  signature.trusted_comment = std::string(lines[2].substr(kTrustedPrefix.size()));
  copy_exact(*global, 0, signature.global_signature);
  return signature;
}

void verify_signature(const PublicKey& key, const Signature& signature,
                      std::span<const std::uint8_t> data) {
  ensure_sodium();
  // Compared first so that a wrong key gets its own message. The id only identifies the key; the
  // proof is in the two checks below.
  if (key.key_id != signature.key_id)
    throw UpdateError("The signature was created with a different key than the one provided");
  bool valid = false;
  if (signature.prehashed) {
    // The prehashed form signs the 64-byte unkeyed BLAKE2b hash, so the length has to be the
    // maximum and not the library's default.
    std::array<std::uint8_t, crypto_generichash_BYTES_MAX> hash{};
    crypto_generichash(hash.data(), hash.size(), data.data(), data.size(), nullptr, 0);
    valid = ed25519_valid(signature.signature, hash.data(), hash.size(), key.key);
  } else {
    valid = ed25519_valid(signature.signature, data.data(), data.size(), key.key);
  }
  // The signed message is the 64 signature bytes followed by the comment without its prefix. This
  // ties the comment to this one signature: a version changed in it, or a comment taken from
  // another release, fails.
  std::vector<std::uint8_t> global_message(signature.signature.begin(), signature.signature.end());
  global_message.insert(global_message.end(), signature.trusted_comment.begin(),
                        signature.trusted_comment.end());
  if (!valid || !ed25519_valid(signature.global_signature, global_message.data(),
                               global_message.size(), key.key))
    throw UpdateError("The signature verification failed");
}

void verify_release(std::span<const std::uint8_t> data, const ReleaseSignatureCheck& check) {
  // Both values are base64 of a whole file, and the lines inside that file are base64 again, so
  // decoding happens twice on the way to the raw bytes.
  const auto key_text = decode_file_text(check.pubkey);
  if (!key_text) throw UpdateError(kInvalidEncoding);
  const auto signature_text = decode_file_text(check.signature);
  if (!signature_text)
    throw UpdateError("The signature " + std::string(check.signature) +
                      " could not be decoded, please check if it is a valid base64 string. The "
                      "signature must be the contents of the `.sig` file generated with the release.");
  const Signature signature = Signature::from_text(*signature_text);
  verify_signature(PublicKey::from_text(*key_text), signature, data);

  // Read only after verify_signature has returned, because until then the comment could say
  // anything.
  const auto version = signed_version(signature.trusted_comment);
  if (!version) {
    // A signature without a version is accepted unless the settings demand one. A version that is
    // present is compared in either case.
    if (check.require_signed_version)
      throw UpdateError(
          "The update signature does not specify the version it was signed for, which "
          "`requireSignedVersion` requires. Re-sign and re-publish this release, or disable "
          "`requireSignedVersion`.");
    return;
  }
  if (!same_version(*version, check.announced_version))
    throw UpdateError("The update was signed for version " + std::string(*version) +
                      " but the update endpoint announced version " +
                      std::string(check.announced_version) +
                      ". The endpoint response may have been tampered with to force installing a "
                      "different release.");
}

}  // namespace pel::updater
