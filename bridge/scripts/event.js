// Event facility script: publishes the event-facility global.
const unregisterListener = __RAW_unregister_listener_fn__;
Object.defineProperty(window, '__RAW_events_global__', {
  value: Object.freeze({ unregisterListener }),
});
