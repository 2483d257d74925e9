/*
 * Walks the selected archive contests one line at a time and gathers delay statistics for a value
 * measured on each. ArchiveValueStatistics drives the walk: it opens the file, reads contests
 * through the shared counter, fills the registers, calls the measure and counts its result.
 * StepForecastSampleRow serves a different loop, scaling the counts of a short sample up to a full
 * forecast. The remaining functions supply message and caption texts.
 */
#include "core/engine/ArchiveStatistics.h"

#include <algorithm>

#include "core/app/Files.h"
#include "core/app/ProgramFolders.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"
#include "core/engine/EvaluatorRegisters.h"

namespace core::Multiuso {

bool ArchiveFile::Next(std::string& line) {
    std::string_view read;
    if (!text::NextLine(text_, ends_, next_, read)) return false;
    // Copies the field out of text_, so the caller's line stays valid whatever happens to the file
    // object; at the end of the text the line is left as it was.
    line.assign(text::LineField(read));
    return true;
}

std::optional<ArchiveFile> OpenArchiveFile(const ProgramFolders& folders) {
    auto bytes = archive::ReadArchiveBytes(folders.PathOf(kArchiveSelectionFile));
    if (!bytes) return std::nullopt;
    return ArchiveFile(text::DecodeFileText(*bytes));
}

void ReadNextArchiveResult(ArchiveFile& file, std::string& signs, std::string& line, int32_t& counter,
                           int32_t archiveContestCount) {
    if (file.AtEnd()) {
        counter = 0;
        return;
    }
    file.Next(line);
    signs = std::string(ArchiveRecord::SignText(line));
    ++counter;
    // The contest past the limit has already been read into signs and line when the counter drops
    // to 0. With a limit of 3, the fourth call reads line four, counts 4 and returns 0, so the
    // caller must test the counter before using the texts.
    if (counter > archiveContestCount) counter = 0;
}

void ReadArchiveResult(ArchiveFile& file, std::string& signs, std::string& line, int32_t& flag) {
    if (!file.Next(line)) {
        flag = 0;
        return;
    }
    signs = std::string(ArchiveRecord::SignText(line));
}

bool UpdateDelayStats(DelayStats& s, int32_t v) {
    return UpdateDelayStats(s.Outings, s.LastPosition, s.RunningDelay, s.LongestDelay, s.Position, v, 13);
}

bool StepForecastSampleRow(int32_t& loopIndex, int32_t& row, int32_t& sampleSize, std::array<int32_t, 15>& scratch,
                           std::array<int32_t, 15>& counts, std::span<const SampleRow> sample, int32_t forecastColumnCount) {
    // The bounds test comes first, so a row equal to sample.size() ends the sample without being
    // read.
    auto used = [&sample](int32_t r) { return r >= 1 && static_cast<std::size_t>(r) < sample.size() && sample[static_cast<std::size_t>(r)][1] != 0; };
    ++row;
    if (used(row)) return true;
    --row;
    // The step back leaves the last used row, which is the sample's size: with rows 1 to 3 filled,
    // row 4 fails the test and the size becomes 3.
    sampleSize = row;
    if (sampleSize < 1) {
        // No sample column at all: the copies below could never end.
        loopIndex = forecastColumnCount;
        row = 0;
        return false;
    }
    // Every value repeats with the sample, 14 included (a fourteen-match sample measures it).
    for (std::size_t w = 0; w <= 14; ++w) scratch[w] = counts[w];
    // Turn `loopIndex` is column row + 1; a copy fits while the turn's own column still follows it.
    while (row + sampleSize + 1 <= forecastColumnCount) {
        // Adds the snapshot in scratch, since adding counts to itself would double it at each
        // copy. With 10 columns and a sample of 3, row goes 3, 6, 9 and loopIndex ends at 10: nine
        // columns are counted and the tenth is measured from row 1. At most one sample's worth of
        // columns remains after the loop, so the sample is not used up again.
        for (std::size_t w = 0; w <= 14; ++w) counts[w] += scratch[w];
        row += sampleSize;
        loopIndex = row + 1;
    }
    row = 1;
    return true;
}

// An empty `measure` counts each contest as value 0.
std::optional<DelayStats> ArchiveValueStatistics(const ProgramFolders& folders, int32_t archiveContestCount, EvaluatorRegisters& registers,
                                                 const std::function<int32_t(EvaluatorRegisters&)>& measure) {
    auto file = OpenArchiveFile(folders);
    if (!file) return std::nullopt;
    DelayStats stats;
    stats.Position = archiveContestCount;
    std::string signs, line;
    int32_t counter = 0;
    for (;;) {
        ReadNextArchiveResult(*file, signs, line, counter, archiveContestCount);
        if (counter == 0) break;
        // The parses must come before measure, which would otherwise judge the registers of the
        // preceding contest.
        ParseSinglesFromText(registers, signs);
        ParsePairsFromText(registers, signs);
        ParseTriplesFromText(registers, signs);
        ParseQuadsFromText(registers, signs);
        ParseQuintsFromText(registers, signs);
        ParseSextetsFromText(registers, signs);
        // A measure outside 0..14 is refused and counts nothing.
        (void)UpdateDelayStats(stats, measure ? measure(registers) : 0);
    }
    return stats;
}

NoticeText ShowSystemNotExpandedNotice() {
    return {105,
            "Il sistema non è Sviluppato:",
            {"Per poter avere queste statistiche, Bisogna selezionare", "la caselle (Visualizza finestra condizioni sul sistema.)",
             "o Spuntare la casella (Calcolo immediato) Che si trovano nella",
             "finestra (Imposta sistema) e mandare poi il programma allo sviluppo."}};
}

NoticeText ShowMissingLevelNotice() {
    return {106,
            "Recupero Senza Livello:",
            {"Si e inserito un recupero (Casella Rossa), ma si e dimenticato di",
             "inserire un livello, se non si inserisce un livello la condizione",
             "verrà processata come se fosse stata inserita normalmente", "(di Colore blu).    Inserire il Livello?"}};
}

const char* CaptionForecastOnSystem() { return "Previsioni sul sistema in corso:"; }
const char* CaptionSystemDistribution() { return "Distribuzione del sistema in corso:"; }
const char* CaptionArchiveStatistics() { return "Statistiche sulle colonne in archivio:"; }

}  // namespace core::Multiuso
