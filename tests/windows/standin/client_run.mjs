// One start of the test client (quorix_standin_client.exe) under Wine with the stand-in
// runtime behind it: the relay it connects to, and the program itself.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Relay } from './relay.mjs';
import { PREFIX, startWine } from './wine.mjs';

const here = dirname(fileURLToPath(import.meta.url));
/** The `windows` build folder: QUORIX_WINDOWS_BUILD, or build/windows. */
const BUILD = resolve(process.env.QUORIX_WINDOWS_BUILD ?? join(here, '../../../build/windows'));
export const CLIENT = join(BUILD, 'tests/windows/standin/quorix_standin_client.exe');
/** The same client with the web-view settings the main window leaves off turned on. */
export const SETTINGS_CLIENT = join(BUILD, 'tests/windows/standin/quorix_standin_settings_client.exe');
export const RUNTIME = join(BUILD, 'tests/windows/standin/EmbeddedBrowserWebView.dll');
export const EXIT_TIMEOUT = 60000;

/**
 * Starts `program` (the client by default) with a new relay, which injects `injections`
 * (PROTOCOL.md). The caller ends the run with `end()` on every path.
 */
export async function startClient({ injections = [], program = CLIENT } = {}) {
  const relay = new Relay({ prefix: PREFIX, injections });
  const port = await relay.listen();
  const folder = await mkdtemp(join(tmpdir(), 'quorix-standin-'));
  const client = startWine([program], { QUORIX_STANDIN_RELAY: String(port) }, folder);
  return {
    relay,
    client,
    /** Closes the window as the user does and returns the exit status. */
    async close() {
      await relay.connected;
      relay.closeWindow();
      return client.exited(EXIT_TIMEOUT);
    },
    /** Ends the client if it still runs, then the engine; its standard error stays readable. */
    async end() {
      await client.kill();
      await relay.close();
      const stderr = client.stderr();
      client.stderr = () => stderr;
      await rm(folder, { recursive: true, force: true });
    },
  };
}
