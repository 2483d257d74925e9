// "Scomponi Sistema:" on the offscreen platform: editing through the cell picker, the generation, save
// and open, the questions before work is lost, the bars, the expansion into slips with its
// hand-over to slip printing, the result check and the import from the championship export.
#include <QApplication>
#include <map>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>

#include "../app/ShellFixture.h"
#include "../main/OpenDialogPointer.h"
#include "core/app/Files.h"
#include "core/printing/SlipOrder.h"
#include "core/app/Text.h"
#include "core/shop/SplitExpansion.h"
#include "core/shop/SplitSystem.h"
#include "ui/app/GestioneSalva.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/main/QMRPelvano.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/shop/SpemiRid2.h"
#include "ui/shop/SpemiRidApri.h"

namespace {

class SplitWindow : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        program.system.MatchCount = 13;
        std::filesystem::create_directory_symlink(std::filesystem::path(VREL_DATA) / "Ridotti", program.ProgramFolder / "Ridotti");
        program.picchetto.PicchettoContestNumber = "45";
    }
    std::unique_ptr<ui::SpemiRid2> Open() {
        auto w = std::make_unique<ui::SpemiRid2>(program);
        w->RunDialog = [this](QDialog& d) {
            if (dialogDriver) dialogDriver(d);
        };
        w->show();
        return w;
    }
    // A forecast with three doubles and two triples, the rest fixed.
    void TypeForecast(ui::SpemiRid2& w) {
        const char* signs[13] = {"1x", "1", "x2", "1x2", "2", "12", "1", "x", "1x2", "1", "2", "1", "x"};
        for (int m = 1; m <= 13; ++m) w.MSFGestioneS->setText(m, 2, signs[m - 1]);
    }
    void WritePicchetto() {
        core::text::FileWriter f;
        for (int m = 0; m < 13; ++m) f.Line(core::text::LineWriter().Num(45).Num(30).Num(25));
        const auto folder = program.ProgramFolder / core::paths::DataFolderName(13);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(core::files::WriteAtomic(folder / "picchetto.qmg", f.Bytes()));
    }
    // Picks a value through the cell picker as a user does: right click on the cell, then Enter on the value.
    void Pick(ui::SpemiRid2& w, int row, int col, const QString& value) {
        ui::Grid& g = *w.MSFGestioneS;
        g.scrollToItem(g.item(row, col) ? g.item(row, col) : nullptr);
        const QRect r = g.visualRect(g.model()->index(row, col));
        QTest::mouseClick(g.viewport(), Qt::RightButton, {}, r.center());
        ASSERT_TRUE(w.List3->isVisible()) << row << "," << col;
        const auto items = w.List3->findItems(value, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << value.toStdString();
        w.List3->setCurrentItem(items.first());
        QTest::keyClick(w.List3, Qt::Key_Return);
        EXPECT_FALSE(w.List3->isVisible());
    }
    std::function<void(QDialog&)> dialogDriver;
};

TEST_F(SplitWindow, OpensWithTheMatchCountAndEditsCellsThroughThePicker) {
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "Scomponi Sistema:  ...Nome Sistema   = qmr0.ssr");
    EXPECT_EQ(w->Opt1312[0]->text(), "13");
    EXPECT_EQ(w->OptGaranzia[4]->text(), "9");
    EXPECT_TRUE(w->OptGaranzia[2]->isChecked());
    EXPECT_EQ(w->ForecastGuarantee, 10);
    EXPECT_EQ(w->SingleGuarantee, 12);
    EXPECT_EQ(w->EditState, 1);
    // The "il 9" row stands where the program plays it: at 13 and 14 matches.
    for (const auto& [count, row] : {std::pair{12, ""}, std::pair{13, "   IL 9+ -->"}, std::pair{14, "   IL 9+ -->"}}) {
        program.system.MatchCount = count;
        EXPECT_EQ(Open()->MSFGestioneS->text(17, 0), row) << count;
    }
    program.system.MatchCount = 13;

    Pick(*w, 1, 2, "1x2");
    EXPECT_EQ(w->MSFGestioneS->text(1, 2), "1x2");
    Pick(*w, 2, 3, "x");
    EXPECT_EQ(w->MSFGestioneS->text(2, 3), "x");
    // Escape leaves the cell as it was.
    const QRect r = w->MSFGestioneS->visualRect(w->MSFGestioneS->model()->index(1, 2));
    QTest::mouseClick(w->MSFGestioneS->viewport(), Qt::RightButton, {}, r.center());
    ASSERT_TRUE(w->List3->isVisible());
    QTest::keyClick(w->List3, Qt::Key_Escape);
    EXPECT_FALSE(w->List3->isVisible());
    EXPECT_EQ(w->MSFGestioneS->text(1, 2), "1x2");

    // Insert two sistemini, pick a guarantee, delete the first after the question.
    w->MSFGestioneS->setCurrent(1, 2);
    w->ComNormali[9]->click();
    w->ComNormali[9]->click();
    EXPECT_EQ(w->SisteminoCount, 2);
    EXPECT_EQ(w->MSFGestioneS->columnCount(), 6);
    Pick(*w, 15, 4, "11");
    EXPECT_EQ(w->MSFGestioneS->text(15, 4), "11");
    w->MSFGestioneS->setCurrent(1, 4);
    answers = {2};  // "Annulla" keeps it
    w->ComNormali[8]->click();
    EXPECT_EQ(w->SisteminoCount, 2);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().lines[1], QString::fromUtf8("Eliminare il sistema N°  1"));
    answers = {1};
    w->ComNormali[8]->click();
    EXPECT_EQ(w->SisteminoCount, 1);
    EXPECT_EQ(w->MSFGestioneS->col(), 3);
    EXPECT_EQ(w->MSFGestioneS->text(0, 4), " 1");
}

// The window comes down to 12000 x 9840 twips and no further, at every match count, and there its
// own layout still fits: the grid shows its nineteen rows whole above the frames.
TEST_F(SplitWindow, ComesDownToItsDesignSizeWithEveryRowInView) {
    for (const int matches : {3, 13, 14}) {
        SCOPED_TRACE(matches);
        program.system.MatchCount = matches;
        auto w = Open();
        QApplication::processEvents();
        EXPECT_EQ(w->minimumSize(), QSize(ui::Px(12000), ui::Px(9840)));
        w->resize(40, 40);
        QApplication::processEvents();
        EXPECT_EQ(w->size(), w->minimumSize());
        w->layout()->activate();
        const QSize need = w->layout()->totalMinimumSize();
        EXPECT_LE(need.width(), w->width());
        EXPECT_LE(need.height(), w->height());
        EXPECT_GE(w->MSFGestioneS->viewport()->height(), 19 * ui::Px(270));
        EXPECT_NEAR(w->MSFGestioneS->width(), w->width() - ui::Px(350), 1) << "the grid spans the window";
    }
}

// Return on a cell opens the picker and nothing else: not the dialog's default button. The picker
// marks what Return writes: nothing on an empty sign cell (which Return leaves empty), "1" on an
// empty "CV" cell (which Return fills with "1").
TEST_F(SplitWindow, ReturnOpensThePickerWhichMarksWhatReturnWrites) {
    auto w = Open();
    int dialogs = 0;
    dialogDriver = [&dialogs](QDialog&) { ++dialogs; };
    ui::Grid& g = *w->MSFGestioneS;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        SCOPED_TRACE(key);
        g.setText(1, 2, "");
        g.setCurrent(1, 2);
        g.setFocus();
        QTest::keyClick(&g, key);
        EXPECT_EQ(dialogs, 0) << "no dialog opens";
        ASSERT_TRUE(w->List3->isVisible());
        EXPECT_FALSE(w->List3->currentIndex().isValid());
        EXPECT_TRUE(w->List3->selectedItems().isEmpty());
        QTest::keyClick(w->List3, Qt::Key_Return);
        EXPECT_FALSE(w->List3->isVisible());
        EXPECT_EQ(g.text(1, 2), "");
        EXPECT_EQ(dialogs, 0);
    }
    g.setText(2, 3, "");
    g.setCurrent(2, 3);
    QTest::keyClick(&g, Qt::Key_Return);
    ASSERT_TRUE(w->List3->isVisible());
    ASSERT_NE(w->List3->currentItem(), nullptr);
    EXPECT_EQ(w->List3->currentItem()->text(), "1");
    QTest::keyClick(w->List3, Qt::Key_Return);
    EXPECT_EQ(g.text(2, 3), "1");
    // A cell holding a value opens on it.
    g.setText(3, 2, "x2");
    g.setCurrent(3, 2);
    QTest::keyClick(&g, Qt::Key_Space);
    ASSERT_TRUE(w->List3->isVisible());
    ASSERT_NE(w->List3->currentItem(), nullptr);
    EXPECT_EQ(w->List3->currentItem()->text(), "x2");
    QTest::keyClick(w->List3, Qt::Key_Escape);
    EXPECT_EQ(dialogs, 0);
}

TEST_F(SplitWindow, AsksBeforeWorkIsLostAndSavesWhereItSays) {
    {
        auto w = Open();
        w->ComNormali[3]->click();  // the forecast is incomplete: nothing to save, nothing asked
        EXPECT_TRUE(boxes.empty());
        EXPECT_FALSE(w->isVisible());
    }
    auto w = Open();
    TypeForecast(*w);
    answers = {3};  // the title bar's close asks too; "Annulla" keeps the window
    w->close();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].style, 100);
    EXPECT_EQ(boxes[0].title, "Nome sistema = qmr0");
    EXPECT_EQ(boxes[0].lines[1], "Salvare le modifiche al File     =  qmr0");
    EXPECT_TRUE(w->isVisible());
    std::filesystem::remove_all(program.ProgramFolder / "piramide");  // the save makes its folder
    answers = {1};
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(Exists("piramide/qmr0.ssr"));
    EXPECT_TRUE(Exists("giocate/colvin.txt"));
}

TEST_F(SplitWindow, GeneratesSavesAndOpensBack) {
    WritePicchetto();
    auto w = Open();
    TypeForecast(*w);
    w->ComNormali[5]->click();
    ASSERT_GT(w->SisteminoCount, 0);
    EXPECT_EQ(w->Label1->text(), QString::number(w->SisteminoCount));
    EXPECT_FALSE(w->ComNormali[6]->isVisible());
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes[0].lines.join("|").toStdString());
    const core::SpemiRid2::SplitSystem made = w->Current();
    for (const auto& s : made.sistemini) EXPECT_EQ(s.guarantee, "12");
    // The stop button ends a run and leaves the previous sistemini, with the check rows emptied.
    w->MSFGestioneS->setText(16, 4, " 9");
    QTimer::singleShot(0, w.get(), [&w] {
        EXPECT_FALSE(w->ComNormali[3]->isEnabled()) << "nothing else runs meanwhile";
        w->ComNormali[6]->click();
    });
    // While it runs, the commands keep their places and read whole beside the two run buttons.
    std::map<QPushButton*, QRect> places;
    for (QPushButton* b : w->ComNormali) places[b] = b->geometry();
    const QSize size = w->size();
    QTimer::singleShot(0, w.get(), [&] {
        ASSERT_TRUE(w->ComAttesa->isVisible());
        EXPECT_EQ(w->size(), size);
        for (QPushButton* b : w->ComNormali) {
            if (!b->isVisible()) continue;
            EXPECT_EQ(b->geometry(), places[b]) << b->text().toStdString();
            EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text()) + 6) << b->text().toStdString();
        }
    });
    w->MSFGestioneS->setText(1, 2, "1x2");
    w->ComNormali[5]->click();
    EXPECT_EQ(w->Current().sistemini.size(), made.sistemini.size());
    EXPECT_EQ(w->Current().sistemini[0].cells, made.sistemini[0].cells);
    EXPECT_EQ(w->MSFGestioneS->text(16, 4), "");
    EXPECT_TRUE(w->ComNormali[3]->isEnabled());
    w->MSFGestioneS->setText(1, 2, "1x");

    // "Salva col Nome" under a new name, then "Nuovo" and "Apri" bring it back.
    dialogDriver = [](QDialog& d) {
        if (auto* save = qobject_cast<ui::GestioneSalva*>(&d)) {
            save->TextNome->setText("bottega");
            save->CommChiudi[0]->click();
        }
    };
    w->ComNormali[2]->click();
    EXPECT_EQ(w->TransferFileName, "bottega");
    EXPECT_EQ(w->EditState, 0);
    ASSERT_TRUE(Exists("piramide/bottega.ssr"));
    w->ComNormali[7]->click();
    EXPECT_EQ(w->SisteminoCount, 0);
    EXPECT_EQ(w->TransferFileName, "qmr0");
    dialogDriver = [](QDialog& d) {
        auto* open = qobject_cast<ui::SpemiRidApri*>(&d);
        ASSERT_TRUE(open);
        ASSERT_EQ(open->MSFGestioneS->rowCount(), 1);
        EXPECT_EQ(open->MSFGestioneS->text(0, 0), "Sistema Scomposto");
        open->MSFGestioneS->setCurrent(0, 2);
        open->CommApri->click();
    };
    w->ComNormali[0]->click();
    EXPECT_EQ(w->TransferFileName, "bottega");
    EXPECT_EQ(w->EditState, 0);
    const auto back = w->Current();
    EXPECT_EQ(back.forecast, made.forecast);
    ASSERT_EQ(back.sistemini.size(), made.sistemini.size());
    for (std::size_t i = 0; i < made.sistemini.size(); ++i) EXPECT_EQ(back.sistemini[i].cells, made.sistemini[i].cells);
    // A damaged file is refused and the window keeps what it showed.
    EXPECT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "piramide/bottega.ssr", " 5  x \r\n"));
    w->ComNormali[0]->click();
    EXPECT_EQ(w->SisteminoCount, static_cast<int>(made.sistemini.size()));
    EXPECT_EQ(boxes.back().title, "Avviso:");
}

// The creation mode read back selects its option; a value that no option stands for becomes the
// picchetto and leaves the options as they stood, whichever was shown.
TEST_F(SplitWindow, AStoredCreationModeSelectsItsOptionOrNone) {
    auto w = Open();
    core::SpemiRid2::SplitSystem s;
    s.SingleGuarantee = 13;
    s.ForecastGuarantee = 12;
    s.sistemini.resize(1);
    const std::string text = core::SpemiRid2::SplitSystemText(s);
    const std::size_t mode = text.find("\r\n") + 2;
    ASSERT_EQ(text.substr(mode, 3), " 0 ");
    dialogDriver = [](QDialog& d) {
        auto* open = qobject_cast<ui::SpemiRidApri*>(&d);
        ASSERT_TRUE(open);
        open->MSFGestioneS->setCurrent(0, 2);
        open->CommApri->click();
    };
    struct Case {
        int stored, shownBefore, mode, shownAfter;
    };
    for (const Case& c : {Case{0, 1, 0, 0}, Case{1, 0, 1, 1}, Case{2, 1, 0, 1}, Case{2, 0, 0, 0}, Case{9, 1, 0, 1}, Case{-1, 1, 0, 1}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", shown before " + std::to_string(c.shownBefore));
        std::string file = text;
        file.replace(mode, 3, " " + std::to_string(c.stored) + " ");
        std::filesystem::create_directories(program.ProgramFolder / "piramide");
        ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "piramide/modo.ssr", file));
        w->Optcreasistemini[static_cast<std::size_t>(c.shownBefore)]->click();
        w->EditState = 0;
        w->ComNormali[0]->click();
        ASSERT_EQ(w->TransferFileName, "modo");
        EXPECT_EQ(w->CreationMode, c.mode);
        EXPECT_TRUE(w->Optcreasistemini[static_cast<std::size_t>(c.shownAfter)]->isChecked());
        EXPECT_FALSE(w->Optcreasistemini[static_cast<std::size_t>(1 - c.shownAfter)]->isChecked());
    }
}

// A split system saved with its "il 9" options brings them to a count that plays "il 9", and to no other:
// at 12 matches the system opened has no options and no il 9 columns, whatever the file holds.
TEST_F(SplitWindow, AStoredIl9OptionReachesOnlyACountThatPlaysIl9) {
    core::SpemiRid2::SplitSystem s;
    s.SingleGuarantee = 13;
    s.ForecastGuarantee = 12;
    s.Il9Participation = 2;
    s.Il9OncePerEqualColumns = 1;
    s.sistemini.resize(1);
    std::filesystem::create_directories(program.ProgramFolder / "piramide");
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "piramide/nove.ssr", core::SpemiRid2::SplitSystemText(s)));
    dialogDriver = [](QDialog& d) {
        auto* open = qobject_cast<ui::SpemiRidApri*>(&d);
        ASSERT_TRUE(open);
        open->MSFGestioneS->setCurrent(0, 2);
        open->CommApri->click();
    };
    for (const int n : {12, 13, 14}) {
        SCOPED_TRACE(n);
        program.system.MatchCount = n;
        program.system.Il9Participation = program.system.Il9OncePerEqualColumns = 0;
        program.system.Il9ColumnCount = 7;
        auto w = Open();
        w->EditState = 0;
        w->ComNormali[0]->click();
        ASSERT_EQ(w->TransferFileName, "nove");
        const bool plays = n >= 13;
        EXPECT_EQ(program.system.Il9Participation, plays ? 2 : 0);
        EXPECT_EQ(program.system.Il9OncePerEqualColumns, plays ? 1 : 0);
        if (!plays) { EXPECT_EQ(program.system.Il9ColumnCount, 0); }
    }
}

// The week's picchetto is read in both modes: without it nothing is generated, at random neither.
TEST_F(SplitWindow, GenerationWithoutThePicchettoMakesNothingInEitherMode) {
    auto w = Open();
    TypeForecast(*w);
    for (int mode : {0, 1}) {
        w->Optcreasistemini[static_cast<std::size_t>(mode)]->click();
        EXPECT_EQ(w->CreationMode, mode);
        boxes.clear();
        w->ComNormali[5]->click();
        ASSERT_EQ(boxes.size(), 1u) << mode;
        EXPECT_EQ(boxes[0].title, "Picchetto non trovato:");
        EXPECT_EQ(w->SisteminoCount, 0) << mode;
        EXPECT_TRUE(w->MSFGestioneS->isEnabled());
    }
    WritePicchetto();
    boxes.clear();
    w->ComNormali[5]->click();
    EXPECT_GT(w->SisteminoCount, 0) << "random mode with the picchetto in place";
}

TEST_F(SplitWindow, BarsKeepEachFrameAtTenAndTheMinimumBelowTheMaximum) {
    auto w = Open();
    w->HScrDoppiaR[1]->setValue(5);
    w->HScrDoppiaR[0]->setValue(5);
    w->HScrTriplaR[1]->setValue(5);
    EXPECT_EQ(w->HScrDoppiaR[1]->value(), 5) << "ten together is allowed";
    w->HScrTriplaR[1]->setValue(8);  // a jump of several steps is corrected by one step only
    EXPECT_EQ(w->HScrDoppiaR[1]->value(), 4);
    EXPECT_EQ(w->HScrDoppiaR[0]->value(), 4) << "the minimum follows the lowered maximum";
    w->HScrTriplaR[0]->setValue(7);  // 4 + 7: minimum doubles to 3
    w->HScrTriplaR[0]->setValue(8);  // 3 + 8: to 2
    EXPECT_EQ(w->HScrDoppiaR[0]->value(), 2);
    w->HScrDoppiaR[1]->setValue(10);  // and the other way round: maximum triples 8 goes to 7
    EXPECT_EQ(w->HScrTriplaR[1]->value(), 7);
    EXPECT_EQ(w->HScrTriplaR[0]->value(), 7) << "the minimum follows the lowered maximum";
    w->HScrDoppiaR[0]->setValue(0);
    w->HScrDoppiaR[1]->setValue(4);
    w->HScrDoppiaR[0]->setValue(6);
    QFocusEvent leave(QEvent::FocusOut);
    QApplication::sendEvent(w->HScrDoppiaR[0], &leave);
    EXPECT_EQ(w->HScrDoppiaR[1]->value(), 6);
}

TEST_F(SplitWindow, SlipsAreExpandedHandedOverAndChecked) {
    program.tables.QuoteCount = 5;  // left by another window: the shares bar starts at 1 all the same
    auto w = Open();
    EXPECT_EQ(w->HScrQuoteS->value(), 1);
    EXPECT_EQ(w->Quotes->text(), "1");
    EXPECT_EQ(program.tables.QuoteCount, 5) << "opening the window leaves the shares as they were";
    {
        QFocusEvent leave(QEvent::FocusOut);
        QApplication::sendEvent(w->HScrQuoteS, &leave);
        EXPECT_EQ(program.tables.QuoteCount, 1) << "leaving the bar hands its value on";
        program.tables.QuoteCount = 5;
    }
    TypeForecast(*w);
    answers = {1};  // "Genera Schedine" with no sistemino says so
    w->StampaGenera->click();
    EXPECT_EQ(boxes.back().lines[1], "Non ce nessun sistemino inserito");
    // Two sistemini: one integral, one reduced to 12.
    const char* a[13] = {"1x", "1", "x2", "1", "2", "12", "1", "x", "1", "1", "2", "1", "x"};
    const char* b[13] = {"1", "1", "x2", "1x2", "2", "1", "1", "x", "1x2", "1", "2", "1", "x"};
    w->MSFGestioneS->setCurrent(1, 4);
    w->ComNormali[9]->click();
    w->ComNormali[9]->click();
    for (int m = 1; m <= 13; ++m) {
        w->MSFGestioneS->setText(m, 4, a[m - 1]);
        w->MSFGestioneS->setText(m, 5, b[m - 1]);
    }
    w->MSFGestioneS->setText(15, 4, "13");
    w->MSFGestioneS->setText(15, 5, "11");
    w->MSFGestioneS->setText(7, 5, "");
    boxes.clear();
    w->StampaGenera->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Manca o mancano alcuni");
    EXPECT_EQ(w->MSFGestioneS->row(), 7);
    EXPECT_EQ(w->MSFGestioneS->col(), 5);
    EXPECT_FALSE(Exists("giocate/cprova.txt"));
    w->MSFGestioneS->setText(7, 5, "1");

    const QRect editing = w->Frame3->geometry(), grid = w->MSFGestioneS->geometry(), waiting = w->ComAttesa->geometry();
    w->StampaGenera->click();
    ASSERT_TRUE(w->Frame1->isVisible());
    // The hand-over frame takes the editing frames' place; nothing around it moves.
    EXPECT_EQ(w->Frame1->geometry(), editing);
    EXPECT_EQ(w->MSFGestioneS->geometry(), grid);
    EXPECT_EQ(w->ComAttesa->geometry(), waiting);
    EXPECT_FALSE(w->Frame3->isVisible());
    EXPECT_FALSE(w->ComNormali[0]->isEnabled()) << "no other split may replace the sistemini handed over";
    EXPECT_EQ(w->MSFGestioneS->text(18, 4), " 8");
    EXPECT_TRUE(w->MSFGestioneS->text(18, 0).startsWith(QString::fromUtf8("N°Col Totali")));
    const auto cprova = core::files::ReadText(program.ProgramFolder / "giocate/cprova.txt", core::files::ReadBounds::PlayedRegister);
    ASSERT_TRUE(cprova);
    const auto second = core::SpemiRid2::ReadGeneratedRecord(*cprova, 2);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->kind, "Ridotto Garanzia  11");
    EXPECT_EQ(second->numbers[5], 3) << "numbers follow the stored counter, which is stored back";
    EXPECT_EQ(second->numbers[6], 1) << "the shares of the bar";
    EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(program.ProgramFolder, 45), 3);

    // Only the winning column can be edited now.
    boxes.clear();
    w->MSFGestioneS->setCurrent(1, 4);
    w->ShowCellPicker();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QString::fromUtf8("Schedine già generate:"));

    // The check against a winning column inside the integral sistemino.
    const char* win[13] = {"x", "1", "2", "1", "2", "1", "1", "x", "1", "1", "2", "1", "x"};
    for (int m = 1; m <= 13; ++m) w->MSFGestioneS->setText(m, 3, win[m - 1]);
    w->CommSpoEsci[2]->click();
    EXPECT_EQ(w->MSFGestioneS->text(16, 4), " 13");
    EXPECT_EQ(w->MSFGestioneS->backColour(16, 4), 0xFF);
    EXPECT_EQ(w->MSFGestioneS->text(16, 1), " 13= 1       12= " + QString::number(core::SpemiRid2::ScoreSistemino(
                                                                       w->Current().sistemini[0].cells, {2, 1, 4, 1, 4, 1, 1, 2, 1, 1, 4, 1, 2}, 13).oneError +
                                                                   core::SpemiRid2::ScoreSistemino(
                                                                       w->Current().sistemini[1].cells, {2, 1, 4, 1, 4, 1, 1, 2, 1, 1, 4, 1, 2}, 13).oneError));
    w->CommSpoEsci[1]->click();  // the rows as played: the integral one still wins
    EXPECT_EQ(w->MSFGestioneS->text(16, 4), " 13");
    EXPECT_FALSE(w->MSFGestioneS->text(16, 5).isEmpty());
    // Rows that are there but refused are said, never checked as if there were none.
    {
        const auto spoglio = program.ProgramFolder / "giocate/spoglio.txt";
        const auto kept = core::files::ReadBytes(spoglio, core::files::ReadBounds::GeneratedPlay);
        ASSERT_TRUE(kept);
        std::filesystem::resize_file(spoglio, (128ull << 20) + 1);
        boxes.clear();
        w->CommSpoEsci[1]->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].lines[1], "Il file non e stato letto:");
        EXPECT_TRUE(boxes[0].lines[2].endsWith("spoglio.txt"));
        ASSERT_TRUE(core::files::WriteAtomic(spoglio, *kept));
    }

    // Unsaved columns of the current system are not given up without a question: "No" keeps them
    // and hands nothing over, from either button.
    program.system.SystemColumnCount = 40;
    program.system.ColumnsUnsaved = true;
    QStringList asked;
    int yes = 7;
    test::AnswerStandardBoxes([&](const QString& title, const QString&) {
        asked << title;
        return yes;
    });
    int handedOver = 0;
    dialogDriver = [&](QDialog&) { ++handedOver; };
    w->OpenListing = [&] { ++handedOver; };
    w->MSFGestioneS->setCurrent(1, 5);
    w->ComTabulato->click();
    w->StampaSistemi->click();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(handedOver, 0);
    EXPECT_EQ(program.system.SystemColumnCount, 40);
    EXPECT_TRUE(program.system.ColumnsUnsaved);
    yes = 6;
    w->ComTabulato->click();
    EXPECT_EQ(handedOver, 1);
    EXPECT_EQ(program.system.SystemColumnCount, 0) << "agreed, the columns go";
    test::AnswerStandardBoxes({});

    // The print hand-over of the second sistemino.
    program.system.SystemName = "mio";
    QString seenName;
    int seenRows = 0;
    dialogDriver = [&](QDialog& d) {
        if (auto* slips = qobject_cast<ui::ImpostaStampa*>(&d)) {
            EXPECT_TRUE(slips->PulsanteGiu[4]->isEnabled()) << "\"Taratura Stampante\" opens the calibration";
            seenName = QString::fromStdString(program.system.SystemName);
            seenRows = program.system.SystemColumnCount;
        }
    };
    w->MSFGestioneS->setCurrent(1, 5);
    w->StampaSistemi->click();
    EXPECT_EQ(seenName, "N3");
    EXPECT_EQ(seenRows, static_cast<int>(second->rows.size())) << "one column a row of the reduced sistemino";
    EXPECT_EQ(program.system.SystemName, "mio");
    EXPECT_EQ(program.system.SystemColumnCount, 0);

    // The listing of the same sistemino: its rows as played, 15 positions each, in the columns.
    int listedRows = 0;
    uint8_t firstCell = 0;
    w->OpenListing = [&] {
        seenName = QString::fromStdString(program.system.SystemName);
        listedRows = program.system.MergedRowCount;
        firstCell = program.system.SystemColumns.at(1, 1);
    };
    // A saved system that bears the hand-over's name keeps its merged rows; the store emptied is the own one.
    const auto qmr = program.ProgramFolder / core::paths::kQmr;
    std::filesystem::create_directories(qmr);
    ASSERT_TRUE(core::files::WriteAtomic(qmr / "N3.ss2", "saved merged rows of N3\r\n"));
    ASSERT_TRUE(core::files::WriteAtomic(qmr / "mio.ss2", "old rows\r\n"));
    w->ComTabulato->click();
    EXPECT_EQ(seenName, "N3");
    EXPECT_EQ(listedRows, static_cast<int>(second->rows.size()));
    EXPECT_EQ(firstCell, second->rows[0][0] - '0');
    EXPECT_EQ(program.system.SystemName, "mio");
    EXPECT_EQ(std::filesystem::file_size(qmr / "N3.ss2"), 25u);
    EXPECT_EQ(std::filesystem::file_size(qmr / "mio.ss2"), 0u);

    // A record whose rows no expansion writes (here a line end after its last row) is refused with
    // the reason by either hand-over, and nothing is handed over.
    {
        const auto file = program.ProgramFolder / "giocate/cprova.txt";
        const auto kept = core::files::ReadBytes(file, core::files::ReadBounds::GeneratedPlay);
        ASSERT_TRUE(kept);
        ASSERT_TRUE(core::files::WriteAtomic(file, *kept + "\r\n"));
        int handedOver = 0;
        w->OpenListing = [&] { ++handedOver; };
        dialogDriver = [&](QDialog&) { ++handedOver; };
        const std::string fault = "cprova.txt, sistema 2, riga " + std::to_string(second->rows.size() + 1) + ": 0 caratteri invece di 15";
        for (auto* button : {w->ComTabulato, w->StampaSistemi}) {
            boxes.clear();
            button->click();
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].lines[1], "Il file non e stato letto:");
            EXPECT_EQ(boxes[0].lines[2].toStdString(), fault);
        }
        EXPECT_EQ(handedOver, 0);
        EXPECT_EQ(program.system.SystemName, "mio");
        ASSERT_TRUE(core::files::WriteAtomic(file, *kept));
    }

    w->PulsanteChiudiStampa->click();
    EXPECT_TRUE(w->Frame3->isVisible());
    answers = {1};
    w->CommAzzeraNomi->click();
    EXPECT_EQ(core::MovimDeiForm::LoadSlipCounter(program.ProgramFolder, 45), 0);
}

TEST_F(SplitWindow, ImportsFortyEightSisteminiAndMarksThemUnsaved) {
    program.settings.SavedFilesFolder = (program.ProgramFolder / "export").string();
    std::filesystem::create_directories(program.settings.SavedFilesFolder);
    auto w = Open();
    TypeForecast(*w);
    w->MSFGestioneS->setCurrent(1, 4);
    w->ComNormali[9]->click();
    w->MSFGestioneS->setText(13, 4, "1x2");  // an old sign where the export is blank must go
    answers = {2};  // do not save
    bool folderAsked = false;
    dialogDriver = [&](QDialog&) { folderAsked = true; };
    w->ComNormali[4]->click();
    EXPECT_TRUE(folderAsked) << "no export: the folder window opens";
    EXPECT_EQ(w->SisteminoCount, 1);

    std::string text = "Concorso    45/2026\r\nProspetto\r\n";
    for (int i = 1; i <= 54; ++i) text += "  1  " + std::string(12, '3') + "  00012  00034\r\n";
    EXPECT_TRUE(core::files::WriteAtomic(std::filesystem::path(program.settings.SavedFilesFolder) / "3SZ_STT_45.qmr", text));
    answers = {2};
    w->ComNormali[4]->click();
    EXPECT_EQ(w->SisteminoCount, 48);
    EXPECT_EQ(w->MSFGestioneS->text(1, 4), "1x");
    EXPECT_EQ(w->MSFGestioneS->text(13, 4), "");
    EXPECT_EQ(w->MSFGestioneS->text(15, 51), "13");
    EXPECT_EQ(w->MSFGestioneS->text(0, 0), QString::fromUtf8("Concorso del N°:"));
    EXPECT_EQ(w->EditState, 1);
}

TEST_F(SplitWindow, MainMenuOpensTheWindow) {
    ui::QMRPelvano main(program);
    ui::InstallSplitSystem(main, program);
    QAction* item = main.menuItem(ui::QMRPelvano::Menu::Ricevitoria, 4);
    ASSERT_TRUE(item);
    EXPECT_TRUE(item->isEnabled());
    QString title;
    QTimer::singleShot(50, [&] {
        if (auto* w = QApplication::activeModalWidget()) {
            title = w->windowTitle();
            w->close();
        }
    });
    item->trigger();
    EXPECT_TRUE(title.startsWith("Scomponi Sistema:"));
}

}  // namespace

namespace {

TEST_F(SplitWindow, OpenDialogPlacesThePointer) {
    core::SpemiRid2::SplitSystem s;
    s.sistemini.resize(1);  // one saved without sistemini would not open
    ASSERT_TRUE(core::SpemiRid2::SaveSplitSystem(program.ProgramFolder, "alfa", s));
    test::ExpectOpenDialogPlacesThePointer<ui::SpemiRidApri>(program, [](ui::SpemiRidApri& d) { d.OpenFormMode = "ApriScomposto"; });
}

TEST_F(SplitWindow, OpenDialogListsOpensAndDeletes) {
    {
        ui::SpemiRidApri empty(program);
        EXPECT_EQ(empty.MSFGestioneS->rowCount(), 1);
        empty.CommApri->click();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].lines[0], "Sistema salvato senza colonne");
        EXPECT_EQ(boxes[0].lines[1], "Per caricare un sistema in questa finesta.");
    }
    core::SpemiRid2::SplitSystem s;
    s.sistemini.resize(3);
    ASSERT_TRUE(core::SpemiRid2::SaveSplitSystem(program.ProgramFolder, "alfa", s));
    ASSERT_TRUE(core::SpemiRid2::SaveSplitSystem(program.ProgramFolder, "beta", {}));
    ui::SpemiRidApri dialog(program);
    dialog.OpenFormMode = "ApriScomposto";
    ASSERT_EQ(dialog.MSFGestioneS->rowCount(), 2);
    EXPECT_EQ(dialog.MSFGestioneS->text(0, 2), "3");
    EXPECT_EQ(dialog.MSFGestioneS->text(1, 2), "0");
    // A split saved without sistemini is refused and the dialog stays, from the button, from the
    // count's column and from a key; a split with sistemini opens.
    boxes.clear();
    dialog.MSFGestioneS->setCurrent(1, 1);
    dialog.CommApri->click();
    dialog.MSFGestioneS->setCurrent(1, 2);
    QTest::keyClick(dialog.MSFGestioneS, Qt::Key_Down);
    ASSERT_EQ(boxes.size(), 2u);
    for (const auto& box : boxes) {
        EXPECT_EQ(box.title, "Avviso:");
        EXPECT_EQ(box.lines, (QStringList{"Sistema salvato senza colonne", "Per caricare un sistema in questa finesta.",
                                          "Il sistema deve essere sviluppato, e salvato", "assieme alle colonne!"}));
    }
    EXPECT_EQ(dialog.OpenFormMode, "ApriScomposto");
    dialog.MSFGestioneS->setCurrent(0, 2);
    dialog.CommApri->click();
    EXPECT_EQ(dialog.OpenFormMode, "alfa");
    dialog.OpenFormMode = "ApriScomposto";
    answers = {1, 1};
    dialog.MSFGestioneS->setCurrent(0, 1);
    dialog.CommGestione->click();
    EXPECT_FALSE(Exists("piramide/alfa.ssr"));
    ASSERT_EQ(dialog.MSFGestioneS->rowCount(), 1);
    EXPECT_EQ(dialog.LastRowMark, "Ultima");
    dialog.CommGestione->click();  // the last row is emptied, not removed
    EXPECT_FALSE(Exists("piramide/beta.ssr"));
    EXPECT_EQ(dialog.MSFGestioneS->rowCount(), 1);
    EXPECT_EQ(dialog.MSFGestioneS->text(0, 1), "");
    const std::size_t asked = boxes.size();
    dialog.CommGestione->click();  // nothing left to delete: nothing asked
    EXPECT_EQ(boxes.size(), asked);
}

}  // namespace

namespace {

// 400 sistemini of 8 triples and 6 doubles would write slips their hand-overs refuse: the window
// says so, on the counts row of the first sistemino past the bound, and writes nothing.
TEST_F(SplitWindow, ASplitTooLargeToHandOverIsRefusedBeforeAnyFile) {
    program.system.MatchCount = 14;
    core::SpemiRid2::SplitSystem large;
    large.forecast.fill(7);
    large.sistemini.assign(400, {{7, 7, 7, 7, 7, 7, 7, 7, 3, 5, 6, 3, 5, 6}, "13"});
    ASSERT_TRUE(core::SpemiRid2::SaveSplitSystem(program.ProgramFolder, "grande", large));
    auto w = Open();
    ASSERT_TRUE(w->LoadSplitSystem("grande"));
    boxes.clear();
    answers = {1};
    w->StampaGenera->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].lines[1].startsWith(QString::fromUtf8("Le schedine supererebbero 128 MB dal sistemino N°"))) << boxes[0].lines[1].toStdString();
    EXPECT_EQ(boxes[0].lines[2], "Servono meno sistemini, o con meno doppie e triple.");
    EXPECT_EQ(w->MSFGestioneS->row(), 18);
    EXPECT_FALSE(Exists("giocate/cprova.txt"));
    EXPECT_FALSE(Exists("giocate/spoglio.txt"));
    EXPECT_FALSE(w->Frame1->isVisible());
}

TEST_F(SplitWindow, FourteenMatchesScoreEveryMatchAndShowTheIl9Row) {
    program.system.MatchCount = 14;
    auto w = Open();
    EXPECT_EQ(w->MSFGestioneS->text(17, 0), "   IL 9+ -->");
    w->MSFGestioneS->setCurrent(1, 4);
    w->ComNormali[9]->click();
    for (int m = 1; m <= 14; ++m) {
        w->MSFGestioneS->setText(m, 2, "1x");
        w->MSFGestioneS->setText(m, 4, m == 14 ? "1x" : "1");
        w->MSFGestioneS->setText(m, 3, "1");
    }
    w->CommSpoEsci[0]->click();
    EXPECT_EQ(w->MSFGestioneS->text(16, 4), " 14");
    EXPECT_EQ(w->MSFGestioneS->backColour(16, 4), 0xFF);
    EXPECT_EQ(w->MSFGestioneS->text(16, 1), " 14= 1       13= 1");
    EXPECT_EQ(w->MSFGestioneS->text(17, 4), " 0");
    EXPECT_EQ(w->MSFGestioneS->text(17, 1), "     IL 9+=  0");
    // An empty winning cell stops the check before anything is written.
    w->MSFGestioneS->setText(16, 4, "");
    w->MSFGestioneS->setText(14, 3, "");
    w->CommSpoEsci[0]->click();
    EXPECT_EQ(boxes.back().title, "Colonna non Inserita:");
    EXPECT_EQ(w->MSFGestioneS->text(16, 4), "");
}

}  // namespace
