#pragma once
// The custom scheme that serves the embedded assets as a secure,
// CORS-enabled origin.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pel/framework/app.hpp"
#include "pel/framework/config.hpp"

namespace pel::fw {

// Requests are answered on worker threads and finished on the main thread.
void register_asset_scheme(WebKitWebContext* context, App& app, AssetProvider provider);

}  // namespace pel::fw
