// A small stand-in for the hosted Quorix ERP front end. It reaches the desktop host only
// through the bridge global that the host injects, and works in a plain browser too.
'use strict';

const USER_KEY = 'quorix.demo.user';
const COOKIE = 'quorix_demo_session';

/// Commands that show how the host answers: every facility command is refused by the
/// access check, and an unknown application command is reported as not found.
const CALLS = [
  ['plugin:window|set_title', { value: 'Quorix - demo' }],
  ['plugin:app|version', {}],
  ['plugin:opener|open_url', { url: 'https://www.quorix.app/' }],
  ['erp_sync_ledger', {}],
];

function signedInUser() {
  const stored = localStorage.getItem(USER_KEY);
  if (stored) return stored;
  const cookie = document.cookie.split('; ').find((entry) => entry.startsWith(COOKIE + '='));
  return cookie ? decodeURIComponent(cookie.slice(COOKIE.length + 1)) : null;
}

function signIn(user) {
  localStorage.setItem(USER_KEY, user);
  document.cookie = `${COOKIE}=${encodeURIComponent(user)}; max-age=${30 * 24 * 3600}; path=/; SameSite=Lax`;
}

function signOut() {
  localStorage.removeItem(USER_KEY);
  document.cookie = `${COOKIE}=; max-age=0; path=/; SameSite=Lax`;
}

function showScreen() {
  const user = signedInUser();
  document.getElementById('sign-in').hidden = Boolean(user);
  document.getElementById('dashboard').hidden = !user;
  document.getElementById('sign-out').hidden = !user;
  document.getElementById('who').textContent = user ? `Signed in as ${user}` : '';
}

function describe(value) {
  return typeof value === 'string' ? value : JSON.stringify(value);
}

async function callHost() {
  const list = document.getElementById('calls');
  list.replaceChildren();
  const bridge = window.__QUORIX_BRIDGE__;
  for (const [command, payload] of CALLS) {
    const item = document.createElement('li');
    const name = document.createElement('code');
    name.textContent = command;
    const outcome = document.createElement('span');
    item.append(name, outcome);
    list.append(item);
    if (!bridge || typeof bridge.invoke !== 'function') {
      outcome.textContent = 'no host bridge in this page';
      item.className = 'skipped';
      continue;
    }
    try {
      outcome.textContent = 'answered: ' + describe(await bridge.invoke(command, payload));
      item.className = 'ok';
    } catch (refusal) {
      outcome.textContent = 'refused: ' + describe(refusal);
      item.className = 'refused';
    }
  }
}

document.addEventListener('DOMContentLoaded', () => {
  document.getElementById('in-host').textContent = window.__QUORIX_HOST__ === true ? 'yes' : 'no';
  document.getElementById('sign-in-form').addEventListener('submit', (event) => {
    event.preventDefault();
    signIn(new FormData(event.target).get('user').trim() || 'demo');
    showScreen();
  });
  document.getElementById('sign-out').addEventListener('click', () => {
    signOut();
    showScreen();
  });
  document.getElementById('run-calls').addEventListener('click', callHost);
  showScreen();
  callHost();
});
