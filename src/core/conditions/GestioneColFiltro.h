#pragma once
// The file lists of the filter-column editors: matrices (andor, ".cac" and ".car"), personal
// reduced systems (Ridotti, ".cnp") and saved systems (qmr, ".cna"). Names are shown and handed
// back in lower case; each entry keeps the name as stored, so a file on a case-sensitive disk
// still opens and deletes.
#include <string>
#include <string_view>
#include <vector>

namespace core {
struct Program;
}

namespace core::GestioneColFiltro {

struct Entry {
    std::string shown;   // lower case; a system without its ".cna"
    std::string stored;  // the file name on disk
};

struct Mode {
    std::string_view folder;
    std::string_view label;  // column 0 of the list
    bool matrices = false;   // ".cac" and ".car"
    bool personal = false;   // ".cnp"
    bool canDelete = false;
    int helpTopic = 0;
};
// ".cac", ".car", ".cnp"; anything else is the systems mode.
Mode ModeOf(std::string_view mode);

// The kept files of the mode's folder in name order (none when the folder is missing).
std::vector<Entry> List(const Program& program, std::string_view mode);
// What the caller gets back for an entry: the shown name, with ".cna" in the systems mode.
std::string HandBack(std::string_view mode, const Entry& entry);
// Deletes an entry's file; false when it could not be deleted (the list then keeps the row).
[[nodiscard]] bool Delete(const Program& program, std::string_view mode, const Entry& entry);

}  // namespace core::GestioneColFiltro
