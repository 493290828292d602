#include "opener/opener_plugin.hpp"

namespace quorix::opener {

std::optional<shell::InitScript> OpenerPlugin::page_script() const {
  // The link-click script joins the page bridge's scripts; until then there is none.
  return std::nullopt;
}

}  // namespace quorix::opener
