#include "core/app/PerTutti.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <system_error>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/LineScrambler.h"
#include "core/app/Settings.h"
#include "core/app/Text.h"

namespace core::PerTutti {
namespace fs = std::filesystem;
std::string FindNewestSavedFile(const fs::path& programFolder, std::string_view folder, std::string_view prefix) {
    std::string folderText(folder);
    std::replace(folderText.begin(), folderText.end(), '\\', '/');
    if (folderText.empty()) return {};
    fs::path dir(folderText);
    if (dir.is_relative()) dir = paths::Resolve(programFolder, folderText);

    // The folder is listed here directly: going through a window's file list would load that window.
    struct Entry {
        std::string lower;
        fs::path path;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        if (name.empty() || name[0] == '.' || !it->is_regular_file(typeError)) continue;
        entries.push_back({text::AsciiLower(name), it->path()});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.lower < b.lower; });

    const std::string wanted = text::AsciiLower(prefix).substr(0, 8);
    std::string best;
    long long bestStamp = std::numeric_limits<long long>::min();
    for (const auto& e : entries) {
        if (e.lower.substr(0, 8) != wanted) continue;
        if (e.lower.size() < 3 || e.lower.compare(e.lower.size() - 3, 3, "qmr") != 0) continue;
        std::error_code timeError;
        const auto time = fs::last_write_time(e.path, timeError);
        if (timeError) break;  // a file that vanished ends the search with what was found
        // Stamps compare to the second; an equal stamp later in name order wins.
        const long long stamp =
            std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
        if (stamp >= bestStamp) {
            bestStamp = stamp;
            best = (dir / e.lower).string();
        }
    }
    return best;
}

std::string FindNewestSavedFile(const ProgramFolders& folders, const ProgramSettings& settings, std::string_view prefix) {
    return FindNewestSavedFile(folders.ProgramFolder, settings.SavedFilesFolder, prefix);
}

// ---- merged-rows store -----------------------------------------------------------------------

fs::path StoreFile(const fs::path& programFolder, std::string_view systemName) {
    if (!paths::IsSafeFileName(systemName)) return {};
    return paths::Resolve(programFolder, "qmr/" + std::string(systemName) + ".ss2");
}

std::optional<std::string> PlainLine(const StoreRow& row, bool keepPrintFlag) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const uint8_t cell = (i == 14 && !keepPrintFlag) ? 0 : row[i];
        if (cell > 9) return std::nullopt;  // a row is one digit per position
        line += static_cast<char>('0' + cell);
    }
    return line;
}

namespace {
[[nodiscard]] bool SaveRows(const fs::path& file, std::span<const StoreRow> rows, bool keepPrintFlags, std::string* error) {
    if (file.empty()) {
        if (error) *error = "nome di sistema non valido";
        return false;
    }
    // The lines are plain ASCII: they are built straight into the file's bytes.
    std::string bytes;
    bytes.reserve(rows.size() * 17);
    std::array<char, 15> line{};
    for (const auto& row : rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            const uint8_t cell = (i == 14 && !keepPrintFlags) ? 0 : row[i];
            if (cell > 9) {  // a row is one digit per position
                if (error) *error = "riga non valida in " + file.string();
                (void)files::WriteAtomic(file, "", nullptr);  // the store is emptied, as after any failure; the row is the error told
                return false;
            }
            line[i] = static_cast<char>('0' + cell);
        }
        zCriptaStringha::ScrambleChars(line);
        bytes.append(line.data(), line.size());
        bytes += "\r\n";
    }
    return files::WriteAtomicMakingFolder(file, bytes, error);
}
}  // namespace

bool SaveSystemColumns(const fs::path& file, std::span<const StoreRow> rows, std::string* error) {
    return SaveRows(file, rows, false, error);
}

bool SaveSystemColumns15(const fs::path& file, std::span<const StoreRow> rows, bool mergedRows, std::string* error) {
    return SaveRows(file, rows, mergedRows, error);
}

std::optional<std::vector<StoreRow>> LoadSystemColumns(const fs::path& file, int rowCount, bool mergedRows, std::string* problem) {
    if (file.empty() || rowCount < 0 || rowCount > kMaxStoreRows) return std::nullopt;
    // Only the first rowCount lines are read, each 15 digits and its end: the file is read only up
    // to a bound near the size they take, so a damaged store never costs more memory than that.
    const auto bytes = files::ReadBytes(file, files::ReadBounds::Store.AtMost((static_cast<std::uintmax_t>(rowCount) + 1) * 64 + 64 * 1024), problem);
    if (!bytes) return std::nullopt;
    std::vector<StoreRow> rows(static_cast<std::size_t>(rowCount));
    text::LineCursor lines(*bytes);
    std::size_t read = 0;
    std::array<char, 15> line{};
    std::string_view text;
    while (read < rows.size() && lines.Next(text)) {
        // Written as one text item: surrounding blanks are no part of it.
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        const std::size_t n = std::min(text.size(), line.size());
        // Characters of a line are unscrambled by position from its start, so the first 15 suffice.
        std::copy_n(text.begin(), n, line.begin());
        zCriptaStringha::UnscrambleChars(std::span<char>(line.data(), n));
        auto& row = rows[read++];
        for (std::size_t j = 0; j < n; ++j)
            row[j] = (line[j] >= '0' && line[j] <= '9') ? static_cast<uint8_t>(line[j] - '0') : 0;
    }
    // Plain columns need every line; merged rows leave the missing ones zero.
    if (!mergedRows && read < rows.size()) return std::nullopt;
    return rows;
}

}  // namespace core::PerTutti
