// Routing script: defines the bridge's `ipc`, which routes each call message according to
// the pattern: straight to the host, or through the isolation frame.
(function () {
  const bridge = window.__RAW_bridge_global__;
  const pattern = bridge.__RAW_pattern_member__.pattern;
  const isolationOrigin = __TEMPLATE_isolation_origin__;

  function isolationFrame() {
    for (const frame of document.querySelectorAll('iframe')) {
      try {
        if (new URL(frame.src).origin === isolationOrigin) return frame;
      } catch (_) {
        // A frame without a parsable address is not the isolation frame.
      }
    }
    return null;
  }

  function ipc(message) {
    if (pattern === 'brownfield') {
      bridge.postMessage(message);
    } else if (pattern === 'isolation') {
      const frame = isolationFrame();
      if (frame) {
        frame.contentWindow.postMessage(message, isolationOrigin);
      } else {
        console.error('the isolation frame is missing; the call was not sent');
      }
    } else {
      console.error(`the bridge pattern "${pattern}" is not allowed; the call was not sent`);
    }
  }

  Object.defineProperty(bridge, 'ipc', { value: Object.freeze(ipc) });
})();
