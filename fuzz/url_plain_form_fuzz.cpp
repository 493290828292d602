// Url::parse reads URLs in the plain form without the full parser. For any text, alone
// and after the schemes whose URLs the bridge reads most, it must give exactly what the
// full parser gives: the same failure, or a URL equal in every component.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "base/url.hpp"
#include "base/utf8.hpp"

namespace {

using quorix::url::Url;

std::optional<Url> full_parse(std::string_view input) {
  quorix::url::UrlRecord record;
  if (!quorix::url::basic_parse(quorix::utf8::to_scalar_values(input), nullptr, record)) return std::nullopt;
  return Url::from_record(record);
}

bool same(const Url& a, const Url& b) {
  return a.href() == b.href() && a.scheme() == b.scheme() && a.username() == b.username() &&
         a.password() == b.password() && a.has_host() == b.has_host() && a.host() == b.host() &&
         a.port() == b.port() && a.pathname() == b.pathname() && a.query() == b.query() &&
         a.fragment() == b.fragment() && a.has_opaque_path() == b.has_opaque_path();
}

void check(std::string_view input) {
  const auto parsed = Url::parse(input);
  const auto expected = full_parse(input);
  if (parsed.has_value() != expected.has_value()) std::abort();
  if (parsed && !same(*parsed, *expected)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  check(input);
  for (const std::string_view scheme : {"https://", "http://", "ipc://"}) check(std::string(scheme) + std::string(input));
  return 0;
}
