// Files that can be large, fed at their size bound (and just past it) to each of their readers:
// the memory a read takes stays proportional to the file, whatever its lines look like.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "TempProgram.h"
#include "core/app/PerTutti.h"
#include "core/archive/SelectionTables.h"
#include "core/archive/ArchiveExport.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveRecord.h"
#include "core/check/WinningColumn.h"
#include "core/conditions/Accoppiate.h"
#include "core/conditions/AndOrImports.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/ColonneOr.h"
#include "core/conditions/TopFivePlusFive.h"
#include "core/engine/ArchiveStatistics.h"
#include "core/forecast/ReducedInsert.h"
#include "core/printing/ReceiptLayout.h"
#include "core/shop/Participants.h"
#include "core/shop/Poster.h"
#include "core/system/ColumnFile.h"
#include "core/system/SystemFile.h"
#include "core/system/SystemColumnStore.h"
#include "core/app/Paths.h"
#include "core/app/SlipCalibration.h"
#include "core/archive/ArchiveState.h"
#include "core/archive/Collegamento.h"
#include "core/archive/Evaluation.h"
#include "core/conditions/Debugg.h"
#include "core/conditions/FilterImports.h"
#include "core/conditions/FormuleEscluse.h"
#include "core/conditions/Futuro.h"
#include "core/conditions/FuturoTre.h"
#include "core/conditions/Ritardi.h"
#include "core/conditions/TopPicchetti.h"
#include "core/conditions/TopSelection.h"
#include "core/conditions/ValueGrid.h"
#include "core/crossword/Cruciverba.h"
#include "core/engine/StraightReduced.h"
#include "core/forecast/PicchettoEntry.h"
#include "core/shop/SplitExpansion.h"
#include "core/shop/SplitGeneration.h"
#include "core/forecast/Picchetto.h"
#include "core/forecast/PicchettoDeviation.h"
#include "core/forecast/PicchettoLoader.h"
#include "core/forecast/PicchettoRankFiles.h"
#include "core/printing/SlipOrder.h"
#include "core/printing/SlipPrint.h"
#include "core/printing/TabulatoReport.h"
#include "core/shop/CounterSettings.h"
#include "core/shop/CounterSlips.h"
#include "core/shop/GestRidottiP.h"
#include "core/shop/SpemiRiduci.h"
#include "core/system/CaricaSistema.h"
#include "core/system/SystemFolder.h"

using namespace core;

namespace {

// Finds the resident set size in the kernel's status text for this process, given in kilobytes and
// returned in bytes. A reading of 2048 comes back as 2,097,152. It is Linux only: without the file
// or the entry the answer is 0, and Measure would then count the whole peak of the child as
// growth.
long long ResidentBytes() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long long kb = 0;
    // Reading word by word is enough, because the label is a word of its own, colon included, and
    // the number is the next word. The words of the other entries simply fail the comparison.
    while (status >> key)
        if (key == "VmRSS:" && status >> kb) return kb * 1024;
    return 0;
}

// The peak memory `read` takes beyond what the process held, measured in a child process; the
// child's exit code is `read`'s answer.
struct Measured { long long growth; int answer; };
// Runs the reader in a forked copy of the test process, so each measurement has a peak of its own
// and nothing the reader allocates or changes in memory reaches the parent or the next case. Files
// are the exception: what the reader writes or deletes on disk stays, and the tests rely on that
// when they check a file afterwards.
Measured Measure(const std::function<int()>& read) {
    // Taken before the fork, since the child starts with the parent's pages and its peak includes
    // them. Subtracting this figure leaves roughly what the read added.
    const long long before = ResidentBytes();
    const pid_t child = ::fork();
    // The child leaves through _exit, so it never returns into the test body: it runs no
    // destructors of the parent's objects, no exit handlers and no flush of inherited stdio
    // buffers. Only the low eight bits of the answer survive as an exit code, which is enough for
    // the 0 and 1 the readers give.
    if (child == 0) ::_exit(read());
    int status = 0;
    // Filled by wait4 for this one child. The total that getrusage keeps for all children holds
    // the largest peak among them, so one heavy case would hide the figures of those after it.
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    // Linux gives ru_maxrss in kilobytes, hence the factor of 1024. A child ended by a signal has
    // no exit code and is reported as -1, which can't match the expected 1, so a crash or an
    // out-of-memory kill fails the case instead of ending the test run.
    return {static_cast<long long>(usage.ru_maxrss) * 1024 - before, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Replaces the file with the same byte repeated. The default, a line end, gives the most lines a
// file of that size can have, and so the highest cost for a reader that keeps something for each
// line.
void Fill(const std::filesystem::path& file, std::size_t bytes, char c = '\n') {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before any child opens it. Binary mode keeps the byte count exact.
    std::ofstream(file, std::ios::binary) << std::string(bytes, c);
}

// 33,554,432 bytes. It is added to three times the file's size, so a 1 MB file allows 36,700,160
// bytes of growth, and it is the whole allowance where a case states a size of 0.
constexpr long long kSlack = 32ll << 20;  // what a reader may take besides the file's own bytes

#if defined(__SANITIZE_ADDRESS__)
// GCC defines this macro under -fsanitize=address, while Clang answers through __has_feature. That
// query sits in a nested #if because a compiler without __has_feature could not parse the call
// within the same condition, even after a defined() test.
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

}  // namespace

// Each case writes its file in the parent, then has the reader run in a child, which must give the
// expected answer within three times the stated size plus kSlack. Several cases share a path and
// overwrite one another's file, so a case's file must be written just before its own read; writing
// them all up front would break this.
TEST(LargeReaders, MemoryStaysProportionalAtEachBound) {
    vrel_test::TempProgram t("large");
    const auto selection = t.program.PathOf("enal/archivio2.cn2");
    // The cast comes before the product, so the multiplication is done in size_t and not in the
    // type of the constants. The same holds for the bound below.
    const std::size_t archiveBound = static_cast<std::size_t>(archive::kMaxLines) * archive::kMaxLineBytes;
    const std::size_t reworkBound = (static_cast<std::size_t>(SystemFile::kMaxSystemColumns) + 1) * 18;
    const auto cna = t.program.PathOf("qmr/grande.cna");
    const auto ss2 = t.program.PathOf("qmr/grande.ss2");
    const auto cnp = t.program.PathOf("Ridotti/grande.cnp");
    // Files of the outside program and the ready-made schemes, of line ends only: their readers
    // take a few dozen lines at most (the first thousand where they search) and none further.
    const auto scheme = t.program.PathOf("Ridotti/grande.cna");
    const auto outside = t.program.PathOf("esterno.txt");
    const std::size_t schemeBound = files::ReadBounds::ReadyReduced.Bytes(), importBound = files::ReadBounds::Import.Bytes();
    // A file that can't be read turns into the one-character text \"?\", so the parsers have a
    // string to work on and the optional is never dereferenced while empty. The cases fill this
    // file to exactly the import bound, the largest size that should still be read.
    auto imported = [&] { return files::ReadText(outside, files::ReadBounds::Import).value_or("?"); };
    const auto cprova = t.program.PathOf("giocate/cprova.txt");
    // 16,777,216 line ends, each of them one empty row of the record started by the head below.
    const std::size_t playedRows = 16u << 20;
    // The head closes its last line itself, so the first byte added after it already counts as a
    // row. That is what lets the cases compare the number of rows with playedRows exactly.
    const std::string playedHead = "***\r\n1\r\nk\r\nc\r\nd\r\nt\r\n 0  0  1  0  14  1  1  0  1 \r\n";
    const std::size_t playedBytes = playedHead.size() + playedRows;
    auto played = [&] {
        // The two writers further down do not create this folder themselves, and their cases stand
        // after those that call this one. Keep that order, or create the folder there too, when
        // moving cases.
        std::filesystem::create_directories(cprova.parent_path());
        std::ofstream(cprova, std::ios::binary) << playedHead << std::string(playedRows, '\n');
    };
    // A record of line ends fewer than a record's rows may be, and one of four rows of 4 MB: a hand-over
    // refuses either, where turning each row into a text and a column would cost many times the file.
    const std::size_t shortRows = 4u << 20, longRow = 4u << 20;
    auto playedShortRows = [&] { std::ofstream(cprova, std::ios::binary) << playedHead << std::string(shortRows, '\n'); };
    auto playedLongRows = [&] {
        // The stream closes when the lambda returns, which is before the child is forked, so the
        // reader finds the complete file.
        std::ofstream out(cprova, std::ios::binary);
        out << playedHead;
        // Each row is 4,194,304 digits and a two-byte line end, which is why the cases give the
        // size as the head plus 4 * (longRow + 2).
        for (int r = 0; r < 4; ++r) out << std::string(longRow, '1') << "\r\n";
    };
    // The hand-overs to the listing and to the slips, and the list of single slips, each as its window
    // takes the rows: 1 when the file is refused with its reason.
    auto handOver = [&] {
        std::string problem;
        const auto text = files::ReadText(cprova, files::ReadBounds::GeneratedPlay);
        // A file that could not be read at all leaves the problem empty, and the lambda then
        // answers 0. The case passes only if the text was read and the record itself was turned
        // down with a reason.
        const auto record = text ? SpemiRid2::ReadPlayableRecord(*text, 1, &problem) : std::nullopt;
        if (record) {
            // Reached only if the record is accepted. The copies are made anyway, so that the
            // child's peak shows what the hand-over would cost and the case fails on its memory as
            // well as on its answer.
            const std::vector<std::string> slipRows = record->rows;
            SystemColumnStore listing;
            SpemiRid2::ColumnsOfRecord(*record, listing);
            return 0;
        }
        return problem.empty() ? 0 : 1;
    };
    auto singleSlips = [&] {
        std::string problem;
        const auto text = files::ReadText(cprova, files::ReadBounds::GeneratedPlay);
        if (!text) return 0;
        // The gathered rows are copied below as the window would hold them, which puts that cost
        // into the measured peak. Success needs both an empty list and a stated reason, so a list
        // that is merely empty does not pass.
        const auto slips = StampaSingola::GatherListedSlips(*text, 1, 1, &problem);
        const std::vector<std::string> slipRows = slips.rows;
        return slipRows.empty() && !problem.empty() ? 1 : 0;
    };
    const auto spoglio = t.program.PathOf("giocate/spoglio.txt");
    const std::size_t checkBytes = 16u << 20;
    // The make step runs in the parent and the read step in the child, so they can share data only
    // through the file and through what the parent held at the fork.
    struct Case {
        const char* name;
        std::function<void()> make;
        // The size the memory limit is built on, not always the real one: 0 marks a file that is
        // to be refused, or read only at its head, and must therefore fit in kSlack alone.
        std::size_t fileBytes;
        std::function<int()> read;  // 1 when the reader gave what the case expects
    };
    const Case cases[] = {
        {"archive of line ends only: more lines than any archive, refused", [&] { Fill(selection, archiveBound); }, archiveBound,
         [&] { return archive::ReadArchive(selection) ? 0 : 1; }},
        {"sign delays at start-up from that archive", [&] { Fill(selection, archiveBound); }, archiveBound,
         [&] {
             // The 7 is a marker: finding 0 afterwards proves that the refused archive still had
             // its old delays cleared, and not just left alone. The change is made in the child's
             // copy, so the parent's tables keep their values.
             t.program.tables.SignDelays[1][1] = 7;
             PerTutti::ComputeArchiveSignDelays(t.program, t.program.tables.SignDelays);
             return t.program.tables.SignDelays[1][1] == 0 ? 1 : 0;
         }},
        {"archive selection of the longest lines, read", [&] {
             // Two bytes are left for the line end, so every line is exactly kMaxLineBytes long
             // and kMaxLines of them come to archiveBound. This is the opposite extreme to the
             // line-end files: the same size with the fewest lines.
             std::string line(archive::kMaxLineBytes - 2, '1');
             std::ofstream out(selection, std::ios::binary);
             for (int i = 0; i < archive::kMaxLines; ++i) out << line << "\r\n";
         }, archiveBound,
         [&] {
             // The lines are drawn one at a time into a single string, and the count must reach
             // kMaxLines, which shows that a file exactly at the bound is neither refused nor cut
             // short.
             auto file = Multiuso::OpenArchiveFile(t.program);
             if (!file) return 0;
             std::string line;
             int lines = 0;
             while (file->Next(line)) ++lines;
             return lines == archive::kMaxLines ? 1 : 0;
         }},
        {"re-work column file of line ends at its bound", [&] { Fill(cna, static_cast<std::size_t>(SystemFile::kMaxSystemColumns)); },
         static_cast<std::size_t>(SystemFile::kMaxSystemColumns),
         [&] {
             // A file of line ends has one line a byte, so this one has exactly kMaxSystemColumns
             // lines and must still be read. The next case adds a single byte and expects TooLong.
             std::string text;
             return ColumnFile::ReadForRework(cna, text) == ColumnFile::ReworkRead::Read ? 1 : 0;
         }},
        {"re-work column file one line past the store", [&] { Fill(cna, static_cast<std::size_t>(SystemFile::kMaxSystemColumns) + 1); },
         static_cast<std::size_t>(SystemFile::kMaxSystemColumns) + 1,
         [&] {
             std::string text;
             return ColumnFile::ReadForRework(cna, text) == ColumnFile::ReworkRead::TooLong ? 1 : 0;
         }},
        {"re-work column file larger than any system's", [&] { Fill(cna, reworkBound + 1, '1'); }, 0,
         [&] {
             // Here the refusal must come from the size: the file is one unbroken run of digits,
             // so a count of its lines would find nothing excessive.
             std::string text;
             return ColumnFile::ReadForRework(cna, text) == ColumnFile::ReworkRead::TooLong ? 1 : 0;
         }},
        {"merged-rows store of line ends", [&] { Fill(ss2, 100'001 * 64); }, 100'001 * 64,
         [&] { return PerTutti::LoadSystemColumns(ss2, 100'000, false) ? 1 : 0; }},
        // Line ends give counts of 0: a forecast of no doubles and no triples takes the file whole.
        {"personal reduced system of line ends", [&] { Fill(cnp, 1 << 20); }, 1 << 20,
         [&] {
             const std::array<ForecastCode, 14> forecast{};
             return Pronostico::InsertReducedSystem(cnp, forecast, 0, 0).status == Pronostico::ReducedInsert::Status::Inserted ? 1 : 0;
         }},
        {"personal reduced system of line ends, for a forecast of another shape", [&] { Fill(cnp, 1 << 20); }, 0,
         [&] {
             // The blank lines give counts of 0 while the caller asks for 14, so the shapes
             // disagree and the answer is Refused. That differs from Tampered, which a later case
             // expects for a file past its bound.
             const std::array<ForecastCode, 14> forecast{};
             return Pronostico::InsertReducedSystem(cnp, forecast, 14, 0).status == Pronostico::ReducedInsert::Status::Refused ? 1 : 0;
         }},
        {"ready-made reduced scheme", [&] { Fill(scheme, schemeBound); }, schemeBound,
         [&] {
             // The two lists must have 2 and 12 entries although every line of the file is blank,
             // so their sizes do not depend on what the lines hold. The case also checks that the
             // name without an extension finds grande.cna.
             const auto read = Multiuso::FindAndLoadReducedSystem(t.program.PathOf("Ridotti"), "grande", 2);
             return read.fileName == "grande.cna" && read.ReadyReducedTriples.size() == 2 && read.ReadyReducedDoubles.size() == 12 ? 1 : 0;
         }},
        {"outside program's picchetto", [&] { Fill(outside, importBound); }, importBound,
         [&] {
             // Asks for 20 rows and must get 20 from a text that has far more lines, all of them
             // blank.
             const auto read = Pronostico3::ParseOutsidePicchetto(imported(), 0, 20);
             return read && read->rows.size() == 20 ? 1 : 0;
         }},
        {"outside program's sistemini", [&] { Fill(outside, importBound); }, importBound,
         [&] { return SpemiRid2::ParseChampionshipExport(imported(), 14).sistemini.empty() ? 1 : 0; }},
        {"outside program's contest", [&] { Fill(outside, importBound); }, importBound,
         [&] { return FuturoTre::OutsideContest(imported()) ? 0 : 1; }},
        {"outside program's ordering", [&] { Fill(outside, importBound); }, importBound,
         [&] {
             // The reason must be exactly this word, so the case fails if the reader gives up at
             // some other point of the blank text.
             std::string problem;
             return !FuturoTre::ReadOutsideOrdering(imported(), 1, 14, &problem) && problem == "Concorso" ? 1 : 0;
         }},
        {"the week's picchetto bounds of the split systems", [&] { Fill(outside, files::ReadBounds::Picchetto.Bytes()); },
         files::ReadBounds::Picchetto.Bytes(), [&] { return SpemiRid2::ReadPicchettoBounds(outside, 14) ? 0 : 1; }},
        // One record whose rows are line ends: each row is a line of the file, and costs no more.
        {"a generated system followed by line ends, read for a hand-over", [&] { played(); }, playedBytes,
         [&] {
             const auto text = files::ReadText(cprova, files::ReadBounds::GeneratedPlay);
             const auto record = text ? SpemiRid2::ReadGeneratedRecord(*text, 1) : std::nullopt;
             return record && record->rows.size() == playedRows ? 1 : 0;
         }},
        {"a generated system followed by line ends, walked for the slips", [&] { played(); }, playedBytes,
         [&] {
             const auto text = files::ReadText(cprova, files::ReadBounds::GeneratedPlay);
             std::size_t rows = 0;
             // The callback adds up the rows and keeps no record, so the peak is that of the walk
             // itself. It answers true only while no row has been counted, and false from the
             // first record that has some.
             if (text) SpemiRid2::ForEachGeneratedRecord(*text, [&](int, SpemiRid2::GeneratedRecord&& r) { return (rows += r.rows.size()) == 0; });
             return rows == playedRows ? 1 : 0;
         }},
        {"a generated system of line ends, refused by a hand-over", playedShortRows, playedHead.size() + shortRows, handOver},
        {"a generated system of long rows, refused by a hand-over", playedLongRows, playedHead.size() + 4 * (longRow + 2), handOver},
        {"a generated system of line ends, refused by the list of slips", playedShortRows, playedHead.size() + shortRows, singleSlips},
        {"a generated system of long rows, refused by the list of slips", playedLongRows, playedHead.size() + 4 * (longRow + 2), singleSlips},
        // Each two-byte line is a marker: a block each, were the blocks kept.
        {"check rows of markers only", [&] {
             std::string lines(checkBytes, 'a');
             // Puts a line end at every odd index, giving \"a\\n\" over and over: 16,777,216 bytes
             // make 8,388,608 lines.
             for (std::size_t i = 1; i < lines.size(); i += 2) lines[i] = '\n';
             std::ofstream(spoglio, std::ios::binary) << lines;
         }, checkBytes,
         [&] {
             const auto text = files::ReadText(spoglio, files::ReadBounds::GeneratedPlay);
             const auto check = text ? SpemiRid2::CheckPlayedRows(*text, {}, 14, 48) : SpemiRid2::PlayedCheck{};
             // Every marker must be counted, 8,388,608 in all, while the list of best results
             // stops at the 48 asked for. The count grows with the file and the list does not.
             return check.blocks == checkBytes / 2 && check.best.size() == 48 ? 1 : 0;
         }},
        {"personal reduced system past its bound", [&] { Fill(cnp, (1 << 20) + 1); }, 0,
         [&] {
             // One byte more than the 1,048,576 that an earlier case expects to be inserted with
             // the same arguments, so the two cases together fix the bound to the byte.
             const std::array<ForecastCode, 14> forecast{};
             return Pronostico::InsertReducedSystem(cnp, forecast, 0, 0).status == Pronostico::ReducedInsert::Status::Tampered ? 1 : 0;
         }},
        // The list reads a file's head only, whatever the rows below it.
        {"the list of personal reduced systems", [&] {
             std::ofstream(cnp, std::ios::binary) << " 0 \r\n 0 \r\n 14 \r\n 4782969 \r\n";
             // Extending the file this way adds zero bytes without writing them out. At 64 MB,
             // reading it whole would exceed the 32 MB this case allows, so only a reader that
             // stops after the head can pass.
             std::filesystem::resize_file(cnp, 64u << 20);
         }, 0,
         [&] {
             // One entry is expected although an earlier case left grande.cna in the same folder,
             // so the list must pass over that file. The count keeps its leading blank and loses
             // the trailing one.
             const auto listed = GestRidottiP::ListReducedSystems(t.program.ProgramFolder);
             return listed.size() == 1 && listed[0].Columns == " 4782969" ? 1 : 0;
         }},
    };
    for (const auto& c : cases) {
        c.make();
        // The file was written by the parent in the step above, so the cost of making it is not
        // part of the reader's growth.
        const auto m = Measure(c.read);
        EXPECT_EQ(m.answer, 1) << c.name;
        EXPECT_LT(m.growth, 3 * static_cast<long long>(c.fileBytes) + kSlack) << c.name;
    }
}

// Readers that need a few hundred lines at most, each given 16 MB of line ends: each reads no more
// than its bound, refuses what lies beyond it, and takes memory near the file's size.
TEST(LargeReaders, ReadersOfFewLinesReadOnlyWhatTheyNeed) {
    // Most readers here share one file, written once, as they take a path. Those that find their
    // file from the program folder or the archive's name get copies of their own. Since nothing is
    // rewritten between cases, no reader may change these files.
    vrel_test::TempProgram t("fewlines");
    t.program.system.MatchCount = 14;
    const auto file = t.program.PathOf("grande.txt");
    constexpr std::size_t kBytes = 16u << 20;
    Fill(file, kBytes);
    Fill(t.program.PathOf(std::string(Top15::kSavedFile)), kBytes);
    // The archive's copy as a columnar system looks at the system in its place, here all line ends.
    t.program.settings.ArchiveName = "grande";
    // One contest gives the export something to copy. The .sse written next does not pass for an
    // earlier copy of this archive, so the export must answer WouldOverwrite and not replace it.
    t.Write("enal/grande.cna", "000105-01-2025 12412412412412\r\n");
    Fill(t.program.PathOf("qmr/grande.sse"), kBytes);
    std::string problem;
    const struct {
        const char* name;
        // The lambdas below give a bool, which the function type turns into 0 or 1.
        std::function<int()> read;  // 1 when the reader gave what the case expects
    } cases[] = {
        {"filter columns: personal reduced system",
         [&] { return ColonneFiltro::Session(t.program).LoadReducedSystem(file).kind == ColonneFiltro::LoadOutcome::Kind::Damaged; }},
        {"filter columns: matrix file", [&] { return ColonneFiltro::Session(t.program).LoadMatrixFile(file).kind == ColonneFiltro::LoadOutcome::Kind::Unreadable; }},
        {"AND/OR boxes: matrix file", [&] { return ColonneOr::Session(t.program).LoadMatrixFile(file).kind == ColonneOr::LoadOutcome::Kind::Damaged; }},
        {"AND/OR boxes: personal reduced system",
         [&] { return ColonneOr::ReadReducedSystemFile(file, 14).kind == ColonneOr::ReducedSystem::Kind::Damaged; }},
        {"participants register", [&] { return DatiClienti::LoadRegister(file, &problem).empty() && !problem.empty(); }},
        {"participants sheet", [&] { return DatiClienti::LoadSheet(file, &problem).empty() && !problem.empty(); }},
        {"prize-pool poster", [&] {
             // Comparing with a freshly made value shows that a refused file leaves the texts
             // untouched, with no half-read poster behind.
             Montepremi::PosterTexts texts;
             Montepremi::LoadPoster(file, texts, &problem);
             return texts == Montepremi::PosterTexts{} && !problem.empty();
         }},
        {"receipt picture catalogue", [&] {
             InposCedolina::PictureCatalogue c;
             return !InposCedolina::ReadPictureCatalogue(file, c, &problem) && !problem.empty();
         }},
        {"Top 15 saved records, kept as they are", [&] {
             // Both halves matter: the list must come back empty with a reason, and adding a
             // record must fail, since a save built on that empty list would wipe out the file.
             // The size check at the end of the test confirms it on disk.
             return Top15::ReadSavedRecords(t.program.ProgramFolder, &problem).empty() && !problem.empty() &&
                    !Top15::AppendSavedRecord(t.program.ProgramFolder, {});
         }},
        {"saved picchetto of the pairs", [&] { return !Accoppiate::ReadPicchetto(file, 14, 14).has_value(); }},
        {"merged rows of the .ss2", [&] { return !Spoglio::LoadMergedRows(file, 1000).has_value(); }},
        {"the archive's copy: whether the system in its place is an earlier copy", [&] {
             return Multiuso::ArchiveToColumnSystem(t.program, t.program.settings, t.program.system).Status ==
                    Multiuso::ArchiveExportStatus::WouldOverwrite;
         }},
    };
    for (const auto& c : cases) {
        // Children inherit this string, so it has to be empty at the fork for a filled one to
        // prove that this reader set it.
        problem.clear();
        const auto m = Measure([&] { return c.read() ? 1 : 0; });
        EXPECT_EQ(m.answer, 1) << c.name;
        // The address sanitizer's redzones and quarantine make resident memory no measure of a reader.
        if (!kAddressSanitizer) {
            // For 16 MB the limit is 50,331,648 + 33,554,432 = 83,886,080 bytes, or 80 MB.
            EXPECT_LT(m.growth, 3 * static_cast<long long>(kBytes) + kSlack) << c.name;
        }
    }
    // Checked in the parent, after the child that tried to append has ended. It works because the
    // two processes share the disk though not their memory.
    EXPECT_EQ(std::filesystem::file_size(t.program.PathOf(std::string(Top15::kSavedFile))), kBytes);
}

// The same readers keep reading the files they always read, at their bounds.
TEST(LargeReaders, RealFilesAtTheBoundsStillRead) {
    vrel_test::TempProgram t("bounds");
    t.program.system.MatchCount = 14;
    // A register of the most participants the bound takes, one name a record.
    std::string reg;
    // Each record is five lines: a number, a name and three blank ones. The first is \"0\", \"Nome
    // 0\" and three empty lines.
    for (int i = 0; i < DatiClienti::kMaxParticipants; ++i) reg += std::to_string(i) + "\r\nNome " + std::to_string(i) + "\r\n\r\n\r\n\r\n";
    t.Write("enal/Clienti.txt", reg);
    std::string problem;
    EXPECT_EQ(DatiClienti::LoadRegister(DatiClienti::RegisterPath(t.program.ProgramFolder), &problem).size(),
              static_cast<std::size_t>(DatiClienti::kMaxParticipants));
    EXPECT_EQ(problem, "");
    // A single line past the last full record is enough for refusal, and the whole list comes back
    // empty, not cut to the participants that would fit.
    t.Write("enal/Clienti.txt", reg + "x\r\n");
    EXPECT_TRUE(DatiClienti::LoadRegister(DatiClienti::RegisterPath(t.program.ProgramFolder), &problem).empty());
    EXPECT_NE(problem, "");
    // A personal reduced system whose rows run past the lines the editors need.
    t.Write("Ridotti/r.cnp", " 12 \r\n 1 \r\n 1 \r\n 3 \r\n1x2\r\n11x\r\ncoda\r\n" + std::string(100, '\n'));
    // Only the two rows right after the four lines of the head are expected. The line \"coda\" and
    // the hundred blank ones are ignored and do not make the file damaged, unlike the file made
    // wholly of line ends in the test above.
    const auto reduced = ColonneOr::ReadReducedSystemFile(t.program.PathOf("Ridotti/r.cnp"), 14);
    EXPECT_EQ(reduced.kind, ColonneOr::ReducedSystem::Kind::Read);
    EXPECT_EQ(reduced.rows, (std::vector<std::string>{"1x2", "11x"}));
}

// Every whole-file read names the kind of file it reads (files::ReadBounds), and each kind is walked
// here with each of its readers: given a file past the kind's bound, a reader refuses it before
// reading a byte, says why where it has a way to, and takes no memory for it. A kind added to the
// table without its readers here fails the test.
TEST(LargeReaders, EveryReaderRefusesAFilePastItsKindsBound) {
    namespace fs = std::filesystem;
    // Works from one table of readers. For each entry an oversized file is put in place, the
    // shared read function must refuse it with a message naming the file, and then the reader
    // itself runs in a child, where it must give its answer for a refused file with growth below
    // kSlack.
    vrel_test::TempProgram t("bounded");
    Program& p = t.program;
    p.system.MatchCount = 14;
    const fs::path folder = p.ProgramFolder;
    const std::string data = paths::DataFolderName(14) + "/";
    // Shared by the lambdas below and cleared before each fork. What a reader writes here is seen
    // by its own check in the child and never reaches the parent.
    std::string why;
    using files::ReadBounds;
    // To cover a new reader, add an entry with its kind, the path it really opens and a check of
    // its refusal. The path matters: if the reader opens another file, it never meets the
    // oversized one and the entry tests nothing.
    struct Reader {
        const files::ReadBound& kind;
        std::string name;
        std::string file;           // below the program folder
        std::function<bool()> read;  // true when the reader gave what a refused file gives
    };
    // Readers that only a window calls are read here as the window reads them.
    auto asWindow = [&](const files::ReadBound& kind, const std::string& file) {
        // The file name is captured by value because the parameter is gone once this function
        // returns, while the lambda lives on in the table. The kind is captured by reference and
        // refers to the entry of ReadBounds itself, which outlives both.
        return [&kind, &p, file] { return !files::ReadText(p.PathOf(file), kind).has_value(); };
    };
    // Some readers have no way to report a refusal. Their lambdas call them and return true, so
    // for them the entry checks that the call ends normally and takes little memory.
    const Reader readers[] = {
        {ReadBounds::SmallState, "Accoppiate::LoadChosenName", "enal/Accoppiate.txt",
         [&] { return Accoppiate::LoadChosenName(folder, &why).empty() && !why.empty(); }},
        {ReadBounds::SmallState, "InposCedolina::ReadCurrentCategory", "Immagini/Cartella.txt",
         [&] { return InposCedolina::ReadCurrentCategory(p, &why).empty() && !why.empty(); }},
        {ReadBounds::Settings, "InposCedolina::LoadReceiptSettings", "piramide/cedolag.txt", [&] {
             InposCedolina::LoadReceiptSettings(p, &why);
             return !why.empty();
         }},
        {ReadBounds::SmallState, "InposCedolina::ReadSlipOrder", "giocate/cedolina.txt",
         [&] { return !InposCedolina::ReadSlipOrder(p.PathOf("giocate/cedolina.txt"), &why) && !why.empty(); }},
        {ReadBounds::SmallState, "FuturoTre::ReadStateFile", "grande.txt",
         [&] { return !FuturoTre::ReadStateFile(p.PathOf("grande.txt"), p.system); }},
        {ReadBounds::SmallState, "FuturoTre::ReadDependentActivations", "grande.txt",
         [&] { return !FuturoTre::ReadDependentActivations(p.PathOf("grande.txt"), p.system); }},
        {ReadBounds::SmallState, "Top15::ReadWindowState", std::string(Top15::kStateFile), [&] { return !Top15::ReadWindowState(folder); }},
        {ReadBounds::SmallState, "Top5Picchetti::LoadSelection", std::string(Top5Picchetti::kSelectionFile), [&] {
             Top5Picchetti::LoadSelection(folder);
             return true;
         }},
        {ReadBounds::SmallState, "conditions::LoadDebugColumn", std::string(conditions::kDebugColumnFile), [&] {
             conditions::DebugColumn column{};
             conditions::LoadDebugColumn(folder, 14, column);
             return true;
         }},
        {ReadBounds::SmallState, "ImpostaStampa::LoadPrintSettings (rows)", "enal/StampTedes.txt", [&] {
             // Two files feed this one function, so it has two entries, each making a different
             // one of them too large.
             ImpostaStampa::PrintSettings s;
             ImpostaStampa::LoadPrintSettings(p, s);
             return true;
         }},
        {ReadBounds::SmallState, "ImpostaStampa::LoadPrintSettings (settings)", "enal/variestampa.txt", [&] {
             ImpostaStampa::PrintSettings s;
             ImpostaStampa::LoadPrintSettings(p, s);
             return true;
         }},
        {ReadBounds::SmallState, "MovimDeiForm::LoadSlipCounter", "giocate/7c.txt", [&] { return MovimDeiForm::LoadSlipCounter(folder, 7) == 1; }},
        {ReadBounds::SmallState, "Collegamento::ReadServerSetting", std::string(Collegamento::kServerSettingFile), [&] {
             ArchiveState a;
             Collegamento::ReadServerSetting(p, a);
             return a.download.ServerHost.empty();
         }},
        {ReadBounds::SmallState, "StampaSingola::LoadWindowSettings", "giocate/Finesta.txt", [&] {
             StampaSingola::LoadWindowSettings(p.PathOf("giocate/Finesta.txt"), 14);
             return true;
         }},
        {ReadBounds::SmallState, "the start-up picture (window)", "enal/foto.txt", asWindow(ReadBounds::SmallState, "enal/foto.txt")},
        {ReadBounds::Settings, "the settings read at start-up (window)", "enal/opzioni.txt", asWindow(ReadBounds::Settings, "enal/opzioni.txt")},
        {ReadBounds::CommitRecord, "files::TidyFolder", "rotto.commit", [&] {
             files::TidyFolder(folder);
             return true;
         }},
        {ReadBounds::Ter, "Futuro::ReadTerzineFile", data + "ter.ter", [&] {
             Futuro::ReadTerzineFile(p.PathOf(data + "ter.ter"), 14);
             return true;
         }},
        {ReadBounds::Ter, "Debugg::LoadContext", data + "ter.ter", [&] {
             Debugg::LoadContext(p, &why);
             return !why.empty();
         }},
        {ReadBounds::Ter, "StampaTabulato::ReadRankCodes", data + "ter.ter", [&] {
             StampaTabulato::ReportContext context;
             return !StampaTabulato::ReadRankCodes(p, context);
         }},
        {ReadBounds::Picchetto, "PicchettoFile::Read", data + "picchetto.qmg", [&] {
             PicchettoFile::Record record(14);
             return !PicchettoFile::Read(p.PathOf(data + "picchetto.qmg"), record).opened;
         }},
        {ReadBounds::Picchetto, "CaricaSistema::LoadPicchetto", data + "picchetto.qmg",
         [&] { return CaricaSistema::LoadPicchetto(p, p.system, p.picchetto).empty(); }},
        {ReadBounds::Picchetto, "FuturoTre::AveragePicchetti", data + "picchetto.qmg", [&] {
             const bool ticked[] = {true};
             FuturoTre::AveragePicchetti(p, ticked);
             return true;
         }},
        {ReadBounds::Picchetto, "Top15::ReadContestLabel", data + "picchetto.qmg",
         [&] { return Top15::ReadContestLabel(p.PathOf(data + "picchetto.qmg"), 14).empty(); }},
        {ReadBounds::Picchetto, "Top5Picchetti::ReadPicchettoFile", data + "picchetto.qmg", [&] {
             Top5Picchetti::ReadPicchettoFile(p.PathOf(data + "picchetto.qmg"), 14);
             return true;
         }},
        {ReadBounds::Picchetto, "MovimDeiForm::RankPicchettoSigns", data + "picchetto.qmg", [&] {
             PicchettoRankTable ranks{};
             std::array<int16_t, 21> rows{};
             return !MovimDeiForm::RankPicchettoSigns(p.PathOf(data + "picchetto.qmg"), 14, ranks, p.picchetto, rows);
         }},
        {ReadBounds::Picchetto, "Cruciverba::ReadPicchetto13", "Picchetto13/picchetto.qmg",
         [&] { return !Cruciverba::ReadPicchetto13(folder).has_value(); }},
        {ReadBounds::Picchetto, "Collegamento::InstallPicchetto", "Picchetto/cambia1.qmg", [&] { return !Collegamento::InstallPicchetto(p, 1); }},
        {ReadBounds::RankFile, "conditions::ReadSignOrder", "rank.txt", [&] {
             // Starts as true, so that finding false proves the reader itself reported that the
             // order did not come from the file.
             bool fromFile = true;
             conditions::ReadSignOrder(p.PathOf("rank.txt"), p.picchetto, 14, &fromFile);
             return !fromFile;
         }},
        {ReadBounds::RankFile, "Multiuso::ComputePicchettoDeviation", "rank.txt", [&] {
             PicchettoDeviationTable out{};
             Multiuso::ComputePicchettoDeviation(p.PathOf("rank.txt"), p.picchetto, 14, out);
             return true;
         }},
        {ReadBounds::RankFile, "picchetto_tables::ReadRankFileChoices", "rank.txt",
         [&] { return !picchetto_tables::ReadRankFileChoices(p.PathOf("rank.txt")).has_value(); }},
        {ReadBounds::TopTables, "conditions::LoadTopBlocks", "top5/blocchi.txt", [&] {
             conditions::LoadTopBlocks(folder, "top5/blocchi.txt", 1, 3, nullptr, &why);
             return !why.empty();
         }},
        {ReadBounds::TopTables, "conditions::LoadTopConditions", std::string(conditions::kTopConditionsFile),
         [&] { return !conditions::LoadTopConditions(folder, 1, 2, &why) && !why.empty(); }},
        {ReadBounds::TopTables, "FormuleEscluse::ReadTopFormulas", std::string(conditions::kTopFormulasFile),
         [&] { return FormuleEscluse::ReadTopFormulas(folder, &why).empty() && !why.empty(); }},
        {ReadBounds::TopTables, "CondizRitardi::LoadTopDelays", std::string(conditions::kTopDelaysFile), [&] {
             CondizRitardi::TopDelays delays{};
             return !CondizRitardi::LoadTopDelays(folder, 1, delays, &why) && !why.empty();
         }},
        {ReadBounds::Archive, "archive::ReadArchive", "enal/archivio.cna", [&] { return !archive::ReadArchive(p.PathOf("enal/archivio.cna")); }},
        {ReadBounds::Archive, "MovimDeiForm::CountArchiveContests", "enal/archivio2.cn2", [&] {
             // The -1 is a value no count can have. Finding it unchanged shows that a refused
             // archive leaves the caller's number alone and does not set it to 0.
             int32_t count = -1;
             MovimDeiForm::CountArchiveContests(p, count);
             return count == -1;
         }},
        {ReadBounds::SystemFile, "CaricaSistema::ReadSystemHeader", "qmr/grande.sse", [&] {
             // The header is looked up by the system's name, so the name has to match the
             // oversized file. It is set in the child's copy of the program and is gone for the
             // entries after it.
             p.system.SystemName = "grande";
             return !CaricaSistema::ReadSystemHeader(p, p.system).has_value();
         }},
        {ReadBounds::SystemFile, "GestioneSistemi::ListSystems", "qmr/grande.sse",
         [&] { return GestioneSistemi::ListSystems(p.PathOf("qmr")).size() == 1; }},
        {ReadBounds::ColumnFile, "FilterImports::CountRecords", "qmr/grande.cna",
         [&] { return FilterImports::CountRecords(p.PathOf("qmr/grande.cna"), 10) == 0; }},
        {ReadBounds::PlayedRegister, "SpemiRiduci::AppendToPlayedRegister, which keeps the register it cannot read", "giocate/c9.cna", [&] {
             // The size is taken before the call and compared after it, because a failed append
             // could still have cut or replaced the register. Both the failure and the unchanged
             // size are required.
             const auto size = fs::file_size(p.PathOf("giocate/c9.cna"));
             return !SpemiRiduci::AppendToPlayedRegister(folder, 9, {}, p.system.SystemColumns, 14) &&
                    fs::file_size(p.PathOf("giocate/c9.cna")) == size;
         }},
        {ReadBounds::GeneratedPlay, "the split system's columns (window)", "giocate/cprova.txt",
         asWindow(ReadBounds::GeneratedPlay, "giocate/cprova.txt")},
        {ReadBounds::ReadyReduced, "Multiuso::FindAndLoadReducedSystem", "Ridotti/grande.cna", asWindow(ReadBounds::ReadyReduced, "Ridotti/grande.cna")},
        // (A file of line ends has the counts of a forecast without doubles or triples.)
        {ReadBounds::SplitSystem, "Pronostico::InsertReducedSystem", "Ridotti/grande.cnp", [&] {
             const std::array<ForecastCode, 14> forecast{};
             return Pronostico::InsertReducedSystem(p.PathOf("Ridotti/grande.cnp"), forecast, 0, 0).status ==
                    Pronostico::ReducedInsert::Status::Tampered;
         }},
        {ReadBounds::Scheme, "Cruciverba::LoadScheme", "andor/grande.sck",
         [&] { return Cruciverba::LoadScheme(folder, "grande.sck").problem.find("troppo grande") != std::string::npos; }},
        {ReadBounds::Store, "PerTutti::LoadSystemColumns", "qmr/grande.ss2",
         [&] { return !PerTutti::LoadSystemColumns(p.PathOf("qmr/grande.ss2"), 1'000'000, false); }},
        {ReadBounds::Store, "ImpostaStampa::SlipRowReader::Open", "qmr/grande.ss2",
         [&] { return !ImpostaStampa::SlipRowReader().Open(p.PathOf("qmr/grande.ss2"), 1); }},
        {ReadBounds::Store, "Spoglio::LoadMergedRows", "qmr/grande.ss2", [&] { return !Spoglio::LoadMergedRows(p.PathOf("qmr/grande.ss2"), 1'000'000); }},
        {ReadBounds::Import, "an imported picchetto or export (window)", "grande.txt", asWindow(ReadBounds::Import, "grande.txt")},
        {ReadBounds::PresetExport, "the filter columns' presets (window)", "grande.txt", asWindow(ReadBounds::PresetExport, "grande.txt")},
    };
    // Every kind has its readers here.
    for (const auto& kind : ReadBounds::All)
        EXPECT_TRUE(std::any_of(std::begin(readers), std::end(readers), [&](const Reader& r) { return r.kind.Name() == kind.Name(); }))
            << "no reader of the kind " << kind.Name() << " is tested";
    // 16,777,216 bytes, used both as the smallest size of a test file and as the most line ends
    // written to one.
    constexpr std::uintmax_t kLineEnds = 16u << 20;
    for (const auto& r : readers) {
        const fs::path file = p.PathOf(r.file);
        fs::create_directories(file.parent_path());
        // Line ends, the costliest file to split, where the bound is small; past a large bound the file
        // is left sparse, since only its size is ever looked at.
        const std::uintmax_t size = std::max(kLineEnds, r.kind.Bytes() + 1);
        // With a bound of 1 MB the file is 16 MB of line ends. With a bound of 64 MB it gets the
        // same 16 MB, and the resize below stretches it to 67,108,865 bytes, one past the bound.
        Fill(file, static_cast<std::size_t>(std::min(size, kLineEnds)));
        fs::resize_file(file, size);
        std::string problem;
        // Tries the shared read in the parent first, so a wrong bound shows up apart from a fault
        // in the reader that uses it.
        EXPECT_FALSE(files::ReadBytes(file, r.kind, &problem).has_value()) << r.name;
        EXPECT_NE(problem.find(file.filename().string()), std::string::npos) << r.name << ": " << problem;
        why.clear();
        const auto m = Measure([&] { return r.read() ? 1 : 0; });
        EXPECT_EQ(m.answer, 1) << r.name;
        if (!kAddressSanitizer) {
            // The limit has no share for the file's size, unlike in the tests above: a refused
            // file must cost no more than the fixed allowance, however large it is.
            EXPECT_LT(m.growth, kSlack) << r.name;
        }
        // Removed so that later entries looking in the same folder find only their own file; the
        // list of systems, for one, expects exactly one. The call does not fail if the reader has
        // already deleted it.
        fs::remove(file);
    }
    // The slip rows' index holds an offset a slip: a store of more rows than any system has columns
    // is refused, short as it may be.
    const fs::path store = p.PathOf("qmr/righe.ss2");
    // (A blank last line ends the rows.)
    Fill(store, static_cast<std::size_t>(SystemFile::kMaxSystemColumns) + 2);
    // The file has kMaxSystemColumns + 2 line ends. The last blank line closes the rows, leaving
    // one row more than the limit, so opening must fail.
    EXPECT_FALSE(ImpostaStampa::SlipRowReader().Open(store, 1));
    // One byte less leaves exactly kMaxSystemColumns rows, the largest store that may be opened.
    Fill(store, static_cast<std::size_t>(SystemFile::kMaxSystemColumns) + 1);
    ImpostaStampa::SlipRowReader reader;
    // A failed opening ends the test here, since the row count below means something only for an
    // open store.
    ASSERT_TRUE(reader.Open(store, 2));
    EXPECT_EQ(reader.Rows(), SystemFile::kMaxSystemColumns);
}
