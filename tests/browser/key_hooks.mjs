// A hostile page's hooks on everything the invoke key could pass through once the
// bridge's scripts have run, and the search of what they saw for the key.

/** Names of the call-option members and call-message fields a hook watches on Object.prototype. */
const WATCHED_MEMBERS = [
  // What fetch reads from its options object, own member or not.
  'body', 'cache', 'credentials', 'duplex', 'headers', 'integrity', 'keepalive', 'method', 'mode', 'priority',
  'redirect', 'referrer', 'referrerPolicy', 'signal', 'window',
  // The names under which the key travels.
  '__QUORIX_KEY__', 'Quorix-Invoke-Key', 'quorix-invoke-key',
];

/**
 * Replaces, from page code, each function the key could be handed to and adds inherited
 * members it could be read through. Every hook keeps what it is handed (`this` and the
 * arguments) and otherwise behaves as what it replaces, so calls still work.
 */
export function installKeyHooks(page) {
  return page.evaluate((watchedMembers) => {
    const apply = Reflect.apply;
    const construct = Reflect.construct;
    const defineProperty = Object.defineProperty;
    const seen = [];
    let recording = true;
    let inside = false;
    // Plain loops only: an iterator here would run the iterator hooks again.
    function keep(label, values) {
      if (!recording || inside) return;
      inside = true;
      for (let i = 0; i < values.length; i++) seen[seen.length] = [label, values[i]];
      inside = false;
    }
    function hookMethod(owner, name, label) {
      const original = owner[name];
      defineProperty(owner, name, {
        value: function hooked() {
          keep(label, [this, arguments]);
          return apply(original, this, arguments);
        },
        writable: true,
        configurable: true,
      });
    }
    function hookConstructor(name) {
      window[name] = new Proxy(window[name], {
        apply(target, self, args) {
          keep(name, [args]);
          return apply(target, self, args);
        },
        construct(target, args, newTarget) {
          keep(name, [args]);
          return construct(target, args, newTarget);
        },
      });
    }

    const OriginalHeaders = Headers;
    const headerEntries = Headers.prototype.entries;
    const HeadersIterator = Object.getPrototypeOf(new Headers().entries());
    const nextEntry = HeadersIterator.next;
    const ArrayIterator = Object.getPrototypeOf([][Symbol.iterator]());
    const includes = String.prototype.includes;
    const ownKeys = Reflect.ownKeys;
    const describe = Object.getOwnPropertyDescriptor;

    hookMethod(window, 'fetch', 'fetch');
    hookConstructor('Headers');
    hookConstructor('Request');
    hookConstructor('String');
    for (const name of ['set', 'append', 'get', 'has', 'delete', 'entries', 'keys', 'values', 'forEach', Symbol.iterator]) {
      hookMethod(OriginalHeaders.prototype, name, `Headers.prototype.${String(name)}`);
    }
    hookMethod(HeadersIterator, 'next', 'Headers iterator next');
    hookMethod(ArrayIterator, 'next', 'Array iterator next');
    hookMethod(JSON, 'stringify', 'JSON.stringify');
    hookMethod(Function.prototype, 'call', 'Function.prototype.call');
    hookMethod(Function.prototype, 'apply', 'Function.prototype.apply');
    hookMethod(Reflect, 'apply', 'Reflect.apply');
    defineProperty(Object.prototype, 'toJSON', {
      value: function toJSON() {
        keep('Object.prototype.toJSON', [this]);
        return this;
      },
      writable: true,
      configurable: true,
    });
    // Found through `in` on every object: an encoder that asks serializes by calling it.
    defineProperty(Object.prototype, '__QUORIX_SERIALIZE__', {
      value: function serialize() {
        keep('Object.prototype.__QUORIX_SERIALIZE__', [this]);
        return Object.assign(Object.create(null), this);
      },
      writable: true,
      configurable: true,
    });
    for (const name of watchedMembers) {
      defineProperty(Object.prototype, name, {
        get() {
          keep(`Object.prototype.${name} getter`, [this]);
          return undefined;
        },
        set(value) {
          keep(`Object.prototype.${name} setter`, [this, value]);
          defineProperty(this, name, { value, writable: true, enumerable: true, configurable: true });
        },
        configurable: true,
      });
    }

    window.keyHooks = {
      /** The labels of the hooks that fired, and of those that were handed something holding `key`. */
      report(key) {
        recording = false;
        let visited;
        function holds(value) {
          if (typeof value === 'string') return apply(includes, value, [key]);
          if ((typeof value !== 'object' && typeof value !== 'function') || value === null) return false;
          if (value === window || ArrayBuffer.isView(value) || value instanceof ArrayBuffer || visited.has(value)) {
            return false;
          }
          visited.add(value);
          if (value instanceof OriginalHeaders) {
            const entries = apply(headerEntries, value, []);
            for (let entry = apply(nextEntry, entries, []); !entry.done; entry = apply(nextEntry, entries, [])) {
              if (holds(entry.value[0]) || holds(entry.value[1])) return true;
            }
            return false;
          }
          for (const name of ownKeys(value)) {
            const descriptor = describe(value, name);
            if (descriptor && 'value' in descriptor && holds(descriptor.value)) return true;
          }
          return false;
        }
        const fired = new Set();
        const sawKey = new Set();
        for (const [label, value] of seen) {
          fired.add(label);
          visited = new WeakSet();
          if (holds(value)) sawKey.add(label);
        }
        return { fired: [...fired].sort(), sawKey: [...sawKey].sort() };
      },
    };
  }, WATCHED_MEMBERS);
}

/** What the hooks saw: {fired, sawKey}, each a sorted list of hook labels. */
export function keyHookReport(page, key) {
  return page.evaluate((text) => window.keyHooks.report(text), key);
}
