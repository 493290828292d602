// The host's scripts for one document, run only where the document is of the web view the
// host made, never in a pop-up the engine built from that web view's configuration (and
// so with its scripts). The document asks the host by a prompt with the check's text,
// which the host answers without showing it, from the web view it came in: that web
// view's token, or nothing for a pop-up (shell/own_view.hpp). A prompt blocks until it is
// answered, so the answer is there before the page runs any script of its own. A block,
// not a function, so the scripts' `var` and function declarations stay globals; host
// scripts declare no top-level `let`, `const` or `class`, which a block would keep to
// itself. The line breaks keep a trailing line comment from swallowing the brace.
if (
  (function () {
    const answer = window.prompt('__RAW_own_view_check__');
    return typeof answer === 'string' && answer !== '';
  })()
) {
__RAW_script__
}
