// A test file that is cancelled or runs out of time leaves no process behind: neither a
// host nor a browser (every process a test starts inherits a mark in its environment).
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { randomUUID } from 'node:crypto';
import { readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { TEST_LIMIT, WAIT_LIMIT_MS, sleep, waitFor } from './harness.mjs';
import { trackProcess } from './lifetime.mjs';

const FIXTURE = join(dirname(fileURLToPath(import.meta.url)), 'fixtures', 'session_left_open.mjs');

/** Process ids whose environment holds `mark`. */
function marked(mark) {
  const found = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(mark)) found.push(Number(pid));
    } catch (_) {
      // Gone meanwhile, or not ours to read.
    }
  }
  return found;
}

const ENDINGS = [
  { name: 'cancelled by SIGTERM, as the test runner cancels a file', signal: 'SIGTERM' },
  { name: 'interrupted by SIGINT', signal: 'SIGINT' },
  { name: 'cut off by its time limit', limitMs: 2000 },
];

for (const ending of ENDINGS) {
  test(`a test file ${ending.name} leaves no process behind`, TEST_LIMIT, async () => {
    const mark = `QUORIX_LIFETIME_MARK=${randomUUID()}`;
    const env = { ...process.env, QUORIX_LIFETIME_MARK: mark.split('=')[1] };
    if (ending.limitMs) env.QUORIX_FIXTURE_LIMIT_MS = String(ending.limitMs);
    const child = spawn(process.execPath, [FIXTURE], { env, stdio: ['ignore', 'pipe', 'pipe'] });
    const untrack = trackProcess(child);
    let output = '';
    child.stdout.on('data', (chunk) => (output += chunk));
    child.stderr.on('data', (chunk) => (output += chunk));
    const exited = new Promise((resolveExit) => child.on('exit', (code, signal) => resolveExit(code ?? signal)));
    if (ending.signal) {
      await waitFor(() => output.includes('session open'), 'the session to open');
      assert.ok(marked(mark).length > 1, 'the fixture, its host and its browser carry the mark');
      child.kill(ending.signal);
    }
    const status = await Promise.race([exited, sleep(WAIT_LIMIT_MS).then(() => 'still running')]);
    untrack();
    child.kill('SIGKILL');
    assert.notEqual(status, 'still running', output);
    await waitFor(() => marked(mark).length === 0, 'every marked process to end');
  });
}
