#include "pel/framework/resource_table.hpp"

#include <atomic>

#include "pel/framework/component.hpp"

namespace pel::fw {
namespace {

// Handles are never reused, so a stale handle can only fail, never name
// another resource.
std::atomic<ResourceId> next_id{1};

CommandError invalid(ResourceId rid) {
  return CommandError("resource id " + std::to_string(rid) + " is invalid");
}

}  // namespace

ResourceId ResourceTable::insert(const std::string& owner, Entry entry) {
  const ResourceId rid = next_id++;
  const std::lock_guard lock(mutex_);
  entries_.emplace(Key{owner, rid}, std::move(entry));
  return rid;
}

std::shared_ptr<const void> ResourceTable::lookup(const std::string& owner, ResourceId rid,
                                                  std::type_index type) const {
  const std::lock_guard lock(mutex_);
  const auto it = entries_.find(Key{owner, rid});
  if (it == entries_.end() || it->second.type != type) throw invalid(rid);
  return it->second.value;
}

void ResourceTable::close(const std::string& owner, ResourceId rid) {
  std::shared_ptr<const void> released;  // freed after the lock is let go
  const std::lock_guard lock(mutex_);
  const auto it = entries_.find(Key{owner, rid});
  if (it == entries_.end()) throw invalid(rid);
  released = std::move(it->second.value);
  entries_.erase(it);
}

void ResourceTable::release(const std::string& owner) {
  std::map<Key, Entry> released;  // freed after the lock is let go
  const std::lock_guard lock(mutex_);
  auto it = entries_.lower_bound(Key{owner, 0});
  while (it != entries_.end() && it->first.first == owner) released.insert(entries_.extract(it++));
}

}  // namespace pel::fw
