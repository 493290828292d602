#pragma once

#include <string_view>

#include "base/diagnostic_log.hpp"

namespace quorix::shell::gtk {

/// Runs the work of one engine or GLib callback and returns its result. A failure is
/// logged as `what_failed`, never thrown into GLib, and gives the result's default
/// (FALSE for a signal: the engine goes on as if no handler had been there).
template <class Work>
auto guarded(std::string_view what_failed, Work&& work) noexcept -> decltype(work()) {
  try {
    return work();
  } catch (...) {
    log_current_failure(what_failed);
  }
  return decltype(work())();
}

}  // namespace quorix::shell::gtk
