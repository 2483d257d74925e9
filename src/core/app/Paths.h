#pragma once
// The program folder's layout: one spelling per folder, and a resolver that finds existing files
// whatever the case of their letters (documented names and names on disk differ in case).
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace core::paths {

inline constexpr std::string_view kEnal = "enal";
inline constexpr std::string_view kQmr = "qmr";
inline constexpr std::string_view kGiocate = "giocate";
inline constexpr std::string_view kPiramide = "piramide";
inline constexpr std::string_view kAndor = "andor";
inline constexpr std::string_view kRidotti = "Ridotti";
inline constexpr std::string_view kTop5 = "top5";
inline constexpr std::string_view kScommesse = "Scommesse";
inline constexpr std::string_view kMidi = "midi";
inline constexpr std::string_view kImmagini = "Immagini";
// Shipped with the program: the wave sounds and the HTML help pages.
inline constexpr std::string_view kSounds = "sounds";
inline constexpr std::string_view kHelp = "help";
// Left-over preview pages live here (names beginning with "~"); see PreviewPagePrefix.
inline constexpr std::string_view kPreviewPagePrefix = "~";

inline constexpr int kMinMatchCount = 3;
inline constexpr int kMaxMatchCount = 14;
inline constexpr int kDefaultMatchCount = 14;

// The picchetto and rank files of one match count: "Picchetto" at 14 matches, "Picchetto<N>" below.
std::string DataFolderName(int matchCount);

// Every folder that the program folder holds, relative to it.
const std::vector<std::string>& AllFolders();

// Joins `relative` (with '/' or '\' separators) to `root`, matching each existing component
// without regard to case; components that do not exist keep the given spelling.
std::filesystem::path Resolve(const std::filesystem::path& root, std::string_view relative);

// True when a name typed by a user or read from a file names a file inside its folder:
// not empty, no separators, not "." or "..", no control characters, and short enough for the file
// system (at most kMaxFileNameBytes bytes), so that a save is refused before it writes anything.
inline constexpr std::size_t kMaxFileNameBytes = 255;
bool IsSafeFileName(std::string_view name);
// The longest name a user gives a system or an archive: with its extensions and the temporary copy
// a save writes beside it, the file name stays well inside what file systems take (255 bytes).
inline constexpr int kMaxSavedNameLength = 100;

// Creates the program folder with all its subfolders, and copies what `shippedData` holds into it
// without overwriting anything the user already has. Returns false when the folder cannot be made.
[[nodiscard]] bool EnsureProgramFolder(const std::filesystem::path& root, const std::filesystem::path& shippedData);

}  // namespace core::paths
