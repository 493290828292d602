/*
 * Renders the link-click script from its embedded template when the options enable it.
 */
#include "opener/opener_plugin.hpp"

#include "bridge/page_scripts.hpp"
#include "embedded/opener_script_link_click.hpp"

namespace quorix::opener {

std::optional<bridge::InitScript> OpenerPlugin::page_script() const {
  // An empty result only skips the script; the application still registers the facility.
  if (!m_options.intercept_link_clicks) return std::nullopt;
  return bridge::InitScript{bridge::render_template(embedded::opener_script_link_click, bridge::library_name_fields()),
                           true};
}

}  // namespace quorix::opener
