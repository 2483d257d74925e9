// A service that fails is followed by its caller: no message of success, no next step, and nothing
// left behind that stands for the work done. Each row makes one service fail under a real window.
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "../app/FullDisk.h"
#include "../app/ShellFixture.h"
#include "../../core/system/SystemFixture.h"
#include "core/app/Files.h"
#include "core/conditions/TopFivePlusFive.h"
#include "core/conditions/TopPicchetti.h"
#include "core/crossword/Cruciverba.h"
#include "core/printing/SlipOrder.h"
#include "core/program/StartUp.h"
#include "core/shop/SplitSystem.h"
#include "core/printing/SlipCalibrationLayout.h"
#include "platform/printing/PrinterList.h"
#include "ui/archive/Collegamento.h"
#include "ui/archive/ProArchivio.h"
#include "ui/archive/Ricerca.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/Debugg.h"
#include "ui/conditions/Formula13.h"
#include "ui/conditions/GestioneColFiltro.h"
#include "ui/conditions/Top15.h"
#include "ui/crossword/CruciverbaApri.h"
#include "ui/forecast/InserisciSquPic.h"
#include "ui/forecast/Pronostico.h"
#include "ui/forecast/Pronostico3.h"
#include "ui/printing/InposCedolina.h"
#include "ui/columns/ColumnFileWindows.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/common/Grid.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/SlipPrinting.h"
#include "ui/shop/SlipHandOver.h"
#include "ui/shop/SpemiRidApri.h"
#include "ui/shop/SpemiRiduci.h"
#include "ui/system/GestioneSistemi.h"

namespace {

class FailureFollowed : public test::ShellFixture, public ::testing::WithParamInterface<int> {
public:
    bool Shown(const QString& line) const {
        return std::any_of(boxes.begin(), boxes.end(), [&](const test::SeenBox& b) { return b.lines.contains(line); });
    }
    // The line below `line` in the box that shows it: the reason a failure is told with.
    QString LineAfter(const QString& line) const {
        for (const auto& b : boxes)
            if (const auto i = b.lines.indexOf(line); i >= 0 && i + 1 < b.lines.size()) return b.lines[i + 1];
        return {};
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

    // "OK" of the contest selection on a full disk, over an archive of `archive`: nothing is selected,
    // and the window stays open on the selection in play.
    void SelectionRefused(const char* archive, bool allContests) {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna") << archive;
        std::ofstream(program.ProgramFolder / "enal" / "archivio2.cn2") << "selezione\r\n";
        program.tables.ArchiveContestCount = 1;
        ui::Ricerca w(program);
        w.show();
        if (allContests) w.OptEsaminare[1]->setChecked(true);
        {
            const test::FullDisk full;
            w.Cancella[0]->click();
        }
        EXPECT_TRUE(Shown("La selezione non e stata cambiata:"));
        EXPECT_TRUE(w.isVisible()) << "the window stays open on the selection in play";
        EXPECT_EQ(program.tables.ArchiveContestCount, 1);
        EXPECT_EQ(Read("enal/archivio2.cn2"), "selezione\r\n");
    }
    // Opened by the archive editor after a save and closed without "OK" on a full disk: every contest
    // would go in play, and cannot.
    void EditorSelectionNotWritten() {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna") << "034 24-08-2008 1111111111111\r\n035 31-08-2008 1111111111111\r\n";
        std::ofstream(program.ProgramFolder / "enal" / "archivio2.cn2") << "selezione\r\n";
        program.tables.ArchiveContestCount = 1;
        ui::Ricerca w(program, true);
        w.show();
        {
            const test::FullDisk full;
            w.Cancella[1]->click();
        }
        EXPECT_TRUE(Shown("La selezione non e stata cambiata:"));
        EXPECT_FALSE(LineAfter("La selezione non e stata cambiata:").isEmpty()) << "told with its reason";
        EXPECT_EQ(program.tables.ArchiveContestCount, 1) << "the count stays that of the selection in play";
        EXPECT_EQ(Read("enal/archivio2.cn2"), "selezione\r\n");
    }
    void SelectionNotWritten() { SelectionRefused("034 24-08-2008 1111111111111\r\n035 31-08-2008 1111111111111\r\n", false); }
    // "Tutti i concorsi in Archivio", where a selection of no contest could still be written.
    void AllContestsNotWritten() { SelectionRefused("034 24-08-2008 1111111111110\r\n035 31-08-2008 1111111111110\r\n", true); }

    // A folder with a file in it where the file `rel` stands: the file can be neither removed nor
    // replaced, whoever the test runs as.
    void Jam(const std::string& rel) {
        std::filesystem::remove(program.ProgramFolder / rel);
        std::filesystem::create_directories(program.ProgramFolder / rel / "x");
    }
    void AnswerStandardYes() {
        test::AnswerStandardBoxes([](const QString&, const QString&) { return 6; });
    }
    void TearDown() override {
        test::AnswerStandardBoxes({});
        ShellFixture::TearDown();
    }

    // "Elimina" in the crossword systems' list on a scheme that cannot be removed.
    void CrosswordDeleteNotDone() {
        ASSERT_TRUE(core::Cruciverba::SaveScheme(program.ProgramFolder, "alfa", {}));
        ui::CruciverbaApri browser(program);
        browser.show();
        ASSERT_EQ(browser.MSFGestioneS->rowCount(), 1);
        Jam("andor/alfa.sck");
        AnswerStandardYes();
        browser.CommGestione_Click();
        EXPECT_TRUE(Shown("Il sistema non e stato eliminato:"));
        EXPECT_EQ(browser.MSFGestioneS->text(0, 1), "alfa") << "the system stays listed";
    }

    // "Elimina" in the split systems' list on one that cannot be removed.
    void SplitDeleteNotDone() {
        core::SpemiRid2::SplitSystem split;
        split.sistemini.resize(1);
        ASSERT_TRUE(core::SpemiRid2::SaveSplitSystem(program.ProgramFolder, "alfa", split));
        ui::SpemiRidApri list(program);
        list.show();
        ASSERT_EQ(list.MSFGestioneS->text(0, 1), "alfa");
        Jam("piramide/alfa.ssr");
        answers = {ui::Avviso::Yes};
        list.CommGestione_Click();
        EXPECT_TRUE(Shown("Il sistema non e stato eliminato:"));
        EXPECT_EQ(list.MSFGestioneS->text(0, 1), "alfa") << "the system stays listed";
    }

    // "Elimina" of a saved picchetto of the twenty-row entry that cannot be removed.
    void PicchettoDeleteNotDone() {
        std::filesystem::create_directories(program.ProgramFolder / "Picchetto");
        {
            ui::Pronostico3 form(program);
            form.TexSquadre[1]->setText("Juventus");
            form.TextNumUsc[2]->setText("7");
            form.TextNumUsc[0]->setText("12");
            form.TextNumUsc[1]->setText("3");
            form.TextNumUsc[3]->setText("2005");
            form.Cancella[3]->click();
        }
        ASSERT_TRUE(Exists("Picchetto/P007-12-03-2005.qm2"));
        ui::Pronostico3 again(program);
        ASSERT_EQ(again.CambiaPicchetto->findText("007-12-03-2005"), 0);
        Jam("Picchetto/P007-12-03-2005.qm2");
        answers = {ui::Avviso::Yes};
        again.Delete();
        EXPECT_TRUE(Shown(QString::fromUtf8("Il picchetto non è stato eliminato:")));
        EXPECT_EQ(again.CambiaPicchetto->findText("007-12-03-2005"), 0) << "the picchetto stays listed";
    }

    // "Elimina" of a personal archive that cannot be removed.
    void PersonalArchiveDeleteNotDone() {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna") << "035 31-08-2008 1111111111111\r\n";
        std::ofstream(program.ProgramFolder / "enal" / "mio.cna") << "035 31-08-2008 1111111111111\r\n";
        ui::Ricercapersonale w(program);
        w.show();
        w.LoadArchive("mio");
        Jam("enal/mio.cna");
        answers = {ui::Avviso::Yes};
        w.DeleteArchive();
        EXPECT_TRUE(Shown("L'archivio non e stato eliminato:"));
        EXPECT_GE(w.DataSchede->findText("mio"), 0) << "the archive stays listed";
    }

    // "Impostazione Archivio:": "Elimina Archivio" on an archive that cannot be removed.
    void ArchiveDeleteNotDone() {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna") << "035 31-08-2008 1111111111111\r\n";
        std::ofstream(program.ProgramFolder / "enal" / "mio.cna") << "035 31-08-2008 1111111111111\r\n";
        ui::ProArchivio w(program, [] {});
        w.show();
        w.ComboS2->setCurrentText("mio");
        Jam("enal/mio.cna");
        answers = {ui::Avviso::Yes};
        w.Delete();
        EXPECT_TRUE(Shown("L'archivio non e stato eliminato:"));
    }

    // "Crea Archivio" of "nuovo" with `inTheWay` at enal\nuovo.cna: nothing is created or listed.
    void ArchiveCreate(const std::function<void(const std::filesystem::path&)>& inTheWay, const char* said) {
        inTheWay(program.ProgramFolder / "enal" / "nuovo.cna");
        ui::ProArchivio w(program, [] {});
        w.show();
        w.Text1->setText("nuovo");
        answers = {ui::Avviso::Yes};
        w.Create();
        EXPECT_TRUE(Shown(said));
        EXPECT_EQ(program.archive.CreatedEmptyArchives.count("nuovo"), 0u);
        EXPECT_EQ(w.ComboS1->findText("nuovo"), -1) << "nothing is listed";
    }
    // The file cannot be made: its name leads into a folder that is not there.
    void ArchiveCreateNotDone() {
        ArchiveCreate([this](const auto& at) { std::filesystem::create_symlink(program.ProgramFolder / "nessuna" / "cartella", at); },
                      "Impossibile creare l'archivio.");
    }
    // A folder stands in the archive's place.
    void ArchiveCreateOverAFolder() {
        ArchiveCreate([](const auto& at) { std::filesystem::create_directories(at / "x"); },
                      "Impossibile creare l'archivio: enal\\nuovo.cna non e un file.");
    }

    // "Cambio Archivio" whose choice cannot be stored.
    void ArchiveChangeNotStored() {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna") << "035 31-08-2008 1111111111111\r\n";
        std::ofstream(program.ProgramFolder / "enal" / "mio.cna") << "035 31-08-2008 1111111111111\r\n";
        int selections = 0;
        ui::ProArchivio w(program, [&] { ++selections; });
        w.show();
        Jam("enal/Archivi.txt");
        w.ComboS1->setCurrentText("mio");
        answers = {ui::Avviso::Yes};
        w.Change();
        EXPECT_TRUE(Shown("L'archivio non e stato cambiato:"));
        EXPECT_EQ(program.settings.ArchiveName, "archivio");
        EXPECT_EQ(w.ComboS1->currentText(), "archivio") << "the list shows the archive still in use";
        EXPECT_EQ(selections, 0);
    }

    // "Azzera Nomi Sistemi" whose counter file cannot be replaced.
    void SlipCounterNotReset() {
        program.picchetto.PicchettoContestNumber = "21";
        program.tables.SystemNameCounter = 57;
        ASSERT_TRUE(core::MovimDeiForm::SaveSlipCounter(program, 21));
        Jam("giocate/21c.txt");
        answers = {ui::Avviso::Yes};
        ui::AskResetSlipCounter(program, nullptr);
        EXPECT_TRUE(Shown("Il contatore dei nomi non e stato salvato:"));
        EXPECT_EQ(program.tables.SystemNameCounter, 57) << "the names go on from the stored counter";
    }

    // The shop's print hand-over under the name N5, the slip order of the last print waiting: the
    // order that cannot go, the saved rows of N5 that cannot be read, and the rows of the print that
    // cannot be stored. The record is an integral system (one multi-sign row): only such rows are
    // stored for the printing, a reduced system's columns are merged afresh in memory. Whichever
    // step fails, nothing is printed and nothing is given up: the current system, the slip order and
    // the saved rows stay as they were.
    void HandOver(const std::function<void()>& jam, const char* said, bool orderKept = true) {
        program.system.MatchCount = 13;
        ui::SlipHandOver handOver;
        handOver.RowLines.push_back("3111111111111");
        handOver.ColumnCount = 2;
        handOver.Number = 5;
        std::filesystem::create_directories(program.ProgramFolder / "giocate");
        std::ofstream(program.ProgramFolder / "giocate" / "cedolina.txt") << "ordine";
        program.system.SystemName = "mio";
        program.system.SystemColumnCount = 7;
        int dialogs = 0;
        {
            std::optional<test::FullDisk> full;
            if (!jam) full.emplace();
            else jam();
            ui::HandOverToSlipPrinting(program, nullptr, handOver, [&](QDialog&) { ++dialogs; });
        }
        EXPECT_TRUE(Shown(said));
        EXPECT_FALSE(LineAfter(said).isEmpty()) << "told with its reason";
        EXPECT_EQ(dialogs, 0) << "nothing is printed";
        EXPECT_EQ(program.system.SystemName, "mio");
        EXPECT_EQ(program.system.SystemColumnCount, 7) << "the current system is not given up";
        if (orderKept) {
            EXPECT_EQ(Read("giocate/cedolina.txt"), "ordine") << "the slip order of the last print waits";
        }
        EXPECT_FALSE(std::filesystem::is_regular_file(program.ProgramFolder / "qmr" / "N5.ss2")) << "N5 had no saved rows, and has none";
    }
    void HandOverSlipOrderKept() { HandOver([this] { Jam("giocate/cedolina.txt"); }, "Impossibile scrivere il file della schedina:", false); }
    void HandOverRowsNotRead() { HandOver([this] { Jam("qmr/N5.ss2"); }, "Il file non e stato letto:"); }
    void HandOverRowsNotSaved() { HandOver({}, "Le righe del sistema non sono state salvate:"); }

    // A new picchetto saved from the forecast ("Inserisci Squadre"), with its rank files or the old
    // rankings in the way.
    void NewPicchetto(const char* jammed, const char* said) {
        ui::Pronostico forecast(program);
        forecast.SetMatchCountText(9);
        ASSERT_TRUE(core::StartUp::BuildMissingRankFiles(program)) << "the rank files of the picchetto before";
        ui::InserisciSquPic form(program, &forecast);
        form.TexSquadre[1]->setText("Roma");
        form.TextNumUsc[2]->setText("7");
        form.TextNumUsc[0]->setText("12");
        form.TextNumUsc[1]->setText("3");
        form.TextNumUsc[3]->setText("2005");
        Jam(jammed);
        form.Cancella[0]->click();
        EXPECT_TRUE(Exists("Picchetto9/P007-12-03-2005.qm2")) << "the picchetto itself was saved";
        EXPECT_TRUE(Shown(said));
    }
    // The new ter.ter written, terf3.ter in the way: no rank file of either picchetto is left to rank a
    // run, and the next start builds them all from the new one.
    void RankFilesNotWritten() {
        NewPicchetto("Picchetto9/terf3.ter", "File delle classifiche del picchetto non salvato:");
        for (const char* rank : {"Picchetto9/ter.ter", "Picchetto9/terf4.ter"})
            EXPECT_FALSE(std::filesystem::is_regular_file(program.ProgramFolder / rank)) << rank;
        std::filesystem::remove_all(program.ProgramFolder / "Picchetto9" / "terf3.ter");
        ASSERT_TRUE(core::StartUp::BuildMissingRankFiles(program));
        for (const char* rank : {"Picchetto9/ter.ter", "Picchetto9/terf3.ter", "Picchetto9/terf4.ter"})
            EXPECT_TRUE(std::filesystem::is_regular_file(program.ProgramFolder / rank)) << rank;
    }
    void OldRankingsKept() { NewPicchetto("top5/top5cond.txt", "Le classifiche del picchetto precedente non sono state eliminate:"); }

    // The system's participants sheet that cannot be removed after its system went.
    void ParticipantsSheetKept() {
        systemtest::SaveColumnSystem(program.ProgramFolder, "colonne", "Con colonne", 7);
        std::ofstream(program.ProgramFolder / "qmr" / "colonne.par") << "partecipanti";
        ui::GestioneSistemi manager(program);
        manager.show();
        manager.MSFGestioneS->setCurrentCell(0, 1);
        ui::Avviso::SetAnswerProvider([this](ui::Avviso& box) {
            boxes.push_back({box.code(), box.windowTitle(), {box.lineText(1), box.lineText(2), box.lineText(3), box.lineText(4)}, 0});
            // Asked once the system has gone: the sheet is made to stay.
            if (box.windowTitle() == "Scheda Partecipanti:") Jam("qmr/colonne.par");
            if (box.windowTitle() != "Avviso:") box.press(ui::Avviso::Yes);
        });
        manager.CommGestione->click();
        EXPECT_FALSE(Exists("qmr/colonne.sse"));
        EXPECT_TRUE(Shown("La scheda non e stata eliminata:"));
    }

    // The receipt's captions of the category left, whose catalogue cannot be replaced.
    void ReceiptCatalogueNotWritten() {
        EXPECT_TRUE(core::paths::EnsureProgramFolder(program.ProgramFolder, program.ShippedDataFolder));
        ui::InposCedolina w(program, nullptr);
        w.ChangeCategory("Natale");
        ASSERT_EQ(w.ReceiptCategory, "Natale\\");
        Jam("Immagini/Natale/cartac.txt");
        const QStringList categories = [&] {
            QStringList all;
            for (int i = 0; i < w.List3->count(); ++i) all << w.List3->item(i)->text();
            return all;
        }();
        const auto other = std::find_if(categories.begin(), categories.end(), [](const QString& c) { return c != "Natale"; });
        ASSERT_NE(other, categories.end());
        w.ChangeCategory(*other);
        EXPECT_TRUE(Shown("Le impostazioni della cedolina non sono state salvate:"));
        // A category with no folder has no catalogue to keep: leaving it tells nothing.
        std::filesystem::remove_all(program.ProgramFolder / "Immagini" / "Varie5");
        w.ChangeCategory("Varie5");
        boxes.clear();
        w.ChangeCategory("Natale");
        EXPECT_FALSE(Shown("Le impostazioni della cedolina non sono state salvate:")) << "a category without its folder";
    }

    // A category whose picture catalogue is refused: larger than any catalogue.
    void ReceiptCatalogueNotRead() {
        EXPECT_TRUE(core::paths::EnsureProgramFolder(program.ProgramFolder, program.ShippedDataFolder));
        ui::InposCedolina w(program, nullptr);
        std::ofstream(program.ProgramFolder / "Immagini" / "Natale" / "cartac.txt", std::ios::binary)
            << std::string(core::InposCedolina::kPictureCatalogueBytes + 1, 'x');
        w.ChangeCategory("Natale");
        EXPECT_TRUE(Shown("Il file non e stato letto:"));
    }

    // "inserisci Picchetto Selezionato" whose copy cannot be written.
    void PicchettoNotInstalled() {
        QByteArray body;
        for (int m = 0; m < 20; ++m) body += QByteArray::number(40 + m) + " 30 " + QByteArray::number(30 - m) + "\r\n";
        for (int m = 0; m < 20; ++m) body += "Casa" + QByteArray::number(m) + "\r\n";
        for (int m = 0; m < 20; ++m) body += "Ospite" + QByteArray::number(m) + "\r\n";
        body += "14\r\n14-09-2008\r\n";
        for (int k = 1; k <= 3; ++k) {
            std::filesystem::create_directories(program.ProgramFolder / "Picchetto");
            std::ofstream(program.ProgramFolder / "Picchetto" / ("cambia" + std::to_string(k) + ".qmg"), std::ios::binary) << body.toStdString();
        }
        Jam("Picchetto/picchetto20.qmg");
        ui::Collegamento w(program, {});
        w.show();
        w.ShowDownloadedPicchetti();
        w.Option1[0]->click();
        w.Command3->click();
        EXPECT_TRUE(Shown("Il picchetto non e stato installato:"));
        EXPECT_TRUE(w.isVisible()) << "the window stays for another choice";
    }

    // The closing of "Collegamento" puts the spare copy over an archive that lost its contents, on a
    // full disk.
    void EmptyArchiveNotRestored() {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna");
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cnn") << "035 31-08-2008 1111111111111\r\n";
        ui::Collegamento w(program, {});
        w.show();
        {
            const test::FullDisk full;
            w.close();
        }
        EXPECT_TRUE(Shown("L'archivio non e stato ripristinato:"));
        EXPECT_EQ(Read("enal/archivio.cna"), "");
    }

    // The closing of "Collegamento" puts the spare copy back, and the archive's copy as a column
    // system cannot be saved (its save record is in the way).
    void RestoredArchiveColumnsNotCopied() {
        program.settings.ArchiveName = "archivio";
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cna");
        std::ofstream(program.ProgramFolder / "enal" / "archivio.cnn") << "035 31-08-2008 1111111111111\r\n";
        Jam("qmr/archivio.commit");
        ui::Collegamento w(program, {});
        w.show();
        w.close();
        EXPECT_EQ(Read("enal/archivio.cna"), "035 31-08-2008 1111111111111\r\n") << "the archive itself was restored";
        EXPECT_TRUE(Shown("non e stata aggiornata: salvataggio di qmr\\archivio"));
        EXPECT_FALSE(Exists("qmr/archivio.sse"));
    }

    // "Elimina" of a saved Top 10 record whose files cannot be replaced.
    void TopRecordDeleteNotDone() {
        core::conditions::TopCounts counts;
        for (int slot = 1; slot <= 97; ++slot) counts.Conditions[static_cast<std::size_t>(slot)][3] = 50;
        std::filesystem::create_directories(program.ProgramFolder / "top5");
        std::ofstream(program.ProgramFolder / "top5/top5cond.txt", std::ios::binary)
            << core::conditions::RankingFileText(counts, 1, core::conditions::kTopLastSlot);
        std::string ranks;
        for (int f = 1; f <= core::Top15::kFeatures; ++f) ranks += " 1 ";
        std::ofstream(program.ProgramFolder / "top5/salvacv.tx1", std::ios::binary) << ranks + "\r\n23/07\r\n" + ranks + "\r\n30/07\r\n";
        ui::Top15 w(program);
        ASSERT_TRUE(w.loaded());
        ASSERT_GE(w.statisticsGrid()->columnCount(), 2);
        w.statisticsGrid()->setCurrentCell(0, 1);
        Jam("top5/salvacv.tx2");
        answers = {ui::Avviso::Yes};
        w.button(7)->click();
        EXPECT_TRUE(Shown("Statistiche non eliminate:"));
    }

    // "Elimina" in the list of matrices on one that cannot be removed.
    void MatrixDeleteNotDone() {
        Touch("andor/altra.cac");
        ui::GestioneColFiltro d(program, ".cac");
        ASSERT_EQ(d.entries(), 1);
        Jam("andor/altra.cac");
        AnswerStandardYes();
        d.deleteCurrent();
        EXPECT_TRUE(Shown("La matrice non e stata eliminata:"));
        EXPECT_EQ(d.entries(), 1) << "the matrix stays listed";
    }

    // "Formula 13" over a picchetto in play that is refused, larger than any picchetto.
    void FormulaPicchettoRefused() {
        program.system.MatchCount = 13;
        const auto file = program.PathOf(core::paths::DataFolderName(13)) / "picchetto.qmg";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << "1";
        std::filesystem::resize_file(file, core::files::ReadBounds::Picchetto.Bytes() + 1);
        ui::ColonneFiltro editor(program);
        ui::Formula13 w(program, editor.session(), ui::Formula13::Destination::FilterColumns, &editor);
        EXPECT_TRUE(Shown("Il file non e stato letto:"));
        EXPECT_FALSE(LineAfter("Il file non e stato letto:").isEmpty()) << "told with its reason";
    }

    // "Adotta" of a fitted system whose rows cannot be stored under the system's name.
    void AdoptedRowsNotSaved() {
        program.system.SystemName = "prova";
        auto w = ReadyMadeSystem();
        Jam("qmr/prova.ss2");
        w->CommRid_Click(1);
        EXPECT_TRUE(Shown("Le righe del sistema non sono state salvate:"));
        EXPECT_TRUE(w->isVisible()) << "the window stays: nothing was adopted";
    }

    // "Taratura Stampante" from the slip print dialog when its settings cannot be saved first.
    void PrintSettingsNotSavedBeforeCalibration() {
        ui::ImpostaStampa dialog(program);
        int calibrations = 0;
        dialog.OpenCalibration = [&] { ++calibrations; };
        Jam("enal/variestampa.txt");
        dialog.PulsanteGiu_Click(4);
        EXPECT_TRUE(Shown("Le impostazioni di stampa non sono state salvate:"));
        EXPECT_EQ(calibrations, 0) << "the calibration would open on the settings of the last save";
    }

    // "Stampa" of the debug sheet to a file that cannot be written.
    void DebugSheetNotPrinted() {
        ui::Debugg debug(program);
        Jam("debug.pdf");
        debug.preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(QString::fromStdString((program.ProgramFolder / "debug.pdf").string())); };
        debug.ShowMessage = [](const platform::printing::MessageRequest&) { return platform::printing::kAnswerYes; };
        debug.PrintResults();
        EXPECT_TRUE(Shown("La stampa non e riuscita:"));
    }

    // The program's exit on a full disk: its settings files cannot be written.
    void ExitFilesNotWritten() {
        ui::QMRPelvano window(program);
        window.show();
        {
            const test::FullDisk full;
            window.close();
        }
        EXPECT_TRUE(Shown("Le impostazioni non sono state salvate:"));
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
    {"every contest not written at the editor's hand-over (Ricerca::Finish)", &FailureFollowed::EditorSelectionNotWritten},
    {"selection of all contests not written (Ricerca::Ok)", &FailureFollowed::AllContestsNotWritten},
    {"import whose save failed (ImportaDaTesto::ComApriTesto_Click)", &FailureFollowed::ImportNotSaved},
    {"deletion of a crossword system (CruciverbaApri::CommGestione_Click)", &FailureFollowed::CrosswordDeleteNotDone},
    {"deletion of a split system (SpemiRidApri::CommGestione_Click)", &FailureFollowed::SplitDeleteNotDone},
    {"deletion of a saved picchetto (PicchettoEntryForm::Delete)", &FailureFollowed::PicchettoDeleteNotDone},
    {"deletion of a personal archive (Ricercapersonale::DeleteArchive)", &FailureFollowed::PersonalArchiveDeleteNotDone},
    {"deletion of an archive (ProArchivio::Delete)", &FailureFollowed::ArchiveDeleteNotDone},
    {"creation of an archive (ProArchivio::Create)", &FailureFollowed::ArchiveCreateNotDone},
    {"creation of an archive over a folder (ProArchivio::Create)", &FailureFollowed::ArchiveCreateOverAFolder},
    {"change of archive not stored (ProArchivio::Change)", &FailureFollowed::ArchiveChangeNotStored},
    {"reset of the slip names' counter (AskResetSlipCounter)", &FailureFollowed::SlipCounterNotReset},
    {"slip order of the last print kept (HandOverToSlipPrinting)", &FailureFollowed::HandOverSlipOrderKept},
    {"saved rows of the borrowed name not read (HandOverToSlipPrinting)", &FailureFollowed::HandOverRowsNotRead},
    {"rows of a shop print not stored (HandOverToSlipPrinting)", &FailureFollowed::HandOverRowsNotSaved},
    {"rank files of a new picchetto (InserisciSquPic::afterSave)", &FailureFollowed::RankFilesNotWritten},
    {"rankings of the old picchetto (InserisciSquPic::saveOnClose)", &FailureFollowed::OldRankingsKept},
    {"participants sheet of a deleted system (GestioneSistemi::AskDeleteParticipantsSheet)", &FailureFollowed::ParticipantsSheetKept},
    {"receipt picture catalogue (InposCedolina::SavePictureCatalogue)", &FailureFollowed::ReceiptCatalogueNotWritten},
    {"receipt picture catalogue not read (InposCedolina::ReadPictureCatalogue)", &FailureFollowed::ReceiptCatalogueNotRead},
    {"install of a downloaded picchetto (Collegamento::Install)", &FailureFollowed::PicchettoNotInstalled},
    {"restore of an emptied archive (Collegamento::done)", &FailureFollowed::EmptyArchiveNotRestored},
    {"column copy of a restored archive (Collegamento::done)", &FailureFollowed::RestoredArchiveColumnsNotCopied},
    {"deletion of a saved Top 10 record (Top15, Cancella 7)", &FailureFollowed::TopRecordDeleteNotDone},
    {"deletion of a matrix (GestioneColFiltro::deleteCurrent)", &FailureFollowed::MatrixDeleteNotDone},
    {"refused picchetto in play (Formula13)", &FailureFollowed::FormulaPicchettoRefused},
    {"rows of an adopted fitted system (SpemiRiduci::CommRid_Click 1)", &FailureFollowed::AdoptedRowsNotSaved},
    {"settings at the exit (QMRPelvano::closeEvent)", &FailureFollowed::ExitFilesNotWritten},
    {"print of the debug sheet (Debugg::PrintResults)", &FailureFollowed::DebugSheetNotPrinted},
    {"print settings before the calibration (ImpostaStampa::PulsanteGiu_Click 4)", &FailureFollowed::PrintSettingsNotSavedBeforeCalibration},
};

TEST_P(FailureFollowed, NoCallerGoesOnAfterAFailedService) {
    const auto& [name, run] = kRows[GetParam()];
    SCOPED_TRACE(name);
    (this->*run)();
}

INSTANTIATE_TEST_SUITE_P(Callers, FailureFollowed, ::testing::Range(0, static_cast<int>(std::size(kRows))));

}  // namespace
