// A service that fails is followed by its caller: no message of success, no next step, and nothing
// left behind that stands for the work done. Each row makes one service fail under a real window.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "../app/FullDisk.h"
#include "../app/ShellFixture.h"
#include "../../core/system/SystemFixture.h"
#include "core/app/Files.h"
#include "core/printing/SlipCalibrationLayout.h"
#include "platform/printing/PrinterList.h"
#include "ui/archive/Ricerca.h"
#include "ui/columns/ColumnFileWindows.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/common/Grid.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/SlipPrinting.h"
#include "ui/shop/SpemiRiduci.h"
#include "ui/system/GestioneSistemi.h"

namespace {

class FailureFollowed : public test::ShellFixture, public ::testing::WithParamInterface<int> {
public:
    bool Shown(const QString& line) const {
        return std::any_of(boxes.begin(), boxes.end(), [&](const test::SeenBox& b) { return b.lines.contains(line); });
    }
    std::string Read(const std::string& rel) const {
        return core::files::ReadBytes(program.ProgramFolder / rel, core::files::ReadBounds::SmallState).value_or("<none>");
    }

    // "Ridotti immediati" with a fitted system of 8 columns chosen, its slips bound for a PDF.
    std::unique_ptr<ui::SpemiRiduci> ReadyMadeSystem() {
        program.system.MatchCount = 13;
        std::filesystem::create_directory_symlink(std::filesystem::path(VREL_DATA) / "Ridotti", program.ProgramFolder / "Ridotti");
        EXPECT_TRUE(core::TaraturaStampante::WriteMissingFactoryFiles(program));
        program.picchetto.PicchettoContestNumber = "21";
        program.settings.SelectedPrinter = platform::printing::kPdfPrinterChoice;
        auto w = std::make_unique<ui::SpemiRiduci>(program);
        w->show();
        const char* picks[] = {"", "x21", "1x", "21", "x2", "12"};
        for (int m = 1; m <= 5; ++m) {
            auto* box = w->TexPicche[static_cast<std::size_t>(m)];
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClicks(box, picks[m]);
        }
        for (int r = 1; r < w->MSFlexRid2->rowCount(); ++r)
            if (w->MSFlexRid2->text(r, 6) == "AT01D04E00N8.cna") w->MSFlexRid2->setCurrentCell(r, 1);
        EXPECT_TRUE(w->CommRid[0]->isEnabled());
        w->ConfirmDiscard = [] { return true; };
        return w;
    }

    // The slips of a fitted system go to a PDF on a full disk.
    void ReducedSystemPrint() {
        auto w = ReadyMadeSystem();
        QString surfaceSaid, markAfterPrint;
        w->PrepareSlipPrinting = [&](ui::ImpostaStampa& dialog) {
            dialog.ShowMessage = [&](const platform::printing::MessageRequest& m) {
                surfaceSaid = m.title;
                return platform::printing::kAnswerOk;
            };
            QTimer::singleShot(0, &dialog, [&] {
                answers.push_back(ui::Avviso::Yes);  // the slips are in the printer
                {
                    test::FullDisk full;
                    dialog.PulsStampa_Click(0);
                }
                markAfterPrint = QString::fromStdString(program.tables.OpeningMode);
                static_cast<QDialog&>(dialog).reject();
            });
        };
        w->CommRid_Click(0);
        ASSERT_EQ(surfaceSaid, "Errore Stampante:") << "the print failed";
        EXPECT_EQ(markAfterPrint, "Cedolina") << "the slips were not printed";
        EXPECT_FALSE(Exists("giocate/c21.cna")) << "nothing is appended to the register";
    }

    // The same print when the slip order cannot be written.
    void ReducedSystemOrderNotWritten() {
        auto w = ReadyMadeSystem();
        std::filesystem::create_directories(program.ProgramFolder / "giocate" / "cedolina.txt" / "x");
        int dialogs = 0;
        w->PrepareSlipPrinting = [&](ui::ImpostaStampa& dialog) {
            ++dialogs;
            program.tables.OpeningMode = "Stampato";
            QTimer::singleShot(0, &dialog, [&dialog] { static_cast<QDialog&>(dialog).reject(); });
        };
        w->CommRid_Click(0);
        EXPECT_TRUE(Shown("Impossibile scrivere il file della schedina:"));
        EXPECT_EQ(dialogs, 0) << "no slip is printed with another play's receipt";
        EXPECT_FALSE(Exists("giocate/c21.cna"));
    }

    // "Stampa schedine" from the main window when the slip order cannot be written.
    void MainSlipOrderNotWritten() {
        ui::QMRPelvano window(program);
        program.system.MatchCount = 13;
        std::filesystem::create_directories(program.ProgramFolder / "giocate" / "cedolina.txt" / "x");
        program.tables.OpeningMode.clear();
        static int dialogs;
        dialogs = 0;
        ui::PrintSlipsFromMain(window, program, [](ui::ImpostaStampa& dialog) {
            ++dialogs;
            QTimer::singleShot(0, &dialog, [&dialog] { static_cast<QDialog&>(dialog).reject(); });
        });
        EXPECT_TRUE(Shown("Impossibile scrivere il file della schedina:"));
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(program.tables.OpeningMode, "") << "no receipt is pending";
    }

    // "Gestione sistemi:" with "Rielabora Sistema:": the system's file has grown past any system's.
    void ReworkOfARefusedSystem() {
        systemtest::SaveColumnSystem(program.ProgramFolder, "colonne", "Con colonne", 7);
        program.settings.RecalcMode = 2;
        program.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = 1;
        ui::GestioneSistemi manager(program);
        std::vector<bool> shown;
        manager.ShowReworkMode = [&](bool rework) { shown.push_back(rework); };
        int loadShown = 0;
        manager.ShowLoadDisplay = [&](const auto&) { ++loadShown; };
        manager.show();
        manager.MSFGestioneS->setCurrentCell(0, 1);
        manager.CheckRical->click();
        std::filesystem::resize_file(program.ProgramFolder / "qmr" / "colonne.sse", core::files::ReadBounds::SystemFile.Bytes() + 1);
        manager.CommApri->click();
        EXPECT_TRUE(Shown("Il sistema non è stato aperto:"));
        EXPECT_EQ(loadShown, 0);
        EXPECT_TRUE(manager.isVisible()) << "the manager stays open for another choice";
        EXPECT_EQ(program.settings.RecalcMode, 2);
        EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 0);
        EXPECT_TRUE(shown.empty() || !shown.back()) << "the forecast is not shown under re-work";
    }

    // "Elimina" on a system one of whose files cannot be removed.
    void DeleteNotDone() {
        systemtest::SaveColumnSystem(program.ProgramFolder, "colonne", "Con colonne", 7);
        std::ofstream(program.ProgramFolder / "qmr" / "colonne.par") << "partecipanti";
        std::filesystem::create_directories(program.ProgramFolder / "qmr" / "colonne.ss2" / "x");
        ui::GestioneSistemi manager(program);
        manager.show();
        const int rows = manager.MSFGestioneS->rowCount();
        manager.MSFGestioneS->setCurrentCell(0, 1);
        answers = {ui::Avviso::Yes, ui::Avviso::Yes};
        manager.CommGestione->click();
        EXPECT_TRUE(Shown("Il sistema non e stato eliminato:"));
        EXPECT_FALSE(std::any_of(boxes.begin(), boxes.end(), [](const test::SeenBox& b) { return b.title == "Scheda Partecipanti:"; }))
            << "its sheet is not offered for deletion";
        EXPECT_EQ(manager.MSFGestioneS->rowCount(), rows) << "the system stays listed";
        EXPECT_TRUE(Exists("qmr/colonne.par"));
    }

    // "Elimina" in the list of schede on one that cannot be removed.
    void SchedaDeleteNotDone() {
        std::filesystem::create_directories(program.ProgramFolder / "giocate");
        std::ofstream(program.ProgramFolder / "giocate" / "alfa.cne") << "1\r\n";
        std::ofstream(program.ProgramFolder / "giocate" / "beta.cne") << "0\r\n";
        ui::GestioneCondiz list(program);
        list.show();
        ASSERT_EQ(list.MSFGestioneS->rowCount(), 2);
        std::filesystem::remove(program.ProgramFolder / "giocate" / "beta.cne");
        std::filesystem::create_directories(program.ProgramFolder / "giocate" / "beta.cne" / "x");
        list.MSFGestioneS->setCurrentCell(1, 1);
        answers = {ui::Avviso::Yes};
        list.Delete();
        EXPECT_TRUE(Shown("Il sistema non e stato eliminato:"));
        EXPECT_EQ(list.MSFGestioneS->rowCount(), 2) << "the scheda stays listed";
    }

    // "Aprimi questo Archivio" on an archive larger than any.
    void RefusedArchive() {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna") << "035 31-08-2008 1111111111111\r\n";
        std::ofstream(program.ProgramFolder / "enal" / "archivio2.cn2") << "selezione\r\n";
        program.tables.ArchiveContestCount = 1;
        std::ofstream(program.ProgramFolder / "enal" / "grande.cna") << "1";
        std::filesystem::resize_file(program.ProgramFolder / "enal" / "grande.cna", core::files::ReadBounds::Archive.Bytes() + 1);
        ui::Ricerca w(program);
        w.show();
        w.DataSchede->setCurrentText("grande");
        w.Cancella[2]->click();
        EXPECT_TRUE(Shown("Il file non e stato letto:"));
        EXPECT_FALSE(Shown("Archivio cambiato.")) << "the archive was not changed";
        EXPECT_TRUE(w.isVisible()) << "the window stays open for another choice";
        EXPECT_EQ(program.tables.ArchiveContestCount, 1);
        EXPECT_EQ(Read("enal/archivio2.cn2"), "selezione\r\n");
    }

    // "OK" of the contest selection on a full disk: the selection cannot be written.
    void SelectionNotWritten() {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna") << "034 24-08-2008 1111111111111\r\n035 31-08-2008 1111111111111\r\n";
        std::ofstream(program.ProgramFolder / "enal" / "archivio2.cn2") << "selezione\r\n";
        program.tables.ArchiveContestCount = 1;
        ui::Ricerca w(program);
        w.show();
        {
            const test::FullDisk full;
            w.Cancella[0]->click();
        }
        EXPECT_TRUE(Shown("La selezione non e stata cambiata:"));
        EXPECT_TRUE(w.isVisible()) << "the window stays open on the selection in play";
        EXPECT_EQ(program.tables.ArchiveContestCount, 1);
        EXPECT_EQ(Read("enal/archivio2.cn2"), "selezione\r\n");
    }

    // "Importa colonne" adding to the current system, whose file cannot be replaced.
    void ImportNotSaved() {
        program.system.MatchCount = 3;
        program.system.SystemName = "prova";
        std::ofstream(program.ProgramFolder / "qmr" / "righe.txt") << "1X2\r\n211\r\n";
        std::filesystem::create_directories(program.ProgramFolder / "qmr" / "prova.sse");  // in the way of the save
        ui::ImportaDaTesto w(program, nullptr);
        w.show();
        w.OptAggiungi[0]->setChecked(true);
        w.TransferFileName = QString::fromStdString((program.ProgramFolder / "qmr" / "righe.txt").string());
        w.ComApriTesto_Click();
        EXPECT_EQ(program.system.SystemColumnCount, 2) << "the columns were read";
        EXPECT_TRUE(Shown("Il sistema non è stato salvato:"));
        EXPECT_FALSE(Shown("Colonne aggiunte al sistema")) << "no report of the columns as kept";
        EXPECT_TRUE(w.isVisible());
    }
};

// Each row on a program of its own: what one leaves on disk or in memory is no other's failure.
const std::pair<const char*, void (FailureFollowed::*)()> kRows[] = {
    {"slip print of a ready-made reduced system (ImpostaStampa::PulsStampa_Click, SpemiRiduci::CommRid_Click 0)", &FailureFollowed::ReducedSystemPrint},
    {"slip order of a ready-made reduced system (SpemiRiduci::CommRid_Click 0)", &FailureFollowed::ReducedSystemOrderNotWritten},
    {"slip order of the main window's print (PrintSlipsFromMain)", &FailureFollowed::MainSlipOrderNotWritten},
    {"deletion of a system (GestioneSistemi::DeleteSelected)", &FailureFollowed::DeleteNotDone},
    {"deletion of a scheda (GestioneCondiz::Delete)", &FailureFollowed::SchedaDeleteNotDone},
    {"re-work of a refused system (GestioneSistemi::OpenSelected)", &FailureFollowed::ReworkOfARefusedSystem},
    {"refused archive (Ricerca::OpenOtherArchive)", &FailureFollowed::RefusedArchive},
    {"contest selection not written (Ricerca::Ok)", &FailureFollowed::SelectionNotWritten},
    {"import whose save failed (ImportaDaTesto::ComApriTesto_Click)", &FailureFollowed::ImportNotSaved},
};

TEST_P(FailureFollowed, NoCallerGoesOnAfterAFailedService) {
    const auto& [name, run] = kRows[GetParam()];
    SCOPED_TRACE(name);
    (this->*run)();
}

INSTANTIATE_TEST_SUITE_P(Callers, FailureFollowed, ::testing::Range(0, static_cast<int>(std::size(kRows))));

}  // namespace
