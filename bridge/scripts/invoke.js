// Invoke script: defines the bridge's `postMessage`, which sends one call message to the
// host. Completed once per run; the invoke key lives only in this closure, out of reach
// of page code.
//
// The key's value never passes through anything page code can replace after this script
// has run: the functions it travels through are taken here, before any page script, and
// every object that holds it is built with no prototype (no inherited getter, setter,
// `toJSON` or iterator sees it). The page's own parts of a call are encoded first, with
// whatever hooks the page has set; the key is joined to them afterwards as text.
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

  // Taken before page code runs. `uncurry(f)(self, ...args)` calls f on self without
  // looking up `call` or `apply` at that time.
  const uncurry = Function.prototype.bind.bind(Function.prototype.call);
  const nativeFetch = window.fetch;
  const NativeHeaders = window.Headers;
  const headerEntries = uncurry(NativeHeaders.prototype.entries);
  const nextEntry = uncurry(Object.getPrototypeOf(new NativeHeaders().entries()).next);
  const isArray = Array.isArray;
  const isBytesView = ArrayBuffer.isView;
  const bufferByteLength = uncurry(Object.getOwnPropertyDescriptor(ArrayBuffer.prototype, 'byteLength').get);
  const keyMember = `"__RAW_invoke_key_field__":${JSON.stringify(invokeKey)}`;
  const bridgeHeaders = ['Content-Type', '__RAW_callback_header__', '__RAW_error_header__', '__RAW_invoke_key_header__'];
  const isBridgeHeader = { __proto__: null };
  for (const name of bridgeHeaders) isBridgeHeader[name.toLowerCase()] = true;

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
    });
    // An object text with members, unless page hooks made it something else: that call
    // then fails rather than reach the host unreadable.
    if (typeof data !== 'string' || data[0] !== '{' || data[1] !== '"' || data[data.length - 1] !== '}') {
      throw new TypeError('the call message could not be encoded as a JSON object');
    }
    window.__RAW_ipc_global__.postMessage(`${data.slice(0, -1)},${keyMember}}`);
  }

  // The request headers: the caller's (checked and merged by Headers, names in lower
  // case), then the bridge's own, which replace same-named caller headers.
  function requestHeaders(options, contentType, callback, error) {
    const caller = new NativeHeaders((options && options.headers) || {});
    const headers = { __proto__: null };
    const entries = headerEntries(caller);
    for (let entry = nextEntry(entries); !entry.done; entry = nextEntry(entries)) {
      const name = entry.value[0];
      if (!isBridgeHeader[name]) headers[name] = entry.value[1];
    }
    headers['Content-Type'] = contentType;
    headers['__RAW_callback_header__'] = `${callback}`;
    headers['__RAW_error_header__'] = `${error}`;
    headers['__RAW_invoke_key_header__'] = invokeKey;
    return headers;
  }

  // Whether `data` is a body the bridge sends with the key: text, bytes, or an array (sent
  // as its text). Page hooks can make the payload encoder return anything else, a Blob for
  // one, which the Linux engine's custom-protocol layer crashes on; such a call fails here.
  function isCallBody(data) {
    if (typeof data === 'string' || isArray(data) || isBytesView(data)) return true;
    try {
      bufferByteLength(data);
      return true;
    } catch (_) {
      return false;
    }
  }

  function sendByCustomProtocol(message) {
    const { cmd, callback, error, payload, options } = message;
    const { contentType, data } = processIpcMessage(payload);
    if (!isCallBody(data)) throw new TypeError('the call payload could not be encoded as text or bytes');
    const headers = requestHeaders(options, contentType, callback, error);
    nativeFetch(bridge.convertFileSrc(cmd, 'ipc'), { __proto__: null, method: 'POST', body: data, headers })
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
          try {
            sendByWebMessage(message);
          } catch (failure) {
            // Nobody is left to throw to: the call fails through its error callback.
            bridge.runCallback(error, failure);
          }
        },
      );
  }

  // Throws when the message cannot be encoded or sent; the caller fails that call.
  function postMessage(message) {
    if (!customProtocolFailed && (useCustomProtocol || message.cmd === fetchChannelDataCommand)) {
      sendByCustomProtocol(message);
    } else {
      sendByWebMessage(message);
    }
  }

  Object.defineProperty(bridge, 'postMessage', { value: postMessage });
})();
