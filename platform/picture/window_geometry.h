// Where the 320 x 200 screen sits in a window of any size, and which screen
// pixel and driver position a window pixel stands for. Pure arithmetic: the
// window backend presents and reads the pointer through these, and nothing else,
// so what is drawn under the pointer and what a click hits cannot disagree.
#pragma once

// Rows shown for the screen's 200 when the view is stretched to 4:3 (square
// pixels on a 4:3 monitor showed the 320 x 200 mode as 320 x 240).
constexpr int AspectRows = 240;

struct ViewRect {
    int x = 0, y = 0;          // top-left corner in window pixels
    int width = 0, height = 0; // size in window pixels
    bool operator==(const ViewRect&) const = default;
};

struct WindowSize {
    int width = 0, height = 0;
};

struct ScreenPoint {
    int x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The window size that shows the screen at a whole-number scale (at least 1).
WindowSize windowSizeForScale(int scale, bool aspect);

// The scale asked for, reduced to the largest whose window fits in a display
// area of width x height (at least 1; unchanged when the area is unknown, 0).
int scaleThatFits(int scale, bool aspect, int width, int height);

// The view in a window: the largest whole-number multiple of 320 x 200 (or of
// 320 x 240 with aspect correction) that fits, centred, with black bars around.
// A window smaller than one multiple gets the largest view of the same shape
// that fits, so something sensible shows until the window grows again.
ViewRect fitView(int windowWidth, int windowHeight, bool aspect);

// The whole-number scale of a view fitted by fitView (0 when it is smaller than 1x).
int viewScale(const ViewRect& view);

// The first window column (or row) of the view that shows screen column (or
// row) `index` of `count`, as an offset from the view's edge. Presentation fills
// [viewEdge(i), viewEdge(i + 1)) with source pixel i; a view edge of `count`
// gives the view's size.
int viewEdge(int index, int count, int viewSize);

// The screen pixel drawn at a window pixel, clamped into the screen for points
// in the black bars or outside the window.
ScreenPoint windowToScreen(const ViewRect& view, int windowX, int windowY);

// The mouse driver position for a window pixel: x in driver units (two per
// screen column, chosen so that halving it gives back the same column), y as the
// row. Clamping to the driver's limits is the driver's own business.
ScreenPoint windowToDriver(const ViewRect& view, int windowX, int windowY);
