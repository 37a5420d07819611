// Text from files and command lines made safe to print on a terminal: kvtool
// prints names, descriptions and paths it did not choose, and their bytes must
// never reach the terminal as commands.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The text with every control character written out: \n, \r and \t as such,
// other C0 controls and DEL as \xHH, the C1 controls (U+0080..U+009F) as
// \uHHHH, and each byte that is not part of valid UTF-8 as \xHH. Letters and
// signs of any language, in valid UTF-8, stay as they are.
std::string printableText(std::string_view text);

// The same, line by line: the line breaks stay, each line is made printable.
std::string printableLines(std::string_view text);

// The text's characters, each as its bytes: a valid UTF-8 sequence is one
// character, and so is each byte that is not part of one.
std::vector<std::string> charactersOf(std::string_view text);
