/* Measures presents inside a running SDL2 program, loaded with LD_PRELOAD:
 * from the program's SDL_GetWindowSurface (a present begins by taking the
 * window surface) to the return of SDL_UpdateWindowSurface(Rects), which on
 * X11 puts the picture into the server and waits for it (XSync). So a figure
 * holds the program's conversion and the X server's copy. One line per present
 * is appended to the file named by KV_PRESENT_LOG: "pixels microseconds",
 * pixels being the window pixels sent.
 *
 *   cc -O2 -shared -fPIC -o present_timer.so present_timer.c -ldl
 *   KV_PRESENT_LOG=presents.txt LD_PRELOAD=./present_timer.so kelvane
 */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double started = -1;

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static void note(long pixels) {
    const char *path = getenv("KV_PRESENT_LOG");
    if (!path || started < 0) return;
    double took = now_us() - started;
    started = -1;
    FILE *f = fopen(path, "a");
    if (!f) return;
    fprintf(f, "%ld %.1f\n", pixels, took);
    fclose(f);
}

SDL_Surface *SDL_GetWindowSurface(SDL_Window *window) {
    static SDL_Surface *(*real)(SDL_Window *);
    if (!real) real = (SDL_Surface * (*)(SDL_Window *)) dlsym(RTLD_NEXT, "SDL_GetWindowSurface");
    started = now_us();
    return real(window);
}

int SDL_UpdateWindowSurface(SDL_Window *window) {
    static int (*real)(SDL_Window *);
    if (!real) real = (int (*)(SDL_Window *))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    int result = real(window);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    note((long)w * h);
    return result;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window *window, const SDL_Rect *rects, int count) {
    static int (*real)(SDL_Window *, const SDL_Rect *, int);
    if (!real) real = (int (*)(SDL_Window *, const SDL_Rect *, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    int result = real(window, rects, count);
    long pixels = 0;
    for (int i = 0; i < count; ++i) pixels += (long)rects[i].w * rects[i].h;
    note(pixels);
    return result;
}
