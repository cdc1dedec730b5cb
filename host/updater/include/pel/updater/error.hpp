#pragma once

#include <stdexcept>

namespace pel::updater {

// Every updater failure; `what()` is the text the page's call is rejected with.
class UpdateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace pel::updater
