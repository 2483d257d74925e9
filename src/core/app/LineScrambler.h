#pragma once
// The line scrambler of the merged-rows store: every writer and reader of .ss2 files uses this pair.
// A scrambled line holds no line break, comma or double quote and neither begins nor ends with a
// blank, so it is written as one line and read back as one text item. Printable ASCII characters
// other than the blank, the comma and the quote are transformed; every other character passes as it is.
#include <span>
#include <string>

namespace core::zCriptaStringha {
void ScrambleText(std::string& line);
void UnscrambleText(std::string& line);
// The same on characters in place, for writers that build many lines without a string each.
void ScrambleChars(std::span<char> line);
void UnscrambleChars(std::span<char> line);
}  // namespace core::zCriptaStringha
