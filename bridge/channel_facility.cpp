/*
 * Answers a page's fetch of a queued message: the identifier comes from a request header, the hub
 * gives up the message, and the responder gets it within the same call.
 */
#include "bridge/channel_facility.hpp"

#include "bridge/decimal.hpp"
#include "access/page_library_names.hpp"

namespace quorix::bridge {
namespace {

constexpr std::string_view kFetch = "fetch";
constexpr std::string_view kMissingChannelId = "missing channel id header";
constexpr std::string_view kDataNotFound = "data not found";

std::optional<std::uint32_t> data_id(const HeaderMap& headers) {
  const auto value = headers.find(names::kChannelIdHeader);
  // An unreadable or non-decimal value ends up like an absent header: "12x" also gets the
  // missing-header reply.
  if (!value || !is_readable_header_value(*value)) return std::nullopt;
  return parse_decimal_u32(*value);
}

}  // namespace

std::string_view ChannelFacility::name() const { return names::kChannelFacility; }

bool ChannelFacility::run(std::string_view command, InvokeRequest& request, const CallContext&,
                          const Responder& responder) {
  if (command != kFetch) return false;
  const auto id = data_id(request.headers);
  if (!id) {
    responder.respond(failure(std::string(kMissingChannelId)));
    return true;
  }
  // Taking removes the entry, so a second fetch with the same identifier fails with "data not
  // found".
  auto message = m_hub.take(*id);
  if (!message) {
    responder.respond(failure(std::string(kDataNotFound)));
    return true;
  }
  std::visit([&](auto& reply) { responder.respond(std::move(reply)); }, *message);
  return true;
}

}  // namespace quorix::bridge
