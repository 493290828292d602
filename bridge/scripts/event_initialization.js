// Event-initialization script: the listener table the host fills for admitted event
// subscriptions, and the function through which the host delivers an event to them.
(function () {
  const bridge = window.__RAW_bridge_global__;
  const listeners = {};

  function deliverEvent(eventData, eventIds) {
    const byId = listeners[eventData.event];
    if (!byId) return;
    for (const id of eventIds) {
      const listener = byId[id];
      if (!listener) continue;
      eventData.id = id;
      bridge.runCallback(listener.handlerId, eventData);
    }
  }

  Object.defineProperty(window, '__internal_unstable_listeners_object_id__', { value: listeners });
  Object.defineProperty(window, '__internal_unstable_listeners_function_id__', { value: deliverEvent });
})();
