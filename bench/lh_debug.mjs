import { startServer } from '../tests/browser/site_server.mjs';
import { findChromium } from '../tests/browser/chromium.mjs';
const lighthouse = (await import('lighthouse')).default;
const launcher = await import('chrome-launcher');
const server = await startServer(process.argv[2]);
process.env.CHROME_PATH ??= findChromium();
const chrome = await launcher.launch({ chromeFlags: ['--headless=new', '--disable-gpu', '--no-first-run', '--no-sandbox'] });
const { lhr } = await lighthouse(`${server.url}${process.argv[3] ?? '/live/index.html'}`, { port: chrome.port, logLevel: 'error' });
for (const k of ['first-contentful-paint', 'largest-contentful-paint', 'speed-index', 'total-blocking-time', 'cumulative-layout-shift'])
  console.log(k, lhr.audits[k].displayValue, lhr.audits[k].score);
console.log(JSON.stringify(lhr.audits['layout-shifts']?.details?.items ?? lhr.audits['layout-shift-elements']?.details?.items, null, 1).slice(0, 3000));
console.log(JSON.stringify(lhr.audits['lcp-lazy-loaded']?.score), JSON.stringify(lhr.audits['prioritize-lcp-image']?.details?.items?.slice?.(0,2)));
await chrome.kill(); await server.close();
