'use strict';
// Reports what a page in a pop-up window has of the client's (nothing) and of its opener,
// under a title the test finds its window by ("Quorix pop-up " and the address's
// fragment); a press of "c" closes the window.
const via = location.hash.slice(1);
document.title = `Quorix pop-up ${via}`;

let opener = null;
try {
  opener = window.opener ? window.opener.location.href : null;
} catch (error) {
  opener = `unreadable: ${error}`;
}
report(`popup_${via}`, {
  bridge: typeof window.__QUORIX_BRIDGE__,
  host: typeof window.__QUORIX_HOST__,
  ipc: typeof window.ipc,
  opener,
});
window.addEventListener('keydown', (event) => {
  if (event.key === 'c') window.close();
});
