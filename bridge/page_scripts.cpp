/*
 * Completes embedded script templates with the library's names and per-run or per-web-view values,
 * and puts the results in running order. The constructor renders the base and invoke scripts once;
 * for_web_view copies those two into each list and renders the metadata and bundle scripts anew
 * from the scope. Facility scripts come in from the caller, which can get some of them from
 * core_facility_script, and are wrapped only as the list is built. The posting shim and the relay
 * come from free functions and are not in that list.
 */
#include "bridge/page_scripts.hpp"

#include "access/page_library_names.hpp"
#include "bridge/script_builder.hpp"
#include "embedded/bridge_script_base.hpp"
#include "embedded/bridge_script_bundle.hpp"
#include "embedded/bridge_script_core.hpp"
#include "embedded/bridge_script_event.hpp"
#include "embedded/bridge_script_event_initialization.hpp"
#include "embedded/bridge_script_event_unregister_listener.hpp"
#include "embedded/bridge_script_freeze_prototype.hpp"
#include "embedded/bridge_script_invoke.hpp"
#include "embedded/bridge_script_ipc_shim.hpp"
#include "embedded/bridge_script_message_relay.hpp"
#include "embedded/bridge_script_metadata.hpp"
#include "embedded/bridge_script_path.hpp"
#include "embedded/bridge_script_pattern.hpp"
#include "embedded/bridge_script_payload_encoder.hpp"
#include "embedded/bridge_script_relayed_post.hpp"
#include "embedded/bridge_script_routing.hpp"
#include "embedded/bridge_script_window.hpp"

namespace quorix::bridge {
namespace {

/// Completes a script whose only fields are the library's names.
std::string render_with_names(std::string_view source) { return render_template(source, library_name_fields()); }

}  // namespace

// Builds a fresh set on each call, so a caller can add its own fields without affecting another
// script's.
TemplateFields library_name_fields() {
  TemplateFields fields;
  fields.raw("bridge_global", std::string(names::kBridgeGlobal))
      .raw("host_marker_global", std::string(names::kHostMarkerGlobal))
      .raw("invoke_key_field", std::string(names::kInvokeKeyField))
      .raw("pattern_member", std::string(names::kPatternMember))
      .raw("serialize_member", std::string(names::kSerializeMember))
      .raw("events_global", std::string(names::kEventsGlobal))
      .raw("drag_region_attribute", std::string(names::kDragRegionAttribute))
      .raw("ipc_global", std::string(names::kIpcGlobal))
      .raw("message_relay_event", std::string(names::kMessageRelayEvent))
      .raw("own_view_check", std::string(names::kOwnViewCheck))
      .raw("callback_header", std::string(names::kCallbackHeader))
      .raw("error_header", std::string(names::kErrorHeader))
      .raw("invoke_key_header", std::string(names::kInvokeKeyHeader))
      .raw("response_header", std::string(names::kResponseHeader));
  return fields;
}

PageScripts::PageScripts(std::string_view invoke_key, std::string os_name, bool freeze_prototype,
                         nlohmann::json pattern)
    : m_os_name(std::move(os_name)),
      m_freeze_prototype(freeze_prototype),
      m_pattern(std::move(pattern)),
      m_base_script(render_with_names(embedded::bridge_script_base)) {
  auto fields = library_name_fields();
  // Reads m_os_name because the parameter was moved from in the initializer list. The encoder is
  // code, so it is rendered first and goes in raw.
  fields.value("invoke_key", invoke_key)
      .raw("process_ipc_message_fn", render_with_names(embedded::bridge_script_payload_encoder))
      .value("os_name", m_os_name)
      .value("fetch_channel_data_command", names::kChannelFetchCommand);
  m_invoke_script = render_template(embedded::bridge_script_invoke, fields);
}

std::vector<InitScript> PageScripts::for_web_view(const WebViewScope& scope,
                                                 const std::vector<InitScript>& facility_scripts) const {
  // Labels go in as JSON strings written directly, not through JSON.parse.
  auto metadata_fields = library_name_fields();
  // script_json has already made each label a complete literal, so raw puts it in as it stands.
  metadata_fields.raw("window_label", script_json(scope.window_label))
      .raw("web_view_label", script_json(scope.web_view_label));

  std::vector<InitScript> scripts;
  // Four fixed scripts, then the facilities: two facility scripts make a list of six.
  scripts.reserve(4 + facility_scripts.size());
  // The stored scripts are copied, so the list stays valid after this object is gone.
  scripts.push_back({m_base_script, true});
  scripts.push_back({m_invoke_script, true});
  scripts.push_back({render_template(embedded::bridge_script_metadata, metadata_fields), true});
  scripts.push_back({bridge_bundle(scope), true});
  for (const auto& facility : facility_scripts) {
    scripts.push_back({wrap_facility_script(facility.source), facility.main_frame_only});
  }
  return scripts;
}

// Renders in two levels: each part is completed with its own fields, then the finished parts go
// raw into the bundle template. That outer template gets the five fields set here and no library
// names.
std::string PageScripts::bridge_bundle(const WebViewScope& scope) const {
  auto pattern_fields = library_name_fields();
  pattern_fields.value("pattern", m_pattern);
  auto routing_fields = library_name_fields();
  routing_fields.value("isolation_origin", "");
  auto core_fields = library_name_fields();
  core_fields.value("os_name", m_os_name).value("protocol_scheme", scope.use_https_scheme ? "https" : "http");

  TemplateFields bundle_fields;
  bundle_fields.raw("freeze_prototype", m_freeze_prototype ? render_with_names(embedded::bridge_script_freeze_prototype) : "")
      .raw("pattern", render_template(embedded::bridge_script_pattern, pattern_fields))
      .raw("routing", render_template(embedded::bridge_script_routing, routing_fields))
      .raw("core", render_template(embedded::bridge_script_core, core_fields))
      .raw("event_initialization", render_with_names(embedded::bridge_script_event_initialization));
  return render_template(embedded::bridge_script_bundle, bundle_fields);
}

// The source is returned unwrapped, since for_web_view adds the function scope; wrapping it here
// would nest two.
std::optional<InitScript> PageScripts::core_facility_script(std::string_view facility) const {
  const bool windows = m_os_name == "windows";
  auto fields = library_name_fields();
  if (facility == "path") {
    // Only the exact name "windows" selects the first of each pair; "linux" and "android" both get
    // "/" and ":".
    fields.value("sep", windows ? "\\" : "/").value("delimiter", windows ? ";" : ":");
    return InitScript{render_template(embedded::bridge_script_path, fields), true};
  }
  if (facility == "event") {
    fields.raw("unregister_listener_fn", render_with_names(embedded::bridge_script_event_unregister_listener));
    return InitScript{render_template(embedded::bridge_script_event, fields), true};
  }
  if (facility == "window") {
    fields.value("os_name", m_os_name);
    return InitScript{render_template(embedded::bridge_script_window, fields), true};
  }
  return std::nullopt;
}

// Keeps `var` and function declarations local, so two facilities can each declare `var state`
// without a clash.
std::string wrap_facility_script(std::string_view text) {
  std::string wrapped = "(function () { ";
  wrapped.append(text).append(" })();");
  return wrapped;
}

std::string ipc_shim_script(std::string_view native_post) {
  auto fields = library_name_fields();
  // Must go in raw: as a quoted value it would be a string, not a function to call.
  fields.raw("native_post", std::string(native_post));
  return render_template(embedded::bridge_script_ipc_shim, fields);
}

std::string relayed_post_expression() { return render_with_names(embedded::bridge_script_relayed_post); }

// Here `native_post` is the engine's own function, while the shim is given
// relayed_post_expression(). Both halves draw message_relay_event from library_name_fields(), so
// they share one event name.
std::string message_relay_script(std::string_view native_post) {
  auto fields = library_name_fields();
  fields.raw("native_post", std::string(native_post));
  return render_template(embedded::bridge_script_message_relay, fields);
}

// In the top document `window.top` is the window itself and the block runs; in a frame it is an
// ancestor, so the block is skipped.
std::string main_frame_only_script(std::string_view script) {
  // The line breaks keep a trailing line comment in `script` from swallowing the brace.
  return "if (window.top === window.self) {\n" + std::string(script) + "\n}";
}

}  // namespace quorix::bridge
