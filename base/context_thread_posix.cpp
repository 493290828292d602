/*
 * Runs a callable on a named pthread with a fixed stack size and blocks until it returns.
 */
#include <pthread.h>

#include <cstring>
#include <string>

#include "base/context_thread.hpp"

namespace quorix {
namespace {

void* thread_main(void* argument) {
  // Linux limits a thread name to 15 characters plus the terminator, which this literal exactly
  // fills.
  pthread_setname_np(pthread_self(), kContextThreadName.data());
  (*static_cast<const std::function<void()>*>(argument))();
  return nullptr;
}

}  // namespace

Expected<void> run_on_context_thread(const std::function<void()>& body) {
  pthread_attr_t attributes;
  if (const int error = pthread_attr_init(&attributes); error != 0) return fail(std::strerror(error));
  int error = pthread_attr_setstacksize(&attributes, kContextThreadStackSize);
  pthread_t thread{};
  if (error == 0) {
    // The thread gets a bare pointer to the caller's callable, which stays valid because the join
    // below waits for the thread.
    error = pthread_create(&thread, &attributes, thread_main, const_cast<std::function<void()>*>(&body));
  }
  pthread_attr_destroy(&attributes);
  if (error != 0) return fail(std::strerror(error));
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace quorix
