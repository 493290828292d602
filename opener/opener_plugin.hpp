#pragma once

#include <optional>
#include <string_view>

#include "bridge/plugin.hpp"

namespace quorix::opener {

struct OpenerOptions {
  /// Injects the script that sends clicks on external links to the host.
  bool intercept_link_clicks = false;
};

/// The external opener: the facility "opener", whose commands would hand a URL or a file
/// to the user's default handler. The access check admits none of them in this client.
class OpenerPlugin final : public bridge::Plugin {
 public:
  static constexpr std::string_view kName = "opener";

  explicit OpenerPlugin(OpenerOptions options) : m_options(options) {}

  std::string_view name() const override { return kName; }
  std::optional<bridge::InitScript> page_script() const override;
  /// The opener's commands (open_url, open_path, reveal_item_in_dir) have no handler in
  /// this client: the access check admits none of them.
  bool run(std::string_view, bridge::InvokeRequest&, const bridge::CallContext&, const bridge::Responder&) override {
    return false;
  }

  const OpenerOptions& options() const noexcept { return m_options; }

 private:
  OpenerOptions m_options;
};

}  // namespace quorix::opener
