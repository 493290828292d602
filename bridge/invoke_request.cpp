#include "bridge/invoke_request.hpp"

namespace quorix::bridge {

std::string failure_json(const FailureReply& reply) {
  try {
    return reply.value.dump();
  } catch (const nlohmann::json::exception& error) {
    return nlohmann::json(error.what()).dump();
  }
}

}  // namespace quorix::bridge
