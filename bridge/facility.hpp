#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "access/grant_tables.hpp"
#include "bridge/channel.hpp"
#include "bridge/invoke_request.hpp"
#include "bridge/responder.hpp"
#include "base/task_pool.hpp"

namespace quorix::bridge {

/// What the host lends every command: the asynchronous task runtime, on whose workers
/// a command finishes work that must not run on the UI thread, and the channel hub,
/// from which channel arguments become channels. Both outlive every command.
struct CallServices {
  TaskPool& tasks;
  ChannelHub& channels;
};

/// What a command learns about the call besides its request.
struct CallContext {
  std::string window;
  std::string web_view;
  /// The grant entries that admitted the call (none when it needed no grant).
  std::vector<access::GrantEntry> grants;
  CallServices services;
};

/// A named group of page commands ("plugin:<name>|<command>").
class Facility {
 public:
  virtual ~Facility() = default;
  virtual std::string_view name() const = 0;
  /// Runs `command` and eventually answers `responder` exactly once, from any thread
  /// (work that would block goes to `call.services.tasks`). Returns false, without
  /// answering, when the facility has no such command. Called on the UI thread; must
  /// not block.
  virtual bool run(std::string_view command, InvokeRequest& request, const CallContext& call,
                   const Responder& responder) = 0;
  /// The application is ending normally: its loop has ended and the process exits next.
  /// Called once, on the UI thread. Facilities that hold nothing to wind up ignore it.
  virtual void on_exit() noexcept {}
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
