/*
 * Runs the shared work queue tests on the GTK backend, whose idle source function is wrapped to
 * count wake-ups.
 */
#include <atomic>

#include "shell/gtk/backend.hpp"
#include "tests/shell/backend_work_queue.hpp"

namespace quorix::shell {
namespace {

std::atomic<int> g_wake_ups{0};

guint counted_idle_add(GSourceFunc function, gpointer data) {
  ++g_wake_ups;
  return g_idle_add(function, data);
}

struct GtkPlatform {
  static std::unique_ptr<Backend> make() { return std::make_unique<gtk::GtkBackend>(&counted_idle_add); }
  // A running total that is not reset here between tests.
  static int wake_ups() { return g_wake_ups; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(GtkBackend, BackendWorkQueue, GtkPlatform);

}  // namespace
}  // namespace quorix::shell
