#pragma once
// Host resources that pages refer to by numeric handle, such as a found
// update or a downloaded package. Each resource belongs to the window whose
// page created it; only that window can reach it, and it lives until the page
// closes its handle, the window shows a new document or the window closes.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <utility>

namespace pel::fw {

using ResourceId = std::uint32_t;

// Any thread. Stored values are immutable; a reader keeps its value alive
// after the handle is closed.
class ResourceTable {
 public:
  // Keeps `value` for `owner` under a handle unique within the process.
  template <class T>
  ResourceId add(const std::string& owner, T value) {
    return insert(owner, {typeid(T), std::make_shared<const T>(std::move(value))});
  }

  // The resource `rid` of `owner`; throws CommandError "resource id … is
  // invalid" when the owner holds no resource of type T under that handle.
  template <class T>
  std::shared_ptr<const T> get(const std::string& owner, ResourceId rid) const {
    return std::static_pointer_cast<const T>(lookup(owner, rid, typeid(T)));
  }

  // Releases one handle of `owner`; throws as `get` when it holds none.
  void close(const std::string& owner, ResourceId rid);
  // Releases every handle of `owner`.
  void release(const std::string& owner);

 private:
  struct Entry {
    std::type_index type;
    std::shared_ptr<const void> value;
  };
  using Key = std::pair<std::string, ResourceId>;

  ResourceId insert(const std::string& owner, Entry entry);
  std::shared_ptr<const void> lookup(const std::string& owner, ResourceId rid,
                                     std::type_index type) const;

  mutable std::mutex mutex_;
  std::map<Key, Entry> entries_;
};

}  // namespace pel::fw
