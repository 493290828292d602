#include "bridge/dispatcher.hpp"

#include "access/check_call.hpp"
#include "access/command_key.hpp"
#include "bridge/invoke_key.hpp"
#include "context/origins.hpp"
#include "base/diagnostic_log.hpp"

namespace quorix::bridge {
namespace {

/// The longest part of a dropped call's command that its line quotes, in bytes.
constexpr std::size_t kLoggedCommandLimit = 200;

}  // namespace

std::string Dispatcher::facility_not_found(std::string_view facility) {
  return "plugin " + std::string(facility) + " not found";
}

std::string Dispatcher::command_not_found(std::string_view command) {
  return "Command " + std::string(command) + " not found";
}

Dispatcher::Dispatcher(std::string invoke_key, const access::AccessAuthority& authority,
                       std::vector<Facility*> facilities, ApplicationHandler application,
                       std::set<std::string, std::less<>> application_protocols, CallServices services)
    : m_invoke_key(std::move(invoke_key)),
      m_authority(authority),
      m_facilities(std::move(facilities)),
      m_application(std::move(application)),
      m_application_protocols(std::move(application_protocols)),
      m_services(services) {}

void Dispatcher::dispatch(InvokeRequest request, const CallSource& source, const Responder& responder) const {
  if (const auto call = admit(head_of(request), source, responder)) run(std::move(request), *call, responder);
}

std::optional<CallContext> Dispatcher::admit(CallHead call, const CallSource& source,
                                             const Responder& responder) const {
  if (!invoke_key_matches(m_invoke_key, call.invoke_key)) {
    // Never echo either key: the line may end up in a report the page's author can read.
    // The command is quoted and cut, so no text of the page's can break the line in two
    // or make it long; a flood of such calls fills the log's buffer, not a write each.
    diagnostic_log().write_line("dropped a page call to " + quoted_for_log(call.command, kLoggedCommandLimit) +
                                " whose invoke key did not match");
    responder.release();
    return std::nullopt;
  }

  const auto origin = context::is_local_url(call.url, source.app_url, m_application_protocols)
                          ? access::CallOrigin::local()
                          : access::CallOrigin::remote(call.url);
  auto grants = access::check_call(m_authority, call.command, source.window, source.web_view, origin);
  if (!grants) {
    responder.respond(failure(grants.error()));
    return std::nullopt;
  }
  return CallContext{source.window, source.web_view, std::move(grants).value(), m_services};
}

void Dispatcher::run(InvokeRequest request, const CallContext& call, const Responder& responder) const {
  const auto key = access::classify_command(request.command);
  if (!key.is_facility) {
    if (!m_application(request.command, request, call, responder)) {
      responder.respond(failure(command_not_found(request.command)));
    }
    return;
  }
  auto* facility = find_facility(key.facility);
  if (!facility) {
    responder.respond(failure(facility_not_found(key.facility)));
    return;
  }
  // The command name views into request.command; copy it before the facility may move
  // the request's members.
  const std::string command(key.command);
  if (!facility->run(command, request, call, responder)) responder.respond(failure(command_not_found(command)));
}

Facility* Dispatcher::find_facility(std::string_view name) const noexcept {
  for (auto* facility : m_facilities) {
    if (facility->name() == name) return facility;
  }
  return nullptr;
}

}  // namespace quorix::bridge
