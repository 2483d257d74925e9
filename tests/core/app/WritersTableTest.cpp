// Every call in src/ that writes a file, against the reader of that file: the table below holds a
// row for each one, saying which file it writes and why that file is one its reader takes (a test
// that measures the writer's largest file against the reader's bound, or the bound the writer
// holds itself to). The rows come from the sources: a writer added without a row, or a row whose
// writer is gone, fails the test, so that no writer leaves a file its own reader refuses unseen.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/app/ReadBounds.h"
#include "core/conditions/FuturoTre.h"

namespace {

namespace fs = std::filesystem;
using core::files::ReadBounds;

// Why a writer's file fits its reader.
enum class Fit {
    Empty,      // writes an empty file
    Copy,       // writes bytes it read under the bound its file's reader reads under
    Measured,   // `test` builds the writer's largest file, or its refusal, against the reader's bound
    Within,     // its largest file, `largest` bytes, against the reader's `bound`
    Unread,     // no reader in the program: a file for another program or the printer
    SelfRead,   // read back only through what wrote it, which takes whatever it wrote: the document
                // that recorded it, by the byte ranges it wrote, or the settings store that saved it
};

struct Row {
    const char* source;  // below src/
    const char* call;    // a piece of the writing line that tells it from the file's other writers
    const char* file;
    Fit fit;
    const char* test = nullptr;         // Measured: Suite.Name
    std::uintmax_t largest = 0, bound = 0;  // Within
};

// The widest number the program's writers put in a file (" -9223372036854775808 ") and a line end.
constexpr std::uintmax_t kNumber = 22, kEnd = 2;
// A line of text typed into a single-line field: a line edit holds 32,767 characters, at most three
// bytes each once encoded. A file's or folder's name, and a path.
constexpr std::uintmax_t kTypedLine = 3 * 32'767 + kEnd, kFileName = 255, kPath = 4096;

const Row kRows[] = {
    // ---- saved systems and column files
    {"core/system/CaricaSistema.cpp", "WriteGroupAtomic(pair, SystemPairRecord", "qmr\\<name>.sse, .cna", Fit::Measured, "SavedSystemBounds.EveryReaderTakesTheLargestFileOfEveryWriter"},
    {"core/system/CaricaSistema.cpp", "SystemPath(folders, s, \".cna\"), *text", "qmr\\<name>.cna (columns only)", Fit::Measured, "SavedSystemBounds.EveryReaderTakesTheLargestFileOfEveryWriter"},
    {"core/system/CaricaSistema.cpp", "\".ss2\"), \"\"", "qmr\\<name>.ss2 emptied", Fit::Empty},
    {"core/system/Sviluppatore.cpp", ".ss2\"), \"\"", "qmr\\<name>.ss2 emptied", Fit::Empty},
    {"ui/shop/SlipHandOver.cpp", "WriteAtomic(store, *borrowed", "qmr\\N<k>.ss2 put back when the print does not go", Fit::Copy},
    {"ui/shop/SlipHandOver.cpp", "WriteAtomic(store, *borrowed", "qmr\\N<k>.ss2 put back after a shop print", Fit::Copy},
    {"core/system/SystemFolder.cpp", "WriteGroupAtomic(pair, FileOf(to", "<folder>\\<name>.sse, .cna copied", Fit::Measured, "SavedSystemBounds.WritersPastTheBoundRefuseBeforeWriting"},
    {"core/system/SystemFolder.cpp", "CopyFile(FileOf(qmrFolder, name, \".cna\"), qmrFolder / \"qmr.qmr\"", "qmr\\qmr.qmr", Fit::Copy},
    {"core/engine/RunEnd.cpp", "qmr/qmr.qmr\"), \"\"", "qmr\\qmr.qmr emptied", Fit::Empty},
    {"core/engine/ExpansionRun.cpp", "qmr/qmr.qmr\"), \"\"", "qmr\\qmr.qmr emptied", Fit::Empty},
    {"core/conditions/ColonneFiltro.cpp", "OpenLockedTemporary(path", "qmr\\<name>.ppp, moved into the pair", Fit::Measured, "SavedSystemBounds.WritersPastTheBoundRefuseBeforeWriting"},
    {"ui/columns/ColumnFileWindows.cpp", "WriteAtomic(path.toStdString(), bytes)", "an exported column file", Fit::Measured, "ColumnFileLayouts.WrittenFilesReadBackIdenticalAtEveryMatchCount"},
    {"ui/columns/ColumnFileWindows.cpp", "BookmakerText(", "the bookmaker's slip file", Fit::Unread},
    {"core/app/PerTutti.cpp", "WriteAtomic(file, \"\", nullptr)", "the rows' store emptied", Fit::Empty},
    {"core/app/PerTutti.cpp", "WriteAtomicMakingFolder(file, bytes, error)", "qmr\\<name>.ss2", Fit::Measured, "LargeReaders.RealFilesAtTheBoundsStillRead"},
    // ---- filter columns and AND/OR boxes
    {"core/conditions/ColonneFiltro.cpp", "WriteAtomic(file, out, &result.error)", "Ridotti\\<name>.cnp", Fit::Measured, "ColonneFiltroReduced.AReducedSystemPastWhatItsReadersTakeIsWrittenWhole"},
    {"core/conditions/ColonneFiltro.cpp", "andor/doppia.txt", "andor\\doppia.txt", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/conditions/ColonneFiltro.cpp", "MatrixFileText(program_.system", "andor\\<name>.cac", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/conditions/ColonneOr.cpp", "andor/AndOr.txt", "andor\\AndOr.txt", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/conditions/ColonneOr.cpp", "MatrixFileText(), error", "andor\\<name>.car", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    // ---- conditions' state files: a fixed count of numbers or short lines
    {"core/conditions/FuturoTre.cpp", "std::ofstream(path, std::ios::binary | std::ios::app)", "PN<k>.qm2 created empty", Fit::Empty},
    {"core/conditions/FuturoTre.cpp", "WriteAtomicMakingFolder(file, out.Bytes())", "the Futuro 3 state, a number a line", Fit::Within, nullptr,
     ((core::FuturoTre::kSections + 1) * core::FuturoTre::kMembers + core::FuturoTre::kSections * core::FuturoTre::kColumns + 1 + 14) * (kNumber + kEnd),
     ReadBounds::SmallState.Bytes()},
    {"core/conditions/FuturoTre.cpp", "WriteAtomic(file, out.Bytes())", "the dependent activations", Fit::Within, nullptr, 8 * kNumber + 2 * kEnd, ReadBounds::SmallState.Bytes()},
    {"core/conditions/ValueGrid.cpp", "WriteAtomicMakingFolder(file, line.str())", "the debug column", Fit::Within, nullptr, 14 * kNumber + kEnd, ReadBounds::SmallState.Bytes()},
    {"core/conditions/TopFivePlusFive.cpp", "WriteAtomicMakingFolder(file, bytes, error)", "top5\\salvacv.tx1, .tx2", Fit::Measured, "TopFivePlusFive.TheAppendNeverLeavesAFileTheReaderRefuses"},
    {"core/conditions/TopPicchetti.cpp", "WriteAtomicMakingFolder(path, bytes)", "the Top Picchetti tables", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/conditions/TopSelection.cpp", "SelectionFileText(selection)", "the Top selection", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/conditions/Accoppiate.cpp", "kChosenNameFile", "the chosen pair's name: a file's name", Fit::Within, nullptr, kFileName + kEnd, ReadBounds::SmallState.Bytes()},
    {"core/app/Settings.cpp", "WriteAtomicMakingFolder(path, out.Bytes(), error)", "the settings files", Fit::Measured, "LargeReaders.RealFilesAtTheBoundsStillRead"},
    {"core/app/PicchettoRanks.cpp", "Resolve(dataFolder, name), out.Bytes()", "ter.ter, terf3.ter, terf4.ter: a few hundred ranks", Fit::Within, nullptr, 1000 * (kNumber + kEnd), ReadBounds::Ter.Bytes()},
    {"core/analysis/ArchiveProfiles.cpp", "SchedaPath(program, name), SchedaText", "giocate\\<name> profile", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    // ---- forecast and picchetto
    {"core/forecast/Picchetto.cpp", "Format(record, layout, formulaRows)", "a picchetto", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/forecast/PicchettoEntry.cpp", "WriteGroupAtomic(group, PicchettoGroupRecord(folders), &out.error", "picchetto.qmg and its copies", Fit::Measured, "GroupSaves.AKillAtAnyStepLeavesEachGroupWholeOldOrWholeNew"},
    {"core/forecast/PicchettoEntry.cpp", "WriteGroupAtomic(group, PicchettoGroupRecord(folders), &error", "picchetto.qmg and its copies", Fit::Measured, "GroupSaves.AKillAtAnyStepLeavesEachGroupWholeOldOrWholeNew"},
    {"core/forecast/ExportFolder.cpp", "kFolderFile", "the export folder's name", Fit::Within, nullptr, kTypedLine, ReadBounds::Settings.Bytes()},
    // ---- printing
    {"ui/printing/StampaTabulato.cpp", "kFontOptionFile", "the report's font option", Fit::Within, nullptr, kNumber + kEnd, ReadBounds::SmallState.Bytes()},
    {"ui/printing/InposCedolina.cpp", "cartac.txt", "a picture category's cartac.txt", Fit::Measured, "GroupSaves.AKillAtAnyStepLeavesEachGroupWholeOldOrWholeNew"},
    {"platform/printing/Printer.cpp", "setOutputFileName(lastOutputFile_)", "a print as a PDF file, where no printer is installed", Fit::Unread},
    {"platform/printing/cPrinterPreview.cpp", "make_unique<QTemporaryFile>(pattern)", "~EMF<stamp>.pag, the recorded pages of a print", Fit::SelfRead},
    {"core/printing/ReceiptLayout.cpp", "kSettingsFile), *bytes", "piramide\\cedolag.txt", Fit::Measured, "ShopFileBounds.ParticipantsAndPosterFilesAreNeverSavedPastWhatIsRead"},
    {"core/printing/ReceiptLayout.cpp", "WriteGroupAtomic(group, record", "the receipt layout's group", Fit::Measured, "ShopFileBounds.EveryWriterStaysWithinItsReadersBound"},
    {"core/printing/ReceiptLayout.cpp", "(&settingsFile, 1), record", "piramide\\cedolag.txt alone, when the group failed", Fit::Measured, "ReceiptLayoutSave.OnlyTheSettingsFailingFailsTheSave"},
    {"core/printing/ReceiptLayout.cpp", "kCategoryFile", "Immagini\\Cartella.txt: a folder's name", Fit::Within, nullptr, kFileName + 1 + kEnd, ReadBounds::SmallState.Bytes()},
    {"core/printing/SlipOrder.cpp", "WriteAtomicMakingFolder(path, bytes, error)", "the slip order", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/printing/SlipCalibrationLayout.cpp", "program.PathOf(relative), bytes", "a slip calibration", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/printing/SlipCalibrationLayout.cpp", "BoxFileText(", "a slip's boxes", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/printing/SlipCalibrationLayout.cpp", "HeaderFileText(", "a slip's header", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/printing/SlipPrint.cpp", "kPrintSettingsFile", "the print settings", Fit::Within, nullptr, 9 * (kNumber + kEnd), ReadBounds::SmallState.Bytes()},
    {"core/printing/SlipPrint.cpp", "kForeignRowsFile", "the foreign slips' rows", Fit::Within, nullptr, 18 * (kNumber + kEnd), ReadBounds::SmallState.Bytes()},
    // ---- shop
    {"core/shop/SplitExpansion.cpp", "PlayedGroupRecord(programFolder), error", "giocate\\cprova.txt, prono.txt, spoglio.txt", Fit::Measured, "ShopFileBounds.EveryWriterStaysWithinItsReadersBound"},
    {"core/shop/CounterSlips.cpp", "PlayedGroupRecord(programFolder), error", "giocate\\cprova.txt, prono.txt", Fit::Measured, "ShopFileBounds.EveryWriterStaysWithinItsReadersBound"},
    {"core/shop/SplitSystem.cpp", "SplitSystemText(split)", "piramide\\<name>.ssr", Fit::Measured, "ShopFileBounds.EveryWriterStaysWithinItsReadersBound"},
    {"core/shop/Participants.cpp", "WriteAtomicMakingFolder(file, bytes, error)", "enal\\Clienti.txt, a sheet", Fit::Measured, "ShopFileBounds.ParticipantsAndPosterFilesAreNeverSavedPastWhatIsRead"},
    {"core/shop/Poster.cpp", "WriteAtomicMakingFolder(file, bytes, error)", "enal\\montepremi.txt", Fit::Measured, "ShopFileBounds.ParticipantsAndPosterFilesAreNeverSavedPastWhatIsRead"},
    {"core/shop/CounterSettings.cpp", "WriteAtomicMakingFolder(file, out.Bytes(), error)", "the counter systems' settings", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/shop/SpemiRiduci.cpp", "enal/Rid.txt", "enal\\Rid.txt", Fit::Within, nullptr, 28 * (kNumber + kEnd), ReadBounds::SmallState.Bytes()},
    {"core/shop/SpemiRiduci.cpp", "Head(played, true)", "the register's head", Fit::Measured, "ShopFileBounds.TheRegisterRefusesTheBlockThatWouldPassItsBound"},
    {"core/shop/SpemiRiduci.cpp", "AppendAtomic(path, bytes, &why)", "giocate\\c<contest>.cna", Fit::Measured, "ShopFileBounds.TheRegisterRefusesTheBlockThatWouldPassItsBound"},
    {"ui/shop/SpemiRid2.cpp", "WriteAtomicMakingFolder(file, out.Bytes())", "giocate\\colvin.txt", Fit::Within, nullptr, 14 * (1 + kEnd), ReadBounds::SmallState.Bytes()},
    {"ui/check/Spoglio.cpp", "kWinningColumnFile", "the winning column", Fit::Within, nullptr, 14 * (kNumber + kEnd), ReadBounds::SmallState.Bytes()},
    {"ui/main/APartenza.cpp", "FotoFile(programFolder)", "the start picture's path", Fit::Within, nullptr, kPath + kEnd, ReadBounds::SmallState.Bytes()},
    // ---- crossword
    {"core/crossword/SchemeFile.cpp", "SchemeText(scheme), error", "andor\\<name>.sck", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/crossword/SchemeFile.cpp", "SchemeGroupRecord(programFolder)", "andor\\<name>.sck with its rows", Fit::Measured, "GroupSaves.AKillAtAnyStepLeavesEachGroupWholeOldOrWholeNew"},
    {"core/crossword/Expansion.cpp", "std::ofstream(in.storeFile, std::ios::binary | std::ios::trunc)", "qmr\\<name>.ss2 emptied", Fit::Empty},
    {"core/crossword/Expansion.cpp", "std::ofstream out(temp", "qmr\\<name>.ss2", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"core/crossword/Expansion.cpp", "RenameFile(temp, in.storeFile", "qmr\\<name>.ss2, its temporary moved into place", Fit::Measured, "LargeReaders.EveryReaderRefusesAFilePastItsKindsBound"},
    {"ui/crossword/Cruciverba.cpp", "WriteAtomic(store, \"\")", "qmr\\<name>.ss2 emptied", Fit::Empty},
    // ---- archive
    {"core/archive/ArchiveFiles.cpp", "WriteAtomic(path, bytes, error)", "an archive (enal\\<name>.cna, archivio2.cn2)", Fit::Measured, "ArchiveBounds.AnArchiveItsReaderWouldRefuseIsNeverWritten"},
    {"core/archive/ProArchivio.cpp", "std::ofstream out(path, std::ios::binary | std::ios::app)", "a new archive, empty", Fit::Empty},
    {"core/archive/CopiaArchivio.cpp", "!bytes || !files::WriteAtomic(r.path, *bytes)", "an archive's backup", Fit::Copy},
    {"core/archive/CopiaArchivio.cpp", "if (!files::WriteAtomic(r.path, *bytes)) return r;", "an archive restored", Fit::Copy},
    {"core/archive/Ricerca.cpp", "WriteAtomic(path, w.Bytes())", "the search settings", Fit::Within, nullptr, (12 + 5 + 7 + 4) * (kNumber + kEnd), ReadBounds::SmallState.Bytes()},
    {"core/archive/Collegamento.cpp", "kVersionFile", "the version notice", Fit::Within, nullptr, 64 * 1024, ReadBounds::SmallState.Bytes()},
    {"core/archive/Collegamento.cpp", "kServerSettingFile", "the server's name", Fit::Within, nullptr, 253 + kEnd, ReadBounds::SmallState.Bytes()},
    {"core/archive/Collegamento.cpp", "WriteAtomic(path, *spare, &restore.Error)", "the archive from its spare copy", Fit::Copy},
    {"core/archive/Collegamento.cpp", "kUpdateFile), body", "enal\\cambiasn.qmg", Fit::Measured, "ArchiveBounds.ARebuildPastTheBoundLeavesTheArchiveReadable"},
    {"core/archive/Collegamento.cpp", "PicchettoFile(static_cast<int>(k + 1))), bodies[k]", "a published picchetto", Fit::Measured, "Collegamento.DamagedPicchettiAreRefusedBeforeAnyIsWritten"},
    {"core/archive/Collegamento.cpp", "kInstalledPicchettoFile), *bytes", "the installed picchetto", Fit::Copy},
    // ---- the desktop
    {"platform/UserSettings.cpp", "make_unique<QSettings>(", "the user's settings store: the mail's system and address", Fit::SelfRead},
    {"platform/Music.cpp", "setStandardOutputFile(QProcess::nullDevice())", "the music player's output, thrown away", Fit::Unread},
    {"platform/Sound.cpp", "setStandardOutputFile(QProcess::nullDevice())", "the sound player's output, thrown away", Fit::Unread},
    {"platform/Sound.cpp", "setStandardErrorFile(QProcess::nullDevice())", "the sound player's errors, thrown away", Fit::Unread},
    // ---- the program folder's first filling
    {"core/app/Paths.cpp", "CopyFile(it->path(), target", "the data shipped with the program", Fit::Copy},
};

// Every form of call that writes a file. Files.cpp itself, the writers' machinery, is left out.
const std::regex kWriter(
    // the program's own writers; the C and C++ streams and calls that open a file for writing
    R"(files::(WriteAtomic|WriteAtomicMakingFolder|AppendAtomic|WriteGroupAtomic|OpenLockedTemporary|CopyFile|RenameFile)\(|std::(ofstream|fstream)\b|\b(fopen|freopen|fdopen|creat|mkstemp|mkostemp|tmpfile)\(|\bO_(WRONLY|RDWR|CREAT)\b)"
    // Qt's files opened for writing, and the Qt objects that make a file of their own as they are made
    // or opened: a temporary file opens for writing when no mode is given, a settings store writes its file
    R"(|\b(QIODevice|QIODeviceBase|QFile|QFileDevice|QSaveFile|QTemporaryFile)::(WriteOnly|ReadWrite|Append|Truncate|NewOnly)\b)"
    R"(|(^|[^\w:])(QSaveFile|QTemporaryFile|QSettings|QLockFile|QPdfWriter|QImageWriter|QTextDocumentWriter)\b(>\s*[({]|\s*\w*\s*[({;]))"
    R"(|\bcreateNativeFile\(|setOutputFileName\(|setStandard(Output|Error)File\(|(\.|->)save\(\s*[^)\s])"
    // copies, moves and links, which write a file under a name of their own
    R"(|\bcopy_file\(|\b(fs|filesystem)::(copy|rename|create_hard_link|create_symlink|copy_symlink|resize_file)\(|\bQFile::(copy|rename|link)\()"
    R"(|(\.|->)(copy|rename|link)\(|(^|[^\w.>:])(::|std::)?(rename|renameat|link|symlink|truncate|ftruncate)\()");

struct Found {
    std::string source;
    std::size_t line;
    std::string text;  // the line and the ones around it
};

std::vector<Found> WritersInTheSources() {
    const fs::path root = VREL_SOURCE;
    std::vector<Found> found;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        const std::string source = entry.path().lexically_relative(root).generic_string();
        if (source == "core/app/Files.cpp" || source == "core/app/Files.h" || source == "core/app/FileSteps.cpp" || source == "core/app/FileSteps.h") continue;
        std::ifstream in(entry.path());
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto code = lines[i].substr(0, lines[i].find("//"));
            if (!std::regex_search(code, kWriter)) continue;
            std::string around = lines[i];
            for (std::size_t k = i + 1; k < lines.size() && k <= i + 4; ++k) around += "\n" + lines[k];
            found.push_back({source, i + 1, around});
        }
    }
    return found;
}

bool TestExists(const std::string& name) {
    const auto* unit = ::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit->total_test_suite_count(); ++s) {
        const auto* suite = unit->GetTestSuite(s);
        for (int t = 0; t < suite->total_test_count(); ++t)
            if (std::string(suite->name()) + "." + suite->GetTestInfo(t)->name() == name) return true;
    }
    return false;
}

TEST(WritersTable, EveryWriterInTheSourcesHasARowAndEveryRowAWriter) {
    const auto found = WritersInTheSources();
    ASSERT_GT(found.size(), 50u) << "the sources were not found below " << VREL_SOURCE;
    std::vector<int> used(std::size(kRows), 0);
    for (const auto& f : found) {
        int rows = 0;
        for (std::size_t r = 0; r < std::size(kRows); ++r)
            if (f.source == kRows[r].source && f.text.find(kRows[r].call) != std::string::npos && !used[r]) {
                ++used[r];
                ++rows;
                break;
            }
        EXPECT_EQ(rows, 1) << "a writer without a row: src/" << f.source << ":" << f.line << "\n  " << f.text.substr(0, f.text.find('\n'));
    }
    for (std::size_t r = 0; r < std::size(kRows); ++r) EXPECT_EQ(used[r], 1) << "a row without its writer: " << kRows[r].source << " `" << kRows[r].call << "`";
}

TEST(WritersTable, EveryRowShowsItsFileFitsItsReader) {
    for (const Row& r : kRows) {
        const std::string what = std::string(r.source) + ": " + r.file;
        switch (r.fit) {
            case Fit::Measured:
                ASSERT_NE(r.test, nullptr) << what;
                EXPECT_TRUE(TestExists(r.test)) << what << ": no test " << r.test;
                break;
            case Fit::Within:
                EXPECT_GT(r.bound, 0u) << what;
                EXPECT_LE(r.largest, r.bound) << what;
                break;
            default:
                EXPECT_EQ(r.test, nullptr) << what;
                break;
        }
    }
}

}  // namespace
