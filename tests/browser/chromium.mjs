// Starts Debian's Chromium (or the one named by CHROMIUM) headless for the
// browser tests, with a fresh profile and no background traffic.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

// The /usr/bin/chromium wrapper is a shell script that puppeteer cannot
// drive cleanly; the real binary sits beside Debian's other Chromium files.
const kCandidates = ['/usr/lib/chromium/chromium', '/usr/bin/chromium', '/usr/bin/chromium-browser'];

export function findChromium() {
  const named = process.env.CHROMIUM;
  if (named) return named;
  const found = kCandidates.find((candidate) => fs.existsSync(candidate));
  if (!found) throw new Error('Chromium not found: install Debian\'s chromium or set CHROMIUM');
  return found;
}

export async function launchChromium(extraArgs = []) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rix4-chromium-'));
  const args = [
    '--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    `--user-data-dir=${profile}`, ...extraArgs,
  ];
  // Chromium refuses to start as root with its sandbox; our users are not root.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: findChromium(), args, headless: true });
  // The profile goes once the browser process has really ended; Chromium may
  // still be writing to it for a moment after the connection drops.
  browser.process()?.once('exit', () => {
    try {
      fs.rmSync(profile, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
    } catch {
      // A profile left in the temporary folder is harmless.
    }
  });
  return browser;
}
