// The description entry box, typed into like a user would; each run saves the
// map as new so that the description kept shows as record 1 of manames.dat.
#include <gtest/gtest.h>

#include <string>

#include "model/map_model.h"
#include "scenario_support.h"

using namespace scenario;

namespace {

std::string options() { return clickButton("edit.but", 12); }
std::string option(int i) { return clickButton("other.but", i); }
std::string at(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
std::string button(int i) {
    auto [x, y] = buttonCentre(buttonTable("etext.but"), i);
    return at(x, y);
}
std::string accept() { return button(1); }
std::string cancel() { return button(2); }
std::string type(const std::string& text) { return "type " + text + "\n"; }
std::string key(const std::string& name, int times = 1) {
    std::string out;
    for (int i = 0; i < times; ++i) out += "key " + name + "\n";
    return out;
}
// A click on field cell p (1..24), at the given pixel of the cell.
std::string fieldCell(int p, int dx = 2, int y = 65) { return at(68 + 6 * (p - 1) + dx, y); }

// Runs the editor: the keys of each opening of the box, then save as new.
std::string savedRecord(const std::string& entry) {
    Scratch s;
    s.copyData();
    auto r = s.run(enterEditor() + options() + entry + option(5) + clickButton("disk.but", 4));
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.err.empty()) << r.err;
    std::string index = s.read("manames.dat");
    EXPECT_EQ(index.size(), 24u);
    return index;
}

std::string box(const std::string& keys) { return option(1) + keys; }

}  // namespace

TEST(DescriptionEntry, KeysAndClicksEditTheFieldInPlace) {
    struct Case {
        const char* name;
        std::string entry;
        std::string record;
    } cases[] = {
        {"lower case becomes capitals, Enter keeps", box(type("river crossing") + key("enter")), "RIVER CROSSING"},
        {"accept button keeps", box(type("river crossing") + accept()), "RIVER CROSSING"},
        {"every accepted character", box(type("az09.,'-:!? z") + key("enter")), "AZ09.,'-:!? Z"},
        {"characters without a glyph are ignored", box(type("a/b_c@d\"e") + key("200") + key("enter")), "ABCDE"},
        {"a 25th character replaces the 24th", box(type("abcdefghijklmnopqrstuvwxyz") + key("enter")),
         "ABCDEFGHIJKLMNOPQRSTUVWZ"},
        {"backspace takes out the character before the cursor",
         box(type("abcdef") + key("left", 2) + key("backspace") + type("z") + key("enter")), "ABCZF"},
        {"backspace at the end", box(type("abcde") + key("backspace") + type("x") + key("enter")), "ABCDX"},
        {"backspace on a full field leaves a blank at the end",
         box(type("abcdefghijklmnopqrstuvwx") + key("left", 19) + key("backspace") + key("enter")),
         "ABCEFGHIJKLMNOPQRSTUVWX "},
        {"backspace at cell 1 does nothing", box(type("ab") + key("left", 5) + key("backspace") + type("q") + key("enter")),
         "QB"},
        {"left stops at cell 1", box(type("abc") + key("left", 9) + type("x") + key("enter")), "XBC"},
        {"right stops at cell 24", box(key("right", 30) + type("x") + key("enter")), std::string(23, ' ') + "X"},
        {"right moves over what is there", box(type("abc") + key("left", 3) + key("right") + type("z") + key("enter")),
         "AZC"},
        {"a click puts the cursor on a cell", box(type("abcdef") + fieldCell(3) + type("z") + key("enter")), "ABZDEF"},
        {"the cell edges", box(fieldCell(1, 0, 63) + type("a") + fieldCell(1, 5, 68) + type("b") + fieldCell(2, 0) +
                                type("c") + fieldCell(24, 5) + type("d") + key("enter")),
         "BC" + std::string(21, ' ') + "D"},
        {"a click off the field keeps the cursor",
         box(type("ab") + fieldCell(5, 2, 69) + fieldCell(5, 2, 62) + at(66, 65) + at(212, 65) + type("c") + key("enter")),
         "ABC"},
        {"Esc keeps the old description", box(type("keep") + key("enter")) + box(type("xyz") + key("esc")), "KEEP"},
        {"cancel keeps the old description", box(type("keep") + key("enter")) + box(type("xyz") + cancel()), "KEEP"},
        {"a new opening starts at cell 1 over the old text",
         box(type("keep it") + key("enter")) + box(type("p") + key("enter")), "PEEP IT"},
        {"accepting untouched keeps it", box(type("same") + key("enter")) + box(accept()), "SAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(savedRecord(c.entry), fitDescription(c.record));
    }
}

TEST(DescriptionEntry, TheStatusLineShowsTheAcceptedText) {
    Scratch s;
    s.copyData();
    auto r = s.run(enterEditor() + options() + box(type("hill 7") + key("enter")) + "shot accepted.png\n" +
                   box(type("other") + key("esc")) + "shot cancelled.png\n");
    EXPECT_EQ(r.status, 0);
    // Both pictures are the same: the status line and the view were restored.
    EXPECT_EQ(s.shot("accepted.png").pixels, s.shot("cancelled.png").pixels);
}

// A command is carried out only once the box has drawn what the click before
// it caused: the shot right after a click on the field shows the cursor moved.
TEST(DescriptionEntry, AShotAfterAClickShowsTheCursorMoved) {
    Scratch s;
    s.copyData();
    auto r = s.run(enterEditor() + options() + box(fieldCell(5) + "shot moved.png\n" + fieldCell(24) + "shot end.png\n"));
    EXPECT_EQ(r.status, 0);
    // the cursor under cell p: y 68, x 62 + 6p .. 67 + 6p, colour 2; the rest of the row 0
    auto cursorRow = [](const IndexedPicture& shot) {
        std::string cells;
        for (int p = 1; p <= 24; ++p) {
            bool under = true;
            for (int x = 62 + 6 * p; x <= 67 + 6 * p; ++x) under = under && shot.pixels[68 * shot.width + x] == 2;
            cells += under ? '_' : '.';
        }
        return cells;
    };
    EXPECT_EQ(cursorRow(s.shot("moved.png")), "...._...................");
    EXPECT_EQ(cursorRow(s.shot("end.png")), "......................._");
}
