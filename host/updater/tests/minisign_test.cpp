/*
 * Checks that verify_release accepts a package only when its minisign signature fits the public
 * key, the bytes and the announced version. Two key pairs are made once for the suite; each test
 * on the fixture signs package_ with one of them, may then edit the text or the bytes, and passes
 * the result to failure(). That helper turns the outcome into a string, where "" means accepted
 * and other text is the reason for refusal. Malformed public keys are tried at the end without the
 * fixture.
 */
#include <gtest/gtest.h>

#include <memory>

#include "fixtures.hpp"
#include "pel/updater/error.hpp"
#include "pel/updater/minisign.hpp"

namespace pel::updater {
namespace {

using test::base64;
using test::Bytes;
using test::bytes_of;
using test::MinisignKey;

constexpr const char* kSignedFor310 = "timestamp:1797370027\tfile:package.zip\tversion:3.1.0";

class ReleaseSignature : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    key_ = std::make_unique<MinisignKey>();
    other_key_ = std::make_unique<MinisignKey>();
  }
  static void TearDownTestSuite() {
    key_.reset();
    other_key_.reset();
  }

  // The failure text of checking `data` against `signature` for `announced`, or "".
  static std::string failure(const Bytes& data, const std::string& signature,
                             const std::string& announced = "3.1.0", bool require_version = false) {
    // Only UpdateError becomes text. Another exception type escapes to GoogleTest and fails the
    // test, so each expected message also proves the type of the error.
    try {
      verify_release(data, {.pubkey = key_->pubkey(),
                            .signature = signature,
                            .announced_version = announced,
                            .require_signed_version = require_version});
    } catch (const UpdateError& e) {
      return e.what();
    }
    return "";
  }

  static inline std::unique_ptr<MinisignKey> key_;
  static inline std::unique_ptr<MinisignKey> other_key_;
  // The space after \x04 ends the hex escape; a hex digit such as the following "a" would
  // otherwise be read into it.
  const Bytes package_ = bytes_of("PK\x03\x04 a release package");
};

TEST_F(ReleaseSignature, AcceptsPrehashedAndLegacySignatures) {
  for (const bool legacy : {false, true}) {
    EXPECT_EQ(failure(package_, key_->manifest_signature(package_, kSignedFor310, legacy)), "") << legacy;
    // A leading "v" on either side names the same version.
    EXPECT_EQ(failure(package_, key_->manifest_signature(package_, "version:v3.1.0", legacy), "v3.1.0"), "");
  }
}

TEST_F(ReleaseSignature, AcceptsATrustedCommentEndingInBlanksAndCrlfFiles) {
  // The blank after "final" belongs to the signed comment, so trimming the line before
  // verification would change the signed text and break the signature.
  const std::string file = key_->sign(package_, "version:3.1.0\tnote:final ");
  EXPECT_EQ(failure(package_, base64(file)), "");
  std::string crlf;
  // With CRLF line ends the comment line ends in "final \r\n": the \r has to go while the blank
  // before it stays.
  for (const char c : file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_EQ(failure(package_, base64(crlf)), "");
}

TEST_F(ReleaseSignature, RefusesAnotherKeyAndChangedBytes) {
  EXPECT_EQ(failure(package_, other_key_->manifest_signature(package_, kSignedFor310)),
            "The signature was created with a different key than the one provided");

  for (const bool legacy : {false, true}) {
    const std::string signature = key_->manifest_signature(package_, kSignedFor310, legacy);
    Bytes flipped = package_;
    // Index 5 is the "a" after the space; the XOR turns 0x61 into 0x60 and leaves the length
    // alone, so only the signature can reveal the change.
    flipped[5] ^= 0x01;
    EXPECT_EQ(failure(flipped, signature), "The signature verification failed") << legacy;
  }
}

TEST_F(ReleaseSignature, RefusesAnEditedTrustedComment) {
  std::string file = key_->sign(package_, kSignedFor310);
  // 13 is the length of "version:3.1.0", and the new text is as long. The announced version is
  // edited to match, so the version comparison would pass and only the signature over the trusted
  // comment can refuse.
  file.replace(file.find("version:3.1.0"), 13, "version:3.2.0");
  EXPECT_EQ(failure(package_, base64(file), "3.2.0"), "The signature verification failed");
}

TEST_F(ReleaseSignature, ComparesTheSignedVersionWithTheAnnouncedOne) {
  const std::string signature = key_->manifest_signature(package_, kSignedFor310);
  EXPECT_EQ(failure(package_, signature, "3.2.0"),
            "The update was signed for version 3.1.0 but the update endpoint announced version 3.2.0. The "
            "endpoint response may have been tampered with to force installing a different release.");
  // Build metadata is part of the version.
  EXPECT_NE(failure(package_, signature, "3.1.0+2"), "");
  // Versions that do not parse compare as text.
  EXPECT_EQ(failure(package_, key_->manifest_signature(package_, "version:nightly"), "nightly"), "");
}

TEST_F(ReleaseSignature, AcceptsAnUnversionedSignatureUnlessAVersionIsRequired) {
  const std::string signature = key_->manifest_signature(package_, "timestamp:1797370027\tfile:package.zip");
  EXPECT_EQ(failure(package_, signature), "");
  // The same signature passed one line earlier; only the last argument, require_version, turns the
  // absent version into a refusal.
  EXPECT_EQ(failure(package_, signature, "3.1.0", true),
            "The update signature does not specify the version it was signed for, which "
            "`requireSignedVersion` requires. Re-sign and re-publish this release, or disable "
            "`requireSignedVersion`.");
}

TEST_F(ReleaseSignature, RefusesMalformedSignatureData) {
  const std::string file = key_->sign(package_, kSignedFor310);

  EXPECT_TRUE(failure(package_, "not base64!").starts_with("The signature not base64! could not be decoded"));
  EXPECT_TRUE(failure(package_, base64("\xff\xfe")).starts_with("The signature "));  // not UTF-8
  EXPECT_EQ(failure(package_, base64(file.substr(0, file.find("trusted comment")))),
            "Invalid encoding in minisign data");

  // The signature line again, with another algorithm in its first two bytes.
  const Signature parsed = Signature::from_text(file);
  // The first line is the untrusted comment, so the base64 signature line runs from just after the
  // first newline up to the second.
  const std::size_t line = file.find('\n') + 1;
  const std::size_t end = file.find('\n', line);
  const auto with_algorithm = [&](const std::string& algorithm) {
    std::string raw = algorithm;
    raw.append(parsed.key_id.begin(), parsed.key_id.end());
    raw.append(parsed.signature.begin(), parsed.signature.end());
    std::string edited = file;
    edited.replace(line, end - line, base64(raw));
    return failure(package_, base64(edited));
  };
  // Minisign marks its signatures "Ed" or "ED". Both pairs here are neither, yet they must give
  // different messages.
  EXPECT_EQ(with_algorithm("Eq"), "This signature algorithm is not supported by this implementation");
  EXPECT_EQ(with_algorithm("XD"), "Unexpected signature algorithm");
}

TEST(MinisignKeyFile, RefusesMalformedKeys) {
  try {
    verify_release(bytes_of("x"), {.pubkey = "%%%", .signature = "", .announced_version = "3.1.0"});
    // Reached only if nothing was thrown. FAIL() records the failure and returns, so the handler
    // below doesn't swallow it.
    FAIL();
  } catch (const UpdateError& e) {
    EXPECT_STREQ(e.what(), "Invalid encoding in minisign data");
  }
  EXPECT_THROW(PublicKey::from_text("untrusted comment: only one line"), UpdateError);
  // Four base64 characters with one "=" hold just two bytes, far short of the 42 in a minisign
  // public key.
  EXPECT_THROW(PublicKey::from_text("untrusted comment: x\nRWQ="), UpdateError);
}

}  // namespace
}  // namespace pel::updater
