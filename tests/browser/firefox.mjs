// Starts Debian's Firefox ESR (or the one named by FIREFOX) headless for the
// browser tests, driven over WebDriver BiDi.
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export function findFirefox() {
  const named = process.env.FIREFOX;
  if (named) return named;
  for (const dir of [...(process.env.PATH ?? '').split(path.delimiter), '/usr/bin']) {
    for (const name of ['firefox-esr', 'firefox']) {
      const candidate = path.join(dir, name);
      if (dir && fs.existsSync(candidate)) return candidate;
    }
  }
  throw new Error('Firefox not found: install Debian\'s firefox-esr or set FIREFOX');
}

export function launchFirefox() {
  return puppeteer.launch({
    browser: 'firefox', protocol: 'webDriverBiDi', executablePath: findFirefox(), headless: true,
    // The screen that full screen fills: 1920 x 1080, a common desktop.
    env: { ...process.env, MOZ_HEADLESS_WIDTH: '1920', MOZ_HEADLESS_HEIGHT: '1080' },
    extraPrefsFirefox: {
      // Touch events as a phone has them, and a phone's scrollbars, which
      // lie over the page instead of taking 12 pixels of its width.
      'dom.w3c_touch_events.enabled': 1,
      'ui.useOverlayScrollbars': 1,
      // Sound waits for the first key or touch, as it does for readers.
    },
  });
}
