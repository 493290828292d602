// One posted web message, from bytes: the document URL, a newline, the message text.
// Properties: the host evaluates at most one script per message (a console error or a
// reply), and none at all for a readable message with a wrong invoke key from a document
// whose URL parses (one that does not is reported in the console, like an unreadable
// message); a console error stays short whatever the message held.
#include <cstdint>
#include <cstdlib>

#include "bridge/web_message.hpp"
#include "fuzz/fuzz_host.hpp"

using namespace quorix;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzing::FuzzHost host;
  static const bridge::WebMessageEndpoint endpoint(
      *host.dispatcher, host.source, [] { return true; },
      [](std::string_view, std::string script) -> Expected<void> {
        host.scripts.push_back(std::move(script));
        return {};
      },
      host.channels);

  const std::string_view input(reinterpret_cast<const char*>(data), size);
  auto [document_url, text] = fuzzing::split_once(input, "\n");
  host.scripts.clear();
  endpoint.handle(text, document_url);
  if (host.scripts.size() > 1) std::abort();
  const auto message = bridge::read_web_message(text, document_url);
  const bool wrong_key = message && message->call.invoke_key != fuzzing::kInvokeKey;
  if (wrong_key && !host.scripts.empty()) std::abort();
  // The report's bytes, each written as at most a six-byte escape, and the call around it.
  const bool reported = !host.scripts.empty() && host.scripts.front().starts_with("console.error(");
  if (reported && host.scripts.front().size() > bridge::kReportLimit * 6 + 32) std::abort();
  return 0;
}
