// The questions and notices that ask the desktop's own message box rather than the program's box,
// each driven in its real window: its title, its one text as the pieces run together, its icon and
// its buttons. None of them leaves anything in the program's box.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <fstream>
#include <functional>

#include "../app/ShellFixture.h"
#include "core/crossword/Cruciverba.h"
#include "ui/archive/CollegamentoAgg.h"
#include "ui/archive/ColonneUscite.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/Debugg.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/GestioneColFiltro.h"
#include "ui/crossword/CruciverbaApri.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/system/Importa.h"
#include "ui/system/Sviluppatore.h"

namespace {

class StandardBoxCallers : public test::ShellFixture {
protected:
    void Write(const std::string& rel, const std::string& bytes) {
        std::filesystem::create_directories((program.ProgramFolder / rel).parent_path());
        std::ofstream(program.ProgramFolder / rel, std::ios::binary) << bytes;
    }
    // One filter column, as the editors need to save anything.
    void OneFilterColumn() {
        program.system.FilterColumnCount = 1;
        program.system.FilterColumns[1][1] = 1;
        program.system.FilterColumnPointsAccepted[1][1] = 1;
    }
};

const QStringList kOk{"OK"};
const QStringList kYesNo{QString::fromUtf8("Sì"), "No"};

struct Asker {
    const char* name;
    std::function<void()> ask;
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QStringList buttons;
};

TEST_F(StandardBoxCallers, EachAsksWithItsTitleTextIconAndButtons) {
    const QString unchanged = "Titolo di prima:";
    const std::vector<Asker> askers = {
        {"a system saved over another (main window)",
         [&] {
             ui::QMRPelvano window(program);
             window.startUp();
             Touch("qmr/altro.sse");
             window.saveUnderAnotherName("altro");
         },
         "Nome sistema = altro.cna", "File gia esistente  = altro.cna\nSostituire il file?", QMessageBox::Warning, kYesNo},
        {"foreign slips below 13 matches (Imposta sistema)",
         [&] {
             program.system.MatchCount = 12;
             ui::Sviluppatore dialog(program);
             dialog.StamapIta[1]->click();
         },
         " Informazion",
         QString::fromUtf8("Per potere stampare queste schedine selezionare (Partite in Gioco 13)    "
                           "Um diese Gutscheine ausdrucken zu könnenwähle (Spiel in Spiel 13)"),
         QMessageBox::Information, kOk},
        {"a system copied to another folder (Importa)",
         [&] {
             Write("qmr/viaggio.sse", "x");
             QTemporaryDir drive;
             ui::Importa copy(program, nullptr, {drive.path()});
             copy.MSFGestioneS->setCurrentCell(1, 1);
             copy.CommApri->click();
         },
         " Sistema trasferito:", QString::fromUtf8("Sistema trasferito\nsuli'unità con successo."), QMessageBox::Information, kOk},
        {"a personal reduced system of another shape (forecast window)",
         [&] {
             ui::Pronostico window(program);
             window.InsertReducedSystem("manca.txt");
         },
         "Ridotto inesistente:", "Evidenziare nella finestra ''Pronostico''\ngli stessi valori del Ridotto che si vuole inserire.\n",
         QMessageBox::Warning, kOk},
        {"the last contest deleted (archive editor)",
         [&] {
             program.settings.ArchiveName = "archivio";
             Write("enal/archivio.cna", "035 31-08-2008 1111111111111\r\n");
             ui::ColonneUscite editor(program, {});
             editor.TastiColViveo[0]->click();
         },
         "Informazione:", QString::fromUtf8("Eliminare la colonna N° 1"), QMessageBox::Warning, kYesNo},
        {"a personal archive saved over another",
         [&] {
             program.settings.ArchiveName = "archivio";
             Write("enal/archivio.cna", "035 31-08-2008 1111111111111\r\n");
             Write("enal/mio.cna", "035 31-08-2008 1111111111111\r\n");
             ui::Ricercapersonale w(program);
             w.Save("mio");
         },
         "Nome sistema = mio.cna", "File gia esistente  = mio.cna\nSostituire il file?", QMessageBox::Warning, kYesNo},
        {"the program update check failing",
         [&] {
             program.archive.download.ServerHost = "127.0.0.1:1";
             ui::CollegamentoAgg w(program);
             w.CheckNow();
         },
         QCoreApplication::applicationName(), QString::fromUtf8("Aggiornamento fallito\n\nNon e stato possibile controllare se ci\n"),
         QMessageBox::NoIcon, kOk},
        {"filter columns saved over a matrix",
         [&] {
             OneFilterColumn();
             Write("andor/prova.cac", "x");
             ui::ColonneFiltro w(program);
             w.askName = [] { return QString("prova"); };
             w.button(7)->click();
         },
         "File esistente = prova.cac", "File gia esistente  = prova.cac\nSostituire il file?", QMessageBox::Warning, kYesNo},
        {"an AND/OR box saved over a matrix",
         [&] {
             Write("andor/tre.car", "x");
             ui::ColonneOr w(program);
             w.askName = [] { return QString("tre"); };
             w.selectCell(3, 1);
             w.typeSignKey('1');
             w.clickPoints(1);
             w.button(7)->click();
         },
         "Nome sistema = tre.car", "File gia esistente  = tre.car\nSostituire il file?", QMessageBox::Warning, kYesNo},
        {"a matrix deleted",
         [&] {
             Write("andor/altra.cac", "x");
             ui::GestioneColFiltro d(program, ".cac");
             d.deleteCurrent();
         },
         "Nome matrice  = altra.cac", "Eliminare la matrice? = altra.cac", QMessageBox::Warning, kYesNo},
        {"random filter columns with no presence marked",
         [&] {
             OneFilterColumn();
             ui::ColonneFiltro w(program);
             w.chooseSource = [] { return QString("Random"); };
             w.runDialog = [](QDialog& d) { static_cast<ui::FilterImportDialog&>(d).pressOk(); };
             w.button(6)->click();
         },
         "Colonne Random:", "Inserisci le presenze da voler conseguire.!", QMessageBox::Information, kOk},
        {"a crossword scheme deleted",
         [&] {
             ASSERT_TRUE(core::Cruciverba::SaveScheme(program.ProgramFolder, "alfa", {}));
             ui::CruciverbaApri browser(program);
             browser.CommGestione_Click();
         },
         "Eliminare il sistema  = alfa", "Eliminare questo sistema = alfa", QMessageBox::Warning, kYesNo},
        {"the condition debug sheet printed",
         [&] {
             ui::Debugg debug(program);
             debug.preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(dir.filePath("debug.pdf")); };
             debug.PrintResults();
         },
         " Stampa Debug:", QString::fromUtf8("Stampante in corso... "),
         QMessageBox::Information, kYesNo},
        {"a printer that fails the slips",
         [&] {
             auto printer = PdfPrinter();
             ui::ImpostaStampa slips(program, printer.get());
             slips.ReportPrinterError(486);
         },
         " Errore dalla stampante:", QString::fromUtf8("Impossibile stampare le schedine su questo tipo di stampante,\n"), QMessageBox::Information, kOk},
        {"a printer that fails the listing",
         [&] {
             auto printer = PdfPrinter();
             ui::StampaTabulato listing(program, 0, printer.get());
             listing.ReportPrinterError(482);
         },
         " Errore dalla stampante:", "     Esiste qualche problema che impedisce di eseguire la stampa.\n", QMessageBox::Information, kOk},
    };
    for (const auto& a : askers) {
        SCOPED_TRACE(a.name);
        standardBoxes.clear();
        boxes.clear();
        answers = {ui::Avviso::Ok};
        ui::Avviso::Ask(nullptr, ui::Avviso::OkWarning, {}, unchanged);
        a.ask();
        ASSERT_EQ(standardBoxes.size(), 1u);
        const auto& seen = standardBoxes[0];
        EXPECT_EQ(seen.title, a.title);
        EXPECT_TRUE(seen.text.startsWith(a.text)) << seen.text.toStdString();
        EXPECT_EQ(seen.icon, a.icon);
        EXPECT_EQ(seen.buttons, a.buttons);
        // The program's box was not asked, and keeps the title its last caller gave it.
        ASSERT_EQ(boxes.size(), 1u);
        answers = {ui::Avviso::Ok};
        ui::Avviso::Ask(nullptr, ui::Avviso::OkWarning, {});
        EXPECT_EQ(boxes.back().title, unchanged);
    }
}

}  // namespace
