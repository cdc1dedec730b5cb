#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace pel::context {

// One file of the table: its key ("/index.html") and its brotli stream.
struct AssetEntry {
  std::string_view key;
  std::span<const std::uint8_t> stream;
};

// (d1, d2) of one bucket of the perfect hash.
using Displacement = std::array<std::uint32_t, 2>;

// A content-security-policy source of a script: "'sha256-<base64>'".
struct CspHash {
  enum class Kind { Script };
  Kind kind = Kind::Script;
  std::string source;
};

struct ResolvedAsset {
  std::vector<std::uint8_t> bytes;
  std::string mimeType;
  // Never set: no content security policy is configured.
  std::optional<std::string> csp;
};

// "asset not found: <path>"
struct AssetError {
  std::string message;
};

using AssetResolution = std::variant<ResolvedAsset, AssetError>;

struct AssetResponse {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::uint8_t> body;

  // First header of that name (exact case), or nullptr.
  const std::string* header(std::string_view name) const;
};

// The web application, stored as brotli streams behind a perfect-hash map.
// Read-only after construction; safe to use from several threads at once.
class EmbeddedAssets {
 public:
  EmbeddedAssets(std::uint64_t hashKey, std::span<const Displacement> displacements,
                 std::span<const AssetEntry> entries, std::vector<CspHash> scriptHashes);

  // Decompressed bytes of the file with that key, or nothing (absent or damaged).
  std::optional<std::vector<std::uint8_t>> get(std::string_view key) const;

  // Resolves a request path with the fallbacks to .html, /index.html and index.html.
  AssetResolution resolve(std::string_view requestPath) const;

  // Answers a request of the web view. `assetOrigin` is the origin the framework
  // serves the assets under (e.g. "pel://localhost"); `webviewOrigin` is the
  // requesting web view's own origin, sent back as Access-Control-Allow-Origin.
  AssetResponse respond(std::string_view requestUrl, std::string_view assetOrigin,
                        std::string_view webviewOrigin) const;

  const std::vector<CspHash>& scriptHashes() const { return scriptHashes_; }
  const std::map<std::string, std::vector<CspHash>, std::less<>>& pageHashes() const {
    return pageHashes_;
  }
  std::size_t size() const { return entries_.size(); }
  std::uint64_t hashKey() const { return hashKey_; }
  std::span<const Displacement> displacements() const { return displacements_; }
  std::span<const AssetEntry> entries() const { return entries_; }

 private:
  const AssetEntry* find(std::string_view key) const;

  std::uint64_t hashKey_;
  std::span<const Displacement> displacements_;
  std::span<const AssetEntry> entries_;
  std::vector<CspHash> scriptHashes_;
  std::map<std::string, std::vector<CspHash>, std::less<>> pageHashes_;
};

// The key of a request path: "/" + its folders, with "/" and "\" as separators,
// empty and "." folders dropped and ".." kept as a literal name.
std::string asset_key(std::string_view path);

// The media type of a response for `requestPath` with these bytes.
std::string media_type(std::string_view requestPath, std::span<const std::uint8_t> bytes);

// The table compiled into this executable (generated at build time).
EmbeddedAssets embedded_assets();

}  // namespace pel::context
