/*
 * Turns a set of chosen picchetti into the single table the elaboration draws from. The checked
 * boxes come from a small number file, and each box maps to a data file that is parsed into
 * percentages by match. AveragePicchetti merges the chosen tables, and ApplyPicchetto writes the
 * result into the program settings as fractions of 1. Tables here start at match 1, while the
 * settings start at index 0.
 */
#include "core/conditions/TopSelection.h"

#include <algorithm>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/app/Text.h"

namespace core::Top5Picchetti {

Selection LoadSelection(const std::filesystem::path& programFolder, std::string* problem) {
    Selection s{};
    const auto bytes = files::ReadText(paths::Resolve(programFolder, kSelectionFile), files::ReadBounds::SmallState, problem);
    if (!bytes) return s;
    text::Reader r(*bytes);
    for (int i = 0; i < kBoxes; ++i) {
        const auto v = r.Int();
        if (!v) break;
        // A number outside 1..10 is skipped but still uses up one of the ten reads. Repeats are
        // harmless, and the saved form relies on that.
        if (*v >= 1 && *v <= kBoxes) s[static_cast<std::size_t>(*v)] = true;
    }
    return s;
}

std::string SelectionFileText(const Selection& selection) {
    text::FileWriter out;
    int last = 0;
    for (int k = 1; k <= kBoxes; ++k) {
        if (selection[static_cast<std::size_t>(k)]) last = k;
        // With boxes 2 and 5 checked, box 1 writes nothing, boxes 2 to 4 write 2 and boxes 5 to 10
        // write 5, so loading gives back 2 and 5. An empty selection writes no number.
        if (last > 0) out.Num(last);
    }
    return out.Bytes();
}

bool SaveSelection(const std::filesystem::path& programFolder, const Selection& selection) {
    const auto file = paths::Resolve(programFolder, kSelectionFile);
    return files::WriteAtomicMakingFolder(file, SelectionFileText(selection));
}

std::string PicchettoFileName(int box) { return box <= 1 ? "picchetto.qmg" : "PN" + std::to_string(box) + ".qm2"; }

bool PicchettoAvailable(const std::filesystem::path& dataFolder, int box) {
    std::error_code ec;
    const auto file = paths::Resolve(dataFolder, PicchettoFileName(box));
    // On failure file_size returns the largest uintmax_t, which would pass the > 0 test, so ec is
    // tested last.
    return std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec;
}

PicchettoTable ReadPicchettoFile(const std::filesystem::path& file, int matchCount, std::string* problem) {
    PicchettoTable t{};
    const auto bytes = files::ReadText(file, files::ReadBounds::Picchetto, problem);
    if (!bytes) return t;
    text::Reader r(*bytes);
    for (int m = 1; m <= std::clamp(matchCount, 0, paths::kMaxMatchCount); ++m)
        for (int s = 0; s < 3; ++s) {
            const auto v = r.Int();
            if (!v) return t;
            // The limit keeps the int32 sums in AveragePicchetti small: ten tables add up to at
            // most 10000 either way.
            t[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)] = static_cast<int32_t>(std::clamp<long long>(*v, -1000, 1000));
        }
    return t;
}

PicchettoTable AveragePicchetti(const std::array<PicchettoTable, kBoxes + 1>& tables, const Selection& selection) {
    PicchettoTable sums{};
    int n = 0;
    for (int k = 1; k <= kBoxes; ++k) {
        if (!selection[static_cast<std::size_t>(k)]) continue;
        ++n;
        for (std::size_t m = 1; m < sums.size(); ++m)
            for (std::size_t s = 0; s < 3; ++s) sums[m][s] += tables[static_cast<std::size_t>(k)][m][s];
    }
    if (n == 0) return tables[1];  // nothing chosen: the technical picchetto as stored
    PicchettoTable avg{};
    for (std::size_t m = 1; m < sums.size(); ++m) {
        avg[m][0] = static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(sums[m][0]) / n));
        avg[m][1] = static_cast<int32_t>(text::RoundHalfEven(static_cast<double>(sums[m][1]) / n));
        // Taking the rest keeps the total at 100 whatever the rounding did: averages 47.5 and 28.5
        // become 48 and 28, which leaves 24.
        avg[m][2] = 100 - avg[m][0] - avg[m][1];
    }
    return avg;
}

void ApplyPicchetto(Program& program, const PicchettoTable& averaged) {
    auto& cells = program.settings.PicchettoPercentages;
    // Rows past MatchCount are cleared too, so no match keeps a percentage from an earlier, longer
    // table.
    for (auto& m : cells) m = {0, 0, 0};
    for (int m = 1; m <= std::clamp(program.system.MatchCount, 0, paths::kMaxMatchCount); ++m)
        for (int s = 0; s < 3; ++s)
            cells[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(s)] =
                static_cast<float>(averaged[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)]) / 100.0f;
}

int ExtraRowHeight(int matchCount) {
    switch (matchCount) {
        case 4: return 750;
        case 5: return 540;
        case 6: return 400;
        case 7: return 300;
        case 8: return 230;
        case 9: return 170;
        case 10: return 120;
        case 11: return 90;
        case 12: return 50;
        case 13: return 30;
        default: return 0;
    }
}

}  // namespace core::Top5Picchetti
