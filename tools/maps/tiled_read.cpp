// Tiled's two formats, read with pugixml and nlohmann-json into one document.
// A parse failure says, in kvtool's words, what went wrong and on which line.
#include <pugixml.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <iterator>

#include "tools/maps/tiled_document.h"

namespace {

// Deeper nesting than any map needs is refused before it costs a deep walk.
constexpr int MaxDepth = 64;
// The most XML elements or JSON values a map may hold: ours hold about 1,100
// tiles; this leaves room for a great deal else and bounds the parsed tree.
constexpr std::size_t MaxNodes = 200000;

void requireSize(std::string_view text) {
    if (text.size() > MaxTiledFileBytes)
        throw ToolError("the file is " + std::to_string(text.size()) + " bytes, larger than any Tiled map of ours (" +
                         std::to_string(MaxTiledFileBytes) + ")");
}

// A whole number in decimal, or -1 when the text is not one.
long long wholeNumber(std::string_view text) {
    if (text.empty() || text.size() > 12) return -1;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

std::string lineText(int line) { return " (line " + std::to_string(line) + ")"; }

// A tileset's first tile number: a whole number from 1, on every tileset.
// `shown` is the value as the file writes it, or empty when it is missing.
long long checkedFirstGid(long long value, const std::string& shown, const std::string& tileset, int line) {
    std::string which = "tileset \"" + tileset + "\"";
    if (shown.empty()) throw ToolError(which + " has no firstgid" + lineText(line));
    if (value < 1 || value > 0xFFFFFFFLL)
        throw ToolError(which + " firstgid " + shown + " is not a tile number from 1" + lineText(line));
    return value;
}

std::string lowerExtension(const std::string& name) {
    auto dot = name.rfind('.');
    if (dot == std::string::npos || name.find('/', dot) != std::string::npos) return "";
    std::string ext = name.substr(dot);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return ext;
}

std::string tilesetNameOf(const std::string& source, const TilesetReader& readTileset);

// ---- XML ----

std::string xmlFault(std::string_view text, const pugi::xml_document& partial, const pugi::xml_parse_result& r) {
    auto offset = static_cast<std::size_t>(std::max<std::ptrdiff_t>(r.offset, 0));
    std::string what = r.description();
    if (r.status == pugi::status_end_element_mismatch) {
        // The partial tree ends in the element that was open.
        pugi::xml_node open;
        for (pugi::xml_node n = partial.first_child(); n; n = n.last_child())
            if (n.type() == pugi::node_element) open = n;
        if (offset >= 2 && offset < text.size() && text.substr(offset - 2, 2) == "</") {
            std::size_t end = offset;
            while (end < text.size() && text[end] != '>' && text[end] != ' ' && text[end] != '\n') ++end;
            what = "</" + std::string(text.substr(offset, end - offset)) + "> closes <" + open.name() + ">";
        } else if (open) {
            what = "element <" + std::string(open.name()) + "> is not closed";
        }
    } else if (r.status == pugi::status_no_document_element) {
        what = "no element in the text";
    }
    return what + lineText(lineAt(text, offset));
}

int xmlLine(std::string_view text, const pugi::xml_node& node) {
    return lineAt(text, static_cast<std::size_t>(std::max<std::ptrdiff_t>(node.offset_debug(), 0)));
}

// A NUL in a value: refused, as the XML reader would otherwise end the value
// there without a word, and a name, a path or a description would be cut.
std::string nulText(const std::string& where, std::string_view written, std::size_t character, int line) {
    return where + " holds a NUL character (" + std::string(written) + ") at character " +
           std::to_string(character) + lineText(line);
}

struct NulReference {
    std::size_t at = std::string_view::npos;  // byte offset in the value as written
    std::size_t length = 0;
    std::size_t character = 0;  // from 1, as the value reads once references are resolved
};

// The first character reference in a value as written that the XML reader
// turns into U+0000: &#0;, &#x00; and any number that wraps round to 0 in
// the reader's 32-bit arithmetic, such as &#4294967296;.
NulReference nulReferenceIn(std::string_view raw) {
    for (std::size_t i = raw.find("&#"); i != std::string_view::npos; i = raw.find("&#", i + 1)) {
        bool hex = i + 2 < raw.size() && raw[i + 2] == 'x';
        std::size_t k = i + (hex ? 3 : 2), digits = k;
        std::uint32_t value = 0;
        for (; k < raw.size(); ++k) {
            char d = raw[k];
            if (d >= '0' && d <= '9') value = value * (hex ? 16u : 10u) + static_cast<std::uint32_t>(d - '0');
            else if (hex && d >= 'a' && d <= 'f') value = value * 16u + static_cast<std::uint32_t>(d - 'a' + 10);
            else if (hex && d >= 'A' && d <= 'F') value = value * 16u + static_cast<std::uint32_t>(d - 'A' + 10);
            else break;
        }
        if (k == digits || k >= raw.size() || raw[k] != ';' || value != 0) continue;
        // the characters up to the reference's '&', counted only now
        std::size_t character = 1;
        for (std::size_t b = 0; b < i; ++b) character += (static_cast<unsigned char>(raw[b]) & 0xC0) != 0x80;
        return {i, k + 1 - i, character};
    }
    return {};
}

// Refuses a text whose values hold a NUL, naming the value and its line. The
// text is read a second time, only when it may hold such a reference, and
// without resolving references or line ends: every value then points at the
// text's own bytes, which gives the line. References in comments and CDATA
// are text, and left alone.
void refuseNulReferences(std::string_view text) {
    if (nulReferenceIn(text).at == std::string_view::npos) return;
    std::string buffer(text);
    pugi::xml_document raw;
    constexpr unsigned Flags =
        pugi::parse_default & ~(pugi::parse_escapes | pugi::parse_eol | pugi::parse_wconv_attribute);
    if (!raw.load_buffer_inplace(buffer.data(), buffer.size(), Flags, pugi::encoding_utf8)) return;
    auto lineOf = [&](const char* value, const pugi::xml_node& node, std::size_t at) {
        if (value >= buffer.data() && value < buffer.data() + buffer.size())
            return lineAt(text, static_cast<std::size_t>(value - buffer.data()) + at);
        return xmlLine(text, node);
    };
    // A property's value is named by the property's name, the map's own
    // properties as such.
    auto refuse = [&](const char* value, const NulReference& ref, const pugi::xml_node& element, const char* attribute) {
        std::string where;
        if (std::string_view(element.name()) == "property" && std::string_view(attribute) != "name")
            where = std::string(element.parent().parent() == raw.document_element() ? "the map property \""
                                                                                     : "the property \"") +
                    element.attribute("name").value() + "\"";
        else if (*attribute == '\0')
            where = "the text of <" + std::string(element.name()) + ">";
        else
            where = "<" + std::string(element.name()) + "> attribute \"" + attribute + "\"";
        throw ToolError(nulText(where, std::string_view(value).substr(ref.at, ref.length), ref.character,
                                lineOf(value, element, ref.at)));
    };
    // Every node in document order, without recursion.
    for (pugi::xml_node node = raw.first_child(); node;) {
        if (node.type() == pugi::node_pcdata) {
            NulReference ref = nulReferenceIn(node.value());
            if (ref.at != std::string_view::npos) refuse(node.value(), ref, node.parent(), "");
        } else if (node.type() == pugi::node_element) {
            for (pugi::xml_attribute a : node.attributes()) {
                NulReference ref = nulReferenceIn(a.value());
                if (ref.at != std::string_view::npos) refuse(a.value(), ref, node, a.name());
            }
        }
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && !node.next_sibling()) node = node.parent();
        if (node) node = node.next_sibling();
    }
}

pugi::xml_node parseXml(std::string_view text, pugi::xml_document& doc) {
    requireSize(text);
    std::size_t elements = 0;
    for (auto lt = text.find('<'); lt != std::string_view::npos && elements <= MaxNodes; lt = text.find('<', lt + 1))
        ++elements;
    if (elements > MaxNodes) throw ToolError("not readable XML: more elements than any Tiled map of ours holds");
    // The XML reader would take a NUL byte for the end of the text.
    if (auto nul = text.find('\0'); nul != std::string_view::npos)
        throw ToolError("not readable XML: a NUL byte" + lineText(lineAt(text, nul)));
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) throw ToolError("not readable XML: " + xmlFault(text, doc, r));
    refuseNulReferences(text);
    return doc.document_element();
}

long long numberAttribute(const pugi::xml_node& e, const char* key) {
    pugi::xml_attribute a = e.attribute(key);
    if (!a) return -1;
    long long n = wholeNumber(a.value());
    if (n < 0) throw ToolError(std::string(e.name()) + " " + key + " \"" + a.value() + "\" is not a whole number");
    return n;
}

void tmxLayers(const pugi::xml_node& parent, TiledDocument& doc, int depth) {
    if (depth > MaxDepth) throw ToolError("groups nested too deeply");
    for (pugi::xml_node e : parent.children()) {
        std::string name = e.name();
        if (name == "group") {
            tmxLayers(e, doc, depth + 1);
        } else if (name == "layer") {
            TiledLayer layer;
            layer.name = e.attribute("name").value();
            layer.width = numberAttribute(e, "width");
            layer.height = numberAttribute(e, "height");
            pugi::xml_node data = e.child("data");
            if (!data) throw ToolError("layer \"" + layer.name + "\" has no data");
            if (data.child("chunk")) throw ToolError("an infinite map: kvtool reads maps of a fixed size");
            layer.encoding = data.attribute("encoding").value();
            layer.compression = data.attribute("compression").value();
            if (layer.encoding.empty()) {
                layer.numbers = true;
                for (pugi::xml_node tile : data.children("tile")) {
                    long long gid = numberAttribute(tile, "gid");
                    if (gid > 0xFFFFFFFFLL) throw ToolError("layer data holds something that is not a tile number");
                    layer.gids.push_back(static_cast<std::uint32_t>(std::max(gid, 0LL)));
                }
            } else {
                layer.text = data.child_value();
            }
            doc.layers.push_back(std::move(layer));
        }
    }
}

std::optional<std::string> tmxDescription(const pugi::xml_node& map) {
    for (pugi::xml_node p : map.child("properties").children("property"))
        if (std::string_view(p.attribute("name").value()) == DescriptionProperty)
            return p.attribute("value") ? std::string(p.attribute("value").value()) : std::string(p.child_value());
    return std::nullopt;
}

// ---- JSON ----

// How far the JSON reader has read, and the line there, counted only when
// asked and only over what was read since it was counted last.
class ReadPosition {
  public:
    explicit ReadPosition(std::string_view text) : reached(text.data()), counted_(text.data()) {}
    int line() {
        std::string_view since(counted_, static_cast<std::size_t>(reached - counted_));
        for (auto end = since.find('\n'); end != std::string_view::npos; end = since.find('\n', end + 1)) ++line_;
        counted_ = reached;
        return line_;
    }
    const char* reached;

  private:
    const char* counted_;
    int line_ = 1;
};

// The text as the JSON reader takes it, one character at a time; it notes
// each step in the position, and does no more per character.
struct PositionIterator {
    using iterator_category = std::random_access_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    const char* at = nullptr;
    ReadPosition* position = nullptr;

    reference operator*() const { return *at; }
    PositionIterator& operator++() {
        position->reached = ++at;
        return *this;
    }
    PositionIterator& operator--() { return *this += -1; }
    PositionIterator& operator+=(difference_type n) {
        at += n;
        position->reached = at;
        return *this;
    }
    difference_type operator-(const PositionIterator& other) const { return at - other.at; }
    bool operator==(const PositionIterator& other) const { return at == other.at; }
    bool operator!=(const PositionIterator& other) const { return at != other.at; }
};

// Every object keeps the line it starts on under this key, which no Tiled
// file uses.
const std::string LineKey("\0line", 5);

// Builds the document as the library's own reader does, and besides refuses
// deep nesting and a great many values as they come, notes the line each
// object starts on, and keeps a parse error instead of throwing it, so that a
// text that is no JSON costs one exception, not two.
class JsonBuilder {
  public:
    using json = nlohmann::json;

    JsonBuilder(json& root, ReadPosition& position) : root_(root), position_(position) {}

    bool null() { return scalar(nullptr); }
    bool boolean(bool v) { return scalar(v); }
    bool number_integer(json::number_integer_t v) { return scalar(v); }
    bool number_unsigned(json::number_unsigned_t v) { return scalar(v); }
    bool number_float(json::number_float_t v, const json::string_t&) { return scalar(v); }
    bool string(json::string_t& v) { return scalar(std::move(v)); }
    bool binary(json::binary_t& v) { return scalar(std::move(v)); }
    bool start_object(std::size_t) {
        json* object = value(json::value_t::object);
        starts_[depth_] = position_.line();
        stack_[depth_++] = object;
        return true;
    }
    bool key(json::string_t& k) {
        event(depth_);
        member_ = &(*stack_[depth_ - 1])[std::move(k)];
        return true;
    }
    bool end_object() {
        event(--depth_);
        (*stack_[depth_])[LineKey] = starts_[depth_];
        return true;
    }
    bool start_array(std::size_t) {
        stack_[depth_++] = value(json::value_t::array);
        return true;
    }
    bool end_array() {
        event(--depth_);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
        if (auto* parse = dynamic_cast<const json::parse_error*>(&e)) {
            std::string what = parse->what();
            auto colon = what.find(": ", what.find("column"));
            error_ = colon == std::string::npos ? what : what.substr(colon + 2);
            errorByte_ = parse->byte > 0 ? parse->byte - 1 : 0;
        } else {
            // a number beyond any the library holds, such as 3E3999
            error_ = "a number too large";
            errorLine_ = position_.line();
        }
        return false;
    }

    // The refusal once the reader stopped: what went wrong and its line.
    std::string failure(std::string_view text) const {
        return "not readable JSON: " + error_ + lineText(errorLine_ > 0 ? errorLine_ : lineAt(text, errorByte_));
    }

  private:
    // Every event counts, as the document's nodes, its keys and ends do;
    // `depth` is how many lists and objects hold it.
    void event(std::size_t depth) {
        if (depth > static_cast<std::size_t>(MaxDepth))
            throw ToolError("not readable JSON: values nested too deeply" + lineText(position_.line()));
        if (++nodes_ > MaxNodes) throw ToolError("not readable JSON: more values than any Tiled map of ours holds");
    }
    template <typename Value>
    bool scalar(Value&& v) {
        value(std::forward<Value>(v));
        return true;
    }
    // The new value in its place: the document itself, the next in a list, or
    // the member whose key came last.
    template <typename Value>
    json* value(Value&& v) {
        event(depth_);
        if (depth_ == 0) {
            root_ = json(std::forward<Value>(v));
            return &root_;
        }
        json& parent = *stack_[depth_ - 1];
        if (parent.is_array()) return &parent.emplace_back(std::forward<Value>(v));
        *member_ = json(std::forward<Value>(v));
        return member_;
    }
    json& root_;
    ReadPosition& position_;
    // The open lists and objects, and the line each object starts on: never
    // more than MaxDepth + 1, as a value below that many is refused.
    std::array<json*, MaxDepth + 1> stack_{};
    std::array<int, MaxDepth + 1> starts_{};
    std::size_t depth_ = 0;
    json* member_ = nullptr;
    std::size_t nodes_ = 0;
    std::string error_;
    std::size_t errorByte_ = 0;
    int errorLine_ = 0;
};

nlohmann::json parseJson(std::string_view text) {
    requireSize(text);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    ReadPosition position(text);
    nlohmann::json root;
    JsonBuilder builder(root, position);
    PositionIterator first{text.data(), &position}, last{text.data() + text.size(), &position};
    if (!nlohmann::json::sax_parse(first, last, &builder)) throw ToolError(builder.failure(text));
    return root;
}

int jsonLine(const nlohmann::json& object) {
    auto it = object.find(LineKey);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : 0;
}

// The character (from 1) of the first NUL in a text, or 0 when it has none.
std::size_t nulCharacter(const std::string& text) {
    auto nul = text.find('\0');
    if (nul == std::string::npos) return 0;
    return 1 + static_cast<std::size_t>(std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(nul),
                                                      [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A string member; `what` names it in a refusal (the key by default). A
// string holding \u0000 is refused: every name and path would be cut there
// once handed to the system, and no description holds one.
std::string stringMember(const nlohmann::json& v, const char* key, const std::string& what = "") {
    auto it = v.find(key);
    if (it == v.end()) return {};
    if (!it->is_string()) throw ToolError("\"" + std::string(key) + "\" is not a string" + lineText(jsonLine(v)));
    std::string text = it->get<std::string>();
    if (std::size_t at = nulCharacter(text))
        throw ToolError(nulText(what.empty() ? "\"" + std::string(key) + "\"" : what, "\\u0000", at, jsonLine(v)));
    return text;
}

bool wholeJsonNumber(const nlohmann::json& v, long long& out) {
    if (v.is_number_unsigned() || v.is_number_integer()) {
        if (v.is_number_integer() && !v.is_number_unsigned() && v.get<long long>() < 0) return false;
        auto u = v.get<unsigned long long>();
        if (u > 0xFFFFFFFFull) return false;
        out = static_cast<long long>(u);
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (!(d >= 0 && d <= 4294967295.0) || d != static_cast<double>(static_cast<long long>(d))) return false;
        out = static_cast<long long>(d);
        return true;
    }
    return false;
}

long long numberMember(const nlohmann::json& v, const char* key) {
    auto it = v.find(key);
    if (it == v.end()) return -1;
    long long n;
    if (!wholeJsonNumber(*it, n))
        throw ToolError("\"" + std::string(key) + "\" is not a whole number" + lineText(jsonLine(v)));
    return n;
}

const nlohmann::json& arrayMember(const nlohmann::json& v, const char* key) {
    static const nlohmann::json none = nlohmann::json::array();
    auto it = v.find(key);
    if (it == v.end()) return none;
    if (!it->is_array()) throw ToolError("\"" + std::string(key) + "\" is not a list" + lineText(jsonLine(v)));
    return *it;
}

void tmjLayers(const nlohmann::json& parent, TiledDocument& doc, int depth) {
    if (depth > MaxDepth) throw ToolError("groups nested too deeply");
    for (const auto& e : arrayMember(parent, "layers")) {
        if (!e.is_object()) throw ToolError("a layer is not an object");
        std::string type = stringMember(e, "type");
        if (type == "group") {
            tmjLayers(e, doc, depth + 1);
            continue;
        }
        if (type != "tilelayer") continue;
        TiledLayer layer;
        layer.name = stringMember(e, "name");
        layer.width = numberMember(e, "width");
        layer.height = numberMember(e, "height");
        if (e.contains("chunks")) throw ToolError("an infinite map: kvtool reads maps of a fixed size");
        auto data = e.find("data");
        if (data == e.end()) throw ToolError("layer \"" + layer.name + "\" has no data");
        layer.compression = stringMember(e, "compression");
        if (data->is_array()) {
            layer.numbers = true;
            if (!layer.compression.empty()) throw ToolError("layer data in a list cannot be compressed");
            layer.gids.reserve(data->size());
            for (const auto& item : *data) {
                long long gid;
                if (!wholeJsonNumber(item, gid)) throw ToolError("layer data holds something that is not a tile number");
                layer.gids.push_back(static_cast<std::uint32_t>(gid));
            }
        } else if (data->is_string()) {
            layer.encoding = stringMember(e, "encoding");
            if (layer.encoding.empty()) layer.encoding = "base64";
            layer.text = data->get<std::string>();
        } else {
            throw ToolError("layer \"" + layer.name + "\" data is neither a list nor a string");
        }
        doc.layers.push_back(std::move(layer));
    }
}

std::optional<std::string> tmjDescription(const nlohmann::json& root) {
    for (const auto& p : arrayMember(root, "properties"))
        if (p.is_object() && stringMember(p, "name") == DescriptionProperty)
            return stringMember(p, "value", "the map property \"" + std::string(DescriptionProperty) + "\"");
    return std::nullopt;
}

// ---- external tilesets ----

std::string tilesetNameOf(const std::string& source, const TilesetReader& readTileset) {
    std::string ext = lowerExtension(source);
    if (ext != ".tsx" && ext != ".tsj" && ext != ".json")
        throw ToolError("tileset \"" + source + "\" is not a .tsx, .tsj or .json file");
    std::vector<std::uint8_t> bytes = readTileset(source);
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    try {
        if (ext == ".tsx") {
            pugi::xml_document doc;
            pugi::xml_node root = parseXml(text, doc);
            if (std::string_view(root.name()) != "tileset")
                throw ToolError("not a Tiled tileset: its root element is <" + std::string(root.name()) + ">");
            return root.attribute("name").value();
        }
        nlohmann::json root = parseJson(text);
        if (!root.is_object()) throw ToolError("not a Tiled tileset: the text is not a JSON object");
        return stringMember(root, "name");
    } catch (const ToolError& e) {
        throw ToolError("tileset \"" + source + "\": " + e.what());
    }
}

}  // namespace

TiledDocument readTmx(std::string_view text, const TilesetReader& readTileset) {
    pugi::xml_document xml;
    pugi::xml_node root = parseXml(text, xml);
    if (std::string_view(root.name()) != "map")
        throw ToolError("not a Tiled map: its root element is <" + std::string(root.name()) + ">");
    TiledDocument doc;
    doc.width = numberAttribute(root, "width");
    doc.height = numberAttribute(root, "height");
    doc.orientation = root.attribute("orientation").value();
    doc.staggerAxis = root.attribute("staggeraxis").value();
    doc.staggerIndex = root.attribute("staggerindex").value();
    doc.infinite = std::string_view(root.attribute("infinite").value()) == "1";
    for (pugi::xml_node e : root.children("tileset")) {
        TiledTileset t;
        t.name = e.attribute("name").value();
        t.source = e.attribute("source").value();
        pugi::xml_attribute first = e.attribute("firstgid");
        t.firstGid = checkedFirstGid(wholeNumber(first.value()), first ? "\"" + std::string(first.value()) + "\"" : "",
                                     t.name.empty() ? t.source : t.name, xmlLine(text, e));
        if (!t.source.empty()) t.name = tilesetNameOf(t.source, readTileset);
        doc.tilesets.push_back(std::move(t));
    }
    tmxLayers(root, doc, 0);
    doc.description = tmxDescription(root);
    return doc;
}

TiledDocument readTmj(std::string_view text, const TilesetReader& readTileset) {
    nlohmann::json root = parseJson(text);
    if (!root.is_object()) throw ToolError("not a Tiled map: the text is not a JSON object");
    std::string type = stringMember(root, "type");
    if (!type.empty() && type != "map") throw ToolError("not a Tiled map: its type is \"" + type + "\"");
    TiledDocument doc;
    doc.width = numberMember(root, "width");
    doc.height = numberMember(root, "height");
    doc.orientation = stringMember(root, "orientation");
    doc.staggerAxis = stringMember(root, "staggeraxis");
    doc.staggerIndex = stringMember(root, "staggerindex");
    if (auto inf = root.find("infinite"); inf != root.end()) doc.infinite = inf->is_boolean() && inf->get<bool>();
    for (const auto& e : arrayMember(root, "tilesets")) {
        if (!e.is_object()) throw ToolError("a tileset is not an object");
        TiledTileset t;
        t.name = stringMember(e, "name");
        t.source = stringMember(e, "source");
        std::string which = t.name.empty() ? t.source : t.name;
        long long first = -1;
        std::string shown;
        if (auto it = e.find("firstgid"); it != e.end()) {
            if (!wholeJsonNumber(*it, first)) first = -1;
            shown = it->dump();
        }
        t.firstGid = checkedFirstGid(first, shown, which, jsonLine(e));
        if (!t.source.empty()) t.name = tilesetNameOf(t.source, readTileset);
        doc.tilesets.push_back(std::move(t));
    }
    tmjLayers(root, doc, 0);
    doc.description = tmjDescription(root);
    return doc;
}
