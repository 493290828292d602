#include "bridge/invoke_request.hpp"

namespace quorix::bridge {

Expected<std::string> failure_json(const FailureReply& reply) {
  try {
    return reply.value.dump();
  } catch (const nlohmann::json::exception& error) {
    return fail(error.what());
  }
}

}  // namespace quorix::bridge
