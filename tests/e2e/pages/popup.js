'use strict';
// Reports what a page in a pop-up window has of the client's (nothing) and of its opener,
// under a title the test finds its window by ("Quorix pop-up " and the address's
// fragment), then what the host does with calls forged in it (nothing: the host takes no
// call from a pop-up); a press of "c" closes the window.
const via = location.hash.slice(1);
document.title = `Quorix pop-up ${via}`;

let opener = null;
try {
  opener = window.opener ? window.opener.location.href : null;
} catch (error) {
  opener = `unreadable: ${error}`;
}

function outcome(request) {
  return request.then((response) => `answered with status ${response.status}`, () => 'failed without a response');
}

// What the bridge would send, with a made-up invoke key: a call the host took would leave
// a line on its standard error ("dropped a page call ..."), as would a relayed message.
const FORGED_KEY = 'forged-key-0123456789';
function forged_calls() {
  const message = { cmd: 'erp_sync_ledger', callback: 1, error: 2, payload: {}, __QUORIX_KEY__: FORGED_KEY };
  window.dispatchEvent(new CustomEvent('quorix-ipc-message', { detail: JSON.stringify(message) }));
  return Promise.all([
    outcome(fetch('ipc://localhost/erp_sync_ledger', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json', 'Quorix-Callback': '1', 'Quorix-Error': '2',
                 'Quorix-Invoke-Key': FORGED_KEY },
      body: '{}',
    })),
    outcome(fetch('quorix://localhost/assets/app.js')),
  ]).then(([call, asset]) => ({ call, asset }));
}

report(`popup_${via}`, {
  bridge: typeof window.__QUORIX_BRIDGE__,
  host: typeof window.__QUORIX_HOST__,
  ipc: typeof window.ipc,
  opener,
}).then(forged_calls).then((forged) => report(`forged_${via}`, forged));
window.addEventListener('keydown', (event) => {
  if (event.key === 'c') window.close();
});
