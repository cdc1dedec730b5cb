#pragma once

// Packs a folder of web files into the embedded asset table: one brotli stream
// per distinct file content, a perfect-hash map over the paths and the script
// hashes. The output is a pure function of the folder's paths and contents.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "pel/context/embedded_assets.hpp"

namespace pel::asset_pack {

struct InputFile {
  std::string key;  // "/" + path relative to the folder, with "/" between folders
  std::string content;
};

struct PackedEntry {
  std::string key;
  std::size_t offset = 0;  // into the blob
  std::size_t length = 0;  // of the stream
};

struct PerfectHash {
  std::uint64_t hashKey = 0;
  std::vector<context::Displacement> displacements;
  // entry slot -> index into the key list it was built from
  std::vector<std::size_t> slots;
};

struct AssetPack {
  std::uint64_t hashKey = 0;
  std::vector<context::Displacement> displacements;
  std::vector<PackedEntry> entries;  // in slot order
  std::vector<std::uint8_t> blob;    // the distinct streams, back to back
  std::vector<std::string> scriptHashes;
};

// Every regular file below `folder`, sorted by key.
std::vector<InputFile> read_folder(const std::filesystem::path& folder);

// Buckets of about five keys; the hash key and displacements are searched from a
// fixed seed, so equal key lists give equal tables.
PerfectHash build_perfect_hash(const std::vector<std::string>& keys);

// "'sha256-" + base64 of the SHA-256 digest + "'".
std::string script_hash(const std::string& content);

// Compresses with brotli at quality 11 and a 22-bit window.
std::vector<std::uint8_t> compress(const std::string& content);

AssetPack pack(const std::vector<InputFile>& files);

// The C++ source that embeds `blobPath` with .incbin and defines
// `pel::context::EmbeddedAssets pel::context::<function>()` over the table.
std::string table_source(const AssetPack& pack, const std::string& function,
                         const std::filesystem::path& blobPath);

}  // namespace pel::asset_pack
