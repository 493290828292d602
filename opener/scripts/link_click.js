// The external opener's link-click script: a click on an external link (target "_blank",
// or Ctrl or Shift held) is taken from the web view and sent to the host's opener, which
// hands the address to the user's default handler.
const openedProtocols = new Set(['http:', 'https:', 'mailto:', 'tel:']);

window.addEventListener('click', (event) => {
  if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
  const anchor = event.composedPath().find((node) => node instanceof Node && node.nodeName.toUpperCase() === 'A');
  // The attribute, not the resolved `href`: an empty address resolves to the document.
  if (!anchor || !anchor.getAttribute('href')) return;
  if (anchor.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
  // An address that does not parse throws here and leaves the click to the web view.
  const url = new URL(anchor.href);
  if (!openedProtocols.has(url.protocol)) return;
  event.preventDefault();
  window.__RAW_bridge_global__.invoke('plugin:opener|open_url', { url: url.href });
});
