// "Partecipanti:" and "Prospetto Montepremio:" on the offscreen platform: typing into the register,
// saving, the close questions, the sheets chosen from the list and filled from the register,
// sorting, printing, and the poster's texts, save and preview.
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/app/Text.h"
#include "core/shop/Participants.h"
#include "platform/printing/Printer.h"
#include "ui/common/Grid.h"
#include "ui/printing/frm_PrinterPreview.h"
#include "ui/shop/DatiClienti.h"
#include "ui/shop/Montepremi.h"

namespace {
namespace fs = std::filesystem;

// The tests drive the real participants and poster windows with clicks and keys, then compare grid
// cells, message boxes and files on disk. A test sets up its files before it opens a window,
// because the windows read them while opening. Replies to questions go into answers before the
// action that raises the question, and the questions and reports raised are then found in boxes.
// RegisterModified and SheetModified show whether an edit still waits for a save. Each test body
// owns its windows, so they are gone before the fixture and its printer.
class ParticipantsWindow : public test::ShellFixture {
protected:
    void SetUp() override {
        // This override replaces the base SetUp, so the base has to be called by hand, and first:
        // the lines below already use program and its folder.
        ShellFixture::SetUp();
        // The current system's name decides which sheet the window opens with: "prova" gives the
        // list entry prova.sse and the file qmr/prova.par.
        program.system.SystemName = "prova";
        printer = std::make_unique<platform::printing::Printer>(program.ProgramFolder);
        pdf = QString::fromStdString((program.ProgramFolder / "lista.pdf").string());
        // Printing goes to a PDF file, so a test can tell whether something was printed by looking
        // for that file.
        printer->SetPdfOutput(pdf);
    }
    std::unique_ptr<ui::DatiClienti> Open() {
        // The window gets a plain pointer; the fixture keeps ownership of the printer, which must
        // outlive the window.
        auto w = std::make_unique<ui::DatiClienti>(program, printer.get());
        w->show();
        return w;
    }
    // The ASSERT leaves only this helper when the write fails. The test is marked as failed but
    // runs on.
    void WriteFile(const std::string& rel, const std::string& text) {
        fs::create_directories((program.ProgramFolder / rel).parent_path());
        ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / rel, text));
    }
    // A read that fails gives "<missing>", which keeps it apart from a file that is there but
    // empty.
    std::string ReadFile(const std::string& rel) { return core::files::ReadText(program.ProgramFolder / rel, core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
    // Types a value into an empty register cell as a user does: the first key opens the editor and
    // is its first character, Enter stores.
    void Type(ui::DatiClienti& w, int row, int col, const QString& value) {
        // The first key goes to the grid because the editor is not open yet, the rest to the
        // editor itself: for "Verdi" the grid gets "V" and Text1 gets "erdi". The cell is emptied
        // beforehand, since a filled cell would open with its old text and ignore the key. The
        // value must not be empty: with no key sent, the editor stays closed and the ASSERT fails.
        w.MSFlNomiClienti->setCurrent(row, col);
        w.MSFlNomiClienti->setText(row, col, "");
        QTest::keyClicks(w.MSFlNomiClienti, value.left(1));
        ASSERT_TRUE(w.Text1->isVisible());
        QTest::keyClicks(w.Text1, value.mid(1));
        QTest::keyClick(w.Text1, Qt::Key_Return);
        EXPECT_FALSE(w.Text1->isVisible());
        EXPECT_EQ(w.MSFlNomiClienti->text(row, col), value) << "no typed character is lost";
    }
    std::unique_ptr<platform::printing::Printer> printer;
    QString pdf;
};

TEST_F(ParticipantsWindow, RegisterIsTypedSavedAndAskedAboutOnClose) {
    // A register record is five lines: the number, then the four other columns. The comma, the
    // quotes and the leading spaces are there to show that the text is taken as it stands and not
    // parsed.
    WriteFile("enal/Clienti.txt", "3\r\nRossi, Mario\r\n06 1\r\n  Via \"Po\"\r\n\r\n");
    auto w = Open();
    ui::Grid& g = *w->MSFlNomiClienti;
    EXPECT_EQ(w->windowTitle(), "Partecipanti:");
    EXPECT_EQ(g.text(0, 1), "Nome e Cognome");
    // The header counts as row 0, so one record makes two rows.
    ASSERT_EQ(g.rowCount(), 2);
    EXPECT_EQ(g.text(1, 0), "3");
    EXPECT_EQ(g.text(1, 1), "Rossi, Mario");
    EXPECT_EQ(g.text(1, 3), "  Via \"Po\"");
    EXPECT_EQ(w->RegisterModified, 0);

    w->ComPulsanti[0]->click();
    ASSERT_EQ(g.rowCount(), 3);
    // The new row is numbered by its position, not by adding one to the number above it, which is
    // 3.
    EXPECT_EQ(g.text(2, 0), "2");
    EXPECT_TRUE(w->Text1->isVisible()) << "a new row opens the editor on its name";
    w->Text1->setText("Bianchi");
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_EQ(g.text(2, 1), "Bianchi");
    EXPECT_EQ(w->RegisterModified, 1);

    answers = {3};  // "Annulla": the window stays
    w->close();
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Database Modificatato:");
    EXPECT_EQ(boxes[0].lines[1], "Il database e stata modificata.");

    answers = {1};  // "Sì" saves and closes
    w->close();
    EXPECT_FALSE(w->isVisible());
    // The loaded record comes back byte for byte, its number 3 included. The new one writes its
    // three unfilled columns as empty lines, so that it too takes five lines.
    EXPECT_EQ(ReadFile("enal/Clienti.txt"), "3\r\nRossi, Mario\r\n06 1\r\n  Via \"Po\"\r\n\r\n2\r\nBianchi\r\n\r\n\r\n\r\n");
}

// Return and Escape on a register cell open its editor and do nothing more: no row is added, the
// window stays. A key typed on a filled cell opens it with its text as it stands; on an empty
// cell the key is the first character of the new text.
TEST_F(ParticipantsWindow, KeysOnARegisterCellOpenItsEditorOnly) {
    WriteFile("enal/Clienti.txt", "1\r\nMario Rossi\r\n\r\n\r\n\r\n");
    auto w = Open();
    ui::Grid& g = *w->MSFlNomiClienti;
    ASSERT_EQ(g.rowCount(), 2);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        g.setCurrent(1, 1);
        g.setFocus();
        QTest::keyClick(&g, key);
        EXPECT_EQ(g.rowCount(), 2) << "no row added";
        EXPECT_TRUE(w->isVisible());
        ASSERT_TRUE(w->Text1->isVisible());
        EXPECT_EQ(w->Text1->text(), "Mario Rossi");
        // Escape inside the editor closes only the editor and leaves the cell alone, so the next
        // key in the loop starts from the same state.
        QTest::keyClick(w->Text1, Qt::Key_Escape);
        EXPECT_FALSE(w->Text1->isVisible());
        EXPECT_TRUE(w->isVisible());
    }
    g.setCurrent(1, 1);
    QTest::keyClicks(&g, "0");
    ASSERT_TRUE(w->Text1->isVisible());
    EXPECT_EQ(w->Text1->text(), "Mario Rossi") << "the key is not run on after the name";
    QTest::keyClick(w->Text1, Qt::Key_Escape);
    g.setCurrent(1, 2);
    QTest::keyClicks(&g, "0");
    ASSERT_TRUE(w->Text1->isVisible());
    EXPECT_EQ(w->Text1->text(), "0") << "an empty cell takes the key that opened it";
    // The "0" that opened the editor is already in it, so these keys complete 0612345. The leading
    // zero must survive: a phone is stored as text, although sorting compares it as a number.
    QTest::keyClicks(w->Text1, "612345");
    QTest::keyClick(w->Text1, Qt::Key_Return);
    EXPECT_EQ(g.text(1, 2), "0612345");
    EXPECT_EQ(g.text(1, 1), "Mario Rossi");
    answers = {2};  // "No": closes without saving
    w->close();
}

TEST_F(ParticipantsWindow, EveryEditMarksTheRegisterAndAFailedSaveKeepsTheMark) {
    auto w = Open();
    ui::Grid& g = *w->MSFlNomiClienti;
    EXPECT_EQ(g.text(1, 0), "1") << "an empty register shows one row numbered 1";
    Type(*w, 1, 1, "Verdi");
    w->ComPulsanti[2]->click();
    EXPECT_EQ(w->RegisterModified, 0);
    g.setCurrent(1, 1);
    QTest::keyClick(&g, Qt::Key_Delete);
    EXPECT_EQ(g.text(1, 1), "");
    EXPECT_EQ(w->RegisterModified, 1) << "the Delete key is an edit too";

    Type(*w, 1, 1, "Neri");
    // The saved file has to go first, because a directory cannot be created where a regular file
    // stands.
    fs::remove(program.ProgramFolder / "enal/Clienti.txt");
    // A directory with something in it now holds the register's path, so the save cannot put its
    // file there and fails.
    fs::create_directories(program.ProgramFolder / "enal/Clienti.txt/blocked");
    w->ComPulsanti[2]->click();
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().lines[1], "Il database non e stato salvato:");
    EXPECT_EQ(w->RegisterModified, 1);
    answers = {1};  // "Sì" to saving, which fails again: the window stays open with the edits
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(g.text(1, 1), "Neri");
    answers = {2};  // "No": closes without saving
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(ParticipantsWindow, RowsAreDeletedAfterTheQuestionAndSortedByTheirHeader) {
    // The phones 10, 9 and 100 tell the two orders apart: as numbers they sort 9, 10, 100, as text
    // 10, 100, 9. The lines end in a bare line feed here, which the reader accepts as well.
    WriteFile("enal/Clienti.txt", "1\nZeno\n10\n\n\n2\nAnna\n9\n\n\n5\nCarla\n100\n\n\n");
    auto w = Open();
    ui::Grid& g = *w->MSFlNomiClienti;
    ASSERT_EQ(g.rowCount(), 4);
    // Row 0 of the model is the header, so the click is aimed at the centre of that cell in the
    // viewport. The position is worked out anew for each click.
    auto header = [&g](int col) { return g.visualRect(g.model()->index(0, col)).center(); };
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, header(2));
    EXPECT_EQ(g.text(1, 1), "Anna");
    EXPECT_EQ(g.text(3, 1), "Carla") << "phones compare as numbers";
    EXPECT_EQ(g.text(3, 0), "5") << "rows move whole, numbers included";
    // A second click on the same header reverses the order to 100, 10, 9. Sorting does not count
    // as an edit, so the mark stays 0.
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, header(2));
    EXPECT_EQ(g.text(1, 1), "Carla");
    EXPECT_EQ(w->RegisterModified, 0);

    g.setCurrent(1, 1);
    answers = {2};
    w->ComPulsanti[1]->click();
    EXPECT_EQ(boxes.back().title, "Eliminazione:");
    // The question quotes the number in column 0, which is 5 for Carla, although she now stands in
    // row 1.
    EXPECT_EQ(boxes.back().lines[2], "Eliminare la Riga N° =  5");
    EXPECT_EQ(g.rowCount(), 4);
    answers = {1};
    w->ComPulsanti[1]->click();
    ASSERT_EQ(g.rowCount(), 3);
    EXPECT_EQ(g.text(1, 1), "Zeno");
    EXPECT_EQ(g.text(1, 0), "1");
    EXPECT_EQ(g.text(2, 0), "2") << "renumbered";
    EXPECT_EQ(w->RegisterModified, 1);
}

// A register or sheet past its bound opens empty, and says so: a later save would replace it.
TEST_F(ParticipantsWindow, AFileTooLargeToReadIsReportedNotShownEmptyInSilence) {
    std::string lines;
    // At five lines a participant, this is one line more than a full register. A sheet takes only
    // four lines a row, so the same text exceeds it by more.
    for (int i = 0; i < 5 * core::DatiClienti::kMaxParticipants + 1; ++i) lines += "x\r\n";
    WriteFile("enal/Clienti.txt", lines);
    WriteFile("qmr/prova.par", lines);
    auto w = Open();
    // Both reports come while the window opens, the register's before the sheet's.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].lines[1], "Il database non e stato letto:");
    EXPECT_FALSE(boxes[0].lines[2].isEmpty()) << "the reason is given";
    EXPECT_EQ(boxes[1].lines[1], "La scheda prova non e stata letta:");
    EXPECT_EQ(w->MSFlNomiClienti->rowCount(), 2);
    EXPECT_EQ(w->MSFlNomiClienti->text(1, 1), "");
    EXPECT_EQ(w->MSFlPartec->rowCount(), 2);
    EXPECT_EQ(w->MSFlPartec->text(1, 1), "");

    // "Salva Database" asks before the unread file is replaced; "No" leaves it as it was.
    Type(*w, 1, 1, "Mario Rossi");
    boxes.clear();
    answers = {2};
    w->ComPulsanti[2]->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[3], "Sostituire il file?");
    EXPECT_EQ(ReadFile("enal/Clienti.txt"), lines);
    EXPECT_EQ(w->RegisterModified, 1);
    answers = {1};
    w->ComPulsanti[2]->click();
    EXPECT_EQ(ReadFile("enal/Clienti.txt"), "1\r\nMario Rossi\r\n\r\n\r\n\r\n");
    boxes.clear();
    w->ComPulsanti[2]->click();
    EXPECT_TRUE(boxes.empty()) << "once replaced, the file saves without a question";
}

TEST_F(ParticipantsWindow, SheetsAreChosenFilledFromTheRegisterAndSaved) {
    WriteFile("enal/Clienti.txt", "1\nRossi, Mario\n06\nVia Po\nVIP\n");
    WriteFile("qmr/Alfa.sse", "");
    WriteFile("qmr/alfa.par", "Gino\r\n1\r\n\r\n\r\n");
    WriteFile("andor/croce.sck", "");
    auto w = Open();
    // The three entries are the two system files written above, from qmr and andor, and the
    // current system. Names are listed in lower case, so Alfa.sse appears as alfa.sse and goes
    // with alfa.par.
    ASSERT_EQ(w->DataSchede->count(), 3);
    EXPECT_EQ(w->DataSchede->itemText(0), "alfa.sse");
    EXPECT_EQ(w->DataSchede->currentText(), "prova.sse");
    EXPECT_EQ(w->SheetName, "prova");
    EXPECT_EQ(w->Label2->text(), "Scheda Partecipanti del Sistema: = prova");
    EXPECT_FALSE(fs::exists(program.ProgramFolder / "qmr/prova.par")) << "showing a sheet creates nothing";

    ui::Grid& sheet = *w->MSFlPartec;
    w->MSFlNomiClienti->setCurrent(1, 1);
    w->ComInserisci->click();
    EXPECT_EQ(sheet.rowCount(), 2) << "the empty row is filled, not followed";
    EXPECT_EQ(sheet.text(1, 1), "Rossi, Mario");
    EXPECT_EQ(sheet.text(1, 4), "VIP");
    EXPECT_EQ(w->SheetModified, 1);
    // The same person may stand in a sheet twice, but only after a yes: 2 leaves the sheet at one
    // row, 1 adds the second.
    answers = {2};
    w->ComInserisci->click();
    EXPECT_EQ(boxes.back().title, "Partecipante fià inserito:");
    EXPECT_EQ(sheet.rowCount(), 2);
    answers = {1};
    w->ComInserisci->click();
    EXPECT_EQ(sheet.rowCount(), 3);
    EXPECT_EQ(sheet.text(2, 0), "2");

    // Choosing another entry asks about the sheet on show and saves it to its own file.
    answers = {1};
    w->DataSchede_Click(0);
    EXPECT_EQ(boxes.back().title, "Scheda Modificata:");
    EXPECT_EQ(boxes.back().lines[1], "La scheda col nome = prova");
    // A sheet row is four lines, without the number that a register record starts with. The file
    // is prova.par, so the save has to happen before SheetPath moves on to the chosen entry.
    EXPECT_EQ(ReadFile("qmr/prova.par"), std::string("Rossi, Mario\r\n06\r\nVia Po\r\nVIP\r\n").append("Rossi, Mario\r\n06\r\nVia Po\r\nVIP\r\n"));
    EXPECT_EQ(w->SheetModified, 0);
    EXPECT_EQ(sheet.text(1, 1), "Gino");
    EXPECT_EQ(w->SheetPath, program.ProgramFolder / "qmr/alfa.par");

    // Deleting the single row empties it; the save writes it as four empty lines.
    sheet.setCurrent(1, 1);
    answers = {1};
    w->ComPulsanti[3]->click();
    EXPECT_EQ(sheet.text(1, 1), "");
    w->ComSalva->click();
    EXPECT_EQ(ReadFile("qmr/alfa.par"), "\r\n\r\n\r\n\r\n");
    w->DataSchede_Click(1);
    // A sheet lies beside its system, so a system from andor has its .par there and not in qmr.
    EXPECT_EQ(w->SheetPath, program.ProgramFolder / "andor/croce.par");
    EXPECT_FALSE(fs::exists(program.ProgramFolder / "andor/croce.par"));
}

TEST_F(ParticipantsWindow, PrintsAfterTheQuestionOnTheLastInstalledPrinterWhenItsOwnIsGone) {
    WriteFile("enal/Clienti.txt", "1\nRossi\n06\nVia Po\n\n");
    auto w = Open();
    answers = {2};
    w->ComStampa_Click(0);
    // Only the first 22 characters are compared, because the printer's name follows them.
    EXPECT_EQ(boxes.back().title.left(22), "Stampante in corso... ");
    EXPECT_EQ(boxes.back().lines[1], "Accettarsi che la carta sia inserita");
    EXPECT_FALSE(QFile::exists(pdf));
    answers = {1};
    w->ComStampa_Click(0);
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_GT(QFile(pdf).size(), 0);

    // A removed printer: the prompt names the last installed one and the list is printed there.
    QFile::remove(pdf);
    printer->SetInstalledOverride(QStringList{"Alfa", "Beta"});
    program.settings.LastUsedPrinter = "Gone";
    // Counting from here shows that the prompt is the only box: the change of printer gets no
    // message of its own.
    const auto before = boxes.size();
    answers = {1};
    w->ComStampa_Click(1);
    ASSERT_EQ(boxes.size(), before + 1);
    EXPECT_EQ(boxes.back().title, "Stampante in corso... Beta");
    EXPECT_EQ(printer->DeviceName(), "Beta");
    EXPECT_TRUE(QFile::exists(pdf));
}

// The poster window takes only program, so this fixture adds no printer.
class PosterWindow : public test::ShellFixture {};

TEST_F(PosterWindow, TextsLoadSaveOnlyThroughOkAndPreviewThePoster) {
    {
        // With no poster file yet, the window shows its built-in texts. Each block destroys its
        // window, so the next one has to read its texts from disk.
        ui::Montepremi w(program);
        w.show();
        EXPECT_EQ(w.windowTitle(), "Prospetto Montepremio:");
        EXPECT_EQ(w.Text1[0]->text(), "16-06-1960");
        EXPECT_EQ(w.TextT[6]->text(), "1.234.567");
        EXPECT_EQ(w.LabelN[5]->text(), "3");
        w.Text1[1]->setText("Qui, si vince");
        w.PulsanteGiu[2]->click();  // "Annulla"
        EXPECT_FALSE(fs::exists(program.ProgramFolder / "enal/montepremi.txt"));
    }
    {
        ui::Montepremi w(program);
        w.show();
        w.Text1[1]->setText("Qui, si vince");
        // An emptied text does not stay empty: the next window shows the built-in slogan in its
        // place.
        w.Text1[2]->setText("");
        w.TextQ[1]->setText("2");
        w.PulsanteGiu[1]->click();  // "OK:"
        EXPECT_FALSE(w.isVisible());
    }
    ui::Montepremi w(program);
    w.show();
    EXPECT_EQ(w.Text1[1]->text(), "Qui, si vince");
    EXPECT_EQ(w.Text1[2]->text(), "Per Vincere bisogna Giocare!!!");
    EXPECT_EQ(w.TextQ[1]->text(), "2");

    program.settings.ShopName = "Da Gino";
    int shown = 0;
    // The click on the preview button calls this hook before it returns. The checks inside would
    // pass unnoticed if it were never called, which is why shown is counted and tested afterwards.
    w.ShowPreview = [&](ui::frm_PrinterPreview& preview) {
        ++shown;
        auto& page = preview.Preview();
        EXPECT_EQ(page.Pages(), 1);
        // One pixel a unit of the page.
        const QImage image = page.RenderPage(1, QSize(2100, 2970));
        ASSERT_FALSE(image.isNull());
        // The red band behind the slogan, at about (50, 650) of the 2100 x 2970 page.
        int red = 0;
        // The grid takes 390 by 19 points, 7410 in all. Asking for more than 500 pure red ones
        // leaves ample room for the slogan's letters and their blended edges.
        for (int x = 50; x < 2000; x += 5)
            for (int y = 655; y < 750; y += 5)
                if (image.pixelColor(x, y) == QColor(255, 0, 0)) ++red;
        EXPECT_GT(red, 500);
        EXPECT_EQ(image.pixelColor(45, 150), QColor(128, 255, 255)) << "the light cyan frame of the top-left box";
    };
    w.PulsanteGiu[0]->click();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(w.isVisible()) << "the window stays open through the preview";
}

TEST_F(PosterWindow, APosterTooLargeToReadIsReported) {
    // One byte over the bound is enough for the poster to be refused.
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal/montepremi.txt", std::string(core::Montepremi::kPosterBytes + 1, 'x')));
    ui::Montepremi w(program);
    // The report comes from the constructor, as this window is never shown.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Il prospetto non e stato letto:");
}

}  // namespace
