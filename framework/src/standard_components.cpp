#include "pel/framework/standard_components.hpp"

namespace pel::fw {

// Registered by name so the order of initialisation holds; the hand-over
// between instances comes next.
Component make_single_instance_component(SecondStartCallback) {
  Component c;
  c.name = "single-instance";
  return c;
}

}  // namespace pel::fw
