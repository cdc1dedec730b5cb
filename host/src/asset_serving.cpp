#include "asset_serving.hpp"

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <memory>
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

// Every address to unpack, fixed before the unpacking starts, so the main
// thread's lookups take no lock: an answer is published once, whole, and a
// lookup before that gives null.
class ReadyAnswers {
 public:
  explicit ReadyAnswers(std::vector<std::string> order) : order_(std::move(order)) {
    for (const auto& uri : order_) slots_.try_emplace(uri);
  }

  const std::vector<std::string>& order() const { return order_; }

  void add(const std::string& uri, pel::fw::AssetResponse answer) {
    Slot& slot = slots_.find(uri)->second;
    slot.storage = std::make_unique<const pel::fw::AssetResponse>(std::move(answer));
    slot.ready.store(slot.storage.get(), std::memory_order_release);
  }

  // `self` keeps the table, and with it the answer, alive while it is served.
  static pel::fw::ReadyAsset find(const std::shared_ptr<const ReadyAnswers>& self, std::string_view uri) {
    const auto found = self->slots_.find(without_query(uri));
    if (found == self->slots_.end()) return nullptr;
    const pel::fw::AssetResponse* answer = found->second.ready.load(std::memory_order_acquire);
    return answer ? pel::fw::ReadyAsset(self, answer) : nullptr;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  struct Slot {
    std::atomic<const pel::fw::AssetResponse*> ready{nullptr};
    // Written by the unpacking thread only, before `ready`.
    std::unique_ptr<const pel::fw::AssetResponse> storage;
  };

  std::vector<std::string> order_;
  std::unordered_map<std::string, Slot, Hash, std::equal_to<>> slots_;
};

// Unpacking ahead is worth its time only while the machine has some to spare:
// on a busy one the thread waits and the provider answers, as it would without it.
void yield_to_other_work() {
  sched_param param{};
  pthread_setschedparam(pthread_self(), SCHED_IDLE, &param);
}

}  // namespace

pel::fw::AssetProvider asset_provider(SharedContext context) {
  return [context](std::string_view uri, std::string_view origin) { return respond(*context, uri, origin); };
}

pel::fw::ReadyAssetLookup unpack_assets_ahead(SharedContext context) {
  auto ready = std::make_shared<ReadyAnswers>(unpack_order(*context->assets));
  // Detached: it ends on its own after the last file, and holds what it uses.
  std::thread([context, ready] {
    yield_to_other_work();
    for (const auto& uri : ready->order()) {
      // The framework asks the provider with its own origin as well.
      pel::fw::AssetResponse answer = respond(*context, uri, pel::fw::kAssetOrigin);
      // A failed answer is left to the provider, which reports it when it is asked.
      if (answer.status == 200) ready->add(uri, std::move(answer));
    }
  }).detach();
  return [ready = std::shared_ptr<const ReadyAnswers>(ready)](std::string_view uri) {
    return ReadyAnswers::find(ready, uri);
  };
}

}  // namespace pel::host
