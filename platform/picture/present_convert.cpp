// Index-to-colour conversion and scaling of one frame.
#include "platform/picture/present_convert.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/pc/pc.h"
#include "platform/picture/palette.h"

// Each of the 768 components is widened on its own: 63 becomes 255 and 0 stays 0.
std::array<std::uint8_t, 256 * 3> widenPalette(const std::array<std::uint8_t, 256 * 3>& palette6) {
    std::array<std::uint8_t, 256 * 3> wide{};
    for (std::size_t i = 0; i < wide.size(); ++i) wide[i] = widenComponent(palette6[i]);
    return wide;
}

// Packed as 0x00RRGGBB with the top byte zero. For example, the 6-bit (63, 0, 32) widens to (255,
// 0, 130) and becomes 0x00FF0082.
ColourTable xrgbColours(const std::array<std::uint8_t, 256 * 3>& palette6) {
    auto wide = widenPalette(palette6);
    ColourTable colours{};
    for (std::size_t i = 0; i < 256; ++i)
        colours[i] = std::uint32_t{wide[i * 3]} << 16 | std::uint32_t{wide[i * 3 + 1]} << 8 | wide[i * 3 + 2];
    return colours;
}

namespace {

// Rows are found by the byte pitch, which may exceed width * 4.
std::uint32_t* rowOf(const FrameTarget& target, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<std::uint8_t*>(target.pixels) +
                                            static_cast<std::size_t>(y) * target.pitchBytes);
}

// `count` screen pixels, each repeated Scale times. The common scales are
// compiled apart so that the inner loop is a run of plain stores.
template <int Scale>
void expandScaled(const std::uint8_t* source, int count, const ColourTable& colours, std::uint32_t* out) {
    for (int x = 0; x < count; ++x, out += Scale) {
        const std::uint32_t c = colours[source[x]];
        for (int k = 0; k < Scale; ++k) out[k] = c;
    }
}

#if defined(__SSE2__)
// Four screen pixels at a time: their colours in one register, spread by
// shuffles into whole 16-byte stores (three for scale 3 instead of twelve).
template <int Scale>
int expandFour(const std::uint8_t* source, int count, const ColourTable& colours, std::uint32_t* out) {
    int x = 0;
    // Each group of four screen pixels fills 4 * Scale words, that is, Scale unaligned 16-byte
    // stores.
    for (; x + 4 <= count; x += 4, out += 4 * Scale) {
        // _mm_set_epi32 takes the highest lane first, so lane 0 holds source[x].
        const __m128i v = _mm_set_epi32(static_cast<int>(colours[source[x + 3]]), static_cast<int>(colours[source[x + 2]]),
                                        static_cast<int>(colours[source[x + 1]]), static_cast<int>(colours[source[x]]));
        auto* o = reinterpret_cast<__m128i*>(out);
        if constexpr (Scale == 2) {
            // Scale 2: unpacklo gives c0 c0 c1 c1 and unpackhi gives c2 c2 c3 c3.
            _mm_storeu_si128(o, _mm_unpacklo_epi32(v, v));
            _mm_storeu_si128(o + 1, _mm_unpackhi_epi32(v, v));
        } else if constexpr (Scale == 3) {
            // Scale 3 spreads twelve words as c0c0c0c1, c1c1c2c2, c2c3c3c3; _MM_SHUFFLE lists
            // lanes from high to low, so (1, 0, 0, 0) gives c0, c0, c0, c1.
            _mm_storeu_si128(o, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 0, 0, 0)));
            _mm_storeu_si128(o + 1, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 1, 1)));
            _mm_storeu_si128(o + 2, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 2)));
        } else {
            static_assert(Scale == 4);
            _mm_storeu_si128(o, _mm_shuffle_epi32(v, _MM_SHUFFLE(0, 0, 0, 0)));
            _mm_storeu_si128(o + 1, _mm_shuffle_epi32(v, _MM_SHUFFLE(1, 1, 1, 1)));
            _mm_storeu_si128(o + 2, _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 2, 2, 2)));
            _mm_storeu_si128(o + 3, _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 3, 3)));
        }
    }
    // A multiple of 4; the caller finishes the last 0 to 3 pixels.
    return x;
}
#endif

template <int Scale>
void expandFast(const std::uint8_t* source, int count, const ColourTable& colours, std::uint32_t* out) {
    int done = 0;
#if defined(__SSE2__)
    done = expandFour<Scale>(source, count, colours, out);
#endif
    // The leftover pixels start done * Scale words into the output.
    expandScaled<Scale>(source + done, count - done, colours, out + done * Scale);
}

// Scales 2 to 4 use the four-at-a-time stores where SSE2 is built in, scales 1 and 5 the
// fixed-scale loop, and any other scale a fill per pixel.
void expandScaled(const std::uint8_t* source, int count, int scale, const ColourTable& colours, std::uint32_t* out) {
    switch (scale) {
        case 1: expandScaled<1>(source, count, colours, out); return;
        case 2: expandFast<2>(source, count, colours, out); return;
        case 3: expandFast<3>(source, count, colours, out); return;
        case 4: expandFast<4>(source, count, colours, out); return;
        case 5: expandScaled<5>(source, count, colours, out); return;
        default: break;
    }
    for (int x = 0; x < count; ++x, out += scale) std::fill(out, out + scale, colours[source[x]]);
}

// One screen row scaled into the view columns [from, to) of a target row, where
// `out` is the target pixel that shows view column `from`.
void expandRow(const std::uint8_t* source, const ColourTable& colours, int viewWidth, int from, int to,
               std::uint32_t* out) {
    // The fast path applies when the view is a whole multiple of 320 wide and both ends fall on
    // screen pixel boundaries. For example, width 960 gives scale 3, and from 30 to 960 becomes
    // source pixel 10 for 310 pixels.
    if (viewWidth % ScreenWidth == 0) {
        const int scale = viewWidth / ScreenWidth;
        if (from % scale == 0 && to % scale == 0) {
            expandScaled(source + from / scale, (to - from) / scale, scale, colours, out);
            return;
        }
    }
    // any width: each screen pixel over its span [viewEdge(x), viewEdge(x + 1))
    const int first = static_cast<int>(static_cast<long long>(from) * ScreenWidth / viewWidth);
    for (int x = first; x < ScreenWidth; ++x) {
        const int edge = viewEdge(x, ScreenWidth, viewWidth);
        if (edge >= to) break;
        const int a = std::max(edge, from);
        const int b = std::min(viewEdge(x + 1, ScreenWidth, viewWidth), to);
        // Each span is clipped to [from, to); a pixel whose clipped span is empty writes nothing.
        if (a < b) std::fill(out + (a - from), out + (b - from), colours[source[x]]);
    }
}

}  // namespace

// The screen rectangle is clamped to the screen with x2 >= x1 and y2 >= y1, mapped through the
// view's edges, then clipped to the view and to the target; an empty result means nothing shows.
TargetRect targetRectOf(const ViewRect& view, int targetWidth, int targetHeight, int x1, int y1, int x2, int y2) {
    x1 = std::clamp(x1, 0, ScreenWidth);
    x2 = std::clamp(x2, x1, ScreenWidth);
    y1 = std::clamp(y1, 0, ScreenHeight);
    y2 = std::clamp(y2, y1, ScreenHeight);
    const int left = std::max({view.x + viewEdge(x1, ScreenWidth, view.width), view.x, 0});
    const int right = std::min({view.x + viewEdge(x2, ScreenWidth, view.width), view.x + view.width, targetWidth});
    const int top = std::max({view.y + viewEdge(y1, ScreenHeight, view.height), view.y, 0});
    const int bottom = std::min({view.y + viewEdge(y2, ScreenHeight, view.height), view.y + view.height, targetHeight});
    if (left >= right || top >= bottom) return {};
    return {left, top, right - left, bottom - top};
}

TargetRect presentArea(const std::uint8_t* screen, const ColourTable& colours, const ViewRect& view,
                       const FrameTarget& target, int x1, int y1, int x2, int y2) {
    const TargetRect r = targetRectOf(view, target.width, target.height, x1, y1, x2, y2);
    if (r.empty()) return r;
    const int from = r.x - view.x, to = from + r.width;  // in view columns
    // Starts at -1 so the first target row is always expanded.
    int lastSource = -1;
    std::uint32_t* lastRow = nullptr;
    for (int y = r.y; y < r.y + r.height; ++y) {
        std::uint32_t* row = rowOf(target, y) + r.x;
        // nearest screen row: the inverse of windowToScreen's mapping
        const int source = static_cast<int>(static_cast<long long>(y - view.y) * ScreenHeight / view.height);
        // Rows that map to the same screen row are copied from the row already expanded, since r.x
        // and r.width stay the same for every row.
        if (source == lastSource) {
            std::memcpy(row, lastRow, static_cast<std::size_t>(r.width) * sizeof(std::uint32_t));
            continue;
        }
        // The screen is ScreenWidth bytes per row.
        expandRow(screen + source * ScreenWidth, colours, view.width, from, to, row);
        lastSource = source;
        lastRow = row;
    }
    return r;
}

void presentFrame(const std::uint8_t* screen, const ColourTable& colours, std::uint32_t border,
                  const ViewRect& view, const FrameTarget& target) {
    const TargetRect shown = targetRectOf(view, target.width, target.height, 0, 0, ScreenWidth, ScreenHeight);
    for (int y = 0; y < target.height; ++y) {
        std::uint32_t* row = rowOf(target, y);
        // Rows above and below the picture are all border; rows beside it get border only in the
        // margins, left and right of shown.
        if (shown.empty() || y < shown.y || y >= shown.y + shown.height) {
            std::fill(row, row + target.width, border);
            continue;
        }
        std::fill(row, row + shown.x, border);
        std::fill(row + shown.x + shown.width, row + target.width, border);
    }
    // The picture is drawn after the border fill, and that fill never covers shown.
    presentArea(screen, colours, view, target, 0, 0, ScreenWidth, ScreenHeight);
}
