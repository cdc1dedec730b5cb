// Build-time packer of the web application into the executable.
//
// usage: pel-asset-pack WEB_FOLDER OUTPUT_FOLDER FUNCTION
// writes OUTPUT_FOLDER/FUNCTION.bin (the streams) and OUTPUT_FOLDER/FUNCTION.cpp
// (the table, embedding the .bin with .incbin).

#include <cctype>
#include <fstream>
#include <iostream>

#include "asset_pack.hpp"

namespace {

// Opening is not checked on its own: a stream that failed to open stays failed through the write,
// so the one test below catches both cases.
void write(const std::filesystem::path& path, const void* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The name is pasted unescaped into the generated function and assembler symbol, and also names
// both output files. So "web_assets" passes, while "9web", "a-b" and "" do not.
bool is_identifier(const std::string& name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
  for (const char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 || !is_identifier(argv[3])) {
    std::cerr << "usage: pel-asset-pack WEB_FOLDER OUTPUT_FOLDER FUNCTION\n";
    return 2;
  }
  if (!std::filesystem::is_directory(argv[1])) {
    std::cerr << "pel-asset-pack: web build not found: " << argv[1]
              << " (build the web application first: npx ng build)\n";
    return 1;
  }
  try {
    const std::filesystem::path output(argv[2]);
    const std::string function = argv[3];
    // Reading and packing come before the output folder is created, so a failure here leaves
    // nothing behind.
    const auto packed = pel::asset_pack::pack(pel::asset_pack::read_folder(argv[1]));
    std::filesystem::create_directories(output);
    // Made absolute because the path ends up in an .incbin directive, which the assembler would
    // otherwise resolve from its own working directory.
    const auto blobPath = std::filesystem::absolute(output / (function + ".bin"));
    write(blobPath, packed.blob.data(), packed.blob.size());
    const std::string source = pel::asset_pack::table_source(packed, function, blobPath);
    write(output / (function + ".cpp"), source.data(), source.size());
  } catch (const std::exception& error) {
    std::cerr << "pel-asset-pack: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
