// A description for the editor's index, judged by the characters a user
// typed, not by the bytes that UTF-8 makes of them: its length counted in
// characters, and a character the editor cannot show named as itself.
#include <gtest/gtest.h>

#include <string>

#include "tools/maps/folder_writes.h"
#include "tools/maps/printable_text.h"
#include "tools/tool_error.h"

namespace {

std::string refusalOf(const std::string& text) {
    try {
        editorDescription(text);
    } catch (const ToolError& e) {
        return e.what();
    }
    return "";
}

std::string times(int n, const std::string& piece) {
    std::string out;
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

TEST(ToolDescription, RefusalsNameCharactersAndCountThem) {
    struct Case {
        std::string text, refusal;  // empty: taken
    } cases[] = {
        {"River ford, at dawn!", ""},
        {times(24, "a"), ""},
        {"Rivière; ford", "holds 'è', which the editor cannot show"},
        {"River; ford", "holds ';', which the editor cannot show"},
        {times(20, "é"), "holds 'é', which the editor cannot show"},
        {times(25, "é"), "is 25 characters long; the editor keeps 24"},
        {times(25, "a"), "is 25 characters long; the editor keeps 24"},
        {"Hill \xF0\x9F\x8C\xB2", "holds '\xF0\x9F\x8C\xB2'"},
        {"Ford \xC3", "holds '\xC3'"},  // half a character: the byte alone
        {"Ford \xC3;", "holds '\xC3'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(printableText(c.text));
        const std::string refusal = refusalOf(c.text);
        if (c.refusal.empty()) EXPECT_EQ(refusal, "");
        else EXPECT_NE(refusal.find(c.refusal), std::string::npos) << printableText(refusal);
    }
    EXPECT_EQ(editorDescription("River ford, at dawn!"), "RIVER FORD, AT DAWN!");
}

TEST(ToolDescription, CharactersAreUtf8SequencesOrStrayBytes) {
    struct Case {
        std::string text;
        std::vector<std::string> characters;
    } cases[] = {
        {"", {}},
        {"aé;", {"a", "é", ";"}},
        {"\xE2\x82\xAC\xF0\x9F\x8C\xB2", {"\xE2\x82\xAC", "\xF0\x9F\x8C\xB2"}},
        {"\xC3(", {"\xC3", "("}},
        {"\xE2\x82", {"\xE2", "\x82"}},
        {"\xC0\xAF", {"\xC0", "\xAF"}},  // an overlong form is two stray bytes
    };
    for (const auto& c : cases) EXPECT_EQ(charactersOf(c.text), c.characters) << printableText(c.text);
}

}  // namespace
