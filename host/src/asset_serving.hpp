#pragma once
// Serving the embedded web application to the web view: each request's answer
// from the asset table, and the same answers unpacked ahead of the requests.

#include "pel/framework/config.hpp"
#include "shared_context.hpp"

namespace pel::host {

// Unpacks and answers one request; called on worker threads. The framework
// keeps the context alive through it for the life of the process.
pel::fw::AssetProvider asset_provider(SharedContext context);

// The answers to every file of the table (and to the start page), unpacked on
// a thread of its own from the moment this is called while the window and its
// web process start, the start page and scripts first. A request whose answer
// is ready is served from memory at once; until then, and for addresses that
// are not a file of the table (the application's routes), the lookup gives
// null and the provider answers. The answers are kept for the life of the
// process: the table's unpacked size in memory.
pel::fw::ReadyAssetLookup unpack_assets_ahead(SharedContext context);

}  // namespace pel::host
