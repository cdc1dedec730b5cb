// Writes the C++ that materialises the application configuration document, so
// the program reads and parses no configuration at run time.
//
// usage: pel-app-config-gen CONFIG.json OUTPUT.cpp

#include <array>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "cpp_literal.hpp"

namespace {

using Json = nlohmann::ordered_json;
using pel::codegen::cpp_literal;

std::string number(double value) {
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  std::string text(buffer.data(), result.ptr);
  if (text.find_first_of(".eE") == std::string::npos) text += ".0";
  return text;
}

// A C++ expression that builds `value` as an nlohmann::json.
std::string json_expression(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null:
      return "nlohmann::json(nullptr)";
    case Json::value_t::boolean:
      return value.get<bool>() ? "nlohmann::json(true)" : "nlohmann::json(false)";
    case Json::value_t::number_integer:
      return "nlohmann::json(std::int64_t{" + std::to_string(value.get<std::int64_t>()) + "})";
    case Json::value_t::number_unsigned:
      return "nlohmann::json(std::uint64_t{" + std::to_string(value.get<std::uint64_t>()) + "})";
    case Json::value_t::number_float:
      return "nlohmann::json(" + number(value.get<double>()) + ")";
    case Json::value_t::string:
      return "nlohmann::json(" + cpp_literal(value.get<std::string>()) + ")";
    case Json::value_t::array: {
      std::string out = "nlohmann::json::array({";
      for (std::size_t i = 0; i < value.size(); ++i)
        out += (i ? ", " : "") + json_expression(value[i]);
      return out + "})";
    }
    case Json::value_t::object: {
      std::string out = "nlohmann::json::object({";
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        out += (first ? "{" : ", {") + cpp_literal(key) + ", " + json_expression(member) + "}";
        first = false;
      }
      return out + "})";
    }
    default:
      throw std::runtime_error("unsupported JSON value in configuration");
  }
}

std::string text_of(const Json& value, const std::string& where) {
  if (!value.is_string()) throw std::runtime_error(where + " must be a string");
  return cpp_literal(value.get<std::string>());
}

std::string number_of(const Json& value, const std::string& where) {
  if (!value.is_number()) throw std::runtime_error(where + " must be a number");
  return number(value.get<double>());
}

std::string bool_of(const Json& value, const std::string& where) {
  if (!value.is_boolean()) throw std::runtime_error(where + " must be a boolean");
  return value.get<bool>() ? "true" : "false";
}

bool one_of(const std::string& key, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (key == name) return true;
  return false;
}

void write_window(std::ostream& out, const Json& window) {
  out << "  {\n    WindowConfig window;\n";
  for (const auto& [key, value] : window.items()) {
    const std::string where = "window member " + key;
    out << "    ";
    if (key == "url") {
      const std::string url = value.get<std::string>();
      const bool external = url.find("://") != std::string::npos;
      out << "window.url = WindowUrl{WindowUrl::Kind::" << (external ? "External" : "App")
          << ", " << cpp_literal(url) << "};\n";
    } else if (one_of(key, {"label", "title", "userAgent", "backgroundColor"})) {
      out << "window." << key << " = " << text_of(value, where) << ";\n";
    } else if (key == "dataDirectory") {
      out << "window.dataDirectory = std::filesystem::path(" << text_of(value, where) << ");\n";
    } else if (one_of(key, {"width", "height", "minWidth", "minHeight", "maxWidth", "maxHeight",
                            "x", "y"})) {
      out << "window." << key << " = " << number_of(value, where) << ";\n";
    } else if (one_of(key, {"create", "dragDropEnabled", "resizable", "maximizable",
                            "minimizable", "closable", "focus", "focusable", "visible",
                            "decorations", "shadow", "allowLinkPreview",
                            "generalAutofillEnabled", "center", "fullscreen", "transparent",
                            "maximized", "alwaysOnBottom", "alwaysOnTop",
                            "visibleOnAllWorkspaces", "contentProtected", "skipTaskbar",
                            "incognito", "zoomHotkeysEnabled", "browserExtensionsEnabled",
                            "useHttpsScheme", "javascriptDisabled", "devtools"})) {
      out << "window." << key << " = " << bool_of(value, where) << ";\n";
    } else {
      throw std::runtime_error("unknown " + where);
    }
  }
  out << "    config.app.windows.push_back(std::move(window));\n  }\n";
}

void write_app(std::ostream& out, const Json& app) {
  for (const auto& window : app.value("windows", Json::array())) write_window(out, window);
  const Json security = app.value("security", Json::object());
  for (const auto& [key, value] : security.items()) {
    if (key != "csp") throw std::runtime_error("unknown security member " + key);
    if (!value.is_null()) out << "  config.app.security.csp = " << text_of(value, "csp") << ";\n";
  }
}

void write_build(std::ostream& out, const Json& build) {
  for (const auto& [key, value] : build.items()) {
    if (key == "devUrl")
      out << "  config.build.devUrl = Url::parse(" << text_of(value, key) << ");\n";
    else if (key == "frontendDist")
      out << "  config.build.frontendDist = std::filesystem::path(" << text_of(value, key)
          << ");\n";
    else
      throw std::runtime_error("unknown build member " + key);
  }
}

void write_bundle(std::ostream& out, const Json& bundle) {
  for (const auto& [key, value] : bundle.items()) {
    if (key != "icon") throw std::runtime_error("unknown bundle member " + key);
    out << "  config.bundle.icon = {";
    for (std::size_t i = 0; i < value.size(); ++i)
      out << (i ? ", " : "") << text_of(value[i], "bundle icon");
    out << "};\n";
  }
}

std::string generate(const Json& doc, const std::string& source) {
  std::ostringstream out;
  out << "// Generated from " << source << " by pel-app-config-gen; do not edit.\n"
      << "#include \"pel/context/app_config.hpp\"\n\n"
      << "namespace pel::context {\n\n"
      << "AppConfig compiled_app_config() {\n"
      << "  AppConfig config;\n";
  for (const auto& [key, value] : doc.items()) {
    if (one_of(key, {"productName", "mainBinaryName", "version", "identifier"}))
      out << "  config." << key << " = " << text_of(value, key) << ";\n";
    else if (key == "$schema")
      out << "  config.schema = " << text_of(value, key) << ";\n";
    else if (key == "app")
      write_app(out, value);
    else if (key == "build")
      write_build(out, value);
    else if (key == "bundle")
      write_bundle(out, value);
    else if (key == "plugins")
      for (const auto& [name, section] : value.items())
        out << "  config.plugins.emplace(" << cpp_literal(name) << ", " << json_expression(section)
            << ");\n";
    else
      throw std::runtime_error("unknown configuration member " + key);
  }
  out << "  return config;\n}\n\n}  // namespace pel::context\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: pel-app-config-gen CONFIG.json OUTPUT.cpp\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot read ") + argv[1]);
    const Json doc = Json::parse(in);
    const std::string source = std::filesystem::path(argv[1]).filename().string();
    std::ofstream(argv[2], std::ios::binary) << generate(doc, source);
  } catch (const std::exception& error) {
    std::cerr << "pel-app-config-gen: " << argv[1] << ": " << error.what() << '\n';
    return 1;
  }
  return 0;
}
