/*
 * Decides between saving and showing a response from its header and the engine's ability to show
 * it: either "attachment" or a type the engine cannot show is enough.
 */
#include "shell/downloads/response_policy.hpp"

#include <algorithm>
#include <cctype>

namespace quorix::shell::downloads {
namespace {

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    // tolower is undefined for negative values, so a byte above 127 must become unsigned first.
    return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
  });
}

/// The disposition type: the header's first token, before any parameter (RFC 6266).
std::string_view disposition_type(std::string_view header) {
  // Without a ';', find gives npos and min makes the whole header the type; " Attachment ;
  // filename=a.pdf" yields "Attachment".
  const auto end = std::min(header.find(';'), header.size());
  auto type = header.substr(0, end);
  const auto first = type.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  type.remove_prefix(first);
  return type.substr(0, type.find_last_not_of(" \t") + 1);
}

}  // namespace

bool response_is_download(std::string_view content_disposition, bool engine_can_show) {
  return equals_ignoring_case(disposition_type(content_disposition), "attachment") || !engine_can_show;
}

}  // namespace quorix::shell::downloads
