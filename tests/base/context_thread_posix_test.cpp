// The POSIX thread attributes; tests/base/context_thread_win32_test.cpp checks the Windows thread.
#include "base/context_thread.hpp"

#include <pthread.h>

#include <gtest/gtest.h>

#include <array>
#include <thread>

namespace quorix {
namespace {

TEST(ContextThread, RunsTheBodyOnANamedThreadWithAnEightMebibyteStackAndWaits) {
  std::thread::id body_thread;
  std::size_t stack_size = 0;
  std::array<char, 32> name{};
  // The call returns after the body has ended, so the body can fill these locals by reference
  // without a lock.
  const auto ran = run_on_context_thread([&] {
    body_thread = std::this_thread::get_id();
    pthread_attr_t attributes;
    // A failed ASSERT leaves only the lambda; stack_size then stays 0 and the size check below
    // fails too.
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    pthread_getname_np(pthread_self(), name.data(), name.size());
  });
  ASSERT_TRUE(ran) << ran.error();
  EXPECT_NE(body_thread, std::this_thread::get_id());
  // A lower bound, since the system may round the requested size up.
  EXPECT_GE(stack_size, kContextThreadStackSize);
  EXPECT_EQ(std::string_view(name.data()), kContextThreadName);
}

}  // namespace
}  // namespace quorix
