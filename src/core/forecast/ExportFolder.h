#pragma once
// The outside championship program's export folder (InsePiccVrelcampionato) and the choice of an
// export kind (ColonneFil2).
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core {
struct ProgramFolders;
struct ProgramSettings;

namespace InsePiccVrelcampionato {

inline constexpr std::string_view kFolderFile = "enal\\vrelcampionato.txt";

// Saves the trimmed text as the file's one line and as SavedFilesFolder; false (with `error`) when
// the file could not be written, and SavedFilesFolder then keeps its value.
[[nodiscard]] bool SaveExportFolder(const ProgramFolders& folders, ProgramSettings& settings, std::string_view folderText, std::string* error = nullptr);

// The instructions shown by the window, lines joined by line feeds.
std::string Instructions();

// The notice for a drive whose folders cannot be read: the diskette drive asks for a diskette.
struct DriveNotice {
    std::string caption;
    std::vector<std::string> lines;
};
DriveNotice InvalidDriveNotice(std::string_view driveName);

}  // namespace InsePiccVrelcampionato

namespace ColonneFil2 {
struct ExportKind { int index; const char* caption; const char* code; };
inline constexpr std::array<ExportKind, 12> kKinds{{
    {0, "Sistemi V9", "00"}, {1, "Le 25 colonne filtro", "11"}, {2, "Sistema Mostro:", "22"},
    {3, "Sistemi base", "33"}, {4, "Il Mio Sistema", "44"}, {5, "Sistema a tre sezioni", "55"},
    {6, "Picchetto Base", "66"}, {7, "Triplo Picchetto", "77"}, {8, "I Miei Picchetti", "88"},
    {9, "Sistemi V8", "99"}, {11, "Sistema Prosit", "02"}, {12, "Sistema ordinato Zeta", "03"},
}};
// The code of an option index; empty for an index outside the table.
std::string CodeOf(int optionIndex);
}  // namespace ColonneFil2

}  // namespace core
