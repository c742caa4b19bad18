// The archive's pages need no script. Where they are served, this one names
// the folder's web app manifest, so that the issue can be installed from any
// of its pages, and lets the browser keep the whole folder after the first
// visit (sw.js, beside it), so that the issue opens with no network. From the
// disk a browser reads neither.
'use strict';
if (/^https?:$/.test(location.protocol)) {
  const here = document.currentScript.src;
  const manifest = document.createElement('link');
  manifest.rel = 'manifest';
  manifest.href = new URL('manifest.webmanifest', here).href;
  document.head.append(manifest);
  if ('serviceWorker' in navigator) {
    window.addEventListener('load', () => navigator.serviceWorker.register(new URL('sw.js', here)).catch(() => {}));
  }
}
