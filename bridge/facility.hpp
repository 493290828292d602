#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "access/grant_tables.hpp"
#include "bridge/invoke_request.hpp"
#include "bridge/responder.hpp"

namespace quorix::bridge {

/// What a command learns about the call besides its request.
struct CallContext {
  std::string window;
  std::string webview;
  /// The grant entries that admitted the call (none when it needed no grant).
  std::vector<access::GrantEntry> grants;
};

/// A named group of page commands ("plugin:<name>|<command>").
class Facility {
 public:
  virtual ~Facility() = default;
  virtual std::string_view name() const = 0;
  /// Runs `command` and eventually answers `responder` exactly once, from any thread.
  /// Returns false, without answering, when the facility has no such command.
  /// Called on the UI thread; must not block.
  virtual bool run(std::string_view command, InvokeRequest& request, const CallContext& call,
                   const Responder& responder) = 0;
};

/// A facility that the host registers by name but whose commands have no handler here:
/// with this application's grants none of them is ever admitted.
class UnhandledFacility final : public Facility {
 public:
  explicit UnhandledFacility(std::string name) : m_name(std::move(name)) {}
  std::string_view name() const override { return m_name; }
  bool run(std::string_view, InvokeRequest&, const CallContext&, const Responder&) override { return false; }

 private:
  std::string m_name;
};

}  // namespace quorix::bridge
