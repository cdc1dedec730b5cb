#pragma once
// Lets a command on a worker thread run window work on the main thread and
// wait for its result.

#include <future>
#include <memory>
#include <type_traits>

#include "pel/framework/app.hpp"

namespace pel::fw {

template <class F>
auto call_on_main(App& app, F work) -> std::invoke_result_t<F> {
  using Result = std::invoke_result_t<F>;
  auto promise = std::make_shared<std::promise<Result>>();
  auto future = promise->get_future();
  app.post_to_main([promise, work = std::move(work)]() mutable {
    try {
      if constexpr (std::is_void_v<Result>) {
        work();
        promise->set_value();
      } else {
        promise->set_value(work());
      }
    } catch (...) {
      promise->set_exception(std::current_exception());
    }
  });
  return future.get();
}

}  // namespace pel::fw
