/* The floor to compare with: a bare SDL2 window program of the editor's size
 * that does what the editor's window does and nothing else. It draws eight
 * colour bars into the window surface, shows them with SDL_UpdateWindowSurface,
 * waits in SDL_WaitEvent, and on every click repaints the whole window (the
 * bars shifted by one colour) and shows it again. It ends on a close or Escape.
 *
 *   cc -O2 -o bare_sdl bare_sdl.c $(pkg-config --cflags --libs sdl2)
 */
#include <SDL.h>

static void paint(SDL_Window *window, int shift) {
    static const Uint8 colours[8][3] = {{200, 40, 40}, {40, 200, 40}, {40, 40, 200}, {200, 200, 40},
                                        {40, 200, 200}, {200, 40, 200}, {230, 230, 230}, {90, 90, 90}};
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (!surface) return;
    for (int i = 0; i < 8; ++i) {
        const Uint8 *c = colours[(i + shift) % 8];
        SDL_Rect bar = {i * surface->w / 8, 0, (i + 1) * surface->w / 8 - i * surface->w / 8, surface->h};
        SDL_FillRect(surface, &bar, SDL_MapRGB(surface->format, c[0], c[1], c[2]));
    }
    SDL_UpdateWindowSurface(window);
}

int main(void) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window *window = SDL_CreateWindow("Bare SDL2 window", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          960, 600, 0);
    if (!window) return 1;
    int shift = 0;
    paint(window, shift);
    SDL_Event event;
    while (SDL_WaitEvent(&event)) {
        if (event.type == SDL_QUIT) break;
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE) break;
        if (event.type == SDL_MOUSEBUTTONDOWN) paint(window, ++shift);
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) paint(window, shift);
    }
    SDL_Quit();
    return 0;
}
