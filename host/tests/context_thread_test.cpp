/*
 * Checks run_on_context_thread from inside the callable it is given: where that runs, and what
 * text comes back when it throws. An empty result means success.
 */
#include "context_thread.hpp"

#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

namespace pel::host {
namespace {

TEST(ContextThread, RunsOffTheMainThreadWithAnEightMebibyteStack) {
  const pthread_t caller = pthread_self();
  std::size_t stack = 0;
  bool other_thread = false;
  // The callable writes to this frame's locals by reference, and they are read as soon as the call
  // returns.
  const auto failure = run_on_context_thread([&] {
    other_thread = !pthread_equal(pthread_self(), caller);
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
  });
  EXPECT_FALSE(failure);
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(stack, 8u * 1024 * 1024);
}

TEST(ContextThread, BuilderFailureNamesItsCauseAndTheContext) {
  const auto failure = run_on_context_thread([] { throw std::runtime_error("icon table is damaged"); });
  ASSERT_TRUE(failure);
  // The exception's own text comes first, then the fixed sentence after a line break.
  EXPECT_EQ(*failure, "icon table is damaged\nthe generated application context failed during creation");
}

}  // namespace
}  // namespace pel::host
