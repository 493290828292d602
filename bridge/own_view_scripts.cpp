/*
 * Sets the given script, unchanged, into the guard template beside the library's fixed names and
 * returns the completed text.
 */
#include "bridge/own_view_scripts.hpp"

#include "bridge/page_scripts.hpp"
#include "bridge/script_template.hpp"
#include "embedded/bridge_script_own_view_guard.hpp"

namespace quorix::bridge {

std::string own_view_only_script(std::string_view script) {
  auto fields = library_name_fields();
  fields.raw("script", std::string(script));
  return render_template(embedded::bridge_script_own_view_guard, fields);
}

}  // namespace quorix::bridge
