// Just enough XML and JSON to read a Tiled map: a tree of elements or values,
// built from the text in one go. Malformed text throws MarkupError with a
// one-line message naming the line.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct MarkupError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct XmlElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<XmlElement> children;
    std::string text;  // the character data directly inside, entities decoded

    const std::string* attribute(std::string_view key) const;
    const XmlElement* child(std::string_view childName) const;
};

// The document's root element. Declarations, comments and a DOCTYPE are skipped.
XmlElement parseXml(std::string_view text);

// Text with &, <, >, " and ' written as entities, for attribute values.
std::string xmlEscape(std::string_view text);

struct JsonValue {
    enum Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<JsonValue> items;                             // Array
    std::vector<std::pair<std::string, JsonValue>> members;  // Object, in file order

    const JsonValue* member(std::string_view key) const;
};

JsonValue parseJson(std::string_view text);

// Text in double quotes with the escapes JSON needs.
std::string jsonQuote(std::string_view text);
