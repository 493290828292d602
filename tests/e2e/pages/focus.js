'use strict';
// Reports "focused" once the page's window has the keyboard, which the test asks for:
// keys reach the page only then.
(function () {
  let reported = false;
  function report_focus() {
    if (reported || !document.hasFocus()) return;
    reported = true;
    report('focused', true);
  }
  window.addEventListener('focus', report_focus);
  window.addEventListener('load', report_focus);
})();
