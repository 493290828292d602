#pragma once

#include <string>

namespace quorix::bridge {

/// A script that the web view runs at the start of every document, before the
/// document's own scripts.
struct InitScript {
  std::string source;
  /// Run in the top-level document only, never in frames.
  bool main_frame_only = true;

  friend bool operator==(const InitScript&, const InitScript&) = default;
};

}  // namespace quorix::bridge
