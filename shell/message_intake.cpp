/*
 * Passes a posted string on or reports a non-string to the page; without a handler neither
 * happens, so no script runs.
 */
#include "shell/message_intake.hpp"

#include "bridge/callback_script.hpp"

namespace quorix::shell {

void take_in_posted_value(const PostedValue& posted, const MessageHandler& handler, const RunInPage& run_in_page) {
  if (!handler) return;
  // An empty string is still a message.
  if (!posted.message) {
    run_in_page(bridge::console_error_script(kNotAStringMessage));
    return;
  }
  handler(*posted.message, posted.document_url);
}

}  // namespace quorix::shell
