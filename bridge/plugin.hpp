#pragma once

#include <optional>

#include "bridge/facility.hpp"
#include "bridge/init_script.hpp"

namespace quorix::bridge {

/// A facility added to the shell by the program, optionally with a script injected into
/// every document. Owned by the builder's plug-in list, then by the application.
class Plugin : public Facility {
 public:
  /// The script injected into every document, if the plug-in has one.
  virtual std::optional<InitScript> page_script() const = 0;
};

}  // namespace quorix::bridge
