// Page-side helpers the browser tests run through `page.evaluate`.
import { WAIT_LIMIT_MS } from './harness.mjs';

/** Calls `invoke` from page code; settles within `timeoutMs` as {ok}, {error} or {pending}. */
export function invokeFromPage(page, cmd, payload, options, timeoutMs = WAIT_LIMIT_MS) {
  return page.evaluate(
    ([command, args, callOptions, limit]) =>
      Promise.race([
        window.__QUORIX_BRIDGE__.invoke(command, args ?? undefined, callOptions ?? undefined).then(
          (value) => ({ ok: value instanceof ArrayBuffer ? { arrayBuffer: Array.from(new Uint8Array(value)) } : value }),
          (error) => ({ error }),
        ),
        new Promise((settle) => setTimeout(() => settle({ pending: true }), limit)),
      ]),
    [cmd, payload ?? null, options ?? null, timeoutMs],
  );
}

/** The failure text the access check gives a refused command. */
export function notAllowed(command) {
  return `Command ${command} not allowed by ACL`;
}
