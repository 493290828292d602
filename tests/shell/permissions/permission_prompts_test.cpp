/*
 * Drives PermissionPrompts with a dialog that only records and a store without a file, and checks
 * which asks are settled from memory, which put up a dialog and which wait behind one. An ask goes
 * in through request() with a callback; the reply comes inside that call when the store or the
 * document's address settles it, or later, when answered() reports the user's choice. Answers are
 * kept by origin and permission, so the tests seed the store by origin but ask with whole document
 * addresses.
 */
#include "shell/permissions/permission_prompts.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace quorix::shell::permissions {
namespace {

/// The dialog: the prompts it was asked to show, in order.
class RecordedView final : public PromptView {
 public:
  // Stores a copy and never answers by itself: the dialog counts as open until the test calls
  // answered().
  void show_prompt(const Prompt& prompt) override { shown.push_back(prompt); }
  std::vector<Prompt> shown;
};

/// One web view's prompts over a memory-only store, with the replies each ask got.
struct Prompts {
  PermissionStore store{std::nullopt};
  RecordedView view;
  // Takes the store and the view, so it has to stay declared after them: members are initialised
  // in the order of declaration.
  PermissionPrompts prompts{store, permission_texts(offline::Language::english), view};
  // An empty entry means no reply yet, which is not the same as a reply of deny.
  std::vector<std::optional<Decision>> replies;

  /// Asks and returns the ask's slot in `replies`, filled when it is answered.
  std::size_t ask(std::string_view url, Ask what) {
    const auto slot = replies.size();
    // The slot has to exist before request() is called, because the reply may come inside that
    // call and is written to replies[slot].
    replies.emplace_back();
    // Captures the index and not a reference to the entry: a later ask can grow the vector and
    // move its entries.
    prompts.request(url, what, [this, slot](Decision decision) {
      // Tests whether the slot is filled, not what it holds, so a second reply after a deny is
      // caught too.
      EXPECT_FALSE(replies[slot]) << "answered twice";
      replies[slot] = decision;
    });
    return slot;
  }
};

// The address of a document at the site; answers are stored under the origin below, without the
// path.
constexpr auto kErp = "https://erp.example/ventas";
constexpr auto kErpOrigin = "https://erp.example";

TEST(PermissionPrompts, ARememberedAnswerIsGivenAtOnceAndAnyOtherIsAsked) {
  struct Remembered {
    Permission permission;
    Decision decision;
  };
  struct Case {
    std::string_view name;
    std::vector<Remembered> remembered;
    Ask ask;
    /// nullopt: asked, with the dialog up and no reply yet.
    std::optional<Decision> at_once;
  };
  // For an ask that covers two permissions a single remembered deny is enough to deny it, but an
  // allow needs both. Camera allowed with nothing known of the microphone therefore still brings
  // up the dialog, while microphone denied with nothing known of the camera is denied at once.
  const Case cases[] = {
      {"nothing remembered", {}, Ask::notifications, std::nullopt},
      {"allowed", {{Permission::notifications, Decision::allow}}, Ask::notifications, Decision::allow},
      {"denied", {{Permission::notifications, Decision::deny}}, Ask::notifications, Decision::deny},
      {"another permission's answer", {{Permission::camera, Decision::allow}}, Ask::microphone, std::nullopt},
      {"both allowed",
       {{Permission::camera, Decision::allow}, {Permission::microphone, Decision::allow}},
       Ask::camera_and_microphone,
       Decision::allow},
      {"one of both allowed", {{Permission::camera, Decision::allow}}, Ask::camera_and_microphone, std::nullopt},
      {"one of both denied", {{Permission::microphone, Decision::deny}}, Ask::camera_and_microphone, Decision::deny},
      {"one allowed, one denied",
       {{Permission::camera, Decision::allow}, {Permission::microphone, Decision::deny}},
       Ask::camera_and_microphone,
       Decision::deny},
      {"one of both asked alone", {{Permission::camera, Decision::deny}}, Ask::camera, Decision::deny},
  };
  for (const auto& c : cases) {
    Prompts p;
    for (const auto& r : c.remembered) ASSERT_TRUE(p.store.remember(kErpOrigin, r.permission, r.decision));
    const auto slot = p.ask(kErp, c.ask);
    EXPECT_EQ(p.replies[slot], c.at_once) << c.name;
    // The condition asks whether there was an immediate answer at all, so a remembered deny
    // expects no dialog just as an allow does.
    EXPECT_EQ(p.view.shown.size(), c.at_once ? 0u : 1u) << c.name;
  }
}

TEST(PermissionPrompts, TheDialogNamesTheSiteByTheOriginOfTheDocument) {
  Prompts p;
  // The port is part of the origin and stays in the question; the path, the query and the fragment
  // are dropped.
  p.ask("https://erp.example:8443/ventas/informe?id=7#top", Ask::camera_and_microphone);
  ASSERT_EQ(p.view.shown.size(), 1u);
  EXPECT_EQ(p.view.shown[0], (Prompt{.title = "Permission request",
                                     .question = "https://erp.example:8443 wants to use your camera and microphone.",
                                     .note = "Your answer will be remembered for this site.",
                                     .allow = "Allow",
                                     .deny = "Deny"}));
}

TEST(PermissionPrompts, ADocumentThatIsNotASitesIsDeniedWithoutAsking) {
  // The denial has to be there as soon as ask() returns. The empty address gets the same treatment
  // as the ones with a scheme.
  for (const auto* url : {"about:blank", "data:text/html,x", "file:///tmp/a.html", "quorix://localhost/", ""}) {
    Prompts p;
    const auto slot = p.ask(url, Ask::notifications);
    EXPECT_EQ(p.replies[slot], Decision::deny) << url;
    EXPECT_TRUE(p.view.shown.empty()) << url;
  }
}

TEST(PermissionPrompts, TheUsersAnswerIsGivenAndRememberedUnlessTheDialogWasClosed) {
  struct Case {
    std::string_view name;
    Ask ask;
    std::optional<Decision> answer;
    Decision reply;
    /// What the site is answered at once afterwards, for each permission of the ask.
    std::optional<Decision> remembered;
  };
  // Reply and remembered differ only in the closed row: the page is told deny, but nothing is
  // stored, so the site may ask again.
  const Case cases[] = {
      {"allowed", Ask::notifications, Decision::allow, Decision::allow, Decision::allow},
      {"denied", Ask::notifications, Decision::deny, Decision::deny, Decision::deny},
      {"closed", Ask::notifications, std::nullopt, Decision::deny, std::nullopt},
      {"both allowed", Ask::camera_and_microphone, Decision::allow, Decision::allow, Decision::allow},
      {"both denied", Ask::camera_and_microphone, Decision::deny, Decision::deny, Decision::deny},
  };
  for (const auto& c : cases) {
    Prompts p;
    const auto slot = p.ask(kErp, c.ask);
    p.prompts.answered(c.answer);
    EXPECT_EQ(p.replies[slot], c.reply) << c.name;
    // One answer to a combined ask is stored under both of its permissions. It is read back by
    // address through the prompts and by origin from the store, which must agree.
    for (const auto permission : permissions_of(c.ask)) {
      EXPECT_EQ(p.prompts.remembered(kErp, permission), c.remembered) << c.name;
      EXPECT_EQ(p.store.remembered(kErpOrigin, permission), c.remembered) << c.name;
    }
    // Asked again: answered at once when remembered, asked again when not.
    const auto again = p.ask("https://erp.example/compras", c.ask);
    // The second ask comes from another path of the same origin. After a closed dialog it stays
    // without a reply and a second dialog is up, hence two shown.
    EXPECT_EQ(p.replies[again], c.remembered) << c.name;
    EXPECT_EQ(p.view.shown.size(), c.remembered ? 1u : 2u) << c.name;
  }
}

TEST(PermissionPrompts, OneDialogAtATimeAndOneAnswerServesTheSameAskWaiting) {
  Prompts p;
  const auto first = p.ask(kErp, Ask::notifications);
  const auto other_site = p.ask("https://other.example/", Ask::notifications);
  const auto same_again = p.ask("https://erp.example/compras", Ask::notifications);
  const auto other_ask = p.ask(kErp, Ask::camera);
  // Four asks are open but only the first has its dialog; the other three wait in line.
  ASSERT_EQ(p.view.shown.size(), 1u);

  p.prompts.answered(Decision::allow);
  // The allow serves both notification asks from erp.example, although their paths differ and
  // another site's ask stood between them. The dialog then goes to the other site, the next in
  // line.
  EXPECT_EQ(p.replies[first], Decision::allow);
  EXPECT_EQ(p.replies[same_again], Decision::allow);
  EXPECT_EQ(p.replies[other_site], std::nullopt);
  ASSERT_EQ(p.view.shown.size(), 2u);
  EXPECT_EQ(p.view.shown[1].question, "https://other.example wants to show notifications.");

  p.prompts.answered(Decision::deny);
  EXPECT_EQ(p.replies[other_site], Decision::deny);
  ASSERT_EQ(p.view.shown.size(), 3u);
  // Denying the other site leaves the camera ask untouched: it has a different origin and a
  // different permission, so it gets a dialog of its own.
  EXPECT_EQ(p.view.shown[2].question, "https://erp.example wants to use your camera.");

  p.prompts.answered(Decision::allow);
  EXPECT_EQ(p.replies[other_ask], Decision::allow);
  // No dialog is up: a stray answer changes nothing.
  p.prompts.answered(Decision::deny);
  EXPECT_EQ(p.view.shown.size(), 3u);
  // The stray deny must not overwrite the allow that was just stored for the camera.
  EXPECT_EQ(p.prompts.remembered(kErp, Permission::camera), Decision::allow);
}

TEST(PermissionPrompts, AnAskFromInsideAReplyWaitsForItsOwnDialog) {
  Prompts p;
  std::optional<Decision> inner;
  // The first reply's callback makes a new ask while answered() is still running.
  p.prompts.request(kErp, Ask::notifications, [&](Decision) {
    p.prompts.request(kErp, Ask::microphone, [&](Decision decision) { inner = decision; });
  });
  p.prompts.answered(Decision::allow);
  // The new ask has its dialog by the time answered() returns, but the allow being delivered
  // belonged to the first dialog and must not settle it.
  ASSERT_EQ(p.view.shown.size(), 2u);
  EXPECT_EQ(inner, std::nullopt);
  p.prompts.answered(Decision::deny);
  EXPECT_EQ(inner, Decision::deny);
}

TEST(PermissionPrompts, AQueryOfADocumentThatIsNotASitesFindsItDenied) {
  Prompts p;
  // A query never opens a dialog, so it has to tell the two cases apart by value: deny for a
  // document that can't ask, nullopt for a site that has no answer yet.
  EXPECT_EQ(p.prompts.remembered("about:blank", Permission::notifications), Decision::deny);
  EXPECT_EQ(p.prompts.remembered(kErp, Permission::notifications), std::nullopt);
}

TEST(PermissionPrompts, DeviceNamesOnlyForASiteAllowedTheCameraOrTheMicrophone) {
  struct Case {
    std::string_view name;
    std::optional<Decision> camera;
    std::optional<Decision> microphone;
    bool named;
  };
  // One allowed device is enough, and a deny for the other doesn't cancel it: camera denied with
  // microphone allowed still gives true.
  const Case cases[] = {
      {"neither answered", std::nullopt, std::nullopt, false},
      {"camera allowed", Decision::allow, std::nullopt, true},
      {"microphone allowed", std::nullopt, Decision::allow, true},
      {"one denied, one allowed", Decision::deny, Decision::allow, true},
      {"both denied", Decision::deny, Decision::deny, false},
  };
  for (const auto& c : cases) {
    Prompts p;
    if (c.camera) {
      ASSERT_TRUE(p.store.remember(kErpOrigin, Permission::camera, *c.camera));
    }
    if (c.microphone) {
      ASSERT_TRUE(p.store.remember(kErpOrigin, Permission::microphone, *c.microphone));
    }
    EXPECT_EQ(p.prompts.devices_named(kErp), c.named) << c.name;
    // The answers were stored for kErpOrigin and must not carry over to another origin.
    EXPECT_FALSE(p.prompts.devices_named("https://other.example/")) << c.name;
    EXPECT_TRUE(p.view.shown.empty()) << c.name;
  }
}

}  // namespace
}  // namespace quorix::shell::permissions
