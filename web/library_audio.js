// SDL's browser audio has each audio context it makes resumed at the page's
// next key, click or touch, since browsers start sound only after one. SDL
// closes the context again at every change of tune, and Firefox keeps
// calling a closed context "suspended" until it has been allowed to start:
// resuming it then fails with an InvalidStateError that nothing catches.
// This is Emscripten's own function, with that failure caught.
mergeInto(LibraryManager.library, {
  $autoResumeAudioContext__deps: ['$listenOnce'],
  $autoResumeAudioContext: function (ctx, elements) {
    if (!elements) {
      elements = [document, document.getElementById('canvas')];
    }
    ['keydown', 'mousedown', 'touchstart'].forEach(function (event) {
      elements.forEach(function (element) {
        if (element) {
          listenOnce(element, event, function () {
            if (ctx.state === 'suspended') ctx.resume().catch(function () {});
          });
        }
      });
    });
  },
});
