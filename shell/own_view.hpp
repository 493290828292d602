#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "bridge/http.hpp"

namespace quorix::shell {

// Where an engine builds a page's pop-up from the configuration of the web view that
// opened it (WebKitGTK), the pop-up's pages run the host's scripts and reach its
// protocols and message channel as that web view's own would. The host tells them apart
// by the web view the engine names for each: a request says whether it came from a page
// of the web view the host made (HttpRequest::from_own_view); the host scripts and the
// message relay install only where the host answers their check with that web view's
// token (bridge/own_view_scripts.hpp), and the relay posts the token with each message.
// Nothing from a pop-up is taken.

/// What the host answers a request for one of its protocols that no page of the web view
/// it made sent: 403, and no handler sees it. Nullopt for a request it dispatches. Any
/// thread.
std::optional<bridge::HttpResponse> foreign_view_refusal(const bridge::HttpRequest& request);

/// The token of one web view the host made: 20 characters from the OS's cryptographic
/// source, so no page can guess it. Immutable; any thread.
class OwnViewToken {
 public:
  OwnViewToken();

  /// The text a page's prompt with `message` returns when the host answers it unseen: this
  /// token for the check (names::kOwnViewCheck) from a page of the web view the host made,
  /// nothing (empty) for a pop-up's check; nullopt for every other prompt, which is the
  /// page's own and shown.
  std::optional<std::string> check_answer(std::string_view message, bool from_own_view) const;

  /// Whether a relayed message's token, if it carried one, is this one; compared in time
  /// that does not depend on where they first differ.
  bool matches(std::optional<std::string_view> relayed) const noexcept;

 private:
  std::string m_text;
};

}  // namespace quorix::shell
