// SDL's browser driver converts a picture for a cursor made from one, and that conversion brings every
// software blitter SDL has (about 200 KB of wasm). The game never makes such a cursor, so the link
// points the driver's one call at this instead (--wrap): asked anyway, SDL_CreateColorCursor fails
// with this error rather than drawing nothing.
#include <SDL.h>

SDL_Surface* __wrap_SDL_ConvertSurfaceFormat(SDL_Surface* surface, Uint32 format, Uint32 flags) {
    (void)surface;
    (void)format;
    (void)flags;
    SDL_SetError("The web build converts no pictures (cursors from pictures are left out)");
    return NULL;
}
