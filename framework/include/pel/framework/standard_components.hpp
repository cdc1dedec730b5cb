#pragma once
// The framework's standard components besides logging.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "pel/framework/component.hpp"
#include "pel/framework/file_scope.hpp"

namespace pel::fw {

// `plugin:dialog|save` adds the chosen path to `scope`; the page script
// routes `window.alert` and `window.confirm` to `plugin:dialog|message`.
Component make_dialog_component(std::shared_ptr<FileScope> scope);
// `plugin:fs|write_file`, limited to `scope`.
Component make_fs_component(std::shared_ptr<FileScope> scope);

// Gives the refusal text for opening `url` (with the program `with`), or
// nothing when it may be opened.
using OpenerScopeCheck = std::function<std::optional<std::string>(
    const Invocation& call, const std::string& url, const std::optional<std::string>& with)>;

struct OpenerSettings {
  OpenerScopeCheck scope_check;
  // Sends clicks on external links to the system's default handler.
  bool link_click_script = true;
};
Component make_opener_component(OpenerSettings settings = {});
Component make_process_component();

}  // namespace pel::fw
