// Payload encoder: one function expression, templated raw into the invoke script.
// Binary values and arrays travel as raw request bodies; everything else as JSON, with
// Maps as plain objects, bytes as arrays of numbers, and objects that carry the to-IPC
// member replaced by what that member returns.
function processIpcMessage(message) {
  if (message instanceof ArrayBuffer || ArrayBuffer.isView(message) || Array.isArray(message)) {
    return { contentType: 'application/octet-stream', data: message };
  }
  const data = JSON.stringify(message, (_key, value) => {
    if (value instanceof Map) return Object.fromEntries(value.entries());
    if (value instanceof Uint8Array) return Array.from(value);
    if (value instanceof ArrayBuffer) return Array.from(new Uint8Array(value));
    if (typeof value === 'object' && value !== null && '__RAW_serialize_member__' in value) {
      return value.__RAW_serialize_member__();
    }
    return value;
  });
  return { contentType: 'application/json', data };
}
