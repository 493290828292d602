// Runs the start-URL and local-origin rules on page- or configuration-controlled text.
// A page at the application URL's own origin is always local; the rules never fail on
// a URL that parsed.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "context/origins.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorix;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const auto app_url = *url::Url::parse("https://erp.example.test/");
  context::WindowDefinition window;
  window.url = std::string(input);
  const auto start = context::start_url(window, app_url);
  if (start && input == "index.html" && !(*start == app_url)) std::abort();
  if (const auto page = url::Url::parse(input)) {
    const bool local = context::is_local_url(*page, app_url, {});
    const bool same_origin = page->scheme() == "https" && page->host() == "erp.example.test" && !page->port();
    if (same_origin && !local) std::abort();
  }
  return 0;
}
