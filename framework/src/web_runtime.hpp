#pragma once
// Whether the WebKitGTK helper processes are present, and the message a user
// sees when they are not.

#include <string>

namespace pel::fw {

bool web_runtime_available(const std::string& runtime_dir);

// A modal error box with no owner window; returns once it is dismissed.
void show_missing_runtime_dialog();

}  // namespace pel::fw
