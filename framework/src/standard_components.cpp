#include "pel/framework/standard_components.hpp"

namespace pel::fw {

// Registered by name so the order of initialisation holds; the session lock
// and the hand-over between instances live in host/single_instance.
Component make_single_instance_component(SecondStartCallback) {
  Component c;
  c.name = "single-instance";
  return c;
}

}  // namespace pel::fw
