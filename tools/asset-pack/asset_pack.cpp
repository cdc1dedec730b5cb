#include "asset_pack.hpp"

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <numeric>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "cpp_literal.hpp"
#include "pel/context/asset_hash.hpp"

namespace pel::asset_pack {
namespace {

using codegen::cpp_literal;

constexpr std::size_t kKeysPerBucket = 5;
constexpr int kBrotliQuality = 11;
constexpr int kBrotliWindow = 22;
constexpr std::uint64_t kSeed = 0x50454c5f41535345ULL;

std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

// Tries to place every bucket with one hash key; nothing when a bucket fits nowhere.
std::optional<PerfectHash> try_hash_key(const std::vector<std::string>& keys,
                                        std::uint64_t hashKey) {
  const std::size_t n = keys.size();
  const std::size_t bucketCount = (n + kKeysPerBucket - 1) / kKeysPerBucket;
  std::vector<context::AssetHashes> hashes;
  hashes.reserve(n);
  for (const auto& key : keys) hashes.push_back(context::asset_hashes(hashKey, key));

  std::vector<std::vector<std::size_t>> buckets(bucketCount);
  for (std::size_t i = 0; i < n; ++i) buckets[hashes[i].g % bucketCount].push_back(i);
  std::vector<std::size_t> order(bucketCount);
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return buckets[a].size() > buckets[b].size();
  });

  PerfectHash result{hashKey, std::vector<context::Displacement>(bucketCount, {0, 0}),
                     std::vector<std::size_t>(n, 0)};
  constexpr std::size_t kFree = static_cast<std::size_t>(-1);
  std::vector<std::size_t> taken(n, kFree);
  std::vector<std::size_t> placed;
  const auto n32 = static_cast<std::uint32_t>(n);

  for (const std::size_t bucket : order) {
    bool done = buckets[bucket].empty();
    for (std::uint32_t d1 = 0; d1 < n32 && !done; ++d1) {
      for (std::uint32_t d2 = 0; d2 < n32 && !done; ++d2) {
        placed.clear();
        for (const std::size_t key : buckets[bucket]) {
          const std::uint32_t slot = context::asset_index(hashes[key], d1, d2, n32);
          if (taken[slot] != kFree) break;
          taken[slot] = key;
          placed.push_back(slot);
        }
        if (placed.size() == buckets[bucket].size()) {
          result.displacements[bucket] = {d1, d2};
          done = true;
        } else {
          for (const std::size_t slot : placed) taken[slot] = kFree;
        }
      }
    }
    if (!done) return std::nullopt;
  }
  result.slots = std::move(taken);
  return result;
}

// Compresses each content on the available cores; the result order is the input order.
std::vector<std::vector<std::uint8_t>> compress_all(const std::vector<const std::string*>& contents) {
  std::vector<std::vector<std::uint8_t>> streams(contents.size());
  std::atomic<std::size_t> next{0};
  std::exception_ptr failure;
  std::mutex failureMutex;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < contents.size();) {
      try {
        streams[i] = compress(*contents[i]);
      } catch (...) {
        std::lock_guard lock(failureMutex);
        failure = std::current_exception();
      }
    }
  };
  std::vector<std::jthread> workers;
  const unsigned count = std::max(1u, std::thread::hardware_concurrency());
  for (unsigned i = 0; i < count; ++i) workers.emplace_back(work);
  workers.clear();
  if (failure) std::rethrow_exception(failure);
  return streams;
}

}  // namespace

std::vector<InputFile> read_folder(const std::filesystem::path& folder) {
  if (!std::filesystem::is_directory(folder))
    throw std::runtime_error("web build not found: " + folder.string());
  std::vector<InputFile> files;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    if (!item.is_regular_file()) continue;
    const auto relative = std::filesystem::relative(item.path(), folder).generic_string();
    files.push_back({"/" + relative, read_file(item.path())});
  }
  std::sort(files.begin(), files.end(),
            [](const InputFile& a, const InputFile& b) { return a.key < b.key; });
  return files;
}

PerfectHash build_perfect_hash(const std::vector<std::string>& keys) {
  std::uint64_t state = kSeed;
  for (int attempt = 0; attempt < 1000; ++attempt)
    if (auto table = try_hash_key(keys, splitmix64(state))) return std::move(*table);
  throw std::runtime_error("no perfect hash found for the asset keys");
}

std::string script_hash(const std::string& content) {
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(content.data()),
                     content.size());
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES,
                                        sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + base64 + "'";
}

std::vector<std::uint8_t> compress(const std::string& content) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(content.size()));
  std::size_t size = out.size();
  const bool ok = BrotliEncoderCompress(
      kBrotliQuality, kBrotliWindow, BROTLI_MODE_GENERIC, content.size(),
      reinterpret_cast<const std::uint8_t*>(content.data()), &size, out.data());
  if (!ok) throw std::runtime_error("brotli compression failed");
  out.resize(size);
  return out;
}

AssetPack pack(const std::vector<InputFile>& files) {
  // One stream per distinct content, in the order of first use.
  std::map<std::string_view, std::size_t> streamOf;
  std::vector<const std::string*> distinct;
  std::vector<std::size_t> fileStream;
  for (const auto& file : files) {
    const auto [it, added] = streamOf.emplace(file.content, distinct.size());
    if (added) distinct.push_back(&file.content);
    fileStream.push_back(it->second);
  }
  const auto streams = compress_all(distinct);

  AssetPack result;
  std::vector<std::size_t> offsets;
  for (const auto& stream : streams) {
    offsets.push_back(result.blob.size());
    result.blob.insert(result.blob.end(), stream.begin(), stream.end());
  }

  std::vector<std::string> keys;
  for (const auto& file : files) keys.push_back(file.key);
  PerfectHash table = build_perfect_hash(keys);
  result.hashKey = table.hashKey;
  result.displacements = std::move(table.displacements);
  for (const std::size_t fileIndex : table.slots) {
    const std::size_t stream = fileStream[fileIndex];
    result.entries.push_back({keys[fileIndex], offsets[stream], streams[stream].size()});
  }

  for (const auto& file : files)
    if (file.key.ends_with(".js")) result.scriptHashes.push_back(script_hash(file.content));
  return result;
}

std::string table_source(const AssetPack& pack, const std::string& function,
                         const std::filesystem::path& blobPath) {
  const std::string blob = "pel_asset_blob_" + function;
  std::ostringstream out;
  out << "// Generated by pel-asset-pack; do not edit.\n"
      << "#include \"pel/context/embedded_assets.hpp\"\n\n"
      << "asm(R\"(\n"
      << "    .pushsection .rodata, \"a\"\n"
      << "    .balign 16\n"
      << "    .globl " << blob << "\n"
      << "    .hidden " << blob << "\n"
      << blob << ":\n"
      << "    .incbin " << cpp_literal(blobPath.string()) << "\n"
      << "    .byte 0\n"
      << "    .popsection\n"
      << ")\");\n\n"
      << "extern \"C\" const std::uint8_t " << blob << "[];\n\n"
      << "namespace pel::context {\n"
      << "namespace {\n\n";
  out << "constexpr Displacement kDisplacements[] = {";
  for (const auto& [d1, d2] : pack.displacements) out << "\n    {" << d1 << "u, " << d2 << "u},";
  if (pack.displacements.empty()) out << "{0u, 0u}";
  out << "\n};\n\n";
  out << "const AssetEntry kEntries[] = {";
  for (const auto& entry : pack.entries)
    out << "\n    {" << cpp_literal(entry.key) << ", {" << blob << " + " << entry.offset << ", "
        << entry.length << "}},";
  if (pack.entries.empty()) out << "{{}, {}}";
  out << "\n};\n\n"
      << "}  // namespace\n\n"
      << "EmbeddedAssets " << function << "() {\n"
      << "  std::vector<CspHash> scriptHashes{";
  for (const auto& hash : pack.scriptHashes)
    out << "\n      {CspHash::Kind::Script, " << cpp_literal(hash) << "},";
  out << "\n  };\n"
      << "  return EmbeddedAssets(0x" << std::hex << pack.hashKey << std::dec << "ULL, "
      << "std::span(kDisplacements, " << pack.displacements.size() << "), "
      << "std::span(kEntries, " << pack.entries.size() << "), std::move(scriptHashes));\n"
      << "}\n\n"
      << "}  // namespace pel::context\n";
  return out.str();
}

}  // namespace pel::asset_pack
