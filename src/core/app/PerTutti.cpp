#include "core/app/PerTutti.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <limits>
#include <system_error>

#include "core/app/Files.h"
#include "core/app/LineScrambler.h"
#include "core/app/Program.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveRecord.h"

namespace core::PerTutti {
namespace fs = std::filesystem;
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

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
        entries.push_back({Lower(name), it->path()});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.lower < b.lower; });

    const std::string wanted = Lower(prefix).substr(0, 8);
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

std::string FindNewestSavedFile(const Program& program, std::string_view prefix) {
    return FindNewestSavedFile(program.ProgramFolder, program.settings.SavedFilesFolder, prefix);
}

SignDelayTable ComputeSignDelays(std::string_view archiveText) {
    SignDelayTable table{};
    // Whole lines: the free text after the signs may hold a comma, which must not start a contest.
    for (const auto& line : text::SplitLines(archiveText)) {
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        const auto record = ArchiveRecord::Parse(line);
        for (int m = 1; m <= paths::kMaxMatchCount; ++m) {
            const uint8_t sign = record ? record->Signs[static_cast<std::size_t>(m - 1)] : 0;
            for (auto row : {SignDelayRow::One, SignDelayRow::Two, SignDelayRow::Draw}) DelayOf(table, row, m) += 1;
            switch (sign) {
                case 1: DelayOf(table, SignDelayRow::One, m) = 0; break;
                case 2: DelayOf(table, SignDelayRow::Draw, m) = 0; break;
                case 4: DelayOf(table, SignDelayRow::Two, m) = 0; break;
                default: break;
            }
        }
    }
    return table;
}

void ComputeArchiveSignDelays(Program& program) {
    // The plain reader: the selection as it stands on disk, before any contest has been counted.
    const auto text = files::ReadText(program.PathOf("enal/archivio2.cn2"));
    program.tables.SignDelays = text ? ComputeSignDelays(*text) : SignDelayTable{};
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
bool SaveRows(const fs::path& file, std::span<const StoreRow> rows, bool keepPrintFlags, std::string* error) {
    if (file.empty()) {
        if (error) *error = "nome di sistema non valido";
        return false;
    }
    text::FileWriter out;
    for (const auto& row : rows) {
        auto line = PlainLine(row, keepPrintFlags);
        if (!line) {
            if (error) *error = "riga non valida in " + file.string();
            files::WriteAtomic(file, "", nullptr);  // the store is emptied, as after any failure
            return false;
        }
        zCriptaStringha::ScrambleText(*line);
        out.Line(*line);
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    return files::WriteAtomic(file, out.Bytes(), error);
}
}  // namespace

bool SaveSystemColumns(const fs::path& file, std::span<const StoreRow> rows, std::string* error) {
    return SaveRows(file, rows, false, error);
}

bool SaveSystemColumns15(const fs::path& file, std::span<const StoreRow> rows, bool mergedRows, std::string* error) {
    return SaveRows(file, rows, mergedRows, error);
}

std::optional<std::vector<StoreRow>> LoadSystemColumns(const fs::path& file, int rowCount, bool mergedRows) {
    if (file.empty() || rowCount < 0 || rowCount > kMaxStoreRows) return std::nullopt;
    const auto text = files::ReadText(file);
    if (!text) return std::nullopt;
    const auto lines = text::SplitLines(*text);
    if (!mergedRows && lines.size() < static_cast<std::size_t>(rowCount)) return std::nullopt;
    std::vector<StoreRow> rows(static_cast<std::size_t>(rowCount));
    const std::size_t filled = std::min(rows.size(), lines.size());
    for (std::size_t i = 0; i < filled; ++i) {
        std::string line = lines[i];
        // Written as one text item: surrounding blanks are no part of it.
        const auto first = line.find_first_not_of(' ');
        line = first == std::string::npos ? std::string() : line.substr(first, line.find_last_not_of(' ') - first + 1);
        zCriptaStringha::UnscrambleText(line);
        for (std::size_t j = 0; j < rows[i].size() && j < line.size(); ++j)
            rows[i][j] = (line[j] >= '0' && line[j] <= '9') ? static_cast<uint8_t>(line[j] - '0') : 0;
    }
    return rows;
}

}  // namespace core::PerTutti
