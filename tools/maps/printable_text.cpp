/*
 * Makes text printable one character at a time. printableText copies printable ASCII, names \n, \r
 * and \t, and writes other control bytes through appendByte. Bytes from 0x80 up go to sequenceAt,
 * which accepts only well-formed UTF-8 and returns its code point, so C1 controls can be escaped
 * and any byte outside a valid sequence is written as \xHH. printableLines applies this per line,
 * and charactersOf splits text by the same sequence rule.
 */
#include "tools/maps/printable_text.h"

#include <cstdint>

namespace {

const char Hex[] = "0123456789abcdef";

void appendByte(std::string& out, unsigned char b) {
    out += "\\x";
    out += Hex[b >> 4];
    out += Hex[b & 15];
}

// The length of the valid UTF-8 sequence of two to four bytes that starts at
// `at`, with the code point it holds; 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF,
// or cut short).
std::size_t sequenceAt(std::string_view text, std::size_t at, std::uint32_t& code) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    unsigned char lead = b(0);
    std::size_t length;
    // Tightening the second byte's range rules out overlong forms (E0, F0), surrogates (ED) and
    // code points past U+10FFFF (F4). Example: E0 80 80 fails because 0x80 is below 0xA0.
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused before any byte past the end is read.
    if (at + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char c = b(k);
        if (c < (k == 1 ? low : 0x80) || c > (k == 1 ? high : 0xBF)) return 0;
        code = (code << 6) | (c & 0x3F);
    }
    return length;
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (c == '\n') {
            out += "\\n", ++i;
        } else if (c == '\r') {
            out += "\\r", ++i;
        } else if (c == '\t') {
            out += "\\t", ++i;
        } else if (c < 0x80) {
            appendByte(out, c);  // the other C0 controls and DEL
            ++i;
        } else {
            std::uint32_t code = 0;
            std::size_t length = sequenceAt(text, i, code);
            if (length == 0) {
                appendByte(out, c);
                ++i;
            } else if (code <= 0x9F) {
                out += "\\u00";
                out += Hex[code >> 4];
                out += Hex[code & 15];
                i += length;
            } else {
                out.append(text.substr(i, length));
                i += length;
            }
        }
    }
    return out;
}

std::string printableLines(std::string_view text) {
    std::string out;
    // Example: "a\n" gives "a", then '\n', then stops on the empty rest, so a trailing break is
    // kept; empty text gives "".
    while (!text.empty()) {
        auto end = text.find('\n');
        out += printableText(text.substr(0, end));
        if (end == std::string_view::npos) break;
        out += '\n';
        text.remove_prefix(end + 1);
    }
    return out;
}

std::vector<std::string> charactersOf(std::string_view text) {
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t code = 0;
        // ASCII bytes, controls included, are one character each.
        std::size_t length = static_cast<unsigned char>(text[i]) < 0x80 ? 1 : sequenceAt(text, i, code);
        if (length == 0) length = 1;
        characters.emplace_back(text.substr(i, length));
        i += length;
    }
    return characters;
}
