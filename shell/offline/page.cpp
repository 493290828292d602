#include "shell/offline/page.hpp"

#include "embedded/offline_icon_svg.hpp"
#include "shell/offline/address.hpp"

namespace quorix::shell::offline {
namespace {

constexpr std::string_view kSecondsPlaceholder = "{seconds}";

constexpr std::string_view kStyle = R"css(
:root { color-scheme: light dark; font-family: system-ui, "Segoe UI", "Noto Sans", "DejaVu Sans", sans-serif; }
body { margin: 0; min-height: 100vh; display: flex; background: #f2f4f8; color: #1d2433; }
main { box-sizing: border-box; margin: auto; width: min(36rem, 100% - 2rem); padding: 2rem 2.25rem;
       background: #ffffff; border-radius: 12px; box-shadow: 0 2px 14px rgb(0 0 0 / 0.08); }
header { display: flex; align-items: center; gap: 0.9rem; margin-bottom: 1.4rem; }
header svg { width: 56px; height: 56px; flex: none; }
h1 { margin: 0; font-size: 1.7rem; font-weight: 600; }
.why { margin: 0 0 1rem; font-size: 1.15rem; line-height: 1.45; }
.address { margin: 0 0 1.6rem; color: #4a5468; overflow-wrap: anywhere; }
.address code { font-family: ui-monospace, "Cascadia Mono", Consolas, "DejaVu Sans Mono", monospace; }
.button { display: inline-block; padding: 0.6rem 1.5rem; border-radius: 8px; background: #2f6fe0; color: #ffffff;
          font-weight: 600; text-decoration: none; }
.button:hover { background: #1b57c4; }
.button:focus-visible { outline: 3px solid #3fd6c1; outline-offset: 2px; }
.auto { margin: 1.3rem 0 0; color: #4a5468; }
@media (prefers-color-scheme: dark) {
  body { background: #141922; color: #e6e9ef; }
  main { background: #1f2633; box-shadow: none; }
  .address, .auto { color: #aab3c5; }
}
)css";

// The button, F5 and Ctrl+R all try the address again; the seconds count down to the
// host's own attempt. A page without the whole address links to itself: where it stands
// at the failed address that is a reload, which tries it again; a page from a string
// stands at about:blank, where reloading would only blank the window, so there the
// button goes and the host's own attempts are all there is.
constexpr std::string_view kScript = R"js(
(function () {
  var retry = document.getElementById("retry");
  var cannotTry = retry.getAttribute("href") === "" && location.protocol === "about:";
  if (cannotTry) retry.parentNode.hidden = true;
  function tryAgain(event) {
    event.preventDefault();
    if (cannotTry) return;
    if (location.href === retry.href) location.reload();
    else location.replace(retry.href);
  }
  retry.addEventListener("click", tryAgain);
  document.addEventListener("keydown", function (event) {
    var reloadKey = event.key === "F5" || (event.ctrlKey && !event.altKey && (event.key === "r" || event.key === "R"));
    if (reloadKey) tryAgain(event);
  });
  var seconds = document.getElementById("seconds");
  var left = Number(seconds.textContent);
  var countdown = setInterval(function () {
    if (left > 0) seconds.textContent = String(--left);
    if (left <= 0) clearInterval(countdown);
  }, 1000);
  if (!cannotTry) retry.focus();
})();
)js";

/// Appends `text` with the characters that mean something in HTML text and attribute
/// values replaced by references.
void append_escaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out.push_back(c);
    }
  }
}

/// The "retries by itself" sentence with the seconds in an element the script counts down.
void append_retry_sentence(std::string& out, std::string_view sentence, std::chrono::seconds retry_in) {
  const auto at = sentence.find(kSecondsPlaceholder);
  append_escaped(out, sentence.substr(0, at));
  if (at == std::string_view::npos) return;
  out += "<span id=\"seconds\">" + std::to_string(retry_in.count()) + "</span>";
  append_escaped(out, sentence.substr(at + kSecondsPlaceholder.size()));
}

/// The page with the button linking to `link`.
std::string page_html(const PageContent& content, std::string_view link) {
  const auto& texts = page_texts(content.language);
  std::string html;
  html.reserve(4096 + embedded::offline_icon_svg.size() + link.size());
  html += "<!DOCTYPE html>\n<html lang=\"";
  html += texts.tag;
  html +=
      "\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>Quorix</title>\n<style>";
  html += kStyle;
  html += "</style>\n</head>\n<body>\n<main>\n<header>";
  html += embedded::offline_icon_svg;
  html += "<h1>Quorix</h1></header>\n<p class=\"why\">";
  append_escaped(html, content.sentence.empty() ? texts.sentence(content.why) : content.sentence);
  html += "</p>\n<p class=\"address\">";
  append_escaped(html, texts.address);
  html += ": <code>";
  append_escaped(html, shown_address(content.address));
  html += "</code></p>\n<p><a id=\"retry\" class=\"button\" href=\"";
  append_escaped(html, link);
  html += "\">";
  append_escaped(html, texts.try_again);
  html += "</a></p>\n<p class=\"auto\">";
  append_retry_sentence(html, texts.retries_by_itself, content.retry_in);
  html += "</p>\n</main>\n<script>";
  html += kScript;
  html += "</script>\n</body>\n</html>\n";
  return html;
}

}  // namespace

std::string offline_page_html(const PageContent& content) {
  if (content.link == AddressLink::whole) {
    auto html = page_html(content, content.address);
    if (html.size() <= kMaxPageBytes) return html;
  }
  // An empty link is the page's own address.
  return page_html(content, "");
}

}  // namespace quorix::shell::offline
