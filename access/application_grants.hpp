#pragma once

#include "access/grant_tables.hpp"

namespace quorix::access {

/// This application's grants: none. Every facility command but the channel fetch is
/// refused, and application commands pass only from the application's own pages.
GrantTables application_grants();

}  // namespace quorix::access
