#pragma once
// The `single-instance` component: one instance per user session. A second
// start hands over and ends with exit code 0 before any window opens; the
// running instance then restores and focuses its main window.

#include "pel/framework/component.hpp"

namespace pel::host {

pel::fw::Component single_instance_component();

}  // namespace pel::host
