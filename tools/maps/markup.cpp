/*
 * Hand-written recursive-descent readers for XML and JSON share one Cursor, a view of the whole
 * text plus a byte position that every read function advances past what it consumes. Malformed
 * input stops at once through Cursor::fail, which throws MarkupError naming the line of the
 * current position. parseXml drops a byte-order mark, skips prolog markup, reads the root with
 * readElement (which recurses into children) and then allows only blanks and markup after it.
 * parseJson reads one value with readValue, recursing through arrays and objects. Both recursions
 * carry a depth checked against MaxDepth, and xmlEscape and jsonQuote write text back out in each
 * syntax.
 */
#include "tools/maps/markup.h"

#include <cstdlib>
#include <tuple>

namespace {

// Deeper nesting than any map needs is refused before it can exhaust the stack.
constexpr int MaxDepth = 64;

// Every reader takes the Cursor by reference, so on return pos stands just past what was consumed
// and the next reader starts there.
struct Cursor {
    std::string_view text;
    std::size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    // At the end this returns '\0', which matches no character any caller tests for, so
    // comparisons fail there without a separate end check.
    char peek() const { return atEnd() ? '\0' : text[pos]; }
    bool startsWith(std::string_view s) const { return text.substr(pos, s.size()) == s; }
    int line() const {
        int n = 1;
        for (std::size_t i = 0; i < pos && i < text.size(); ++i)
            if (text[i] == '\n') ++n;
        return n;
    }
    [[noreturn]] void fail(const std::string& what) const {
        throw MarkupError(what + " (line " + std::to_string(line()) + ")");
    }
    void skipBlanks() {
        while (!atEnd() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\r' || text[pos] == '\n')) ++pos;
    }
    // Consumes c or throws; `what` names what was wanted, as in "expected '=' after an attribute
    // name".
    void expect(char c, const char* what) {
        if (peek() != c) fail(std::string("expected ") + what);
        ++pos;
    }
};

// Encodes a code point as one to four UTF-8 bytes; callers keep cp at or below 0x10FFFF. Example:
// 0xE9 is below 0x800, so it becomes 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ---- XML ----

bool isNameChar(char c) {
    // Bytes from 0x80 up are accepted as they are, so names in UTF-8 pass through undecoded.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ':' || static_cast<unsigned char>(c) >= 0x80;
}

std::string readName(Cursor& in) {
    std::size_t start = in.pos;
    while (!in.atEnd() && isNameChar(in.peek())) ++in.pos;
    // An empty name, as in "< a" or "<>", is refused here.
    if (in.pos == start) in.fail("expected a name");
    return std::string(in.text.substr(start, in.pos - start));
}

// Character data up to `stop`, with entities decoded.
std::string readCharacterData(Cursor& in, char stop) {
    std::string out;
    // `stop` is left unconsumed for the caller: it is the closing quote of an attribute, or '<'
    // for element content.
    while (!in.atEnd() && in.peek() != stop) {
        char c = in.text[in.pos++];
        // In element content the loop already stops at '<', so this fires only inside an attribute
        // value.
        if (c == '<') in.fail("'<' inside a value");
        if (c != '&') {
            out += c;
            continue;
        }
        std::size_t semi = in.text.find(';', in.pos);
        // The ';' must come within ten bytes, so a stray '&' fails here instead of swallowing text
        // up to some distant ';'.
        if (semi == std::string_view::npos || semi - in.pos > 10) in.fail("unfinished entity");
        std::string_view entity = in.text.substr(in.pos, semi - in.pos);
        in.pos = semi + 1;
        if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "amp") out += '&';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            // Example: "&#233;" gives entity "#233", decimal digits "233" and cp 233, which
            // appendUtf8 writes as two bytes.
            bool hex = entity[1] == 'x' || entity[1] == 'X';
            std::string digits(entity.substr(hex ? 2 : 1));
            char* end = nullptr;
            unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
            // strtoul leaves end at the first byte it did not use, so a non-'\0' there rejects
            // trailing non-digits; the empty check covers "&#;" and "&#x;". Zero and values past
            // U+10FFFF are refused.
            if (digits.empty() || *end != '\0' || cp == 0 || cp > 0x10FFFF) in.fail("bad character reference");
            appendUtf8(out, static_cast<std::uint32_t>(cp));
        } else {
            in.fail("unknown entity &" + std::string(entity) + ";");
        }
    }
    return out;
}

// Skips a comment, declaration, DOCTYPE or processing instruction at '<'.
bool skipMarkup(Cursor& in) {
    // Moves past the first `end` after pos, or throws naming the unfinished construct.
    auto skipPast = [&](std::string_view end, const char* what) {
        std::size_t at = in.text.find(end, in.pos);
        if (at == std::string_view::npos) in.fail(std::string("unfinished ") + what);
        in.pos = at + end.size();
    };
    // "<?" covers both the XML declaration and processing instructions. On false pos is untouched,
    // so the caller can still read an element at the same '<'.
    if (in.startsWith("<!--")) skipPast("-->", "comment");
    else if (in.startsWith("<?")) skipPast("?>", "declaration");
    else if (in.startsWith("<!DOCTYPE")) skipPast(">", "DOCTYPE");
    else return false;
    return true;
}

XmlElement readElement(Cursor& in, int depth) {
    // depth is 0 for the root and grows by one per child level, so 65 levels of elements are read
    // and a 66th fails.
    if (depth > MaxDepth) in.fail("elements nested too deeply");
    in.expect('<', "'<'");
    XmlElement element;
    element.name = readName(in);
    for (;;) {
        in.skipBlanks();
        // A self-closing tag returns with no children and empty text.
        if (in.startsWith("/>")) {
            in.pos += 2;
            return element;
        }
        if (in.peek() == '>') {
            ++in.pos;
            break;
        }
        std::string key = readName(in);
        in.skipBlanks();
        in.expect('=', "'=' after an attribute name");
        in.skipBlanks();
        char quote = in.peek();
        if (quote != '"' && quote != '\'') in.fail("expected a quoted attribute value");
        ++in.pos;
        std::string value = readCharacterData(in, quote);
        in.expect(quote, "the end of an attribute value");
        // Attributes keep file order and duplicates; attribute() returns the first match.
        element.attributes.emplace_back(std::move(key), std::move(value));
    }
    // Content pieces are appended in order: text split by children is joined, so "<a>x<b/>y</a>"
    // gives text "xy", and blanks between children stay in it.
    for (;;) {
        if (in.atEnd()) in.fail("element <" + element.name + "> is not closed");
        if (in.startsWith("</")) {
            in.pos += 2;
            std::string closing = readName(in);
            // The closing name must equal the opening one exactly; blanks are allowed before its
            // '>'.
            if (closing != element.name) in.fail("</" + closing + "> closes <" + element.name + ">");
            in.skipBlanks();
            in.expect('>', "'>'");
            return element;
        }
        // Checked before skipMarkup and child elements because it also starts with '<'; its bytes
        // are taken raw, with no entity decoding.
        if (in.startsWith("<![CDATA[")) {
            in.pos += 9;
            std::size_t end = in.text.find("]]>", in.pos);
            if (end == std::string_view::npos) in.fail("unfinished CDATA section");
            element.text += in.text.substr(in.pos, end - in.pos);
            in.pos = end + 3;
        } else if (skipMarkup(in)) {
        } else if (in.peek() == '<') {
            element.children.push_back(readElement(in, depth + 1));
        } else {
            element.text += readCharacterData(in, '<');
        }
    }
}

// ---- JSON ----

JsonValue readValue(Cursor& in, int depth);

// Checks that four bytes remain before the loop, so it never reads past the text. Example: "00e9"
// builds 0x0, 0x0, 0xE, then 0xE9.
std::uint32_t readHex4(Cursor& in) {
    if (in.pos + 4 > in.text.size()) in.fail("unfinished \\u escape");
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        char c = in.text[in.pos++];
        v <<= 4;
        if (c >= '0' && c <= '9') v |= static_cast<std::uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f') v |= static_cast<std::uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') v |= static_cast<std::uint32_t>(c - 'A' + 10);
        else in.fail("bad \\u escape");
    }
    return v;
}

std::string readString(Cursor& in) {
    in.expect('"', "a string");
    std::string out;
    for (;;) {
        if (in.atEnd()) in.fail("unfinished string");
        char c = in.text[in.pos++];
        if (c == '"') return out;
        // Raw bytes other than controls are copied unchanged, so UTF-8 in a string passes through
        // as it is.
        if (static_cast<unsigned char>(c) < 0x20) in.fail("control character in a string");
        if (c != '\\') {
            out += c;
            continue;
        }
        if (in.atEnd()) in.fail("unfinished string");
        char e = in.text[in.pos++];
        switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                std::uint32_t cp = readHex4(in);
                if (cp >= 0xD800 && cp <= 0xDBFF && in.startsWith("\\u")) {
                    in.pos += 2;
                    std::uint32_t low = readHex4(in);
                    if (low < 0xDC00 || low > 0xDFFF) in.fail("bad surrogate pair");
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                appendUtf8(out, cp);
                break;
            }
            default: in.fail("bad escape in a string");
        }
    }
}

// Checks the JSON number grammar first, then converts only the matched token with strtod, so
// strtod cannot read past it. Example: "-1.5e3" matches all three parts and gives -1500; "1."
// fails because digits() needs at least one digit after the point.
double readNumberValue(Cursor& in) {
    std::size_t start = in.pos;
    if (in.peek() == '-') ++in.pos;
    auto digits = [&] {
        std::size_t from = in.pos;
        while (in.peek() >= '0' && in.peek() <= '9') ++in.pos;
        if (in.pos == from) in.fail("bad number");
    };
    digits();
    if (in.peek() == '.') {
        ++in.pos;
        digits();
    }
    if (in.peek() == 'e' || in.peek() == 'E') {
        ++in.pos;
        if (in.peek() == '+' || in.peek() == '-') ++in.pos;
        digits();
    }
    std::string token(in.text.substr(start, in.pos - start));
    return std::strtod(token.c_str(), nullptr);
}

JsonValue readValue(Cursor& in, int depth) {
    // depth starts at 0 for the top value and grows by one per array or object level.
    if (depth > MaxDepth) in.fail("values nested too deeply");
    in.skipBlanks();
    JsonValue v;
    char c = in.peek();
    if (c == '{') {
        ++in.pos;
        v.kind = JsonValue::Object;
        in.skipBlanks();
        // Only the empty object is tested here; after a ',' the loop requires a key, so a trailing
        // comma fails in readString.
        if (in.peek() == '}') {
            ++in.pos;
            return v;
        }
        for (;;) {
            in.skipBlanks();
            std::string key = readString(in);
            in.skipBlanks();
            in.expect(':', "':' after a key");
            // Keys keep file order and duplicates; member() returns the first.
            v.members.emplace_back(std::move(key), readValue(in, depth + 1));
            in.skipBlanks();
            if (in.peek() == ',') {
                ++in.pos;
                continue;
            }
            in.expect('}', "',' or '}'");
            return v;
        }
    }
    if (c == '[') {
        ++in.pos;
        v.kind = JsonValue::Array;
        in.skipBlanks();
        if (in.peek() == ']') {
            ++in.pos;
            return v;
        }
        for (;;) {
            v.items.push_back(readValue(in, depth + 1));
            in.skipBlanks();
            if (in.peek() == ',') {
                ++in.pos;
                continue;
            }
            in.expect(']', "',' or ']'");
            return v;
        }
    }
    if (c == '"') {
        v.kind = JsonValue::String;
        v.string = readString(in);
        return v;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
        v.kind = JsonValue::Number;
        v.number = readNumberValue(in);
        return v;
    }
    // Only the keyword itself is matched, not what follows: "trueX" reads true and the caller then
    // fails on the 'X'. null sets boolean to false as well.
    for (auto [word, kind, truth] : {std::tuple{"true", JsonValue::Bool, true}, std::tuple{"false", JsonValue::Bool, false},
                                     std::tuple{"null", JsonValue::Null, false}}) {
        if (in.startsWith(word)) {
            in.pos += std::string_view(word).size();
            v.kind = kind;
            v.boolean = truth;
            return v;
        }
    }
    in.fail(in.atEnd() ? "unexpected end of the text" : "unexpected character");
}

}  // namespace

// The pointer is into this element's attributes and stays valid only while the element lives and
// its attributes are not changed.
const std::string* XmlElement::attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return &v;
    return nullptr;
}

const XmlElement* XmlElement::child(std::string_view childName) const {
    for (const auto& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

XmlElement parseXml(std::string_view text) {
    Cursor in{text};
    // A leading UTF-8 byte-order mark is dropped.
    if (in.startsWith("\xEF\xBB\xBF")) in.pos += 3;
    // Skips blanks and prolog markup until something that is not markup; running out of text means
    // there is no root.
    for (;;) {
        in.skipBlanks();
        if (in.atEnd()) in.fail("no element in the text");
        if (!skipMarkup(in)) break;
    }
    if (in.peek() != '<') in.fail("text before the first element");
    XmlElement root = readElement(in, 0);
    // After the root only blanks, comments, declarations and DOCTYPEs may follow.
    for (;;) {
        in.skipBlanks();
        if (in.atEnd()) return root;
        if (!skipMarkup(in)) in.fail("text after the root element");
    }
}

// All five characters are escaped, so the result fits in attribute values quoted with either quote
// mark.
std::string xmlEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

const JsonValue* JsonValue::member(std::string_view key) const {
    for (const auto& [k, v] : members)
        if (k == key) return &v;
    return nullptr;
}

JsonValue parseJson(std::string_view text) {
    Cursor in{text};
    if (in.startsWith("\xEF\xBB\xBF")) in.pos += 3;
    JsonValue v = readValue(in, 0);
    in.skipBlanks();
    // Only blanks may follow the single top value.
    if (!in.atEnd()) in.fail("text after the value");
    return v;
}

std::string jsonQuote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xF];
                    out += hex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}
