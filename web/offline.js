// The archive's pages need no script. This one only lets the browser keep
// the whole folder after the first visit (sw.js, beside it), so that the
// issue opens with no network.
'use strict';
if ('serviceWorker' in navigator && /^https?:$/.test(location.protocol)) {
  const worker = new URL('sw.js', document.currentScript.src);
  window.addEventListener('load', () => navigator.serviceWorker.register(worker).catch(() => {}));
}
