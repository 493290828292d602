// Metadata script: the labels of the window and web view this document lives in, written
// in as JSON strings by the host.
Object.defineProperty(window.__RAW_bridge_global__, 'metadata', {
  value: {
    currentWindow: { label: __RAW_window_label__ },
    currentWebview: { label: __RAW_web_view_label__ },
  },
});
