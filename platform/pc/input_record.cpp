/*
 * Writes the live input as a text script for later playback. A press is held in pending until the
 * next event shows what it was: a release on the spot writes a click, anything else writes "down",
 * then "mouse" lines for the drag, then "up". Printable keys gather into one "type" line that any
 * other input writes out first. All state is module-wide; startInputRecord opens the file, and
 * stopInputRecord writes what is held back before closing it.
 */
#include "platform/pc/input_record.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "platform/pc/key_codes.h"

namespace {

// The position and modifiers are taken at press time, so the click names where it began.
struct PendingPress {
    MouseButton button;
    int x, y;
    std::uint8_t flags;
};

std::FILE* out = nullptr;
int pointerX = 0, pointerY = 0;        // where the pointer is, driver units
// Starting at -1 makes the first pointerTo at any ordinary position write a line.
int writtenX = -1, writtenY = -1;      // where the record last put it
std::uint8_t flags = 0;                // Shift and Ctrl as the keyboard holds them
int buttonsDown = 0;                   // presses written as "down" and not yet released
std::optional<PendingPress> pending;   // a press that may still become a click
std::string typed;                     // printable keys waiting for their "type" line
bool extendedKey = false;              // a 0 came: the next byte is a scan code

const char* buttonName(MouseButton b) {
    return b == MouseButton::Left ? "left" : b == MouseButton::Right ? "right" : "middle";
}

std::string prefix(std::uint8_t held) {
    std::string p;
    if (held & ShiftHeld) p += "shift ";
    if (held & CtrlHeld) p += "ctrl ";
    if (held & AltHeld) p += "alt ";
    return p;
}

// Each line is flushed at once, so the file holds all input so far even without stopInputRecord.
void line(const std::string& text) {
    std::fputs(text.c_str(), out);
    std::fputc('\n', out);
    std::fflush(out);
}

void flushTyped() {
    if (typed.empty()) return;
    line("type " + typed);
    typed.clear();
}

// No "mouse" line is written when the script's pointer is already there.
void pointerTo(int x, int y) {
    if (x == writtenX && y == writtenY) return;
    line("mouse " + std::to_string(x) + " " + std::to_string(y));
    writtenX = x;
    writtenY = y;
}

// The press waiting to become a click is a press held down after all.
void pressStaysDown() {
    if (!pending) return;
    pointerTo(pending->x, pending->y);
    line(prefix(pending->flags) + "down " + buttonName(pending->button));
    pending.reset();
    ++buttonsDown;
}

void click(const PendingPress& p) {
    // "click X Y" names a screen pixel, so only an even driver x is exact there
    if (p.x % 2 == 0 && writtenX != p.x) {
        const char* name = p.button == MouseButton::Left ? "click" : p.button == MouseButton::Right ? "rclick" : "mclick";
        line(prefix(p.flags) + name + " " + std::to_string(p.x / 2) + " " + std::to_string(p.y));
        writtenX = p.x;
        writtenY = p.y;
        return;
    }
    pointerTo(p.x, p.y);
    line(prefix(p.flags) + "press " + buttonName(p.button));
}

// Extended bytes are named by scan code; enter, esc and backspace are checked before the 1 to 26
// range, so byte 3 otherwise becomes "ctrl+c", and the rest become numbers.
std::string keyWords(std::uint8_t byte, bool extended) {
    if (extended) {
        switch (byte) {
            case ScanUp: return "up";
            case ScanDown: return "down";
            case ScanLeft: return "left";
            case ScanRight: return "right";
            case ScanHome: return "home";
            case ScanEnd: return "end";
            case ScanDelete: return "delete";
            case ScanF1: return "f1";
            default: return "ext " + std::to_string(byte);
        }
    }
    switch (byte) {
        case KeyEnter: return "enter";
        case KeyEscape: return "esc";
        case KeyBackspace: return "backspace";
        default: break;
    }
    if (byte >= 1 && byte <= 26) return std::string("ctrl+") + static_cast<char>('a' + byte - 1);
    return std::to_string(byte);
}

}  // namespace

std::string startInputRecord(const std::string& path) {
    stopInputRecord();
    // "wx" refuses an existing name instead of opening it.
    out = std::fopen(path.c_str(), "wx");
    if (!out && errno == EEXIST) {
        // an earlier record of the same name is replaced, never written through a link
        if (std::remove(path.c_str()) == 0) out = std::fopen(path.c_str(), "wx");
    }
    // The error text comes from whichever fopen or remove failed last; an empty string means
    // success.
    if (!out) return std::strerror(errno);
    line("# kelvane session: play it back with kelvane-headless");
    return "";
}

void stopInputRecord() {
    if (!out) return;
    // Typed text and a pending press are written before the file closes, so nothing held back is
    // lost.
    flushTyped();
    pressStaysDown();
    std::fclose(out);
    out = nullptr;
    writtenX = writtenY = -1;
    buttonsDown = 0;
    flags = 0;
    extendedKey = false;
}

bool recordingInput() { return out != nullptr; }

void recordNote(const std::string& text) {
    if (out) line("# " + text);
}

void recordInput(const QueuedInput& input) {
    if (!out) return;
    // Any input but a key or a modifier change ends the typed run, keeping text and mouse lines in
    // order.
    if (input.kind != QueuedInput::Key && input.kind != QueuedInput::Shift) flushTyped();
    switch (input.kind) {
        case QueuedInput::Pointer:
            pointerX = input.x;
            pointerY = input.y;
            // Moving off a pending press turns it into a held press, so the move becomes a drag.
            if (pending && (pointerX != pending->x || pointerY != pending->y)) pressStaysDown();
            if (buttonsDown > 0) pointerTo(pointerX, pointerY);  // the path of a drag
            break;
        case QueuedInput::Press:
            pressStaysDown();
            // A second press while one is pending makes the first a held "down".
            pending = PendingPress{input.button, pointerX, pointerY, flags};
            break;
        case QueuedInput::Release:
            // The same button released with no move in between is a click at the press position.
            if (pending && pending->button == input.button) {
                click(*pending);
                pending.reset();
                break;
            }
            // A release without a matching pending press closes a drag; the guard keeps
            // buttonsDown from going below zero.
            pressStaysDown();
            pointerTo(pointerX, pointerY);
            line(prefix(flags) + "up " + buttonName(input.button));
            if (buttonsDown > 0) --buttonsDown;
            break;
        case QueuedInput::Wheel:
            pressStaysDown();
            pointerTo(pointerX, pointerY);
            // A value of -2 writes two "wheel up" lines, and +3 writes three "wheel down" lines.
            for (int n = input.notches; n != 0; n += n < 0 ? 1 : -1) line(prefix(flags) + (n < 0 ? "wheel up" : "wheel down"));
            break;
        case QueuedInput::Key: {
            // A 0 arriving right after another 0 is taken as scan code 0, not as a new prefix.
            if (!extendedKey && input.byte == KeyExtended) {
                extendedKey = true;
                break;
            }
            bool extended = extendedKey;
            extendedKey = false;
            // Only plain bytes 32 to 126 join the typed run; scan codes never do.
            if (!extended && input.byte >= 32 && input.byte < 127) {
                typed += static_cast<char>(input.byte);
                break;
            }
            flushTyped();
            pressStaysDown();
            line(prefix(flags) + "key " + keyWords(input.byte, extended));
            break;
        }
        // The flags are replaced whole; each press keeps the flags it was made with.
        case QueuedInput::Shift: flags = input.byte; break;
        // Close writes nothing itself; any typed text was already written by the flush above.
        case QueuedInput::Close: break;
    }
}
