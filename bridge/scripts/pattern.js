// Pattern script: publishes the bridge pattern as a deep-frozen object.
(function () {
  function deepFreeze(object) {
    for (const name of Object.getOwnPropertyNames(object)) {
      const value = object[name];
      if (value && typeof value === 'object') deepFreeze(value);
    }
    return Object.freeze(object);
  }
  Object.defineProperty(window.__RAW_bridge_global__, '__RAW_pattern_member__', {
    value: deepFreeze(__TEMPLATE_pattern__),
  });
})();
