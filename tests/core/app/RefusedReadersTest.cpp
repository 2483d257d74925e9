// Readers that tell a file which is there but refused (larger than its kind may be) from a missing
// one: the missing file keeps the answer it always had and says nothing, the refused one gives its
// reason, naming the file, for the window to report.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

#include "TempProgram.h"
#include "core/analysis/ArchiveProfiles.h"
#include "core/app/PerTutti.h"
#include "core/archive/Evaluation.h"
#include "core/check/WinningColumn.h"
#include "core/columns/Comparison.h"
#include "core/conditions/Accoppiate.h"
#include "core/crossword/Cruciverba.h"
#include "core/conditions/AndOrImports.h"
#include "core/conditions/ColonneFiltro.h"
#include "core/conditions/ColonneOr.h"
#include "core/conditions/Futuro.h"
#include "core/conditions/FuturoTre.h"
#include "core/conditions/TopSelection.h"
#include "core/conditions/ValueGrid.h"
#include "core/forecast/Picchetto.h"
#include "core/forecast/PicchettoLoader.h"
#include "core/forecast/ReducedInsert.h"
#include "core/app/SlipCalibration.h"
#include "core/printing/SlipOrder.h"
#include "core/printing/SlipPrint.h"
#include "core/printing/TabulatoReport.h"
#include "core/system/CaricaSistema.h"
#include "core/system/SystemFolder.h"

namespace {

namespace fs = std::filesystem;
using vrel_test::TempProgram;

struct Case {
    const char* name;
    std::string file;                             // below the program folder
    std::function<bool(std::string&)> read;       // true when the reader took the file; `why` as it gave it
};

// Each reader, with its file missing, then with it past every read bound.
void RunCases(TempProgram& t, const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = t.program.PathOf(c.file);
        fs::remove(file);
        std::string why;
        EXPECT_FALSE(c.read(why));
        EXPECT_EQ(why, "") << "a missing file is no news";
        t.Write(c.file, "1");
        fs::resize_file(file, std::uintmax_t{1} << 31);  // sparse: only its size is ever looked at
        why.clear();
        EXPECT_FALSE(c.read(why));
        EXPECT_NE(why.find(file.filename().string()), std::string::npos) << why;
        fs::remove(file);
    }
}

TEST(RefusedReaders, Conditions) {
    TempProgram t("refused_conditions");
    auto& p = t.program;
    const std::string data = core::paths::DataFolderName(p.system.MatchCount) + "/";
    core::ColonneOr::Session orSession(p);
    core::ColonneFiltro::Session filterSession(p);
    const std::vector<Case> cases = {
        {"Futuro::ReadTerzineFile", data + "ter.ter", [&](std::string& why) {
             // A missing file leaves the tables empty, the missing file's own answer.
             const auto tables = core::Futuro::ReadTerzineFile(p, &why);
             return tables.Order[1].size() > 1 && tables.Order[1][1] != 0;
         }},
        {"FuturoTre::AveragePicchetti", data + "picchetto.qmg", [&](std::string& why) {
             const bool ticked[] = {true};
             core::FuturoTre::AveragePicchetti(p, ticked, &why);
             return false;
         }},
        {"conditions::ReadSignOrder", data + "ter.ter", [&](std::string& why) {
             core::conditions::ReadSignOrder(p, &why);
             return false;
         }},
        {"picchetto_tables::ReadRankFileChoices", data + "ter.ter",
         [&](std::string& why) { return core::picchetto_tables::ReadRankFileChoices(p.PathOf(data + "ter.ter"), &why).has_value(); }},
        {"ColonneUscite::InputFor", data + "ter.ter", [&](std::string& why) {
             return core::ColonneUscite::InputFor(p.picchetto, p.tables.PicchettoRanks, p.PathOf(data + "ter.ter"), 14, &why).choices.has_value();
         }},
        {"conditions::LoadDebugColumn", std::string(core::conditions::kDebugColumnFile), [&](std::string& why) {
             core::conditions::DebugColumn column{};
             core::conditions::LoadDebugColumn(p.ProgramFolder, p.system.MatchCount, column, &why);
             return column[1] != 0;
         }},
        {"Top5Picchetti::LoadSelection", std::string(core::Top5Picchetti::kSelectionFile), [&](std::string& why) {
             const auto s = core::Top5Picchetti::LoadSelection(p.ProgramFolder, &why);
             return std::any_of(s.begin(), s.end(), [](bool b) { return b; });
         }},
        {"Top5Picchetti::ReadPicchettoFile", data + "picchetto.qmg", [&](std::string& why) {
             const auto table = core::Top5Picchetti::ReadPicchettoFile(p.PathOf(data + "picchetto.qmg"), p.system.MatchCount, &why);
             return table[1][0] != 0;
         }},
        {"RendimentoCondizioni::ReadScheda", "giocate/prova.cne", [&](std::string& why) {
             const auto off = core::RendimentoCondizioni::ReadScheda(p, "prova", &why);
             return std::any_of(off.begin(), off.end(), [](auto v) { return v != 0; });
         }},
        {"Accoppiate::ReadPicchetto", data + "picchetto.qmg", [&](std::string& why) {
             return core::Accoppiate::ReadPicchetto(p.PathOf(data + "picchetto.qmg"), 14, 14, &why).has_value();
         }},
        {"ColonneOr::ReadReducedSystemFile", "Ridotti/r.cnp", [&](std::string& why) {
             return core::ColonneOr::ReadReducedSystemFile(p.PathOf("Ridotti/r.cnp"), 14, &why).kind == core::ColonneOr::ReducedSystem::Kind::Read;
         }},
        {"ColonneOr::Session::LoadMatrixFile", "andor/m.car", [&](std::string& why) {
             const auto out = orSession.LoadMatrixFile(p.PathOf("andor/m.car"));
             why = out.problem;
             return out.kind == core::ColonneOr::LoadOutcome::Kind::Loaded;
         }},
        {"ColonneFiltro::Session::LoadMatrixFile", "andor/m.car", [&](std::string& why) {
             const auto out = filterSession.LoadMatrixFile(p.PathOf("andor/m.car"));
             why = out.problem;
             return out.kind == core::ColonneFiltro::LoadOutcome::Kind::Loaded;
         }},
        {"ColonneFiltro::Session::LoadReducedSystem", "Ridotti/r.cnp", [&](std::string& why) {
             const auto out = filterSession.LoadReducedSystem(p.PathOf("Ridotti/r.cnp"));
             why = out.problem;
             return out.kind == core::ColonneFiltro::LoadOutcome::Kind::Loaded;
         }},
    };
    RunCases(t, cases);
}

TEST(RefusedReaders, Forecast) {
    TempProgram t("refused_forecast");
    auto& p = t.program;
    const std::string data = core::paths::DataFolderName(p.system.MatchCount) + "/";
    const std::vector<Case> cases = {
        {"PicchettoFile::Read", data + "picchetto.qmg", [&](std::string& why) {
             core::PicchettoFile::Record record(14);
             const auto out = core::PicchettoFile::Read(p.PathOf(data + "picchetto.qmg"), record);
             why = out.problem;
             return out.opened;
         }},
        {"CaricaSistema::LoadPicchetto", data + "picchetto.qmg",
         [&](std::string& why) { return !core::CaricaSistema::LoadPicchetto(p, p.system, p.picchetto, &why).empty(); }},
        {"Cruciverba::ReadPicchetto13", "Picchetto13/picchetto.qmg",
         [&](std::string& why) { return core::Cruciverba::ReadPicchetto13(p.ProgramFolder, &why).has_value(); }},
        {"MovimDeiForm::LoadSlipCounter", "giocate/1234c.txt", [&](std::string& why) {
             EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(p.ProgramFolder, 1234, &why), 1);
             return false;
         }},
        {"StampaTabulato::ReadRankCodes", "Picchetto/ter.ter", [&](std::string& why) {
             p.forecast.DataFolder = "Picchetto\\";
             core::StampaTabulato::ReportContext context;
             const bool read = core::StampaTabulato::ReadRankCodes(p, context);
             why = context.RankFileProblem;
             return read;
         }},
    };
    RunCases(t, cases);
    // The next slip number is never taken from 1 over a counter file that is there but refused: the
    // names it gave would come again. The file stays as it was.
    t.Write("giocate/1234c.txt", "1");
    fs::resize_file(p.PathOf("giocate/1234c.txt"), std::uintmax_t{1} << 31);
    std::string error;
    EXPECT_EQ(core::MovimDeiForm::TakeNextSlipNumber(p.ProgramFolder, 1234, 1, &error), 0);
    EXPECT_NE(error.find("1234c.txt"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(p.PathOf("giocate/1234c.txt")), std::uintmax_t{1} << 31);
    fs::remove(p.PathOf("giocate/1234c.txt"));
    EXPECT_EQ(core::MovimDeiForm::TakeNextSlipNumber(p.ProgramFolder, 1234, 1, &error), 2);
    // A reduced system past its bound keeps its own answer, a tampered file.
    t.Write("Ridotti/r.cnp", " 0 \r\n 0 \r\n 0 \r\n 1 \r\n");
    fs::resize_file(p.PathOf("Ridotti/r.cnp"), (1u << 20) + 1);
    const std::array<core::ForecastCode, 14> forecast{};
    EXPECT_EQ(core::Pronostico::InsertReducedSystem(p.PathOf("Ridotti/r.cnp"), forecast, 0, 0).status,
              core::Pronostico::ReducedInsert::Status::Tampered);
}

TEST(RefusedReaders, Printing) {
    TempProgram t("refused_printing");
    auto& p = t.program;
    const std::string calibration = "enal/" + std::string(core::Settings::CalibrationFileFor(p.settings.SlipLayout, p.settings.PrintOrientation).Name);
    const std::string header = core::ImpostaStampa::HeaderFileFor(p.settings.SlipLayout, p.settings.PrintOrientation);
    const std::vector<Case> cases = {
        {"Settings::TaratStampa", calibration, [&](std::string& why) {
             core::Settings::TaratStampa(p, p.settings, p.calibration, &why);
             return false;
         }},
        {"ImpostaStampa::LoadPrintSettings (rows)", "enal/StampTedes.txt", [&](std::string& why) {
             core::ImpostaStampa::PrintSettings settings;
             core::ImpostaStampa::LoadPrintSettings(p, settings, &why);
             return false;
         }},
        {"ImpostaStampa::LoadPrintSettings (options)", "enal/variestampa.txt", [&](std::string& why) {
             core::ImpostaStampa::PrintSettings settings;
             core::ImpostaStampa::LoadPrintSettings(p, settings, &why);
             return false;
         }},
        {"ImpostaStampa::LoadSlipHeader", header, [&](std::string& why) {
             core::ImpostaStampa::SlipHeader h;
             core::ImpostaStampa::LoadSlipHeader(p, h, &why);
             return false;
         }},
    };
    ASSERT_FALSE(calibration == "enal/");
    RunCases(t, cases);
}

TEST(RefusedReaders, Systems) {
    TempProgram t("refused_systems");
    auto& p = t.program;
    p.system.SystemName = "prova";
    const std::vector<Case> cases = {
        {"CaricaSistema::LoadSystem", "qmr/prova.sse", [&](std::string& why) {
             const auto out = core::CaricaSistema::LoadSystem(p, p.system, p.systemRun);
             // A missing file resets the system; a refused one leaves it as it was and says why.
             if (!out.refused) { EXPECT_TRUE(out.systemReset); }
             why = out.refused ? out.message : std::string();
             return !out.refused && !out.systemReset;
         }},
        {"CaricaSistema::LoadFinalColumns", "qmr/prova.cna", [&](std::string& why) {
             p.system.SystemColumnCount = 3;
             return core::CaricaSistema::LoadFinalColumns(p, p.system, p.systemRun, {}, &why);
         }},
        {"ConfrontaColonne::ReadSystem (header)", "qmr/prova.sse", [&](std::string& why) {
             const auto st = core::ConfrontaColonne::ReadSystem(p.PathOf("qmr"), "prova", false);
             EXPECT_EQ(st.failure, core::ConfrontaColonne::Failure::Damaged);
             why = st.problem;
             return st.failure == core::ConfrontaColonne::Failure::None;
         }},
        {"ConfrontaColonne::ReadSystem (columns)", "qmr/prova.cna", [&](std::string& why) {
             t.Write("qmr/prova.sse", "1 1 1 1 1 1 1 1 3\r\n");
             const auto st = core::ConfrontaColonne::ReadSystem(p.PathOf("qmr"), "prova", true);
             fs::remove(p.PathOf("qmr/prova.sse"));
             why = st.problem;
             return st.failure == core::ConfrontaColonne::Failure::None;
         }},
        {"PerTutti::LoadSystemColumns", "qmr/prova.ss2",
         [&](std::string& why) { return core::PerTutti::LoadSystemColumns(p.PathOf("qmr/prova.ss2"), 3, true, &why).has_value(); }},
        {"Spoglio::LoadMergedRows", "qmr/prova.ss2",
         [&](std::string& why) { return core::Spoglio::LoadMergedRows(p.PathOf("qmr/prova.ss2"), 3, &why).has_value(); }},
        {"Importa::CopySystem", "qmr/prova.sse", [&](std::string& why) {
             const bool copied = core::Importa::CopySystem(p.PathOf("qmr"), p.PathOf("copia"), "prova", &why, {});
             // A missing file has its own message; only a refused one names the reason.
             if (why.find("mancante") != std::string::npos) why.clear();
             return copied;
         }},
    };
    fs::create_directories(p.PathOf("copia"));
    RunCases(t, cases);
    // More merged rows than were stored: refused by their count, and said so.
    std::string rows;
    for (int i = 0; i < 10; ++i) rows += "111111111111111\r\n";
    t.Write("qmr/prova.ss2", rows);
    std::string why;
    EXPECT_FALSE(core::Spoglio::LoadMergedRows(p.PathOf("qmr/prova.ss2"), 3, &why));
    EXPECT_NE(why.find("prova.ss2"), std::string::npos) << why;
}

}  // namespace
