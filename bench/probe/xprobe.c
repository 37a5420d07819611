/* Timing a window program from the outside, as a person sees it: what the X
 * server holds on the screen is read back, nothing inside the program is asked.
 *
 *   xprobe launch TITLE COLOURS COMMAND [ARGS...]
 *       starts COMMAND and prints "MILLISECONDS WINDOW PID" once a window whose
 *       name holds TITLE is on the screen showing at least COLOURS different
 *       colours in a 32 x 20 grid of samples (the program has drawn its first
 *       picture). The program is left running.
 *   xprobe click WINDOW X Y [X Y ...]
 *       for each point (window pixels): moves the pointer there, waits, clicks
 *       with XTest, and prints the microseconds until the pixels of a 9 x 9
 *       square around the point differ from before the click.
 *
 *   cc -O2 -o xprobe xprobe.c -lX11 -lXtst
 */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double now_us(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e6 + t.tv_nsec / 1e3;
}

static int ignore_errors(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    return 0;
}

/* WM_NAME or, as Qt programs keep their full title, _NET_WM_NAME. */
static int has_title(Display *d, Window w, const char *title) {
    XTextProperty name;
    int found = 0;
    if (XGetWMName(d, w, &name) && name.value) {
        found = name.nitems > 0 && strstr((const char *)name.value, title) != NULL;
        XFree(name.value);
    }
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *value = NULL;
    if (!found && XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), 0, 256, False,
                                     XInternAtom(d, "UTF8_STRING", False), &type, &format, &count, &after,
                                     &value) == Success && value) {
        found = count > 0 && strstr((const char *)value, title) != NULL;
        XFree(value);
    }
    return found;
}

/* A mapped window whose name holds the title, searched depth first. */
static Window find_window(Display *d, Window w, const char *title) {
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, w, &a)) return 0;
    if (w != DefaultRootWindow(d) && a.map_state == IsViewable && has_title(d, w, title)) return w;
    Window root, parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    if (XQueryTree(d, w, &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) found = find_window(d, children[i], title);
        if (children) XFree(children);
    }
    return found;
}

/* The window's place on the screen. */
static int place(Display *d, Window w, int *x, int *y, int *width, int *height) {
    XWindowAttributes a;
    Window child;
    if (!XGetWindowAttributes(d, w, &a)) return 0;
    XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, x, y, &child);
    *width = a.width;
    *height = a.height;
    return 1;
}

static int distinct_colours(Display *d, Window w) {
    int x, y, width, height;
    if (!place(d, w, &x, &y, &width, &height)) return 0;
    XImage *image = XGetImage(d, DefaultRootWindow(d), x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
    if (!image) return 0;
    unsigned long seen[640];
    int count = 0;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 32; ++i) {
            unsigned long p = XGetPixel(image, (2 * i + 1) * width / 64, (2 * j + 1) * height / 40);
            int known = 0;
            for (int k = 0; k < count && !known; ++k) known = seen[k] == p;
            if (!known) seen[count++] = p;
        }
    XDestroyImage(image);
    return count;
}

static int launch(Display *d, const char *title, int colours, char **command) {
    double start = now_us();
    pid_t pid = fork();
    if (pid == 0) {
        /* the program's output goes to LAUNCH_OUTPUT (or nowhere), never into
           the pipe a caller reads our one line from */
        const char *log = getenv("LAUNCH_OUTPUT");
        if (!freopen(log ? log : "/dev/null", "w", stdout) || !freopen(log ? log : "/dev/null", "a", stderr)) _exit(126);
        execvp(command[0], command);
        _exit(127);
    }
    if (pid < 0) return 1;
    Window w = 0;
    while (now_us() - start < 20e6) {
        if (!w) w = find_window(d, DefaultRootWindow(d), title);
        if (w && distinct_colours(d, w) >= colours) {
            printf("%.2f %lu %d\n", (now_us() - start) / 1000, (unsigned long)w, (int)pid);
            return 0;
        }
        usleep(200);
    }
    fprintf(stderr, "xprobe: no window '%s' with %d colours within 20 s\n", title, colours);
    printf("0 0 %d\n", (int)pid);
    return 1;
}

static XImage *square(Display *d, int x, int y) {
    return XGetImage(d, DefaultRootWindow(d), x - 4, y - 4, 9, 9, AllPlanes, ZPixmap);
}

static int same(XImage *a, XImage *b) {
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            if (XGetPixel(a, x, y) != XGetPixel(b, x, y)) return 0;
    return 1;
}

static int click(Display *d, Window w, int count, char **points) {
    int wx, wy, width, height;
    if (!place(d, w, &wx, &wy, &width, &height)) return 1;
    int failed = 0;
    for (int i = 0; i + 1 < count; i += 2) {
        int x = wx + atoi(points[i]), y = wy + atoi(points[i + 1]);
        XTestFakeMotionEvent(d, -1, x, y, 0);
        XSync(d, False);
        usleep(150000);  /* the motion is taken and the program waits again */
        XImage *before = square(d, x, y);
        double start = now_us();
        XTestFakeButtonEvent(d, 1, True, 0);
        XTestFakeButtonEvent(d, 1, False, 0);
        XFlush(d);
        double took = -1;
        while (now_us() - start < 2e6) {
            XImage *after = square(d, x, y);
            int changed = before && after && !same(before, after);
            if (after) XDestroyImage(after);
            if (changed) {
                took = now_us() - start;
                break;
            }
        }
        if (before) XDestroyImage(before);
        if (took < 0) {
            fprintf(stderr, "xprobe: nothing changed at %s,%s\n", points[i], points[i + 1]);
            failed = 1;
        } else {
            printf("%.0f\n", took);
        }
        fflush(stdout);
        usleep(100000);
    }
    return failed;
}

int main(int argc, char **argv) {
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "xprobe: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);  /* windows come and go while we look */
    int event, error, major, minor;
    if (argc >= 5 && strcmp(argv[1], "launch") == 0) return launch(d, argv[2], atoi(argv[3]), argv + 4);
    if (argc >= 5 && strcmp(argv[1], "click") == 0) {
        if (!XTestQueryExtension(d, &event, &error, &major, &minor)) {
            fprintf(stderr, "xprobe: the X server has no XTest\n");
            return 2;
        }
        return click(d, (Window)strtoul(argv[2], NULL, 0), argc - 3, argv + 3);
    }
    fprintf(stderr, "usage: xprobe launch TITLE COLOURS COMMAND [ARGS...] | xprobe click WINDOW X Y [X Y ...]\n");
    return 2;
}
