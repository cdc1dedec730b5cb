#pragma once
// The framework's standard components besides logging.

#include <functional>
#include <string>
#include <vector>

#include "pel/framework/component.hpp"

namespace pel::fw {

class App;

// Called on the main thread when a second start has handed over its
// arguments and working directory.
using SecondStartCallback =
    std::function<void(App&, const std::vector<std::string>& args, const std::string& cwd)>;

Component make_single_instance_component(SecondStartCallback on_second_start);
Component make_dialog_component();
Component make_fs_component();

struct OpenerSettings {
  // Sends clicks on external links to the system's default handler.
  bool link_click_script = true;
};
Component make_opener_component(OpenerSettings settings = {});
Component make_process_component();

}  // namespace pel::fw
