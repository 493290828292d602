#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "access/access_authority.hpp"
#include "bridge/facility.hpp"

namespace quorix::bridge {

/// The handler of application commands (keys without "plugin:"). Returns false, without
/// answering, when it does not handle the command.
using ApplicationHandler =
    std::function<bool(std::string_view command, InvokeRequest&, const CallContext&, const Responder&)>;

/// Where a call was made: the web view, its window, and the application URL against
/// which that web view judges origins.
struct CallSource {
  std::string window;
  std::string web_view;
  url::Url app_url;
};

/// Whether the web view a transport belongs to still exists. UI thread.
using WebViewAlive = std::function<bool()>;

/// Takes every page call, whichever transport brought it, through the invoke-key test,
/// the access check and on to its facility or the application's handler.
class Dispatcher {
 public:
  /// Refusal texts of the dispatch that follows the access check.
  static std::string facility_not_found(std::string_view facility);
  static std::string command_not_found(std::string_view command);

  /// `facilities` are kept by reference, in registration order, and must outlive it;
  /// so must `services`, which every command receives. `application_protocols` is the
  /// shell's table of application protocols, whose name.localhost hosts count as local.
  Dispatcher(std::string invoke_key, const access::AccessAuthority& authority, std::vector<Facility*> facilities,
             ApplicationHandler application, std::set<std::string, std::less<>> application_protocols,
             CallServices services);

  /// Dispatches one call. A call whose invoke key differs from the run's is dropped:
  /// one line on standard error, and `responder` is released unanswered. Every other
  /// call ends with exactly one reply to `responder`, now or later from any thread.
  /// UI thread.
  void dispatch(InvokeRequest request, const CallSource& source, const Responder& responder) const;

  /// The two halves of `dispatch`, for a transport that finishes reading a call only once
  /// it is admitted. `admit` runs the invoke-key test and the access check on what they
  /// read of the call: a call that fails either is dropped or answered as `dispatch` does,
  /// and nullopt is returned; otherwise what the command learns about the call. `run` then
  /// takes the admitted call to its facility or the application's handler. UI thread.
  std::optional<CallContext> admit(CallHead call, const CallSource& source, const Responder& responder) const;
  void run(InvokeRequest request, const CallContext& call, const Responder& responder) const;

  /// Every facility, in registration order.
  const std::vector<Facility*>& facilities() const noexcept { return m_facilities; }

 private:
  Facility* find_facility(std::string_view name) const noexcept;

  std::string m_invoke_key;
  const access::AccessAuthority& m_authority;
  std::vector<Facility*> m_facilities;
  ApplicationHandler m_application;
  std::set<std::string, std::less<>> m_application_protocols;
  CallServices m_services;
};

}  // namespace quorix::bridge
