/*
 * Tallies simulated columns and turns the tallies into ranked text files, which the readers
 * further down load back. CountTopPicchetti builds a plan of slots, lets worker threads fill
 * private tallies through MeasureRange, and adds them up after each batch. RankCounts orders each
 * tally, the *FileText functions lay the rankings out as lines, and ElaborateTopPicchetti writes
 * them once the count has completed. The readers rely on that layout: a block is a header line and
 * fifteen pairs of share and value, so writers and readers must change together. ChooseTopRanking
 * decides which of the stored rankings applies to a slot's present window.
 */
#include "core/conditions/TopPicchetti.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/Format.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/ConditionKinds.h"
#include "core/forecast/PicchettoEntry.h"
#include "core/engine/Evaluators.h"
#include "core/system/CurrentSystem.h"

namespace core::conditions {
namespace {

// The seed and the gamma fix every draw, so changing either one changes all the columns and every
// ranking computed from them.
constexpr uint64_t kSeed = 0x5EED'0F70'94CC'4E77ull;
constexpr uint64_t kGamma = 0x9E37'79B9'7F4A'7C15ull;
// Slots 120 to 123 are tallied as delay sums of kinds 1 to 4 instead of as condition values.
constexpr int kFirstDelaySlot = 120;

// The draws of one column: a fixed stride whatever the match count, so a column's draws never
// depend on which thread measures it.
constexpr uint64_t kDrawsPerColumn = paths::kMaxMatchCount;
// A batch of 50,000 columns makes 50 chunks of this size.
constexpr int32_t kChunk = 1'000;  // columns a worker takes at a time

// Both lists are filled together and share one index: companions[i] belongs to slots[i].
struct Plan {
    std::vector<int> slots;  // the slots with an evaluator in first..last
    // Per slot of `slots`: its run-length companion, which takes the longest run of the same
    // evaluation (the full elaboration), or 0.
    std::vector<int> companions;
};

// The run-length companion of a first slot: 9 of 8, 15 of 14, 17 of 16, ..., 70 of 69.
int CompanionOf(int slot) {
    // The parity test keeps a companion from having a companion itself: 8 gives 9, but 9 gives 0.
    if (slot >= 8 && slot <= 36 && slot % 2 == 0) return slot + 1;
    if (slot >= 41 && slot <= 69 && slot % 2 == 1) return slot + 1;
    return 0;
}

// Measures columns [begin, end) into `counts`; false when a value has no row.
bool MeasureRange(const TopInput& input, const TopThresholds& t, const Plan& plan, int32_t begin, int32_t end, TopCounts& counts) {
    // One register set serves the whole range, so the singles, the sign groups and each measure
    // overwrite those of the column before.
    EvaluatorRegisters r;
    r.MatchCount = input.MatchCount;
    r.ConditionTable = input.ConditionTable;
    r.SignDelays = input.SignDelays;
    for (int32_t column = begin; column < end; ++column) {
        // Column 2 starts at draw 28, so its match 3 uses draw 30. With fewer than 14 matches the
        // remaining draws of the stride are skipped, not passed on to the next column.
        const uint64_t base = static_cast<uint64_t>(column) * kDrawsPerColumn;
        int ones = 0, draws = 0;
        for (int m = 1; m <= input.MatchCount; ++m) {
            const auto i = static_cast<std::size_t>(m);
            const int32_t sign = DrawSign(TopDrawUnit(base + static_cast<uint64_t>(m - 1)), t.One[i], t.OneOrDraw[i]);
            r.ColumnSingles[i] = sign;
            ones += sign == 1;
            draws += sign == 2;
        }
        // The groups are built from ColumnSingles, so this comes after the last sign is set and
        // before the first slot is measured.
        Multiuso::BuildSignGroups(r);
        ++counts.Formulas[static_cast<std::size_t>(ones)][static_cast<std::size_t>(draws)];
        for (std::size_t i = 0; i < plan.slots.size(); ++i) {
            const int slot = plan.slots[i];
            const int32_t value = CondizioniSvil::MeasureSlot(r, slot);
            if (slot >= kFirstDelaySlot && slot < kFirstDelaySlot + 4) {
                // The bounds are tested before indexing because the value is the subscript: a
                // delay row has entries 0 to 140, a condition row 0 to 14.
                if (value < 0 || value >= kTopDelaySums) return false;
                ++counts.Delays[static_cast<std::size_t>(slot - kFirstDelaySlot + 1)][static_cast<std::size_t>(value)];
            } else {
                if (value < 0 || value > 14) return false;
                ++counts.Conditions[static_cast<std::size_t>(slot)][static_cast<std::size_t>(value)];
            }
            if (const int companion = plan.companions[i]) {
                // The register holds the run of the evaluation just made, so it must be read
                // before the next MeasureSlot call.
                const int32_t run = r.ConditionLongestRun;
                if (run < 0 || run > 14) return false;
                ++counts.Conditions[static_cast<std::size_t>(companion)][static_cast<std::size_t>(run)];
            }
        }
    }
    return true;
}

template <class Table>
void AddInto(Table& into, const Table& from) {
    for (std::size_t a = 0; a < into.size(); ++a)
        for (std::size_t b = 0; b < into[a].size(); ++b) into[a][b] += from[a][b];
}

// The divisor is the full number of columns, so shares are right only for a completed count:
// 100,000 hits give 25.
double PercentOf(int32_t count) { return static_cast<double>(count) * 100.0 / kTopDrawnColumns; }

char Symbol(int n) { return n < 10 ? static_cast<char>('0' + n) : static_cast<char>('A' + n - 10); }

// The share goes out before the value, the order in which LoadTopBlocks and LoadTopConditions take
// them.
void RankedRows(text::FileWriter& out, const std::vector<TopRankEntry>& ranked) {
    for (const auto& e : ranked) out.Real(e.Percent).Num(e.Value);
}

// The formulas in table order 15 × X + ones, ranked.
std::vector<TopRankEntry> RankFormulas(const TopCounts& counts) {
    // The index packs both counts: 4 X and 5 ones give 15 × 4 + 5 = 65, which FormulasFileText
    // unpacks as 65 / 15 = 4 and 65 % 15 = 5. Equal shares rank by this index, so fewer X come
    // first.
    std::array<int32_t, 225> table{};
    for (int x = 0; x <= 14; ++x)
        for (int u = 0; u <= 14; ++u)
            table[static_cast<std::size_t>(15 * x + u)] = counts.Formulas[static_cast<std::size_t>(u)][static_cast<std::size_t>(x)];
    return RankCounts(table);
}

[[nodiscard]] bool WriteFile(const std::filesystem::path& folder, std::string_view relative, const std::string& bytes) {
    const auto path = paths::Resolve(folder, relative);
    return files::WriteAtomicMakingFolder(path, bytes);
}

// With an empty separator different windows can share a name: slot 1 with 5, 1, 14 and slot 15
// with 1, 1, 4 both give "15114".
std::string Joined(int slot, int passo, int da, int a, const char* sep) {
    return "top5/top5cond" + std::to_string(slot) + sep + std::to_string(passo) + sep + std::to_string(da) + sep + std::to_string(a) + ".txt";
}

}  // namespace

uint64_t TopDrawBits(uint64_t index) {
    // Works on unsigned 64-bit values, whose wraparound is part of the result. No state is kept
    // between calls, so threads can call it without locking.
    uint64_t z = kSeed + (index + 1) * kGamma;
    z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EBull;
    return z ^ (z >> 31);
}

// Dropping 11 bits leaves 53, which a double holds exactly, so the result stays below 1.
double TopDrawUnit(uint64_t index) { return static_cast<double>(TopDrawBits(index) >> 11) * 0x1.0p-53; }

TopThresholds ComputeThresholds(const PicchettoFractions& fractions) {
    TopThresholds t;
    for (std::size_t m = 1; m <= static_cast<std::size_t>(paths::kMaxMatchCount); ++m) {
        t.One[m] = static_cast<int32_t>(text::RoundHalfEven(100.0 * fractions[m][0]));
        // The share of X is added to the already rounded T1, not to the raw share of 1. Shares
        // 0.334 and 0.333 give T1 = 33 and TX = round(33.3 + 33) = 66, where rounding the plain
        // sum 66.7 would give 67. Sign 2 takes whatever is left up to 100, so its own share is not
        // read.
        t.OneOrDraw[m] = static_cast<int32_t>(text::RoundHalfEven(100.0 * fractions[m][1] + t.One[m]));
    }
    return t;
}

int32_t DrawSign(double r, int32_t t1, int32_t tx) {
    // With t1 = 45 and tx = 75, r = 0.449 gives 45 and sign 1, r = 0.455 gives 46 and X, and
    // anything from 76 up gives 2. A t1 of 0 rules out sign 1, and a tx of 100 rules out sign 2.
    const auto c = static_cast<int32_t>(100.0 * r) + 1;  // 1..100
    if (c <= t1) return static_cast<int32_t>(SignBits::One);
    if (c <= tx) return static_cast<int32_t>(SignBits::Draw);
    return static_cast<int32_t>(SignBits::Two);
}

TopOutcome CountTopPicchetti(const TopInput& input, int first, int last, TopCounts& counts, const TopHooks& hooks) {
    counts = {};
    if (input.MatchCount < 1 || input.MatchCount > paths::kMaxMatchCount) return TopOutcome::Failed;
    if (input.ConditionTable) {
        for (int s = 1; s <= 99; ++s) {
            // This writes to the caller's own table, for slots 1 to 99 whatever range was asked
            // for, and the values stay there after the run.
            auto& row = (*input.ConditionTable)[static_cast<std::size_t>(s)];
            if (row[kCellPasso] == 0) row[kCellPasso] = 1;
            if (row[kCellDa] == 0) row[kCellDa] = 1;
            if (row[kCellA] == 0) row[kCellA] = input.MatchCount;
        }
    }
    Plan plan;
    // The full elaboration measures a slot and its companion in one evaluation, with the first
    // slot's window; a run for one slot measures it on its own.
    const bool full = first <= 1 && last >= kTopLastSlot;
    for (int s = std::max(first, 1); s <= std::min(last, kTopLastSlot); ++s) {
        // A slot left out here keeps a tally of zeros. The delay slots also need the delay table,
        // and without it they are passed over rather than failing the run.
        if (!CondizioniSvil::HasWindowedEvaluator(s) || (s >= kFirstDelaySlot && !input.SignDelays)) continue;
        // In a full run slot 9 is filled while slot 8 is measured, so planning it as well would
        // count every column twice in its row.
        if (full && s > 1 && CompanionOf(s - 1) == s) continue;
        plan.slots.push_back(s);
        plan.companions.push_back(full ? CompanionOf(s) : 0);
    }
    // A run whose plan is empty still counts the formulas, which need no condition table.
    if (!input.ConditionTable && !plan.slots.empty()) return TopOutcome::Failed;
    const TopThresholds t = ComputeThresholds(input.Fractions);

    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one thread.
    unsigned threads = hooks.Threads ? hooks.Threads : std::max(1u, std::thread::hardware_concurrency());
    threads = std::min(threads, 64u);
    // Each worker has a tally of its own, so the counting itself needs no lock.
    std::vector<TopCounts> partial(threads);
    // The number of columns must stay a multiple of the batch size, now 8 × 50,000, or the last
    // batch would draw more columns than PercentOf divides by.
    for (int32_t done = 0; done < kTopDrawnColumns; done += kTopYieldEvery) {
        std::atomic<bool> failed{false};
        // Small chunks handed out in turn: a thread slowed by the machine holds up no one. Counts
        // are sums, so the result never depends on who measured which chunk.
        std::atomic<int32_t> next{done};
        const int32_t end = done + kTopYieldEvery;
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < threads; ++w) {
            // Cleared for every batch, because the earlier batch has already been added to counts.
            partial[w] = {};
            auto job = [&, w] {
                // Each worker's last fetch_add takes the counter past the end, which does no harm
                // since every batch starts a new counter. Once a chunk fails, the others stop at
                // their next chunk.
                for (int32_t begin = next.fetch_add(kChunk); begin < end && !failed; begin = next.fetch_add(kChunk))
                    if (!MeasureRange(input, t, plan, begin, std::min(end, begin + kChunk), partial[w])) failed = true;
            };
            // The last share of the work runs on the calling thread, so one thread means no worker
            // is started.
            if (w + 1 == threads) job();
            else workers.emplace_back(job);
        }
        // The workers use this block's locals by reference and write to partial, so they must be
        // joined before the tallies are read or the function returns.
        for (auto& th : workers) th.join();
        // The failing batch is not added, but counts still holds the batches before it, so only a
        // Completed outcome gives usable counts.
        if (failed) return TopOutcome::Failed;
        for (const auto& p : partial) {
            AddInto(counts.Conditions, p.Conditions);
            AddInto(counts.Delays, p.Delays);
            AddInto(counts.Formulas, p.Formulas);
        }
        // Both hooks run on the calling thread while no worker is active. A stop asked for after
        // the last batch still gives Stopped, although all columns are counted.
        if (hooks.Progress) hooks.Progress(done + kTopYieldEvery);
        if (hooks.StopRequested && hooks.StopRequested()) return TopOutcome::Stopped;
    }
    return TopOutcome::Completed;
}

std::vector<TopRankEntry> RankCounts(std::span<const int32_t> counts) {
    std::vector<double> p(counts.size());
    for (std::size_t v = 0; v < counts.size(); ++v) p[v] = PercentOf(counts[v]);
    std::vector<TopRankEntry> ranked(counts.size());
    for (auto& entry : ranked) {
        // Each pass takes the largest share left and then zeroes it. The strict comparison keeps
        // the lowest value among equals: counts 10, 40, 40, 0 rank as values 1, 2, 0 and then the
        // filler (0, 0). Only its share of 0 tells a filler from a real value 0.
        std::size_t best = 0;
        double max = 0;
        for (std::size_t v = 0; v < p.size(); ++v)
            if (p[v] > max) max = p[v], best = v;
        entry = {p[best], static_cast<int32_t>(best)};
        p[best] = 0;
    }
    return ranked;
}

std::string FormulaLabel(int draws, int ones) {
    // The twos are what is left of 14, and the floor of 0 covers pairs that add up to more, which
    // would give Symbol a negative number.
    const int twos = std::max(0, 14 - draws - ones);
    return std::string{Symbol(draws), ' ', Symbol(ones), ' ', Symbol(twos)};
}

std::string RankingFileText(const TopCounts& counts, int first, int last) {
    text::FileWriter out;
    for (int s = first; s <= last; ++s) {
        out.Num(s);
        // A slot outside the table still gets a block of zeros, as does one that was not measured.
        // No block is left out, so in the full file a slot's place follows from its number.
        std::array<int32_t, 15> none{};
        const bool counted = s >= 0 && s <= kTopLastSlot;
        RankedRows(out, RankCounts(counted ? counts.Conditions[static_cast<std::size_t>(s)] : none));
    }
    return out.Bytes();
}

std::string DelaysFileText(const TopCounts& counts) {
    text::FileWriter out;
    for (int kind = 1; kind <= 4; ++kind) {
        out.Num(kind);
        RankedRows(out, RankCounts(counts.Delays[static_cast<std::size_t>(kind)]));
    }
    return out.Bytes();
}

std::string FormulasFileText(const TopCounts& counts) {
    text::FileWriter out;
    out.Line("1");
    // All 225 table entries are written, so the ranks beyond the formulas that came out read "0 0
    // E" with a share of 0.
    for (const auto& e : RankFormulas(counts)) out.Real(e.Percent).Line(FormulaLabel(e.Value / 15, e.Value % 15));
    return out.Bytes();
}

TopOutcome ElaborateTopPicchetti(const std::filesystem::path& programFolder, const TopInput& input, int first, int last,
                                 std::string_view relativePath, const TopHooks& hooks) {
    TopCounts counts;
    const TopOutcome outcome = CountTopPicchetti(input, first, last, counts, hooks);
    // Nothing has been deleted or written up to here, which is what leaves the old files whole
    // after a stopped or failed count.
    if (outcome != TopOutcome::Completed) return outcome;
    const bool full = first == 1 && last == kTopLastSlot;
    // Rankings of the slots this run does not write would stand beside the new ones.
    if (full && !DeleteTopFiles(programFolder)) return TopOutcome::Failed;
    bool anyDelay = false;
    for (const auto& kind : counts.Delays)
        for (int32_t c : kind) anyDelay = anyDelay || c > 0;
    bool written = true;
    // The delays file is rewritten only when a delay slot was counted, so a run for slot 15 leaves
    // it alone. WriteFile stands to the left of && so that one failed write does not keep the
    // later files from being tried.
    if (anyDelay) written = WriteFile(programFolder, kTopDelaysFile, DelaysFileText(counts)) && written;
    written = WriteFile(programFolder, relativePath, RankingFileText(counts, first, last)) && written;
    written = WriteFile(programFolder, kTopFormulasFile, FormulasFileText(counts)) && written;
    return written ? TopOutcome::Completed : TopOutcome::Failed;
}

bool DeleteTopFiles(const std::filesystem::path& programFolder) { return Top5Modulo::DeleteTopFiles(ProgramFolders{programFolder, {}}); }

TopRankingTexts LoadTopBlocks(const std::filesystem::path& programFolder, std::string_view relativePath, int first, int last,
                              int32_t* header, std::string* problem) {
    TopRankingTexts out;
    const auto bytes = files::ReadText(paths::Resolve(programFolder, relativePath), files::ReadBounds::TopTables, problem);
    if (!bytes) return out;
    const auto lines = text::SplitLines(*bytes);
    std::size_t at = 0;
    // Reading starts at the top of the file whatever first is; the range only sets how many blocks
    // are read at most. A file with a single block therefore yields that block even when last is
    // higher.
    for (int block = first; block <= last; ++block) {
        if (at >= lines.size()) break;
        const auto head = text::WholeNumberOf<int32_t>(lines[at++]);
        if (!head) return out;  // a number that fits no field ends the reading, as a short block does
        for (std::size_t r = 0; r < 15; ++r) {
            if (at >= lines.size()) return out;  // a short block keeps what was read
            out.Shares[r] = lines[at++];
            if (at >= lines.size()) return out;
            const auto value = text::WholeNumberOf<int32_t>(lines[at++]);
            if (!value) return out;
            out.Values[r] = *value;
        }
        // Set only after all fifteen pairs are in, so a header the caller preset stays unchanged
        // when no block was read whole.
        if (header) *header = *head;
    }
    return out;
}

std::optional<std::vector<TopRankingTexts>> LoadTopConditions(const std::filesystem::path& programFolder, int firstSlot, int extra,
                                                              std::string* problem) {
    const auto bytes = files::ReadText(paths::Resolve(programFolder, kTopConditionsFile), files::ReadBounds::TopTables, problem);
    if (!bytes) return std::nullopt;
    const auto lines = text::SplitLines(*bytes);
    std::vector<TopRankingTexts> rows;
    // A firstSlot below 1 shortens the result instead of failing: 0 with extra 2 returns two rows,
    // for slots 1 and 2.
    const int from = std::max(firstSlot, 1);
    for (int block = from; block <= firstSlot + extra; ++block) {
        // Blocks are found by position and their header is not checked. Slot 8 starts at index 7 ×
        // 31 = 217, with its first share at 218 and its first value at 219.
        const std::size_t at = static_cast<std::size_t>(block - 1) * 31;
        // One block missing or cut short discards the rows already gathered, so the caller gets
        // the whole range or nothing.
        if (at + 31 > lines.size()) return std::nullopt;
        TopRankingTexts row;
        for (std::size_t r = 0; r < 15; ++r) {
            row.Shares[r] = lines[at + 1 + 2 * r];
            // A value that cannot be read becomes 0 here and the reading goes on, whereas
            // LoadTopBlocks stops at it.
            row.Values[r] = text::WholeNumberOf<int32_t>(lines[at + 2 + 2 * r]).value_or(0);
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string PerSlotFileName(int slot, int passo, int da, int a) { return Joined(slot, passo, da, a, "_"); }
std::string JoinedPerSlotFileName(int slot, int passo, int da, int a) { return Joined(slot, passo, da, a, ""); }

TopRankingTexts LoadPerSlotRanking(const std::filesystem::path& programFolder, int slot, int passo, int da, int a) {
    // No slot is numbered -1, so a missing or incomplete file cannot pass the comparison below.
    int32_t header = -1;
    TopRankingTexts ranking = LoadTopBlocks(programFolder, PerSlotFileName(slot, passo, da, a), 1, slot, &header);
    if (header == slot) return ranking;
    // A joined name can stand for several slots and windows; its block names the slot it holds.
    header = -1;
    ranking = LoadTopBlocks(programFolder, JoinedPerSlotFileName(slot, passo, da, a), 1, slot, &header);
    return header == slot ? ranking : TopRankingTexts{};
}

bool IsDefaultWindow(const ConditionRow& row, int matchCount) {
    return row[kCellPasso] == 1 && row[kCellDa] == 1 && row[kCellA] == matchCount;
}

// Values in the ranked places differ from one another, so if three values came out at most one of
// these two is 0. Testing both keeps a ranking such as 3, 0, 5, while a block of zeros fails.
bool IsUsableRanking(const TopRankingTexts& ranking) { return ranking.Values[1] > 0 || ranking.Values[2] > 0; }

double ShareValue(std::string_view shareLine) {
    std::string t(shareLine);
    std::replace(t.begin(), t.end(), ',', '.');
    return text::Val(t);
}

std::string ShareCell(std::string_view shareLine) {
    std::string cell = text::FormatItalian(ShareValue(shareLine), 2);
    // A share of 100 has six characters with two decimals, so it loses its last digit here.
    if (cell.size() > 5) cell.resize(5);
    return cell;
}

std::string TopPicchettiCaption(int slot) {
    // A kind with several sub-rules supplies its own captions, indexed by the distance from its
    // first slot. Other slots use the switch, which ends in a bare caption for numbers it does not
    // list.
    if (const auto* kind = GenericKindOfSlot(slot); kind && kind->subRules > 1)
        return kind->topPicchettiCaptions[static_cast<std::size_t>(slot - kind->firstSlot)];
    switch (slot) {
        case 1: return "Top Picchetti: Cons. Totale";
        case 2: return "Top Picchetti: Segni Pari";
        case 3: return "Top Picchetti: Segni Dispari";
        case 4: return "Top Picchetti: Dipoli";
        case 5: return "Top Picchetti: Paralleli";
        case 14: return "Top Picchetti: Interruzioni";
        case 15: return "Top Picchetti: Interr. Consec.";
        case 86: return "Top Picchetti: Singoli 1";
        case 87: return "Top Picchetti: Singoli x";
        case 88: return "Top Picchetti: Singoli 2";
        case 89: return "Top Picchetti: Totali Singoli";
        case 90: return "Top Picchetti: Doppie 1";
        case 91: return "Top Picchetti: Doppie x";
        case 92: return "Top Picchetti: Doppie 2";
        case 93: return "Top Picchetti: Totali Doppie";
        case 94: return "Top Picchetti: Triple 1";
        case 95: return "Top Picchetti: Triple x";
        case 96: return "Top Picchetti: Triple 2";
        case 97: return "Top Picchetti: Totali Triple";
        default: return "Top Picchetti:";
    }
}

TopInput TopInputOf(Program& program) {
    TopInput in;
    in.MatchCount = program.system.MatchCount;
    const auto& cells = program.settings.PicchettoPercentages;
    // The percentages count matches from 0 and Fractions from 1, so cells[0] goes to Fractions[1].
    for (std::size_t m = 0; m < cells.size() && m + 1 < in.Fractions.size(); ++m)
        for (std::size_t s = 0; s < 3; ++s) in.Fractions[m + 1][s] = cells[m][s];
    // Both pointers lead into program, which must outlive the input, and the run fills the zero
    // windows of this very table.
    in.ConditionTable = &program.system.ConditionTable;
    in.SignDelays = &program.tables.SignDelays;
    return in;
}

TopPanelView ChooseTopRanking(const Program& program, int slot) {
    TopPanelView view;
    // A slot outside the table returns the initial view, whose mode is Missing.
    if (slot < 0 || static_cast<std::size_t>(slot) >= program.system.ConditionTable.size()) return view;
    const auto& row = program.system.ConditionTable[static_cast<std::size_t>(slot)];
    if (IsDefaultWindow(row, program.system.MatchCount)) {
        // No file is read in this case: the view names the mode and leaves Ranking empty.
        view.Mode = TopPanelMode::Default;
        return view;
    }
    view.Ranking = LoadPerSlotRanking(program.ProgramFolder, slot, row[kCellPasso], row[kCellDa], row[kCellA]);
    view.Mode = IsUsableRanking(view.Ranking) ? TopPanelMode::Window : TopPanelMode::Missing;
    // An unusable ranking may hold some lines that were read, so it is emptied to keep Ranking
    // filled for Window alone.
    if (view.Mode == TopPanelMode::Missing) view.Ranking = {};
    return view;
}

}  // namespace core::conditions
