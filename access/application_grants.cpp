/*
 * Supplies tables without entries, so command lookups in them find nothing.
 */
#include "access/application_grants.hpp"

namespace quorix::access {

GrantTables application_grants() {
  return {.application_commands_need_grant = false};
}

}  // namespace quorix::access
