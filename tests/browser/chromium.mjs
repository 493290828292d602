// Debian's Chromium, driven by playwright-core, as every browser test here starts it: the
// page-bridge tests and the stand-in WebView2 runtime's relay (tests/windows/standin).
import { chromium } from 'playwright-core';

export { chromium };
export const CHROMIUM = process.env.QUORIX_CHROMIUM ?? '/usr/bin/chromium';
/** Headless, and nothing that reaches out to the network on its own. */
export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
