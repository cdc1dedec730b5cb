#include "asset_serving.hpp"

#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "pel/framework/app.hpp"

namespace pel::host {
namespace {

pel::fw::AssetResponse framework_response(pel::context::AssetResponse answer) {
  pel::fw::AssetResponse out;
  out.status = answer.status;
  for (auto& [name, value] : answer.headers) {
    if (name == "Content-Type") {
      out.media_type = std::move(value);
    } else {
      out.headers.emplace_back(std::move(name), std::move(value));
    }
  }
  out.body = std::move(answer.body);
  return out;
}

pel::fw::AssetResponse respond(const pel::context::AppContext& context, std::string_view uri,
                               std::string_view origin) {
  return framework_response(context.assets->respond(uri, pel::fw::kAssetOrigin, origin));
}

// The answer ignores the query and the fragment (EmbeddedAssets::respond), so
// one answer serves every request of the same address.
std::string_view without_query(std::string_view uri) { return uri.substr(0, uri.find_first_of("?#")); }

bool is_media(std::string_view key) {
  return key.starts_with("/media/") || key.starts_with("/img/") || key.starts_with("/icons/") ||
         key.ends_with(".woff2") || key.ends_with(".woff") || key.ends_with(".png") || key.ends_with(".svg");
}

// The start page, then what its first drawing waits on, then media.
std::vector<std::string> unpack_order(const pel::context::EmbeddedAssets& assets) {
  const std::string origin(pel::fw::kAssetOrigin);
  std::vector<std::string> order{origin + "/"};
  for (bool media : {false, true}) {
    for (const auto& entry : assets.entries()) {
      if (is_media(entry.key) == media) order.push_back(origin + std::string(entry.key));
    }
  }
  return order;
}

class ReadyAnswers {
 public:
  pel::fw::ReadyAsset find(std::string_view uri) const {
    std::lock_guard lock(mutex_);
    const auto found = answers_.find(without_query(uri));
    return found == answers_.end() ? nullptr : found->second;
  }

  void add(std::string uri, pel::fw::ReadyAsset answer) {
    std::lock_guard lock(mutex_);
    answers_.emplace(std::move(uri), std::move(answer));
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };

  mutable std::mutex mutex_;
  std::unordered_map<std::string, pel::fw::ReadyAsset, Hash, std::equal_to<>> answers_;
};

}  // namespace

pel::fw::AssetProvider asset_provider(SharedContext context) {
  return [context](std::string_view uri, std::string_view origin) { return respond(*context, uri, origin); };
}

pel::fw::ReadyAssetLookup unpack_assets_ahead(SharedContext context) {
  auto ready = std::make_shared<ReadyAnswers>();
  // Detached: it ends on its own after the last file, and holds what it uses.
  std::thread([context, ready] {
    for (auto& uri : unpack_order(*context->assets)) {
      // The framework asks the provider with its own origin as well.
      pel::fw::AssetResponse answer = respond(*context, uri, pel::fw::kAssetOrigin);
      // A failed answer is left to the provider, which reports it when it is asked.
      if (answer.status == 200) {
        ready->add(std::move(uri), std::make_shared<const pel::fw::AssetResponse>(std::move(answer)));
      }
    }
  }).detach();
  return [ready](std::string_view uri) { return ready->find(uri); };
}

}  // namespace pel::host
