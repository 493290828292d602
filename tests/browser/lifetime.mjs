// The processes and sessions a test file starts end with it, however it ends: a test cut
// off by its time limit, a failed one, the file cancelled (the test runner sends SIGTERM)
// or interrupted. Nothing a test starts may keep the file's process, and with it
// `npm test`, waiting.
import { constants } from 'node:os';
import { after } from 'node:test';

/** Synchronous kills of live child processes. */
const kills = new Set();
/** Asynchronous closes of live sessions. */
const closes = new Set();

/** Kills `child` with the process, unless the returned function is called first. */
export function trackProcess(child) {
  const kill = () => child.kill('SIGKILL');
  kills.add(kill);
  return () => kills.delete(kill);
}

/** Runs `close` after the file's last test, unless the returned function is called first. */
export function trackSession(close) {
  closes.add(close);
  return () => closes.delete(close);
}

function killAll() {
  for (const kill of kills) kill();
  kills.clear();
}

// Playwright's own signal handlers close browsers but leave the process running; the
// browsers are launched without them and killed by Playwright's exit handler instead.
process.on('exit', killAll);
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => process.exit(128 + constants.signals[signal]));
}

after(
  async () => {
    await Promise.allSettled([...closes].map((close) => close()));
    killAll();
    // A test abandoned at its time limit may still be starting something; whatever is
    // left this long after the last test no longer holds the file open.
    setTimeout(() => process.exit(), 10000).unref();
  },
  { timeout: 120000 },
);
