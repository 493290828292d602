/*
 * Builds the JSON object for a bridge pattern, and grant tables in which only
 * application_commands_need_grant is set, to false.
 */
#include "context/app_config.hpp"

namespace quorix::context {

nlohmann::json pattern_object(BridgePattern pattern) {
  switch (pattern) {
    case BridgePattern::brownfield:
      return {{"pattern", "brownfield"}};
  }
  return nullptr;
}

access::GrantTables application_grants() { return {.application_commands_need_grant = false}; }

}  // namespace quorix::context
