#include "pel/framework/standard_components.hpp"

namespace pel::fw {
namespace {

Component named(const char* name) {
  Component c;
  c.name = name;
  return c;
}

}  // namespace

// Registered by name so the order of initialisation and page scripts holds;
// their commands and page scripts come with the command bridge.
Component make_single_instance_component(SecondStartCallback) { return named("single-instance"); }
Component make_dialog_component() { return named("dialog"); }
Component make_fs_component() { return named("fs"); }
Component make_opener_component(OpenerSettings) { return named("opener"); }
Component make_process_component() { return named("process"); }

}  // namespace pel::fw
