/*
 * Renders the embedded shim template from the shared library names plus the caller's posting
 * expression, passed as script code.
 */
#include "bridge/ipc_shim.hpp"

#include "bridge/page_scripts.hpp"
#include "embedded/bridge_script_ipc_shim.hpp"

namespace quorix::bridge {

std::string ipc_shim_script(std::string_view native_post) {
  auto fields = library_name_fields();
  fields.raw("native_post", std::string(native_post));
  return render_template(embedded::bridge_script_ipc_shim, fields);
}

}  // namespace quorix::bridge
