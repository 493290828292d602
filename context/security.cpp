/*
 * Maps a BridgePattern to its JSON object, or to null when no case matches.
 */
#include "context/security.hpp"

namespace quorix::context {

nlohmann::json pattern_object(BridgePattern pattern) {
  switch (pattern) {
    case BridgePattern::brownfield:
      return {{"pattern", "brownfield"}};
  }
  return nullptr;
}

}  // namespace quorix::context
