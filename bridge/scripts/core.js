// Core script: the callback table and the operations page code calls (`invoke`,
// `transformCallback`, `unregisterCallback`, `runCallback`, `convertFileSrc`).
(function () {
  const bridge = window.__RAW_bridge_global__;
  const osName = __TEMPLATE_os_name__;
  const protocolScheme = __TEMPLATE_protocol_scheme__;
  const callbacks = new Map();
  const pendingMessages = [];

  function define(name, value) {
    Object.defineProperty(bridge, name, { value });
  }

  function transformCallback(callback, once = false) {
    const id = window.crypto.getRandomValues(new Uint32Array(1))[0];
    callbacks.set(id, (data) => {
      if (once) unregisterCallback(id);
      return callback && callback(data);
    });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function runCallback(id, data) {
    const callback = callbacks.get(id);
    if (callback) {
      callback(data);
    } else {
      console.warn(
        `No callback with id ${id}: the page was probably reloaded while the host was still answering an earlier call.`,
      );
    }
  }

  function convertFileSrc(filePath, protocol = 'asset') {
    const path = encodeURIComponent(filePath);
    return osName === 'windows' || osName === 'android'
      ? `${protocolScheme}://${protocol}.localhost/${path}`
      : `${protocol}://localhost/${path}`;
  }

  // Sends one call. A call that cannot be sent (a payload or header the encoder or the
  // engine refuses) fails alone: its promise is rejected with the error, which also takes
  // both its callbacks out of the table.
  function dispatch(message) {
    try {
      bridge.ipc(message);
    } catch (failure) {
      runCallback(message.error, failure);
    }
  }

  // Calls made before the router exists wait here; one check every 50 ms sends them, in
  // order, as soon as it appears.
  function send(message) {
    if (bridge.ipc) {
      dispatch(message);
      return;
    }
    pendingMessages.push(message);
    if (pendingMessages.length > 1) return;
    const timer = setInterval(() => {
      if (!bridge.ipc) return;
      clearInterval(timer);
      for (const pending of pendingMessages.splice(0)) dispatch(pending);
    }, 50);
  }

  function invoke(cmd, payload = {}, options) {
    return new Promise((resolve, reject) => {
      const callback = transformCallback((response) => {
        resolve(response);
        unregisterCallback(error);
      }, true);
      const error = transformCallback((failure) => {
        reject(failure);
        unregisterCallback(callback);
      }, true);
      send({ cmd, callback, error, payload, options });
    });
  }

  define('convertFileSrc', convertFileSrc);
  define('transformCallback', transformCallback);
  define('unregisterCallback', unregisterCallback);
  define('runCallback', runCallback);
  define('callbacks', callbacks);
  define('invoke', invoke);
})();
