#pragma once
// The comparison window's work on saved systems: the listing of the systems of a match count, the
// sixteen operators over their column files, the header of the result system, the sign counts and
// the statistics of one system against another.
//
// The operators work on the lines of the column files as read (one column a line) and never on the
// current system: a run reads its sources, builds the result in memory and writes the result's two
// files together only when it completed.
//
// A run reports in two ways: its figures (the line reached, the running counts) at the rhythm of its
// work counter, and a beat between the pieces of every phase, its own rhythm's or not (reading,
// splitting, packing, indexing, scoring, appending, writing), each piece a few milliseconds of work.
// The window lets its event queue in at either, and false from either stops the run.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace core {
struct Program;

namespace ConfrontaColonne {

enum class Operator {
    Or, Xor, And, Sottrazione, Copertura1, Copertura2, Copertura3, Copertura4, Confronta, Mescola, Somma, Spezza, Sostituzione,
    EliminaUguali, ScegliDalSistema, ScegliRandom
};
// The items of the operator list, in the order of Operator.
inline constexpr std::array<const char*, 16> kOperatorNames{
    "OR", "XOR", "AND", "Sottrazione", "Copertura N.1", "Copertura N.2", "Copertura N.3", "Copertura N.4", "Confronta Colonne",
    "Mescola Colonne", "Somma Colonne", "Spezza Colonne", "Sostituzione di Segni", "Elimina colonne uguali",
    "Scegli dal sistema Numero colonne", "Scegli N° Colonne a Caso.. Random!"};
bool IsSingleSystem(Operator op);

// ---- systems folder ------------------------------------------------------------------------
struct ListedSystem {
    std::string name;   // the file name less ".cna", lower-cased
    int64_t columns = 0;
    std::string item;   // name + "   N° Colonne= " + columns
};
// Systems whose .sse says `matchCount` matches and some columns, by name, read as a run reads
// them (ReadSystem); a system whose header is missing, empty or refused by a run is skipped.
std::vector<ListedSystem> ListSystems(const std::filesystem::path& qmrFolder, int matchCount);

// ---- the criteria of "Confronta Colonne" -----------------------------------------------------
struct FilterCriteria {
    std::array<uint8_t, 15> MarkedEqualSigns{};
    std::array<uint8_t, 15> MarkedRunLengths{};
    int EqualSignsLogic = 1;   // 1 "OR", 0 "And"
    int ConsecutiveLogic = 0;
    int CombinedLogic = 0;
    std::array<std::string, 15> RunTexts{};  // TexCons1(p)
    std::array<int64_t, 15> Minimum{};       // TexPicche(p)
    std::array<int64_t, 15> Maximum{};       // TexPiccheDue(p)
    int64_t From = 0, To = 0;                // positions of system 2 taking part
};
// Run lengths allowed at each number of points, from the run texts ("0".."9", "a".."e").
using AllowedRuns = std::array<std::array<bool, 15>, 15>;  // [points][run]
AllowedRuns BuildAllowedRuns(const std::array<std::string, 15>& texts, int matchCount);

// ---- a run -------------------------------------------------------------------------------------
struct Parameters {
    Operator op = Operator::Confronta;
    int matchCount = 13;
    int64_t rangeFrom = 0, rangeTo = 0;  // TextColUsc(0), TextColUsc(1)
    int64_t substFrom = 0, substTo = 0;  // TextColUsc(2), TextColUsc(3)
    int64_t pickCount = 0;               // the number of columns to draw
    std::array<std::string, 15> substFromText{}, substToText{};  // Tex1(m), Tex2(m), m 1..14
    FilterCriteria filter;
    std::mt19937* random = nullptr;      // the window's sequence (seeded from the clock)
    int threads = 0;                     // the cores the scoring and the lookups use; 0 every core
};

// TooLarge: the result holds more columns, or more bytes, than any reader of a saved system takes
// (ColumnFile::FitsSavedSystem); nothing is written.
enum class [[nodiscard]] Failure { None, EmptyHeader, Damaged, Substitution, Cancelled, TooLarge };

// Called with the line reached, the running result count and the running eliminated count, when
// the work counter passes 5,000,000 (or the operator's own rhythm); false cancels the run.
using Progress = std::function<bool(int64_t done, int64_t result, int64_t eliminated)>;
// Called between the pieces of every phase; false cancels the run.
using Beat = std::function<bool()>;
// Whether the operator's refresh shows the running eliminated count beside the result count.
bool CountsEliminatedAsItGoes(Operator op);

struct [[nodiscard]] Outcome {
    Failure failure = Failure::None;
    std::vector<std::string_view> lines;  // the result lines, viewing the sources or `owned`
    std::vector<std::string> owned;       // lines the operator changed
    int64_t resultCount = 0;
    int64_t eliminated = 0;
};

// Splits a column file into its lines (at LF, a CR before it dropped), at most `count` lines.
std::vector<std::string_view> ColumnLines(std::string_view text, int64_t count);
// The same with a beat between pieces of lines; nothing when the beat stopped it.
std::optional<std::vector<std::string_view>> ColumnLines(std::string_view text, int64_t count, const Beat& beat);

// The operator over the lines of system 1 and system 2 (each already cut to its header's count).
// `count1`/`count2` are the header counts: a strict read with fewer lines fails as damaged.
Outcome Apply(const Parameters& p, std::span<const std::string_view> lines1, int64_t count1, std::span<const std::string_view> lines2,
              int64_t count2, const Progress& progress = {}, const Beat& beat = {});

// A saved system's two files as a run reads them: the header's ninth value is its column count.
struct [[nodiscard]] SystemText {
    Failure failure = Failure::None;  // EmptyHeader for an empty .sse, Cancelled for a stopped read, Damaged for anything else
    std::string sse;
    std::string cna;
    int64_t count = 0;     // header value 9
    std::string problem;  // Damaged: why a file that is there was refused (empty for a missing or damaged one)
    // The header's values as the run reads them (up to 20, value 18 the match count); the list of
    // systems reads the same ones, so that what it shows is what a run takes.
    std::array<long long, 20> header{};
    int headerValues = 0;
};
SystemText ReadSystem(const std::filesystem::path& qmrFolder, const std::string& name, bool withColumns, const Beat& beat = {});

// A whole run against the systems folder: reads qmr\<first>.sse/.cna (and the second system's),
// applies the operator and, on success, writes qmr\<destination>.cna and .sse as one group.
struct [[nodiscard]] RunResult {
    Failure failure = Failure::None;
    int64_t resultCount = 0;  // TooLarge: the columns the result would have held
    int64_t eliminated = 0;
    int64_t firstCount = 0, secondCount = 0;
    std::string problem;  // Damaged: why a system's file that is there was refused
};
RunResult RunOperation(const Program& program, const Parameters& p, const std::string& first, const std::string& second,
                       const std::string& destination, const Progress& progress = {}, const Beat& beat = {});

// The result's system file: the header, the forecast by operator group, "Sistema Colonnare".
// Empty when a source it needs is missing or short.
std::string ResultHeader(Operator op, std::string_view firstSse, const std::string* secondSse, int64_t resultCount, int matchCount);

// ---- "Mostra Segni:" ---------------------------------------------------------------------------
// Per match 1..n the counts of "1", "X" and "2" over the lines. `every101`, when given, hears the
// number of lines counted after each 101 of them (101, 202, ...): the window's progress and yield.
std::vector<std::array<int64_t, 3>> SignCounts(std::span<const std::string_view> lines, int matchCount,
                                               const std::function<void(int64_t)>& every101 = {});

// ---- the statistics ------------------------------------------------------------------------------
struct StatisticsInput {
    int matchCount = 13;
    bool equalSigns = false;  // OptCS(0); else the longest run
    int filter = 0;           // CombSegni: 0 "Tutti", else 1..14
    int64_t da1 = 0, a1 = 0, da2 = 0, a2 = 0;
    int threads = 0;  // the cores the scoring uses; 0 every core
};
struct StatisticsRow {
    int64_t count = 0, delay = 0, longestDelay = 0;
};
struct Statistics {
    int64_t total = 0;  // T
    std::array<StatisticsRow, 15> rows{};
    int lastLongestRun = 0;
    bool cancelled = false;
};
// The best score that the columns of system 1 in its range reach against each column of system 2
// in its range, tallied as a series of draws. `progress` every 101 columns of system 2, `beat`
// between the pieces of the packing and the scoring; false from either cancels.
Statistics ComputeStatistics(const StatisticsInput& in, std::span<const std::string_view> lines1, std::span<const std::string_view> lines2,
                             const std::function<bool(int64_t done, int64_t total)>& progress = {}, const Beat& beat = {});

// The texts of a statistics row: "Usciti", "Frequenza", "Ritardo", "Ritardo Max", "Ciclo", share,
// with the Ciclo's colour class (0 black, 1 orange bold, 2 red bold).
struct StatisticsTexts {
    std::array<std::string, 7> cells;
    int cicloClass = 0;
};
StatisticsTexts FormatStatisticsRow(const StatisticsRow& row, int64_t total);

// Signs of the first n characters of a line as digit values (a missing or non-digit character 0).
std::array<uint8_t, 14> LineDigits(std::string_view line, int matchCount);

}  // namespace ConfrontaColonne
}  // namespace core
