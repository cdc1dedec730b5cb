#pragma once
// Reading a call's named arguments with the failure texts pages receive.

#include <optional>
#include <string>
#include <string_view>

#include "pel/framework/component.hpp"

namespace pel::fw {

// The short command name: "set_focus" of "plugin:window|set_focus".
std::string command_name(const Invocation& call);

// Reads argument `key` as T; a missing key fails with "command … missing
// required key …", a wrong shape with "invalid args `…` for command `…`: …".
template <class T>
T required_arg(const Invocation& call, std::string_view key) {
  const std::string name(key);
  if (!call.args.is_object() || !call.args.contains(name) || call.args[name].is_null()) {
    throw CommandError("command " + command_name(call) + " missing required key " + name);
  }
  try {
    return call.args[name].get<T>();
  } catch (const nlohmann::json::exception& e) {
    throw CommandError("invalid args `" + name + "` for command `" + command_name(call) +
                       "`: " + e.what());
  }
}

template <class T>
std::optional<T> optional_arg(const Invocation& call, std::string_view key) {
  const std::string name(key);
  if (!call.args.is_object() || !call.args.contains(name) || call.args[name].is_null()) {
    return std::nullopt;
  }
  return required_arg<T>(call, key);
}

// For the from_json of an argument record: a member that is absent or null
// keeps its default; one of the wrong shape throws the JSON reader's error,
// which required_arg reports as a wrong shape of the whole argument.
void expect_object(const nlohmann::json& value);

template <class T>
void read_member(const nlohmann::json& object, const char* name, T& out) {
  if (object.contains(name) && !object[name].is_null()) object[name].get_to(out);
}

template <class T>
void read_member(const nlohmann::json& object, const char* name, std::optional<T>& out) {
  if (object.contains(name) && !object[name].is_null()) out = object[name].get<T>();
}

}  // namespace pel::fw
