#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "shell/permissions/permission_store.hpp"
#include "shell/permissions/texts.hpp"

namespace quorix::shell::permissions {

/// What the dialog that asks the user shows. Plain text.
struct Prompt {
  std::string title;
  /// Names the site and what it asks for.
  std::string question;
  std::string note;
  std::string allow;
  std::string deny;

  friend bool operator==(const Prompt&, const Prompt&) = default;
};

/// The native dialog that asks the user, outside the page, which can neither draw nor
/// answer it. UI thread.
class PromptView {
 public:
  virtual ~PromptView() = default;
  /// Shows `prompt`; the user's answer comes back through `PermissionPrompts::answered`.
  /// Never called while a prompt is shown.
  virtual void show_prompt(const Prompt& prompt) = 0;
};

/// The engine's answer to one ask, given exactly once.
using Reply = std::function<void(Decision)>;

/// What the sites of one web view are allowed, as WebView2 decides it: an ask already
/// answered for the site is answered again at once; any other is put to the user, one
/// dialog at a time, and the answer remembered for the site (permission_store.hpp). The
/// site is the origin of the document the engine says asked, never text the page chose.
/// UI thread only.
class PermissionPrompts {
 public:
  /// `store` and `view` must outlive the prompts.
  PermissionPrompts(PermissionStore& store, const PermissionTexts& texts, PromptView& view);
  PermissionPrompts(const PermissionPrompts&) = delete;
  PermissionPrompts& operator=(const PermissionPrompts&) = delete;

  /// The document at `document_url` asks for `ask`. `reply` is called at once when the
  /// answer is known (remembered, or a denial for a document that is not a site's: see
  /// `site_origin`), otherwise once the user has answered. Asks that wait are dropped
  /// unanswered when the prompts go.
  void request(std::string_view document_url, Ask ask, Reply reply);

  /// The user answered the prompt shown: allowed or denied, which is remembered; or
  /// closed it (nullopt), which denies this ask and remembers nothing. Ignored when no
  /// prompt is shown.
  void answered(std::optional<Decision> decision);

  /// What the document at `document_url` has been answered for `permission`; nullopt
  /// while it would be asked.
  std::optional<Decision> remembered(std::string_view document_url, Permission permission) const;

  /// Whether the document at `document_url` may learn the names of the cameras and
  /// microphones: once the site has been allowed one of them, never asked for itself.
  bool devices_named(std::string_view document_url) const;

 private:
  struct Waiting {
    std::string origin;
    Ask ask;
    Reply reply;
  };
  /// The answer `ask` at `origin` gets without asking: allowed when every permission of
  /// it is, denied when any one is, otherwise none.
  std::optional<Decision> decided(std::string_view origin, Ask ask) const;
  void remember(std::string_view origin, Ask ask, Decision decision);
  void show_first();

  PermissionStore& m_store;
  const PermissionTexts& m_texts;
  PromptView& m_view;
  /// The asks waiting for the user in arrival order; the first is shown while `m_shown`.
  std::deque<Waiting> m_waiting;
  bool m_shown = false;
};

}  // namespace quorix::shell::permissions
