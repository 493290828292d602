// The Wine side of the stand-in tests: the stand-in runtime installed in the test's Wine
// prefix where an installed WebView2 runtime lives, registered as its installer registers
// it, and starts of the test client. Needs WINEPREFIX and DISPLAY (scripts/with-wine).
import { spawn } from 'node:child_process';
import { closeSync, openSync, readFileSync } from 'node:fs';
import { copyFile, mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir, userInfo } from 'node:os';
import { dirname, join } from 'node:path';
import { unixPath } from './relay.mjs';

export const WINE = '/usr/lib/wine/wine64';
export const PREFIX = process.env.WINEPREFIX;
/** The version the stand-in is installed as. */
export const RUNTIME_VERSION = '120.0.2210.91';
const CLIENT_KEY = 'Microsoft\\EdgeUpdate\\Clients\\{F3017226-FE2A-4295-8BDF-00C3A9A7E4C5}';
/** The Windows user of the prefix: Wine names it after the Unix user. */
export const WINDOWS_USER = userInfo().username;
export const LOCAL_APP_DATA = `C:\\users\\${WINDOWS_USER}\\AppData\\Local`;

/**
 * Where each kind of installation puts the runtime and registers it: per machine in the
 * 32-bit view of HKLM under Program Files (x86), per user in HKCU under LocalAppData.
 */
export const REGISTRATIONS = {
  'per-user': {
    key: `HKEY_CURRENT_USER\\Software\\${CLIENT_KEY}`,
    location: `${LOCAL_APP_DATA}\\Microsoft\\EdgeWebView\\Application`,
  },
  'per-machine': {
    key: `HKEY_LOCAL_MACHINE\\SOFTWARE\\WOW6432Node\\${CLIENT_KEY}`,
    location: 'C:\\Program Files (x86)\\Microsoft\\EdgeWebView\\Application',
  },
};

/** Runs a Wine program to its end, its output kept in files (see scripts/wine-run). */
async function runWine(args, timeoutMs = 120000) {
  const folder = await mkdtemp(join(tmpdir(), 'quorix-wine-'));
  try {
    const client = startWine(args, {}, folder);
    const status = await client.exited(timeoutMs);
    if (status !== 0) throw new Error(`wine ${args.join(' ')} ended with ${status}: ${client.stderr()}`);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

/** A section of a regedit file: `key` with `values`, or the deletion of `key` when there are none. */
function registrySection(key, values) {
  const quote = (text) => `"${text.replaceAll('\\', '\\\\').replaceAll('"', '\\"')}"`;
  if (!values) return [`[-${key}]`, ''];
  return [`[${key}]`, ...Object.entries(values).map(([name, value]) => `${quote(name)}=${quote(value)}`), ''];
}

/**
 * Installs `dll` as the runtime registered `kind` ("per-user" or "per-machine") and
 * removes the other registration and its files.
 */
export async function installRuntime(kind, dll) {
  const folder = await mkdtemp(join(tmpdir(), 'quorix-registry-'));
  try {
    const lines = ['Windows Registry Editor Version 5.00', ''];
    for (const [name, registration] of Object.entries(REGISTRATIONS)) {
      const installed = unixPath(PREFIX, registration.location);
      await rm(installed, { recursive: true, force: true });
      if (name === kind) {
        const library = join(installed, RUNTIME_VERSION, 'EBWebView', 'x64', 'EmbeddedBrowserWebView.dll');
        await mkdir(dirname(library), { recursive: true });
        await copyFile(dll, library);
      }
      lines.push(...registrySection(registration.key, name === kind ? { pv: RUNTIME_VERSION, location: registration.location } : null));
    }
    const file = join(folder, 'runtime.reg');
    await writeFile(file, lines.join('\r\n'));
    await runWine(['regedit', '/S', `Z:${file.replaceAll('/', '\\')}`]);
  } finally {
    await rm(folder, { recursive: true, force: true });
  }
}

/**
 * Starts a Windows program under Wine. Its standard output and error go to files in
 * `folder`: Wine's own services inherit them and would keep a pipe open for good.
 */
export function startWine(args, env, folder) {
  const out = join(folder, 'stdout');
  const err = join(folder, 'stderr');
  const outFd = openSync(out, 'w');
  const errFd = openSync(err, 'w');
  const child = spawn(WINE, args, { env: { ...process.env, ...env }, stdio: ['ignore', outFd, errFd] });
  closeSync(outFd);
  closeSync(errFd);
  const exited = new Promise((resolveExit) => {
    child.on('exit', (code, signal) => resolveExit(code ?? signal));
    child.on('error', (error) => resolveExit(String(error)));
  });
  return {
    process: child,
    /** Settles with the exit status once the program has ended. */
    ended: exited,
    /** The exit status; kills the program and fails when it does not end within `timeoutMs`. */
    async exited(timeoutMs) {
      let timer;
      const late = new Promise((resolveLate) => {
        timer = setTimeout(() => resolveLate('late'), timeoutMs);
      });
      const status = await Promise.race([exited, late]);
      clearTimeout(timer);
      if (status === 'late') {
        child.kill('SIGKILL');
        await exited;
        throw new Error(`${args[0]} did not end within ${timeoutMs} ms`);
      }
      return status;
    },
    kill() {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
      return exited;
    },
    stdout: () => readFileSync(out, 'utf8'),
    stderr: () => readFileSync(err, 'utf8'),
  };
}
