#pragma once

// The literal names that the hosted front end's page-side library fixes. Every host-side
// use of these names goes through this header; the page scripts keep theirs in one spot
// of their own templates. It sits in the access layer, the lowest that uses one of them
// (the channel-fetch command needs no grant).

#include <string_view>

namespace quorix::names {

inline constexpr std::string_view kCallbackHeader = "Quorix-Callback";
inline constexpr std::string_view kErrorHeader = "Quorix-Error";
inline constexpr std::string_view kInvokeKeyHeader = "Quorix-Invoke-Key";
inline constexpr std::string_view kResponseHeader = "Quorix-Response";
inline constexpr std::string_view kChannelIdHeader = "Quorix-Channel-Id";
/// The callback header's name before its first hyphen; some refusal texts start with it.
inline constexpr std::string_view kHeaderWord = "Quorix";

inline constexpr std::string_view kBridgeGlobal = "__QUORIX_BRIDGE__";
inline constexpr std::string_view kHostMarkerGlobal = "__QUORIX_HOST__";
inline constexpr std::string_view kInvokeKeyField = "__QUORIX_KEY__";
inline constexpr std::string_view kPatternMember = "__QUORIX_PATTERN__";
inline constexpr std::string_view kSerializeMember = "__QUORIX_SERIALIZE__";
inline constexpr std::string_view kEventsGlobal = "__QUORIX_EVENTS__";
inline constexpr std::string_view kDragRegionAttribute = "data-quorix-drag-region";

inline constexpr std::string_view kChannelFetchCommand = "plugin:__CHANNEL__|fetch";
inline constexpr std::string_view kChannelFacility = "__CHANNEL__";

/// The internal asset protocol and the host it serves as (name.localhost).
inline constexpr std::string_view kAssetProtocol = "quorix";
inline constexpr std::string_view kAssetHost = "quorix.localhost";
/// The invoke endpoint's protocol, and the message-channel shim global of the hosting layer.
inline constexpr std::string_view kIpcProtocol = "ipc";
inline constexpr std::string_view kIpcGlobal = "ipc";
/// The event on the top document's window that hands the `ipc` shim's strings to the
/// hosting layer's message relay, where the engine needs one (WebKitGTK).
inline constexpr std::string_view kMessageRelayEvent = "quorix-ipc-message";
/// The text of the prompt by which the host scripts and the message relay ask whether
/// their document is of the web view the host made, where the engine builds pop-ups from
/// the host's web view (WebKitGTK); the host answers it and never shows it.
inline constexpr std::string_view kOwnViewCheck = "quorix-own-view-check";

}  // namespace quorix::names
