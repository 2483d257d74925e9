// The comparison window driven as a user drives it: lists, operators, runs, refusals, statistics,
// sign counts and the mark grids.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <array>
#include <map>
#include <numeric>
#include <gtest/gtest.h>

#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "../common/StatedSizeChecks.h"
#include "core/app/Files.h"
#include "core/app/Text.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/common/Twips.h"
#include "ui/main/QMRPelvano.h"

namespace {

namespace cc = core::ConfrontaColonne;

class ConfrontaWindow : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        systemtest::SaveColumnSystem(program.ProgramFolder, "lungonome10", "a", 40);
        systemtest::SaveColumnSystem(program.ProgramFolder, "uno", "b", 30);
        // The system in memory is never touched by the window.
        systemtest::FillColumns(program.system, 12);
    }
    std::string Qmr(const std::string& f) const { return core::files::ReadBytes(program.ProgramFolder / "qmr" / f, core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
    static void Choose(QComboBox* list, const QString& text) {
        const int i = list->findText(text, Qt::MatchStartsWith);
        ASSERT_GE(i, 0) << text.toStdString();
        list->setCurrentIndex(i);
    }
};

TEST_F(ConfrontaWindow, RunsAnOperatorIntoANewSystemAndRefusesBadNames) {
    ui::ConfrontaColonne w(program);
    w.show();
    EXPECT_EQ(w.CombInGioco->currentText(), " 14");
    ASSERT_EQ(w.ComboS1[0]->count(), 2);
    EXPECT_EQ(w.ComboS1[0]->currentText(), "uno   N° Colonne= 30");
    EXPECT_EQ(w.ComboS1[3]->currentText(), "Confronta Colonne");
    EXPECT_TRUE(w.Frame6->isVisible());
    EXPECT_EQ(w.TexPiccheDue[3]->text(), "30");
    Choose(w.ComboS1[0], "lungonome10");
    EXPECT_EQ(w.FirstSystemName, "lungonome10");  // the whole name, not its first eight letters

    Choose(w.ComboS1[3], "Somma Colonne");
    w.Text2->setText("UNO");
    w.CommElimina[2]->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[0], "Non e possibile cambiare con");
    w.Text2->setText("Archivio");
    w.CommElimina[2]->click();
    EXPECT_EQ(boxes.back().lines[1], "Non e possibile salvare un sistema col nome ''archivio''");
    w.Text2->clear();
    QTest::keyClicks(w.Text2, "ter/zo../x");
    EXPECT_EQ(w.Text2->text(), "terzox");
    w.Text2->setText("terzo");
    w.CommElimina[2]->click();
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(w.Labnome[2]->text(), "terzo.cna");
    EXPECT_EQ(w.Labnome[3]->text(), "70");
    EXPECT_EQ(w.Labnome[5]->text(), "0");
    EXPECT_TRUE(w.CommElimina[6]->isVisible());
    EXPECT_FALSE(w.CommElimina[2]->isEnabled());
    EXPECT_EQ(core::text::CountLines(Qmr("terzo.cna")), 70u);
    EXPECT_EQ(w.ComboS1[0]->count(), 3);
    EXPECT_EQ(program.system.SystemColumnCount, 12);

    // An existing destination is replaced only after "Sì".
    w.CommElimina[6]->click();
    EXPECT_TRUE(w.CommElimina[2]->isEnabled());
    Choose(w.ComboS1[3], "Elimina colonne uguali");
    EXPECT_FALSE(w.ComboS1[1]->isVisible());
    Choose(w.ComboS1[0], "terzo");
    w.Text2->setText("uno");  // system 2 is not read: its name is free
    answers = {2};
    w.CommElimina[2]->click();
    EXPECT_EQ(boxes.back().lines[2], "Sostituire il file?");
    EXPECT_EQ(Qmr("uno.cna").size(), core::files::ReadBytes(program.ProgramFolder / "qmr" / "uno.cna", core::files::ReadBounds::PlayedRegister)->size());
    EXPECT_EQ(core::text::CountLines(Qmr("uno.cna")), 30u);
    answers = {1};
    w.CommElimina[2]->click();
    // The saved systems repeat seven columns: each is kept once, at its first place.
    EXPECT_EQ(w.Labnome[3]->text(), "7");
    EXPECT_EQ(w.Labnome[5]->text(), "63");
    EXPECT_EQ(core::text::CountLines(Qmr("uno.cna")), 7u);
}

TEST_F(ConfrontaWindow, FailedRunsLeaveNoResultAndEscClosesOnlyWhenIdle) {
    ui::ConfrontaColonne w(program);
    w.show();
    Choose(w.ComboS1[3], "Sostituzione di Segni");
    EXPECT_TRUE(w.Frame7->isVisible());
    EXPECT_FALSE(w.ComboS1[1]->isVisible());
    EXPECT_EQ(w.TextColUsc[3]->text(), "30");
    QTest::keyClicks(w.Tex1[2], "xx1");
    EXPECT_EQ(w.Tex1[2]->text(), "x");
    w.Text2->setText("quarto");
    w.CommElimina[2]->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Segno Mancante o Uguale");
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "qmr" / "quarto.cna"));
    EXPECT_TRUE(w.CommElimina[2]->isEnabled());
    w.Tex2[2]->setText("1");
    w.CommElimina[2]->click();
    EXPECT_EQ(w.Labnome[3]->text(), "30");
    EXPECT_EQ(core::text::CountLines(Qmr("quarto.cna")), 30u);

    // A header claiming more columns than its file holds: a strict read fails.
    ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "qmr" / "uno.cna", "1111111111111\r\n"));
    w.CommElimina[6]->click();
    w.Text2->setText("quinto");
    w.CommElimina[2]->click();
    EXPECT_EQ(boxes.back().title, "Sistema non....?");
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "qmr" / "quinto.cna"));
    EXPECT_EQ(w.RunInProgress, 0);
    QTest::keyClick(w.Text2, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ConfrontaWindow, StatisticsSignCountsAndMarkGrids) {
    ui::ConfrontaColonne w(program);
    w.show();
    // The same system on both sides, "Segni Uguali": every column scores 14.
    Choose(w.ComboS1[0], "uno");
    Choose(w.ComboS1[1], "uno");
    w.OptCS[0]->click();
    w.TextColUsc2[0]->setText("1");
    w.TextColUsc2[2]->setText("1");
    w.CommElimina[0]->click();
    EXPECT_EQ(w.MSFLStatistiche->text(0, 1), "Usciti");
    EXPECT_EQ(w.MSFLStatistiche->text(14, 0), " 13");
    EXPECT_EQ(w.Frame9->title(), "Segni uguali");
    EXPECT_EQ(w.MSFLStatistiche->text(1, 3), " 30");  // value 0 never came out: its delay is T
    EXPECT_EQ(w.MSFLStatistiche->text(15, 1), " 30");  // every column scores all 14 matches
    EXPECT_TRUE(w.CommElimina[2]->isEnabled());

    Choose(w.ComboS1[3], "Sostituzione di Segni");
    w.ComMostra[0]->click();
    const int64_t total = w.MSFSegni->text(0, 0).toLongLong() + w.MSFSegni->text(0, 1).toLongLong() + w.MSFSegni->text(0, 2).toLongLong();
    EXPECT_GT(total, 0);
    EXPECT_LE(total, 30);

    Choose(w.ComboS1[3], "Confronta Colonne");
    auto* grid = w.MSFlCondizione;
    const QPoint cell3 = grid->visualRect(grid->model()->index(0, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell3);
    EXPECT_EQ(w.MarkedEqualSigns[3], 1);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell3);
    EXPECT_EQ(w.MarkedEqualSigns[3], 0);
    EXPECT_NE(grid->backColour(0, 3), 0);  // an unmarked cell turns black
    // A left drag across cells 2 to 5 marks them; the release that ends it toggles nothing.
    auto at = [grid](int col) { return QPointF(grid->visualRect(grid->model()->index(0, col)).center()); };
    for (int col = 2; col <= 5; ++col) {
        QMouseEvent move(QEvent::MouseMove, at(col), grid->viewport()->mapToGlobal(at(col)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, at(5), grid->viewport()->mapToGlobal(at(5)), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &release);
    for (int col = 2; col <= 5; ++col) EXPECT_EQ(w.MarkedEqualSigns[col], 1) << col;
    EXPECT_EQ(w.MarkedEqualSigns[6], 0);
    grid->setCurrent(0, 14);
    QTest::keyClick(grid, Qt::Key_A);
    EXPECT_EQ(w.MarkedEqualSigns[14], 1);
    EXPECT_EQ(grid->col(), 0);

    w.TexCons1[3]->setFocus();
    w.TexCons1[3]->setText("");
    w.TexPicche[3]->setFocus();
    EXPECT_EQ(w.TexCons1[3]->text(), "0123");
    w.TexPicche[3]->setText("0040");
    w.TexCons1[3]->setFocus();
    EXPECT_EQ(w.TexPicche[3]->text(), "40");
    // Leaving a box selects the whole texts of its row's two boxes; Up and Down select those of the
    // row they reach, so what is typed there replaces the texts.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(w.TexPicche[3]->selectedText(), "40");
    EXPECT_FALSE(w.TexPiccheDue[3]->selectedText().isEmpty());
    w.TexPicche[4]->setText("12");
    w.TexPiccheDue[4]->setText("30");
    w.TexPicche[3]->setFocus();
    QTest::keyClick(w.TexPicche[3], Qt::Key_Down);
    ASSERT_TRUE(w.TexPicche[4]->hasFocus());
    EXPECT_EQ(w.TexPicche[4]->selectedText(), "12");
    EXPECT_EQ(w.TexPiccheDue[4]->selectedText(), "30");
    QTest::keyClicks(w.TexPicche[4], "7");
    EXPECT_EQ(w.TexPicche[4]->text(), "7");
    w.TexCons1[5]->setFocus();
    QTest::keyClick(w.TexCons1[5], Qt::Key_Up);
    EXPECT_EQ(w.TexCons1[4]->selectedText(), "01234");
    EXPECT_EQ(w.TexPicche[4]->selectedText(), "7");
    EXPECT_EQ(w.TexCons1[5]->selectedText(), "012345") << "the row left";
    w.Tex1[5]->setText("1");
    w.Tex2[5]->setText("x");
    w.Tex2[4]->setFocus();
    QTest::keyClick(w.Tex2[4], Qt::Key_Down);
    EXPECT_EQ(w.Tex1[5]->selectedText(), "1");
    EXPECT_EQ(w.Tex2[5]->selectedText(), "x");
    QTest::keyClicks(w.Tex2[5], "2");
    EXPECT_EQ(w.Tex2[5]->text(), "2");

    w.CombInGioco->setCurrentIndex(w.CombInGioco->findText(" 9"));
    EXPECT_EQ(w.ComparisonMatchCount, 9);
    EXPECT_EQ(w.ComboS1[0]->count(), 0);
    EXPECT_EQ(grid->columnCount(), 10);
    EXPECT_FALSE(w.TexPicche[10]->isVisibleTo(&w));
}

TEST_F(ConfrontaWindow, RangeBoxesBoundTheirOperators) {
    ui::ConfrontaColonne w(program);
    w.show();
    Choose(w.ComboS1[0], "uno");
    Choose(w.ComboS1[3], "Spezza Colonne");
    EXPECT_EQ(w.Frame2[2]->title(), "Spezza Colonne:");
    EXPECT_EQ(w.Scrol1[1]->maximum(), 30);
    EXPECT_EQ(w.TextColUsc[1]->text(), "30");
    w.TextColUsc[1]->clear();
    QTest::keyClicks(w.TextColUsc[1], "99");
    EXPECT_EQ(w.TextColUsc[1]->text(), "30");  // held to the column count
    QTest::keyClick(w.TextColUsc[1], Qt::Key_Space);
    EXPECT_EQ(w.TextColUsc[1]->text(), "0");
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.Scrol1[0]->setValue(5);
    w.Scrol1[1]->setValue(2);
    w.Scrol1[0]->setFocus();
    w.Text2->setFocus();  // leaving the start bar raises the end
    EXPECT_EQ(w.Scrol1[1]->value(), 5);
    w.TextColUsc[0]->setText("2");
    w.TextColUsc[1]->setText("9");
    w.Text2->setText("pezzo");
    w.CommElimina[2]->click();
    EXPECT_EQ(w.Labnome[3]->text(), "8");
    EXPECT_EQ(w.Labnome[5]->text(), "22");

    w.CommElimina[6]->click();
    Choose(w.ComboS1[0], "uno");
    Choose(w.ComboS1[3], "Scegli N° Colonne a Caso.. Random!");
    EXPECT_FALSE(w.TextColUsc[1]->isVisible());
    w.Scrol1[0]->setValue(12);
    w.Text2->setText("caso");
    w.CommElimina[2]->click();
    EXPECT_EQ(w.Labnome[3]->text(), "12");
    EXPECT_EQ(core::text::CountLines(Qmr("caso.cna")), 12u);
}

// Leaving a range box: while its bar is in use only the operator range is put in order, through the
// bars (the start raises the end, the end lowers the start; the substitution boxes change nothing);
// without bars, for systems of 32,768 columns or more, every box puts both pairs in order, the start
// coming down to the end.
TEST_F(ConfrontaWindow, LeavingARangeBoxOrdersThePairsAsItsBarAllows) {
    systemtest::SaveColumnSystem(program.ProgramFolder, "grande", "c", 40000);
    ui::ConfrontaColonne w(program);
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    using Texts = std::array<QString, 4>;
    struct Case {
        const char* op;
        const char* system;  // the system whose count sets the bars
        int box;
        Texts after;
    };
    const Texts unchanged{"20", "10", "20", "10"};
    const Texts allDown{"10", "10", "10", "10"};
    const Case cases[] = {
        {"Spezza Colonne", "uno", 0, {"20", "20", "20", "10"}},
        {"Spezza Colonne", "uno", 1, {"10", "10", "20", "10"}},
        {"Spezza Colonne", "grande", 0, allDown},
        {"Spezza Colonne", "grande", 1, allDown},
        {"Scegli dal sistema Numero colonne", "uno", 1, {"10", "10", "20", "10"}},
        {"Scegli N° Colonne a Caso", "uno", 0, {"20", "20", "20", "10"}},
        {"Scegli N° Colonne a Caso", "grande", 0, allDown},
        {"Sostituzione di Segni", "uno", 2, unchanged},
        {"Sostituzione di Segni", "uno", 3, unchanged},
        {"Sostituzione di Segni", "grande", 2, allDown},
        {"Sostituzione di Segni", "grande", 3, allDown},
        {"Confronta Colonne", "uno", 0, {"20", "20", "20", "10"}},
        {"Confronta Colonne", "grande", 1, allDown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op) + " on " + c.system + ", box " + std::to_string(c.box));
        // System 1 for the single-system operators, system 2 for the comparison.
        Choose(w.ComboS1[0], QString::fromUtf8(std::string(c.op) == "Confronta Colonne" ? "lungonome10" : c.system));
        Choose(w.ComboS1[1], QString::fromUtf8(c.system));
        Choose(w.ComboS1[3], QString::fromUtf8(c.op));
        const bool bars = std::string(c.system) == "uno";
        ASSERT_EQ(!w.Scrol1[c.box]->isHidden(), bars);
        for (int i = 0; i < 4; ++i) {
            const int v = i % 2 == 0 ? 20 : 10;
            w.Scrol1[i]->setRange(0, 30);
            w.Scrol1[i]->setValue(v);
            w.TextColUsc[i]->setText(QString::number(v));
        }
        w.TextColUsc[c.box]->setFocus();
        ASSERT_TRUE(w.TextColUsc[c.box]->hasFocus());
        w.Text2->setFocus();
        const Texts got{w.TextColUsc[0]->text(), w.TextColUsc[1]->text(), w.TextColUsc[2]->text(), w.TextColUsc[3]->text()};
        EXPECT_EQ(got, c.after);
        if (bars && c.box < 2) { EXPECT_LE(w.Scrol1[0]->value(), w.Scrol1[1]->value()) << "the bars follow"; }
    }
}

// Each operator sets the window's size (no smaller than what its panels need on this screen, which
// may pass the stated size by what its fonts take); the buttons stand where they stood at the
// opening whatever the operator, as controls fixed in a widening window do.
TEST_F(ConfrontaWindow, OperatorsSetTheWindowSizeAndLeaveTheButtonsInPlace) {
    ui::ConfrontaColonne w(program);
    w.show();
    QApplication::processEvents();
    const auto places = [&] {
        std::vector<QRect> r;
        for (QWidget* b : std::initializer_list<QWidget*>{w.CommElimina[0], w.CommElimina[2], w.CommElimina[3], w.CommElimina[5], w.CommElimina[6], w.ComAttesa})
            r.emplace_back(b->mapTo(&w, QPoint(0, 0)), b->size());
        return r;
    };
    const auto opening = places();
    const auto statedFor = [](const QString& op) {
        return op == "Confronta Colonne" ? ui::PxSize(14595, 9600) : op == "Sostituzione di Segni" ? ui::PxSize(14595, 8500) : ui::PxSize(11085, 8500);
    };
    // Every operator, then the opening one again, so a panel hidden and shown again is seen too.
    std::vector<int> order(static_cast<std::size_t>(w.ComboS1[3]->count()));
    std::iota(order.begin(), order.end(), 0);
    order.push_back(w.ComboS1[3]->findText("Confronta Colonne"));
    for (const int i : order) {
        w.ComboS1[3]->setCurrentIndex(i);
        QApplication::processEvents();
        const QString op = w.ComboS1[3]->currentText();
        SCOPED_TRACE(op.toStdString());
        const QSize stated = statedFor(op);
        EXPECT_EQ(w.size(), test::ExpectedSize(w, stated));
        // The statistics grid's columns fit its header texts: the opening operator takes up to a
        // sixth more than stated for them.
        const QSize allowed = stated + QSize(stated.width() / 6, stated.height() / 6);
        EXPECT_LE(w.width(), allowed.width());
        EXPECT_LE(w.height(), allowed.height());
        EXPECT_EQ(places(), opening);
    }
    Choose(w.ComboS1[3], "OR");
    EXPECT_LT(w.width(), ui::Px(14595)) << "the wide panels gone, the window narrows again";
}

// The range boxes of "Punti da Realizzare:" show the largest count of columns whole at every match count.
TEST_F(ConfrontaWindow, RangeBoxesShowEveryCountWhole) {
    ui::ConfrontaColonne w(program);
    w.show();
    for (int i = 0; i < w.CombInGioco->count(); ++i) {
        w.CombInGioco->setCurrentIndex(i);
        QApplication::processEvents();
        const int n = w.CombInGioco->currentText().trimmed().toInt();
        long long columns = 1;
        for (int m = 0; m < n; ++m) columns *= 3;
        for (int k = 0; k <= n; ++k) {
            for (QLineEdit* box : {w.TexPicche[k], w.TexPiccheDue[k]}) {
                box->setText(QString::number(columns));
                EXPECT_TRUE(test::ShowsWhole(box)) << n << " matches, " << box->objectName().toStdString();
            }
        }
    }
    // The count the user met cut: a system of 13122 columns at 13 matches.
    w.CombInGioco->setCurrentIndex(w.CombInGioco->findText("13", Qt::MatchEndsWith));
    w.TexPiccheDue[13]->setText("13122");
    EXPECT_TRUE(test::ShowsWhole(w.TexPiccheDue[13]));
}

// At 14 matches the statistics grid shows every score, 0 to 14, and its cells take all of it.
TEST_F(ConfrontaWindow, StatisticsGridShowsEveryScoreWhole) {
    ui::ConfrontaColonne w(program);
    w.show();
    QApplication::processEvents();
    const ui::Grid* g = w.MSFLStatistiche;
    ASSERT_EQ(g->rowCount(), 16);
    EXPECT_EQ(g->text(15, 0), " 14");
    const int last = g->rowCount() - 1;
    EXPECT_LE(g->rowViewportPosition(last) + g->rowHeight(last), g->viewport()->height());
    EXPECT_FALSE(g->verticalScrollBar()->isVisible());
    int cells = 0;
    for (int c = 0; c < g->columnCount(); ++c) cells += g->columnWidth(c);
    EXPECT_GE(cells, g->viewport()->width()) << "no empty room to the right of the columns";
}

// The opening operator's panels fit the stated 14595 x 9600 twips in this platform's fonts, but for
// what the statistics headers need over their stated columns: rows of the stated height, the
// runs' heading wrapped whole over its boxes, each panel at its own least size.
TEST_F(ConfrontaWindow, OpensAtItsStatedSizeWithEveryPanelWhole) {
    ui::ConfrontaColonne w(program);
    w.show();
    QApplication::processEvents();
    const ui::Grid* g = w.MSFLStatistiche;
    for (int r = 0; r < g->rowCount(); ++r) EXPECT_EQ(g->rowHeight(r), std::max(ui::Px(210), g->fontMetrics().height())) << r;
    int headersOver = 0;
    const int stated[] = {650, 900, 900, 900, 1000, 650, 650};
    for (int c = 0; c < g->columnCount(); ++c) headersOver += g->columnWidth(c) - ui::Px(stated[c]);
    EXPECT_LE(w.width(), ui::Px(14595) + headersOver + 1);
    EXPECT_LE(w.height(), ui::Px(9600) + 1);
    for (QLabel* l : w.Frame6->findChildren<QLabel*>())
        if (l->wordWrap()) { EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString(); }
    for (QGroupBox* f : w.findChildren<QGroupBox*>())
        if (f->isVisible()) { EXPECT_GE(f->height(), f->minimumSizeHint().height()) << f->title().toStdString(); }
}

// "Mostra Segni:" gives the bar its figure after every 101 lines: twice for a system of 250 columns
// (the window paints the latest figure by time; here at every figure).
TEST_F(ConfrontaWindow, SignCountsAdvanceTheBarEvery101Lines) {
    systemtest::SaveColumnSystem(program.ProgramFolder, "zgrande", "c", 250);
    ui::ConfrontaColonne w(program);
    w.show();
    Choose(w.ComboS1[3], "Sostituzione di Segni");
    Choose(w.ComboS1[0], "zgrande");
    std::vector<int> bar;
    QObject::connect(w.PictCalcolo, &QProgressBar::valueChanged, [&](int v) { bar.push_back(v); });
    ui::RunReporter::YieldAtEveryReport(true);
    ui::RunReporter::Record last;
    ui::RunReporter::SetObserver([&](const ui::RunReporter::Record& r) { last = r; });
    w.ComMostra[0]->click();
    ui::RunReporter::SetObserver({});
    ui::RunReporter::YieldAtEveryReport(false);
    EXPECT_EQ(last.run, "ConfrontaColonne: Mostra Segni:");
    EXPECT_TRUE(last.finished);
    EXPECT_GE(last.reports, 2);  // the read, and the figures after 101 and 202 lines
    // Width done x 0.29 / 250 x 13300 twips after 101 and 202 lines, from the 1-twip start.
    EXPECT_EQ(bar, (std::vector<int>{1, 1558, 3116}));
    int64_t total = 0, played = 0;
    for (int c = 0; c < 3; ++c) total += w.MSFSegni->text(0, c).toLongLong();
    for (int c = 1; c <= 250; ++c) played += (c * 5 + 3) % 7 != 3;  // the saved columns leave match 1 blank now and then
    EXPECT_EQ(total, played);
    EXPECT_TRUE(w.isEnabled());
}

TEST_F(ConfrontaWindow, OpensFromTheUtilitiesMenu) {
    ui::QMRPelvano window(program);
    window.startUp();
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<ui::ConfrontaColonne*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Confronta Colonne:");
        dialog->close();
    });
    window.menuItem(ui::QMRPelvano::Menu::MenuColVincenti, 7)->trigger();
}

}  // namespace

namespace {

// Statistics and a completed run change what the window shows, not its frame: the window keeps its
// size and the buttons that stay keep their places, so a click where "Chiudi" was still closes.
TEST_F(ConfrontaWindow, StatisticsAndRunsKeepTheWindowAndItsButtons) {
    ui::ConfrontaColonne w(program);
    w.show();
    QApplication::processEvents();
    const QSize size = w.size();
    const auto placeOf = [&](QWidget* b) { return QRect(b->mapTo(&w, QPoint(0, 0)), b->size()); };
    const QRect statistics = placeOf(w.CommElimina[0]), run = placeOf(w.CommElimina[2]), close = placeOf(w.CommElimina[3]);
    const QRect grid = placeOf(w.MSFLStatistiche);
    Choose(w.ComboS1[0], "uno");
    Choose(w.ComboS1[1], "uno");
    w.CommElimina[0]->click();
    QApplication::processEvents();
    ASSERT_EQ(w.Frame9->title(), "Massima Consecutivita:");
    EXPECT_EQ(w.size(), size);
    EXPECT_EQ(placeOf(w.MSFLStatistiche), grid);
    w.Text2->setText("nuovo");
    w.CommElimina[2]->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.CommElimina[6]->isVisible()) << "the run completed";
    EXPECT_EQ(w.size(), size);
    EXPECT_EQ(placeOf(w.CommElimina[0]), statistics);
    EXPECT_EQ(placeOf(w.CommElimina[2]), run);
    EXPECT_EQ(placeOf(w.CommElimina[3]), close);
    EXPECT_FALSE(placeOf(w.CommElimina[6]).intersects(close));
}

}  // namespace

// The window is laid out for every count at once: choosing another count in the list changes which
// rows of boxes show, and moves or resizes nothing, whatever count it opened at. Each row's match
// number comes and goes with its boxes, and the sign counts have a row for each match in play.
TEST_F(ConfrontaWindow, MatchCountChoiceMovesAndResizesNothing) {
    for (const int opening : {3, 10, 14})
        for (const char* op : {"Confronta Colonne", "Sostituzione di Segni"}) {
            SCOPED_TRACE(std::to_string(opening) + " " + op);
            program.system.MatchCount = opening;
            ui::ConfrontaColonne w(program);
            w.show();
            Choose(w.ComboS1[3], op);
            QApplication::processEvents();
            const auto places = [&] {
                std::map<const QWidget*, QRect> r;
                for (const QWidget* c : w.findChildren<QWidget*>())
                    if (c->isVisibleTo(&w)) r[c] = QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
                return r;
            };
            const QSize size = w.size();
            const auto before = places();
            for (int i = 0; i < w.CombInGioco->count(); ++i) {
                w.CombInGioco->setCurrentIndex(i);
                QApplication::processEvents();
                SCOPED_TRACE(w.CombInGioco->currentText().toStdString());
                EXPECT_EQ(w.size(), size);
                const auto now = places();
                for (const auto& [c, place] : now) {
                    const auto was = before.find(c);
                    if (was != before.end()) { EXPECT_EQ(place, was->second) << c->metaObject()->className() << " " << c->objectName().toStdString(); }
                }
                // The rows of boxes of the count chosen are all there, each with its number, and no other.
                const int n = w.ComparisonMatchCount;
                EXPECT_TRUE(w.TexPicche[static_cast<std::size_t>(n)]->isVisibleTo(&w) || !w.Frame6->isVisible());
                if (n < 14) { EXPECT_TRUE(w.TexPicche[static_cast<std::size_t>(n) + 1]->isHidden()); }
                for (std::size_t m = 1; m <= 14; ++m) {
                    EXPECT_EQ(w.Tex1Number[m]->isHidden(), static_cast<int>(m) > n) << m;
                    EXPECT_EQ(w.Tex1Number[m]->isHidden(), w.Tex1[m]->isHidden()) << m;
                    if (w.Frame7->isVisible() && !w.Tex1[m]->isHidden()) {
                        const int labelMiddle = w.Tex1Number[m]->mapTo(&w, w.Tex1Number[m]->rect().center()).y();
                        const QRect box(w.Tex1[m]->mapTo(&w, QPoint(0, 0)), w.Tex1[m]->size());
                        EXPECT_TRUE(labelMiddle >= box.top() && labelMiddle <= box.bottom()) << "number " << m << " beside its boxes";
                    }
                }
                EXPECT_EQ(w.MSFSegni->rowCount(), n);
            }
        }
}

namespace {

// "Annulla" is heard at whichever yield of a run it comes: an engine run stopped at any of its
// yields (its figures, its phases' beats, its save's steps) writes nothing and leaves the window
// ready; the statistics stopped at any of theirs leave the grid as it was.
TEST_F(ConfrontaWindow, AnnullaIsHeardAtEveryYieldOfARun) {
    systemtest::SaveColumnSystem(program.ProgramFolder, "primo", "a", 3000);
    ui::ConfrontaColonne w(program);
    w.show();
    Choose(w.ComboS1[0], "primo");
    Choose(w.ComboS1[1], "primo");
    ui::RunReporter::YieldAtEveryReport(true);
    for (const char* control : {"OR", "Confronta Colonne", "<-- Avvia Statistiche"}) {
        SCOPED_TRACE(control);
        const bool statistics = std::string(control) == "<-- Avvia Statistiche";
        if (!statistics) Choose(w.ComboS1[3], control);
        w.Text2->setText("terzo");
        int yields = 0, stopAt = 0;
        ui::RunReporter::SetObserver([&](const ui::RunReporter::Record& r) {
            if (r.finished || r.yields == 0) return;
            if (++yields == stopAt) w.CommElimina[5]->click();
        });
        const auto start = [&] {
            yields = 0;
            w.CommElimina[statistics ? 0 : 2]->click();
        };
        start();
        const int whole = yields;
        ASSERT_GE(whole, 4);
        // The statistics run whole after a stopped run: "primo" against itself scores 14 in each column.
        if (statistics) { EXPECT_EQ(w.MSFLStatistiche->text(15, 1), " 3000"); }
        if (!statistics) {
            ASSERT_TRUE(w.CommElimina[6]->isVisible()) << "the run completed";
            w.CommElimina[6]->click();
            std::filesystem::remove(program.ProgramFolder / "qmr" / "terzo.cna");
            std::filesystem::remove(program.ProgramFolder / "qmr" / "terzo.sse");
            Choose(w.ComboS1[0], "primo");
            Choose(w.ComboS1[1], "primo");
        }
        for (stopAt = 1; stopAt <= whole; ++stopAt) {
            w.MSFLStatistiche->setText(15, 1, "-");
            start();
            // The call that hears the stop yields once more, then the run returns.
            EXPECT_LE(yields, stopAt + 1) << "the run went on after its stop";
            EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "qmr" / "terzo.cna")) << stopAt;
            EXPECT_TRUE(w.Labnome[3]->text().isEmpty()) << stopAt;
            EXPECT_TRUE(w.CommElimina[2]->isEnabled()) << stopAt;
            EXPECT_FALSE(w.CommElimina[5]->isVisible()) << stopAt;
            EXPECT_EQ(w.MSFLStatistiche->text(15, 1), "-") << stopAt;
        }
        ui::RunReporter::SetObserver({});
    }
    ui::RunReporter::YieldAtEveryReport(false);
}

}  // namespace
