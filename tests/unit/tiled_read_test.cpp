// The Tiled reader's refusals of JSON that is no map of ours name the line
// where the reader stood: counted only when a refusal or an object needs it.
#include <gtest/gtest.h>

#include <string>

#include "tools/maps/tiled_map.h"

namespace {

// Runs the reader with a file loader that always throws, so any external tileset fails. Returns
// the refusal's message, or "(read)" when the text is accepted.
std::string refusal(const std::string& text) {
    try {
        readTiledMap(text, TiledFormat::Tmj, [](const std::string&) -> std::vector<std::uint8_t> {
            throw ToolError("File not found");
        });
    } catch (const ToolError& e) {
        return e.what();
    }
    return "(read)";
}

std::string nested(int lists) {
    return "{\"type\":\"map\",\n\"layers\":" + std::string(static_cast<std::size_t>(lists), '[') + "\n1" +
           std::string(static_cast<std::size_t>(lists), ']') + "}";
}

}  // namespace

TEST(TiledJson, RefusalsNameTheLineTheReaderReached) {
    struct Case {
        const char* name;
        std::string text, says;
    } cases[] = {
        {"a value below 64 lists and the map", nested(64), "not readable JSON: values nested too deeply (line 3)"},
        {"a value below 63 lists and the map", nested(63), "a layer is not an object"},
        {"a number past any the library holds", "{\"width\":\n\n3E3999}", "not readable JSON: a number too large (line 3)"},
        {"a tileset's member", "{\"type\":\"map\",\n\"tilesets\":[\n {\"firstgid\":1,\n  \"name\":5}]}",
         "\"name\" is not a string (line 3)"},
        {"a tileset after a long string", "{\"orientation\":\"" + std::string(100, 'x') + "\\n\",\n\"tilesets\":[\n\n {}]}",
         "tileset \"\" has no firstgid (line 4)"},
        {"broken after lines", "{\"width\":16,\n\n\n\"height\":}",
         "not readable JSON: syntax error while parsing value - unexpected '}'; expected '[', '{', or a literal (line 4)"},
    };
    // 64 lists inside the map object exceed the parser's depth. With 63 lists the text parses, and
    // the map check then refuses the layer with a message that names no line.
    for (const auto& c : cases) EXPECT_EQ(refusal(c.text), c.says) << c.name;
}
