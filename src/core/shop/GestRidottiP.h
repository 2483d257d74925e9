#pragma once
// The personal reduced systems of the Ridotti folder (<name>.cnp) as their list shows them: the
// counts of the file's head and the name in lower case, which the forecast window opens.
#include <filesystem>
#include <string>
#include <vector>

namespace core::GestRidottiP {

struct ListedSystem {
    std::string Triples, Doubles, Fixed, Columns;  // each with a blank for its sign
    std::string Name;                              // lower case, with its extension
};

// Every file of the folder whose lower-case name ends in "cnp" and that begins with four numbers
// (fixed, doubles, triples, columns) followed by more data, in name order. Only each file's head is
// read, whatever the size of the rows below it. A missing folder lists nothing.
std::vector<ListedSystem> ListReducedSystems(const std::filesystem::path& programFolder);

}  // namespace core::GestRidottiP
