#pragma once
// Core components the builder always registers: window queries and focus,
// creating further windows, and closing resource handles.

#include "pel/framework/app.hpp"
#include "pel/framework/component.hpp"

namespace pel::fw {

Component make_window_component();
Component make_webview_component();
Component make_resources_component();

}  // namespace pel::fw
