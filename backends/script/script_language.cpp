/*
 * Turns script text into a list of ScriptCommand, one for each line that is neither blank nor a
 * comment, and throws ScriptError with the line's number at the first malformed line. parseScript
 * walks the text line by line: nextWord peels off the command name and each argument, number reads
 * a bounded integer, and expectEnd rejects anything left over. Any shift, ctrl or alt words before
 * a command gather into its shiftFlags.
 */
#include "backends/script/script_language.h"

#include <charconv>

#include "platform/pc/pc.h"
#include "platform/pc/key_codes.h"

namespace {

// Blanks and tabs are stripped from both ends; a carriage return is stripped only from the end.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word; the rest keeps its inner blanks.
std::string_view nextWord(std::string_view& s) {
    // Trimming first lets several blanks separate words; only the one character right after the
    // word is dropped here, and the next call trims the rest.
    s = trimmed(s);
    auto end = s.find_first_of(" \t");
    std::string_view word = s.substr(0, end);
    // With no blank left, the whole remainder is the word and s becomes empty, so later calls
    // return empty words.
    s = end == std::string_view::npos ? std::string_view{} : s.substr(end + 1);
    return word;
}

// from_chars must consume the whole word: for "12x" ptr stops at 'x' and the word is rejected, as
// is a value too large for int. The range is inclusive, so with hi 319 an x of 320 throws "x must
// be 0..319".
int number(std::string_view word, int lo, int hi, int line, const char* what) {
    int value = 0;
    auto [ptr, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || ec != std::errc{} || ptr != word.data() + word.size())
        throw ScriptError(line, std::string("expected a number for ") + what + ", found '" + std::string(word) + "'");
    if (value < lo || value > hi)
        throw ScriptError(line, std::string(what) + " must be " + std::to_string(lo) + ".." + std::to_string(hi));
    return value;
}

// Anything left on the line is an error, so a trailing "# note" after a command's arguments is
// rejected rather than read as a comment.
void expectEnd(std::string_view rest, int line) {
    if (!trimmed(rest).empty()) throw ScriptError(line, "unexpected '" + std::string(trimmed(rest)) + "'");
}

}  // namespace

std::vector<ScriptCommand> parseScript(std::string_view text) {
    std::vector<ScriptCommand> commands;
    int lineNumber = 0;
    // The lineNumber test lets an empty text pass once, which ends with no commands.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        auto nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        std::string_view rest = raw;
        std::string_view name = nextWord(rest);
        // Only a line whose first word starts with '#' is a comment: "#note" and "# note" are both
        // skipped.
        if (name.empty() || name.front() == '#') {
            if (text.empty()) break;
            continue;
        }
        ScriptCommand c;
        c.line = lineNumber;
        // shift / ctrl held during any command that presses
        while (name == "shift" || name == "ctrl" || name == "alt") {
            // The flags combine: "shift ctrl click 5 5" sets both ShiftHeld and CtrlHeld on one
            // click.
            c.shiftFlags |= name == "shift" ? ShiftHeld : name == "ctrl" ? CtrlHeld : AltHeld;
            name = nextWord(rest);
            if (name != "click" && name != "rclick" && name != "mclick" && name != "press" && name != "key" &&
                name != "drag" && name != "wheel" && name != "shift" && name != "ctrl" && name != "alt" && name != "mouse" &&
                name != "down" && name != "up")
                throw ScriptError(lineNumber, "shift, ctrl and alt go before a command that presses or moves");
        }
        if (name == "click" || name == "rclick" || name == "mclick") {
            c.op = name == "click" ? ScriptOp::Click : name == "rclick" ? ScriptOp::RightClick : ScriptOp::MiddleClick;
            // Click and drag take screen pixels, 0..319 by 0..199.
            c.x = number(nextWord(rest), 0, 319, lineNumber, "x");
            c.y = number(nextWord(rest), 0, 199, lineNumber, "y");
            expectEnd(rest, lineNumber);
        } else if (name == "mouse") {
            c.op = ScriptOp::Mouse;
            // Mouse takes driver coordinates, whose x runs to 639, twice the screen's 319.
            c.x = number(nextWord(rest), 0, 639, lineNumber, "driver x");
            c.y = number(nextWord(rest), 0, 199, lineNumber, "driver y");
            expectEnd(rest, lineNumber);
        } else if (name == "press" || name == "down" || name == "up") {
            c.op = name == "press" ? ScriptOp::Press : name == "down" ? ScriptOp::Down : ScriptOp::Up;
            std::string_view which = nextWord(rest);
            if (which == "left") c.button = MouseButton::Left;
            else if (which == "right") c.button = MouseButton::Right;
            else if (which == "middle") c.button = MouseButton::Middle;
            else throw ScriptError(lineNumber, std::string(name) + " takes left, right or middle");
            expectEnd(rest, lineNumber);
        } else if (name == "type") {
            c.op = ScriptOp::Type;
            // the rest of the line exactly, blanks included (one separator blank dropped)
            std::string_view body = raw;
            while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) body.remove_prefix(1);
            // Modifiers are not accepted before type, so after leading blanks raw starts with the
            // four letters "type"; these are dropped, then one separator, so "type  a b" types " a
            // b".
            body.remove_prefix(4);
            if (!body.empty()) body.remove_prefix(1);
            if (body.empty()) throw ScriptError(lineNumber, "type needs text");
            c.keys.assign(body.begin(), body.end());
        } else if (name == "key") {
            c.op = ScriptOp::Key;
            std::string_view which = nextWord(rest);
            // A named key gives one byte, or two for an extended key: KeyExtended, then its scan
            // code.
            if (which == "enter") c.keys = {KeyEnter};
            else if (which == "esc") c.keys = {KeyEscape};
            else if (which == "backspace") c.keys = {KeyBackspace};
            else if (which == "left") c.keys = {KeyExtended, ScanLeft};
            else if (which == "right") c.keys = {KeyExtended, ScanRight};
            else if (which == "up") c.keys = {KeyExtended, ScanUp};
            else if (which == "down") c.keys = {KeyExtended, ScanDown};
            else if (which == "home") c.keys = {KeyExtended, ScanHome};
            else if (which == "end") c.keys = {KeyExtended, ScanEnd};
            else if (which == "delete") c.keys = {KeyExtended, ScanDelete};
            else if (which == "f1") c.keys = {KeyExtended, ScanF1};
            else if (which == "ext")  // any other extended key: 0 and its scan code
                c.keys = {KeyExtended, static_cast<std::uint8_t>(number(nextWord(rest), 1, 255, lineNumber, "scan code"))};
            else if (which.size() == 6 && which.substr(0, 5) == "ctrl+" &&
                     ((which[5] >= 'a' && which[5] <= 'z') || (which[5] >= 'A' && which[5] <= 'Z')))
                c.keys = {controlKey(which[5])};
            else c.keys = {static_cast<std::uint8_t>(number(which, 1, 255, lineNumber, "key code"))};
            expectEnd(rest, lineNumber);
        } else if (name == "wheel") {
            c.op = ScriptOp::Wheel;
            std::string_view which = nextWord(rest);
            // Up is -1 and down is 1, the same signs the other input paths queue for the wheel.
            if (which == "up") c.wheel = -1;
            else if (which == "down") c.wheel = 1;
            else throw ScriptError(lineNumber, "wheel takes up or down");
            expectEnd(rest, lineNumber);
        } else if (name == "drag") {
            c.op = ScriptOp::Drag;
            c.x = number(nextWord(rest), 0, 319, lineNumber, "x");
            c.y = number(nextWord(rest), 0, 199, lineNumber, "y");
            c.x2 = number(nextWord(rest), 0, 319, lineNumber, "x");
            c.y2 = number(nextWord(rest), 0, 199, lineNumber, "y");
            expectEnd(rest, lineNumber);
        } else if (name == "shot") {
            c.op = ScriptOp::Shot;
            // The file name is the rest of the line with its ends trimmed, so blanks inside the
            // name are kept; there is no expectEnd here.
            c.file = std::string(trimmed(rest));
            if (c.file.empty()) throw ScriptError(lineNumber, "shot needs a file name");
        } else {
            // A modifier followed by nothing also lands here, with an empty name.
            throw ScriptError(lineNumber, "unknown command '" + std::string(name) + "'");
        }
        commands.push_back(std::move(c));
        if (text.empty()) break;
    }
    return commands;
}
