/*
 * Ranks a column's features against a table of up to ten values each and keeps an archive of such
 * rankings. LoadRankTable fills the table from the ranking texts; RankColumn measures a column
 * through the engine and looks every measure up with FindFeatureRank. Saved records live in a text
 * file that is read whole, changed in memory and written back whole, and RecordStatistics counts
 * one record's ranks over the selected features. The rest reads the contest label and stores the
 * window's small state.
 */
#include "core/conditions/TopFivePlusFive.h"

#include <algorithm>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/engine/EvaluatorRegisters.h"
#include "core/engine/WholeColumn.h"

namespace core::Top15 {
namespace {

// The index is the feature number, which also indexes the rank table and the numbers of a saved
// record, so an entry inserted or moved here would put captions on the wrong features. Index 0 is
// a filler because features count from 1.
const char* const kCaptions[kFeatures + 1] = {
    "",
    "Consecutivi Tot.", "Segni Pari", "Segni Dispari", "Dipoli", "Paralleli",
    "Segni 1", "Segni 1 Consec.", "Segni x", "Segni x Consec.", "Segni 2", "Segni 2 Consec.",
    "Interruzioni", "Interruzioni Cons.",
    "Vortice Dir.", "Vortice Dir. Bracci", "Vortice Dir. 1", "Vortice Dir. 1 Bracci", "Vortice Dir. x", "Vortice Dir. x Bracci",
    "Vortice Dir. 2", "Vortice Dir. 2 Bracci",
    "Vortice Inv.", "Vortice Inv. Bracci", "Vortice Inv. 1", "Vortice Inv. 1 Bracci", "Vortice Inv. x", "Vortice Inv. x Bracci",
    "Vortice Inv. 2", "Vortice Inv. 2 Bracci",
    "SDD", "SDD Consecutivi", "SDS", "SDS Consecutivi", "SSD", "SSD Consecutivi",
    "Coppie 1x x1", "Coppie 12 21", "Coppie x2 2x",
    "Terzine 1 x", "Terzine 1 x Consec.", "Terzine 1 2", "Terzine 1 2 Consec.", "Terzine x 2", "Terzine x 2 Consec.",
    "Quartine 1 x", "Quartine 1 x Consec.", "Quartine 1 2", "Quartine 1 2 Consec.", "Quartine x 2", "Quartine x 2 Consec.",
    "Consecutivi 4", "Consecutivi 4 consec.", "Consecutivi 3", "Consecutivi 3 consec.", "Consecutivi 2", "Consecutivi 2 consec.",
    "Tritermini 5", "Tritermini 5 consec.", "Tritermini 4", "Tritermini 4 consec.", "Tritermini 3", "Tritermini 3 consec.",
    "Bitermini 5", "Bitermini 5 Consec.", "Bitermini 4", "Bitermini 4 Consec.", "Bitermini 3", "Bitermini 3 Consec.",
    "Coppie   Diverse", "Terzine  Diverse", "Quartine Diverse",
    "Simmetrie Diretta", "Simmetrie Inversa", "Simmetrie Totale",
    "Distanza Max 1", "Distanza Max x", "Distanza Max 2",
    "Interruzione Del 1", "Interruzione Del x", "Interruzione Del 2",
    "JJ", "JJJ", "JJJJ",
    "Figure Singoli 1", "Figure Singoli x", "Figure Singoli 2", "Figure Singoli Tot.",
    "Figure Doppie 1", "Figure Doppie x", "Figure Doppie 2", "Figure Doppie Tot.",
    "Figure Triple 1", "Figure Triple x", "Figure Triple 2", "Figure Triple Tot.",
};

bool Write(const std::filesystem::path& programFolder, std::string_view relative, const std::string& bytes, std::string* error = nullptr) {
    const auto file = paths::Resolve(programFolder, relative);
    return files::WriteAtomicMakingFolder(file, bytes, error);
}

// A record takes exactly two lines, the ranks of features 1..kFeatures and then the label.
// ReadRecords relies on this pairing and order.
std::string RecordsText(const std::vector<SavedRecord>& records) {
    text::FileWriter out;
    for (const auto& r : records) {
        text::LineWriter line;
        for (int f = 1; f <= kFeatures; ++f) line.Num(r.Ranks[static_cast<std::size_t>(f)]);
        out.Line(line);
        out.Line(r.Label);
    }
    return out.Bytes();
}

}  // namespace

const char* FeatureCaption(int f) { return f >= 1 && f <= kFeatures ? kCaptions[f] : ""; }

bool LoadRankTable(const std::vector<conditions::TopRankingTexts>& blocks, CurrentSystem& system) {
    // A single positive share in any block is enough to replace the whole table.
    bool found = false;
    for (const auto& b : blocks)
        for (const auto& share : b.Shares) found = found || conditions::ShareValue(share) > 0;
    // Without a ranking the table stored with the system stays: opening a system on a machine
    // without top5\top5cond.txt must not wipe it.
    if (!found) return false;
    auto& ranks = system.TopFivePlusFiveRanks;
    // Everything is cleared first, so no value of an earlier ranking survives; index 0 of each row
    // stays 0 because ranks count from 1.
    for (auto& row : ranks) row.fill(0);
    for (int f = 1; f <= kFeatures; ++f) {
        const auto slot = static_cast<std::size_t>(SlotOfFeature(f));
        auto& row = ranks[static_cast<std::size_t>(f)];
        for (int r = 1; r <= 10; ++r) {
            const auto i = static_cast<std::size_t>(r - 1);
            // Blocks are stored from 0 while slots count from 1, hence slot - 1. A slot beyond the
            // loaded blocks, or a share that is not positive, leaves the rank marked with
            // kNoValue.
            const bool held = slot - 1 < blocks.size() && conditions::ShareValue(blocks[slot - 1].Shares[i]) > 0;
            row[static_cast<std::size_t>(r)] = held ? static_cast<uint8_t>(std::clamp(blocks[slot - 1].Values[i], 0, 14)) : kNoValue;
        }
    }
    return true;
}

bool RebuildRankTable(const std::filesystem::path& programFolder, CurrentSystem& system,
                      std::vector<conditions::TopRankingTexts>* blocks) {
    auto read = conditions::LoadTopConditions(programFolder, 1, conditions::kTopLastSlot - 1);
    // A failed load becomes an empty list, which LoadRankTable answers with false while leaving
    // the table as it was.
    if (!read) read.emplace();
    const bool found = LoadRankTable(*read, system);
    // Moved out only after the table is built from it; the caller receives the list even when no
    // ranking was found.
    if (blocks) *blocks = std::move(*read);
    return found;
}

int FindFeatureRank(const CurrentSystem& system, int f, int32_t measure) {
    if (f < 1 || f > kFeatures) return kNoRank;
    const auto& row = system.TopFivePlusFiveRanks[static_cast<std::size_t>(f)];
    // Searched from rank 1 up, so a value listed twice, say at ranks 3 and 7, gives 3.
    for (int r = 1; r <= 10; ++r)
        if (row[static_cast<std::size_t>(r)] == measure) return r;
    return kNoRank;
}

FeatureRanks RankColumn(const CurrentSystem& system, std::span<const uint8_t> signs) {
    FeatureRanks out{};
    EvaluatorRegisters r;
    r.MatchCount = std::clamp(system.MatchCount, paths::kMinMatchCount, paths::kMaxMatchCount);
    // `signs` counts from 0 and the registers from 1: signs[0] goes to match 1. Matches beyond the
    // end of a short span get 0, no sign.
    for (int m = 1; m <= paths::kMaxMatchCount; ++m)
        r.ColumnSingles[static_cast<std::size_t>(m)] = static_cast<std::size_t>(m - 1) < signs.size() ? signs[static_cast<std::size_t>(m - 1)] : 0;
    r.ColumnSingles[0] = 0;
    // The groups are derived from the singles, so this comes after the singles are filled and
    // before the first measure is taken.
    Multiuso::BuildSignGroups(r);
    for (int f = 1; f <= kFeatures; ++f)
        out[static_cast<std::size_t>(f)] = FindFeatureRank(system, f, CondizioniSvil::MeasureSlotOverColumn(r, SlotOfFeature(f)));
    return out;
}

namespace {
// The records, or nothing when the file is there but beyond its bound (`problem` says so).
[[nodiscard]] std::optional<std::vector<SavedRecord>> ReadRecords(const std::filesystem::path& programFolder, std::string* problem) {
    std::vector<SavedRecord> out;
    const auto file = paths::Resolve(programFolder, kSavedFile);
    std::string why;
    // The line bound is twice the record bound because each record takes two lines.
    const auto read = files::ReadLines(file, {kMaxSavedRecordBytes, 2 * static_cast<std::size_t>(kMaxSavedRecords)}, &why);
    if (!read) {
        if (why.empty()) return out;  // no file: no records
        if (problem) *problem = why;
        return std::nullopt;
    }
    const auto& lines = *read;
    // Steps by pairs; a last line without a partner is ignored.
    for (std::size_t i = 0; i + 1 < lines.size(); i += 2) {
        SavedRecord rec;
        text::Reader r(lines[i]);
        bool whole = true;
        for (int f = 1; f <= kFeatures && whole; ++f) {
            const auto v = r.Int();
            // A rank line with fewer than kFeatures readable numbers ends the reading, and the
            // records before it are still returned. Numbers out of range are not errors: they are
            // brought into 0..kNoRank.
            if (!v) whole = false;
            else rec.Ranks[static_cast<std::size_t>(f)] = static_cast<int32_t>(std::clamp<long long>(*v, 0, kNoRank));
        }
        if (!whole) break;
        rec.Label = lines[i + 1];
        out.push_back(std::move(rec));
    }
    return out;
}
}  // namespace

// An absent file and a refused one both give an empty list; only `problem` tells them apart. It is
// written only on a refusal, so the caller should pass it in empty.
std::vector<SavedRecord> ReadSavedRecords(const std::filesystem::path& programFolder, std::string* problem) {
    auto records = ReadRecords(programFolder, problem);
    return records ? std::move(*records) : std::vector<SavedRecord>{};
}

bool AppendSavedRecord(const std::filesystem::path& programFolder, const SavedRecord& record, std::string* error) {
    const std::string name = std::filesystem::path(kSavedFile).filename().string();
    const auto refuse = [error](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    // A file that could not be read is never written over with what little is known of it.
    std::string problem;
    // An absent file reads as an empty list, so the first append creates the archive.
    auto read = ReadRecords(programFolder, &problem);
    if (!read) return refuse(problem);
    auto& records = *read;
    // The reader's own bounds: a file it would refuse is never written.
    if (records.size() >= static_cast<std::size_t>(kMaxSavedRecords))
        return refuse("l'archivio ha gia " + std::to_string(kMaxSavedRecords) + " statistiche salvate: " + name);
    records.push_back(record);
    const std::string text = RecordsText(records);
    // The byte size is known only once the new record is part of the text, so this check follows
    // the push. A text of exactly the bound is still accepted. The shift by 20 turns bytes into MB
    // for the message: 3145728 >> 20 is 3.
    if (text.size() > kMaxSavedRecordBytes)
        return refuse("il file supererebbe " + std::to_string(kMaxSavedRecordBytes >> 20) + " MB: " + name);
    return Write(programFolder, kSavedFile, text, error);
}

bool DeleteSavedRecord(const std::filesystem::path& programFolder, int k) {
    auto read = ReadRecords(programFolder, nullptr);
    if (!read) return false;
    auto& records = *read;
    // `k` counts from 1 as a list position, so record 1 is erased at offset 0; anything outside
    // the list changes no file.
    if (k < 1 || static_cast<std::size_t>(k) > records.size()) return false;
    records.erase(records.begin() + (k - 1));
    const std::string text = RecordsText(records);
    // The working copy stays beside the archive, as it always did; the archive is replaced whole.
    return Write(programFolder, kSavedWorkFile, text) && Write(programFolder, kSavedFile, text);
}

RecordColumn RecordStatistics(const SavedRecord& record, const CurrentSystem& system) {
    std::array<int32_t, 11> counts{};
    for (int f = 1; f <= kFeatures; ++f) {
        // Selection is stored by slot but record ranks by feature number, so the two lookups use
        // different indexes.
        if (system.TopFivePlusFiveSelected[static_cast<std::size_t>(SlotOfFeature(f))] == 0) continue;
        const int32_t v = record.Ranks[static_cast<std::size_t>(f)];
        if (v >= 1 && v <= 10) ++counts[static_cast<std::size_t>(v)];
    }
    RecordColumn out;
    for (int r = 1; r <= 10; ++r) {
        // A maximum above 999 takes the rank out of the result. With 3 features at rank 1 and 2 at
        // rank 2, and a maximum of 1000 on rank 2, Total is 3, not 5.
        if (system.TopFivePlusFiveRankMax[static_cast<std::size_t>(r)] > 999) continue;
        out.Counts[static_cast<std::size_t>(r)] = counts[static_cast<std::size_t>(r)];
        out.Total += counts[static_cast<std::size_t>(r)];
    }
    return out;
}

std::string ReadContestLabel(const std::filesystem::path& picchettoFile, int matchCount) {
    const auto bytes = files::ReadText(picchettoFile, files::ReadBounds::Picchetto);
    if (!bytes) return {};
    text::Reader r(*bytes);
    const int n = std::clamp(matchCount, 0, paths::kMaxMatchCount);
    // The contest and its date follow three numbers and two text items per match: with 13 matches,
    // 39 numbers and 26 items are read past. `matchCount` must therefore be the one the file was
    // written with, or the label comes from the wrong items. A file that ends early gives an empty
    // label.
    for (int i = 0; i < 3 * n; ++i)
        if (!r.Int()) return {};
    for (int i = 0; i < 2 * n; ++i)
        if (!r.Item()) return {};
    const auto contest = r.Item();
    const auto date = r.Item();
    if (!contest || !date) return {};
    std::string number = *contest;
    number.erase(std::remove(number.begin(), number.end(), ' '), number.end());
    // Characters 9 and 10 are the last two digits of the year in a date written dd/mm/yyyy, so
    // contest " 45 " of a year ending in 21 becomes "45/21". A shorter date leaves "45/".
    return number + "/" + (date->size() >= 10 ? date->substr(8, 2) : std::string());
}

std::optional<WindowState> ReadWindowState(const std::filesystem::path& programFolder) {
    const auto bytes = files::ReadText(paths::Resolve(programFolder, kStateFile), files::ReadBounds::SmallState);
    if (!bytes) return std::nullopt;
    text::Reader r(*bytes);
    WindowState s;
    if (const auto v = r.Int()) s.SelectionUnlocked = *v >= 1 ? 1 : 0;
    for (int m = 1; m <= paths::kMaxMatchCount; ++m) {
        const auto v = r.Int();
        // A file that breaks off here still gives a state: what was read so far, with the
        // remaining fields at their defaults. Only an unreadable file gives nullopt.
        if (!v) return s;
        s.Column[static_cast<std::size_t>(m)] = static_cast<uint8_t>(std::clamp<long long>(*v, 0, 3));
    }
    if (const auto v = r.Int()) s.ChosenCount = static_cast<int32_t>(std::clamp<long long>(*v, 0, kFeatures));
    return s;
}

bool WriteWindowState(const std::filesystem::path& programFolder, const WindowState& state) {
    text::FileWriter out;
    out.Num(state.SelectionUnlocked);
    text::LineWriter line;
    // Same order as ReadWindowState takes the numbers: the unlocked flag, the signs of all matches
    // up to kMaxMatchCount whatever the system's own count, then the chosen count.
    for (int m = 1; m <= paths::kMaxMatchCount; ++m) line.Num(state.Column[static_cast<std::size_t>(m)]);
    line.Num(state.ChosenCount);
    out.Line(line);
    return Write(programFolder, kStateFile, out.Bytes());
}

int ChosenFeatureCount(const CurrentSystem& system) {
    int n = 0;
    // Goes through the features rather than the slots, so a selected slot that belongs to no
    // feature is not counted.
    for (int f = 1; f <= kFeatures; ++f) n += system.TopFivePlusFiveSelected[static_cast<std::size_t>(SlotOfFeature(f))] != 0 ? 1 : 0;
    return n;
}

}  // namespace core::Top15
