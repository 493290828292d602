// Invoke script: defines the bridge's `postMessage`, which sends one call message to the
// host. Completed once per run; the invoke key lives only in this closure, out of reach
// of page code.
(function () {
  const bridge = window.__RAW_bridge_global__;
  const invokeKey = __TEMPLATE_invoke_key__;
  const processIpcMessage = __RAW_process_ipc_message_fn__;
  const osName = __TEMPLATE_os_name__;
  const fetchChannelDataCommand = __TEMPLATE_fetch_channel_data_command__;
  const useCustomProtocol = osName !== 'android';
  // Set when a custom-protocol request has failed: this document then uses web messages
  // for good, so no call is lost to a blocked protocol.
  let customProtocolFailed = false;

  function readBody(response) {
    const contentType = (response.headers.get('Content-Type') || '').split(',')[0];
    if (contentType === 'application/json') return response.json();
    if (contentType === 'text/plain') return response.text();
    return response.arrayBuffer();
  }

  function sendByWebMessage(message) {
    const { cmd, callback, error, payload, options } = message;
    const { data } = processIpcMessage({
      cmd,
      callback,
      error,
      options: { ...options, customProtocolIpcBlocked: customProtocolFailed },
      payload,
      __RAW_invoke_key_field__: invokeKey,
    });
    window.__RAW_ipc_global__.postMessage(data);
  }

  function sendByCustomProtocol(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = processIpcMessage(payload);
    const headers = new Headers((options && options.headers) || {});
    headers.set('Content-Type', contentType);
    headers.set('__RAW_callback_header__', String(callback));
    headers.set('__RAW_error_header__', String(error));
    headers.set('__RAW_invoke_key_header__', invokeKey);
    fetch(bridge.convertFileSrc(cmd, 'ipc'), { method: 'POST', body: data, headers })
      .then((response) => {
        const target = response.headers.get('__RAW_response_header__') === 'ok' ? callback : error;
        return readBody(response).then((body) => ({ target, body }));
      })
      .then(
        // Outside the failure branch: a callback that throws must not resend the call.
        ({ target, body }) => bridge.runCallback(target, body),
        () => {
          console.warn(
            'IPC custom protocol failed, the postMessage interface will be used instead for the rest of this page',
          );
          customProtocolFailed = true;
          sendByWebMessage(message);
        },
      );
  }

  function postMessage(message) {
    if (!customProtocolFailed && (useCustomProtocol || message.cmd === fetchChannelDataCommand)) {
      sendByCustomProtocol(message);
    } else {
      sendByWebMessage(message);
    }
  }

  Object.defineProperty(bridge, 'postMessage', { value: postMessage });
})();
