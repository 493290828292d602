// Bridge bundle: the freeze-prototype, pattern, routing, core and event-initialization
// scripts, run in this order inside one function scope.
(function () {
  __RAW_freeze_prototype__
  __RAW_pattern__
  __RAW_routing__
  __RAW_core__
  __RAW_event_initialization__
})();
