// The event facility's `unregisterListener`, templated raw into the event facility script:
// forgets the callback of one listener; the listener record itself stays.
function unregisterListener(event, eventId) {
  const byId = window.__internal_unstable_listeners_object_id__[event];
  const listener = byId && byId[eventId];
  if (listener) window.__RAW_bridge_global__.unregisterCallback(listener.handlerId);
}
