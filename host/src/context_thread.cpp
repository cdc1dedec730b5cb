/*
 * Runs a function on a thread with a fixed stack size and turns a failed start or an exception
 * into a message.
 */
#include "context_thread.hpp"

#include <pthread.h>

#include <cstring>
#include <exception>

namespace pel::host {
namespace {

struct ThreadJob {
  const std::function<void()>* body;
  std::optional<std::string> failure;
};

void* thread_body(void* data) {
  auto* job = static_cast<ThreadJob*>(data);
  // An exception leaving a thread's start function would end the process, so it is carried back as
  // text.
  try {
    (*job->body)();
  } catch (const std::exception& e) {
    job->failure = std::string(e.what()) +
                   "\nthe generated application context failed during creation";
  }
  return nullptr;
}

}  // namespace

pel::context::AppContext context_thread_main(pel::context::EmbeddedAssets assets) {
  return pel::context::build_app_context(std::move(assets));
}

std::optional<std::string> run_on_context_thread(const std::function<void()>& body) {
  // The thread writes into this local through a pointer, so the join must come before the return.
  ThreadJob job{&body, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int error = pthread_attr_setstacksize(&attr, kContextThreadStack);
  pthread_t thread{};
  if (error == 0) error = pthread_create(&thread, &attr, thread_body, &job);
  pthread_attr_destroy(&attr);
  if (error != 0) return std::string("unable to create thread with 8MiB stack: ") + std::strerror(error);
  // Linux allows 15 characters here, and this name uses all of them.
  pthread_setname_np(thread, "gen-app-context");
  pthread_join(thread, nullptr);
  return job.failure;
}

ContextBuild build_context_on_thread(pel::context::EmbeddedAssets assets) {
  ContextBuild result;
  const auto failure = run_on_context_thread(
      [&] { result.context = context_thread_main(std::move(assets)); });
  if (failure) result.failure = *failure;
  return result;
}

}  // namespace pel::host
