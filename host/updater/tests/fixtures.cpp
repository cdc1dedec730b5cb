/*
 * Gives the updater tests real material: keys and signatures made by the minisign command,
 * archives written by libzip, and a shell script that records how it was started. Working files
 * live in temporary folders that are removed with the object that owns them. A command, mkdtemp or
 * libzip call that fails here throws runtime_error, so a broken setup does not pass for a failed
 * expectation.
 */
#include "fixtures.hpp"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <sodium.h>
#include <zip.h>

namespace pel::updater::test {
namespace fs = std::filesystem;
namespace {

// A file that cannot be opened reads as an empty string.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream closes at the end of the statement, so the data is written out before a
// command is run on the file.
void write_bytes(const fs::path& path, const Bytes& data) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                               static_cast<std::streamsize>(data.size()));
}

// Single-quoted for the shell; our arguments hold no single quotes.
std::string quoted(const std::string& text) { return "'" + text + "'"; }

// Input comes from /dev/null, so a command that asks a question meets end of file instead of
// hanging the test.
void run(const std::string& command) {
  if (std::system((command + " </dev/null >/dev/null 2>&1").c_str()) != 0)
    throw std::runtime_error("fixture command failed: " + command);
}

}  // namespace

Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The encoded length counts the terminating NUL: 3 bytes of text need 5 characters, and 4 are left
// after the resize.
std::string base64(std::string_view text) {
  std::string out(sodium_base64_ENCODED_LEN(text.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(text.data()),
                    text.size(), sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);  // the terminating NUL
  return out;
}

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so it needs a writable string, and path_ can be set only
  // afterwards.
  std::string pattern = (fs::temp_directory_path() / "pel-updater-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code remove_all reports failure without throwing, which a destructor must not
  // do.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

MinisignKey::MinisignKey() {
  const fs::path pub = dir_.path() / "key.pub";
  // -W makes a key without a password, so signing later needs no prompt.
  run("minisign -G -W -f -p " + quoted(pub) + " -s " + quoted(dir_.path() / "key.sec"));
  public_file_ = read_text(pub);
}

// Each call reuses the same two file names in the key's folder, so two calls on one key must not
// overlap.
std::string MinisignKey::sign(const Bytes& data, const std::string& trusted_comment, bool legacy) const {
  const fs::path file = dir_.path() / "package";
  const fs::path sig = dir_.path() / "package.minisig";
  write_bytes(file, data);
  run("minisign -S" + std::string(legacy ? " -l" : "") + " -s " + quoted(dir_.path() / "key.sec") +
      " -m " + quoted(file) + " -x " + quoted(sig) + " -t " + quoted(trusted_comment));
  return read_text(sig);
}

// The record holds the script's own path on its first line, then one argument per line.
std::string RecordingInstaller::script() const {
  const std::string record = (dir_.path() / "args.txt").string();
  // Written aside and moved, so that a reader never sees half a record.
  return "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record + ".part'\nmv '" + record + ".part' '" +
         record + "'\n";
}

std::vector<std::string> RecordingInstaller::wait_for_lines() const {
  const fs::path record = dir_.path() / "args.txt";
  // Waits at most 200 times 25 ms, about 5 seconds. If no record appears, the result is an empty
  // list and not an exception.
  for (int i = 0; i < 200 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  std::ifstream in(record);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

Bytes make_zip(const std::vector<std::pair<std::string, std::string>>& entries) {
  TempDir dir;
  const fs::path path = dir.path() / "package.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& [name, content] : entries) {
    // The final 0 leaves the buffer with the caller. libzip reads it in zip_close, so the entries
    // must stay alive until then.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0)
      throw std::runtime_error("zip_file_add failed for " + name);
  }
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  const std::string text = read_text(path);
  return bytes_of(text);
}

}  // namespace pel::updater::test
