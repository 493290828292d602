// Base script: the first host script of every document.
// Publishes the host marker and, unless the page already has one, the bridge global with
// an empty `plugins` object on which the facility scripts hang their data.
Object.defineProperty(window, '__RAW_host_marker_global__', { value: true });
if (!('__RAW_bridge_global__' in window)) {
  window.__RAW_bridge_global__ = { plugins: {} };
}
