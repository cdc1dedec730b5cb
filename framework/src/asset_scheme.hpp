#pragma once
// The custom scheme that serves the embedded assets as a secure,
// CORS-enabled origin.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "pel/framework/app.hpp"
#include "pel/framework/config.hpp"

namespace pel::fw {

struct AssetSources {
  AssetProvider provider;
  // Optional: answers already in memory, served as their requests arrive.
  ReadyAssetLookup ready;
};

// A ready answer is served at once; any other request is answered on a worker
// thread and finished on the main thread.
void register_asset_scheme(WebKitWebContext* context, App& app, AssetSources sources);

}  // namespace pel::fw
