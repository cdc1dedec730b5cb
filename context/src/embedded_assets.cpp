/*
 * Serves files from a table of brotli streams kept in memory. respond() cuts the path out of a
 * request address, resolve() turns it into a series of candidate keys, and get() finds and
 * decompresses a candidate's stream. A damaged stream counts as absent, so it too leads on to the
 * next candidate. Nothing is cached: a hit is decompressed anew into a buffer that the caller
 * owns.
 */
#include "pel/context/embedded_assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <memory>

#include "pel/context/asset_hash.hpp"
#include "pel/context/log.hpp"
#include "text.hpp"

namespace pel::context {
namespace {

constexpr std::string_view kOrigin = "pel::context::embedded_assets";
constexpr std::size_t kBlock = 4096;

using Decoder = std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)>;

// Decodes one complete brotli stream in 4 KiB blocks; nothing on a damaged or
// truncated stream.
std::optional<std::vector<std::uint8_t>> decompress(std::span<const std::uint8_t> stream) {
  Decoder decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr),
                  &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::vector<std::uint8_t> out;
  out.reserve(stream.size());
  std::uint8_t input[kBlock];
  std::uint8_t output[kBlock];
  std::size_t consumed = 0;
  std::size_t availIn = 0;
  const std::uint8_t* nextIn = input;
  for (;;) {
    // Refills only once the decoder has used up the block; if it stopped for lack of output space,
    // nextIn may still point at unread input.
    if (availIn == 0 && consumed < stream.size()) {
      availIn = std::min(kBlock, stream.size() - consumed);
      std::copy_n(stream.data() + consumed, availIn, input);
      consumed += availIn;
      nextIn = input;
    }
    std::size_t availOut = kBlock;
    std::uint8_t* nextOut = output;
    const auto result = BrotliDecoderDecompressStream(decoder.get(), &availIn, &nextIn,
                                                      &availOut, &nextOut, nullptr);
    out.insert(out.end(), output, nextOut);
    switch (result) {
      case BROTLI_DECODER_RESULT_SUCCESS:
        return out;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:
        if (consumed == stream.size()) return std::nullopt;  // Unexpected EOF
        break;
      case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
        break;
      default:
        return std::nullopt;
    }
  }
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

std::vector<std::uint8_t> to_bytes(std::string_view text) {
  return {text.begin(), text.end()};
}

struct Found {
  std::string key;
  std::vector<std::uint8_t> bytes;
};

}  // namespace

const std::string* AssetResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers)
    if (key == name) return &value;
  return nullptr;
}

// The spans are kept without copying what they refer to, so the tables behind them must outlive
// this object.
EmbeddedAssets::EmbeddedAssets(std::uint64_t hashKey, std::span<const Displacement> displacements,
                               std::span<const AssetEntry> entries,
                               std::vector<CspHash> scriptHashes)
    : hashKey_(hashKey),
      displacements_(displacements),
      entries_(entries),
      scriptHashes_(std::move(scriptHashes)) {}

const AssetEntry* EmbeddedAssets::find(std::string_view key) const {
  // Both sizes serve as divisors below, so an empty table has to stop here.
  if (displacements_.empty() || entries_.empty()) return nullptr;
  const AssetHashes h = asset_hashes(hashKey_, key);
  const Displacement& d = displacements_[h.g % displacements_.size()];
  // With d = {2, 5}, f1 = 7, f2 = 4 and 10 entries, the slot is (5 + 7 * 2 + 4) % 10 = 3.
  const AssetEntry& entry =
      entries_[asset_index(h, d[0], d[1], static_cast<std::uint32_t>(entries_.size()))];
  // The hash gives any key some slot, stored or not; only this comparison tells a hit from a miss.
  return entry.key == key ? &entry : nullptr;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::get(std::string_view key) const {
  const AssetEntry* entry = find(key);
  if (!entry) return std::nullopt;
  return decompress(entry->stream);
}

std::string asset_key(std::string_view path) {
  std::string key;
  std::size_t start = 0;
  // Repeated separators produce empty folders, which are skipped: "a//./b\c" becomes "/a/b/c". The
  // last folder moves start past the size, which ends the loop.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view folder = path.substr(start, end - start);
    if (!folder.empty() && folder != ".") {
      key += '/';
      key += folder;
    }
    start = end + 1;
  }
  return key.empty() ? "/" : key;
}

AssetResolution EmbeddedAssets::resolve(std::string_view requestPath) const {
  if (ends_with(requestPath, "/")) requestPath.remove_suffix(1);
  std::string p = utf8_lossy(percent_decode(requestPath));
  if (p.empty())
    p = "index.html";
  else if (p.front() == '/')
    p.erase(0, 1);

  const auto attempt = [this](const std::string& key) -> std::optional<Found> {
    auto bytes = get(key);
    if (!bytes) return std::nullopt;
    return Found{key, std::move(*bytes)};
  };
  const auto fallback = [&](const std::string& to) {
    log(LogLevel::Debug, kOrigin, "Asset `" + p + "` not found; fallback to " + to);
  };

  // For the request "/about/", p is "about" and the keys tried are "/about", "/about.html",
  // "/about/index.html" and "/index.html". An unknown path therefore receives the root page, and
  // the error arises only when that page is unavailable too.
  std::optional<Found> found = attempt(asset_key(p));
  if (!found) {
    fallback(p + ".html");
    found = attempt(asset_key(p + ".html"));
  }
  if (!found) {
    fallback(p + "/index.html");
    found = attempt(asset_key(p + "/index.html"));
  }
  if (!found) {
    fallback("index.html");
    found = attempt("/index.html");
  }
  if (!found) {
    AssetError error{"asset not found: " + p};
    log(LogLevel::Error, kOrigin, error.message);
    return error;
  }

  ResolvedAsset asset;
  asset.bytes = ends_with(found->key, ".html") ? to_bytes(utf8_lossy(as_chars(found->bytes)))
                                               : std::move(found->bytes);
  // Needs the final bytes, so it follows the conversion above. It takes the requested name, not
  // the found key: "about" answered by "/about.html" passes "about".
  asset.mimeType = media_type(p, asset.bytes);
  return asset;
}

AssetResponse EmbeddedAssets::respond(std::string_view requestUrl, std::string_view assetOrigin,
                                      std::string_view webviewOrigin) const {
  const std::string_view url = requestUrl.substr(0, requestUrl.find_first_of("?#"));
  std::string_view path;
  if (url.size() > assetOrigin.size() && url.substr(0, assetOrigin.size()) == assetOrigin)
    path = url.substr(assetOrigin.size());

  AssetResponse response;
  // Added before the outcome is known, so that error replies carry it as well.
  response.headers.emplace_back("Access-Control-Allow-Origin", std::string(webviewOrigin));
  AssetResolution resolution = resolve(path);
  if (auto* asset = std::get_if<ResolvedAsset>(&resolution)) {
    response.status = 200;
    response.headers.emplace_back("Content-Type", std::move(asset->mimeType));
    response.body = std::move(asset->bytes);
  } else {
    response.status = 500;
    response.headers.emplace_back("Content-Type", "text/plain");
    response.body = to_bytes(std::get<AssetError>(resolution).message);
  }
  return response;
}

}  // namespace pel::context
