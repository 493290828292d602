#pragma once

#include <string_view>

namespace quorix::shell::downloads {

/// Whether a response the main frame or a frame navigated to is saved as a download
/// rather than shown, as WebView2 decides it: when its `Content-Disposition` header (""
/// when it has none) says "attachment", or when the engine cannot show its type (a
/// link to a spreadsheet or an archive).
bool response_is_download(std::string_view content_disposition, bool engine_can_show);

}  // namespace quorix::shell::downloads
