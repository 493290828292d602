#pragma once

#include "bridge/channel.hpp"
#include "bridge/facility.hpp"

namespace quorix::bridge {

/// The channel facility "__CHANNEL__". Its one command, "fetch", hands the page a
/// message that a channel queued for it: the data identifier comes in the channel-id
/// header, the argument value is ignored. The access check admits it from any page.
class ChannelFacility final : public Facility {
 public:
  /// `hub` must outlive the facility.
  explicit ChannelFacility(ChannelHub& hub) : m_hub(hub) {}

  std::string_view name() const override;
  /// "fetch" replies at once with the queued message (JSON stays JSON, bytes stay
  /// bytes), or fails with "missing channel id header" or "data not found". UI thread.
  bool run(std::string_view command, InvokeRequest& request, const CallContext& call,
           const Responder& responder) override;

 private:
  ChannelHub& m_hub;
};

}  // namespace quorix::bridge
