// In the browser, SDL's pixel-format conversions are linked to nothing.
//
// The program only ever writes its frame into the window's own surface,
// which needs no conversion. SDL still links its converters, and with them
// all of its blitters (a quarter of the page), through the one function
// that would convert a custom mouse cursor's picture, which the program never
// makes: the link (web/site.cmake) sends SDL's calls of the two converters
// here, where they fail as SDL's own do on a format they cannot take.

#ifdef __EMSCRIPTEN__
#include <SDL.h>

extern "C" {

SDL_Surface* __wrap_SDL_ConvertSurface(SDL_Surface*, const SDL_PixelFormat*, Uint32) {
  SDL_SetError("surface conversion is not built into the web edition");
  return nullptr;
}

SDL_Surface* __wrap_SDL_ConvertSurfaceFormat(SDL_Surface*, Uint32, Uint32) {
  SDL_SetError("surface conversion is not built into the web edition");
  return nullptr;
}

}  // extern "C"
#endif
