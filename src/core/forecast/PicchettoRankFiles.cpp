/*
 * Links the picchetto in memory and its file to the rank computation. One direction rounds the
 * percentages held in memory and has the rank files of a data folder built from them; the other
 * reads a picchetto file and fills the rank table, the team names and the formula rows. The file
 * is read strictly in sequence: percentages, home names, away names, two texts, formula rows.
 */
#include "core/forecast/PicchettoRankFiles.h"

#include <array>
#include <vector>

#include "core/app/Fields.h"
#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/Text.h"

namespace core::MovimDeiForm {
namespace {

// The lead byte gives the length of a UTF-8 character, so a cut never splits one. "Forlì" is 5
// characters in 6 bytes and gets 15 blanks, 21 bytes in all.
std::string FixedName(const std::string& name) {
    // Cut after 20 characters (not bytes) and pad with blanks, as the 20-character field holds it.
    std::string out;
    int count = 0;
    for (std::size_t i = 0; i < name.size() && count < 20;) {
        std::size_t len = 1;
        const auto b = static_cast<unsigned char>(name[i]);
        if (b >= 0xF0) len = 4;
        else if (b >= 0xE0) len = 3;
        else if (b >= 0xC0) len = 2;
        out.append(name, i, len);
        i += len;
        ++count;
    }
    out.append(static_cast<std::size_t>(20 - count), ' ');
    return out;
}

}  // namespace

bool BuildPicchettoRankFiles(const ProgramFolders& folders, const Picchetto& picchetto, int matchCount,
                             std::string* error) {
    std::array<MatchPercentages, paths::kMaxMatchCount> percentages{};
    // Rows beyond matchCount are rounded too; the count is passed on separately. Halves go to the
    // even number: 34.5 becomes 34.
    for (std::size_t m = 0; m < percentages.size(); ++m)
        for (std::size_t s = 0; s < 3; ++s) percentages[m][s] = text::RoundHalfEven(picchetto.PicchettoValues[m][s]);
    const auto folder = folders.PathOf(paths::DataFolderName(matchCount));
    return BuildPicchettoRankFiles(folder, percentages, matchCount, error);
}

// False means the percentages were not all read, and then ranks, names and formula rows are
// unchanged. True promises only the ranks.
bool RankPicchettoSigns(const std::filesystem::path& picchettoFile, int matchCount, PicchettoRankTable& ranks,
                        Picchetto& names, std::span<int16_t, 21> formulaRows) {
    if (matchCount < 1 || matchCount > paths::kMaxMatchCount) return false;
    const auto text = files::ReadText(picchettoFile, files::ReadBounds::Picchetto);
    if (!text) return false;
    text::Reader in(*text);
    std::vector<MatchPercentages> percentages(static_cast<std::size_t>(matchCount));
    for (auto& match : percentages)
        for (auto& cell : match) {
            int32_t value = 0;
            if (fields::ReadNumber(in, value) != fields::FieldRead::Ok) return false;
            cell = value;
        }
    ranks = ComputePicchettoRanks(percentages);

    // From here on the file may end anywhere: what was read stays.
    for (auto* side : {&names.HomeTeams, &names.AwayTeams})
        for (int m = 0; m < matchCount; ++m) {
            std::string name;
            if (fields::ReadText(in, name) != fields::FieldRead::Ok) return true;
            (*side)[static_cast<std::size_t>(m)] = FixedName(name);
        }
    // These two texts are read only to move past them to the formula rows.
    std::string contestAndDate;
    if (fields::ReadText(in, contestAndDate) != fields::FieldRead::Ok) return true;
    if (fields::ReadText(in, contestAndDate) != fields::FieldRead::Ok) return true;
    for (auto& row : formulaRows)
        if (fields::ReadNumber(in, row) != fields::FieldRead::Ok) break;
    return true;
}

bool RankPicchettoSigns(const ProgramFolders& folders, CurrentSystem& system, Picchetto& picchetto,
                        PicchettoRankTable& ranks) {
    // Checked first because the count chooses the folder. The ranks come from the percentages in
    // the file; those held in `picchetto` are neither used nor changed, while its team names are
    // overwritten.
    const int count = system.MatchCount;
    if (count < paths::kMinMatchCount || count > paths::kMaxMatchCount) return false;
    const auto file = folders.PathOf(paths::DataFolderName(count) + "/picchetto.qmg");
    return RankPicchettoSigns(file, count, ranks, picchetto, system.FormulaRows);
}

}  // namespace core::MovimDeiForm
