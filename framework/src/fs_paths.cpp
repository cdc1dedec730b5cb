/*
 * Turns the text headers of a file command into a path, write options and a base folder. A path is
 * percent-decoded, checked as UTF-8, read as a file URL or plain path, and searched for ".." last.
 * A bad path or unknown folder name throws CommandError, while unreadable options fall back to the
 * defaults.
 */
#include "fs_paths.hpp"

#include <glib.h>

#include <map>

#include "pel/framework/component.hpp"

namespace pel::fw {
namespace {

// "%20" becomes 2 * 16 + 0 = 32, a space. A percent sign without two hex digits after it stays as
// it is, as in "100%". One pass only: "%252e" gives "%2e".
std::string percent_decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && g_ascii_isxdigit(text[i + 1]) &&
        g_ascii_isxdigit(text[i + 2])) {
      out.push_back(static_cast<char>(g_ascii_xdigit_value(text[i + 1]) * 16 +
                                      g_ascii_xdigit_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

// The scheme of an address, when the text has one of two or more letters.
std::optional<std::string> url_scheme(const std::string& text) {
  const auto colon = text.find(':');
  // A single letter before the colon, as in "C:", does not count as a scheme. Nor does
  // "notes/a:b", because of its slash.
  if (colon == std::string::npos || colon < 2) return std::nullopt;
  if (!g_ascii_isalpha(text[0])) return std::nullopt;
  for (std::size_t i = 1; i < colon; ++i) {
    const char c = text[i];
    if (!g_ascii_isalnum(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return text.substr(0, colon);
}

std::filesystem::path special_dir(GUserDirectory which) {
  const char* dir = g_get_user_special_dir(which);
  // GLib gives null for a folder that is not configured; the home folder stands in.
  return dir ? dir : g_get_home_dir();
}

bool has_parent_component(const std::filesystem::path& path) {
  for (const auto& part : path) {
    // Compares whole components: "a/../b" is caught, "a..b" is not.
    if (part == "..") return true;
  }
  return false;
}

}  // namespace

std::filesystem::path path_from_header(const std::string& encoded) {
  const std::string decoded = percent_decode(encoded);
  // With a length given, GLib also refuses NUL bytes, so a decoded "%00" cannot cut the path short
  // later.
  if (!g_utf8_validate(decoded.data(), static_cast<gssize>(decoded.size()), nullptr)) {
    throw CommandError("path is not a valid UTF-8");
  }
  std::filesystem::path path;
  if (auto scheme = url_scheme(decoded)) {
    if (g_ascii_strcasecmp(scheme->c_str(), "file") != 0) throw CommandError("URL is not a valid path");
    // Decodes the URL's own escapes and returns a string to be freed, or null for an invalid file
    // URL.
    gchar* file = g_filename_from_uri(decoded.c_str(), nullptr, nullptr);
    if (!file) throw CommandError("URL is not a valid path");
    path = file;
    g_free(file);
  } else {
    path = decoded;
  }
  // Must follow all decoding, since "%2e%2e" turns into ".." only there.
  if (has_parent_component(path)) {
    throw CommandError("cannot traverse directory, rewrite the path without the use of `../`");
  }
  return path;
}

WriteOptions read_write_options(const std::string& text) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return {};
  WriteOptions options;
  try {
    if (json.contains("append")) options.append = json["append"].get<bool>();
    if (json.contains("create")) options.create = json["create"].get<bool>();
    if (json.contains("createNew")) options.create_new = json["createNew"].get<bool>();
    if (json.contains("mode")) options.mode = json["mode"].get<unsigned>();
    if (json.contains("baseDir")) options.base_dir = json["baseDir"].get<std::string>();
  } catch (const nlohmann::json::exception&) {
    // One member of the wrong type discards them all: {"append": true, "create": 1} gives append =
    // false.
    return {};
  }
  return options;
}

std::filesystem::path base_dir_path(const std::string& name, const App& app) {
  // Names are case-sensitive, and "AppData" and "AppLocalData" mean the same folder.
  const std::map<std::string, std::filesystem::path> folders = {
      {"Home", g_get_home_dir()},
      {"Temp", g_get_tmp_dir()},
      {"AppData", app.data_dir()},
      {"AppLocalData", app.data_dir()},
      {"AppLog", app.data_dir() / "logs"},
      {"Desktop", special_dir(G_USER_DIRECTORY_DESKTOP)},
      {"Document", special_dir(G_USER_DIRECTORY_DOCUMENTS)},
      {"Download", special_dir(G_USER_DIRECTORY_DOWNLOAD)},
  };
  auto it = folders.find(name);
  if (it == folders.end()) throw CommandError("unknown base directory: " + name);
  return it->second;
}

}  // namespace pel::fw
