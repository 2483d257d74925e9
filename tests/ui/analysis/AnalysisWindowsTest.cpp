// The analysis windows driven on the offscreen platform: the win distribution, the win graph and the
// archive comparison, each through its run, its stop, its cache or listing, and its print.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <functional>
#include <memory>

#include "../app/ShellFixture.h"
#include "../common/RunWatch.h"
#include "../common/StatedSizeChecks.h"
#include "core/app/Files.h"
#include "platform/printing/EasyPrint.h"
#include "platform/printing/Printer.h"
#include "ui/analysis/AnalysisWindows.h"
#include "ui/analysis/Comfronto.h"
#include "ui/analysis/Comfronto2.h"
#include "ui/analysis/Confrontiamo.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"
#include "ui/main/QMRPelvano.h"

namespace {

class AnalysisWindows : public test::ShellFixture {
protected:
    // The forecast by codes and the columns as strings of '1', 'X', '2'.
    void SetSystem(std::vector<int> codes, const std::vector<std::string>& columns) {
        auto& sys = program.system;
        sys.MatchCount = static_cast<int32_t>(codes.size());
        sys.SystemName = "prova";
        for (std::size_t m = 0; m < codes.size(); ++m) sys.Forecast[m] = static_cast<core::ForecastCode>(codes[m]);
        sys.SystemColumns.Clear();
        for (const auto& text : columns) {
            std::vector<uint8_t> signs;
            for (char c : text) signs.push_back(c == '1' ? 1 : c == 'X' ? 2 : 4);
            sys.SystemColumns.AppendColumn(signs);
        }
        sys.SystemColumnCount = static_cast<int32_t>(columns.size());
    }
    // Every column of `n` triples.
    void SetFullSystem(int n) {
        std::vector<std::string> columns;
        std::string c(static_cast<std::size_t>(n), '1');
        int total = 1;
        for (int i = 0; i < n; ++i) total *= 3;
        for (int i = 0; i < total; ++i) {
            int v = i;
            for (int m = n - 1; m >= 0; --m, v /= 3) c[static_cast<std::size_t>(m)] = "1X2"[v % 3];
            columns.push_back(c);
        }
        SetSystem(std::vector<int>(static_cast<std::size_t>(n), 0), columns);
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
};

// ---- win distribution ---------------------------------------------------------------------------

TEST_F(AnalysisWindows, DistributionRunsOnFirstShowCachesAndRestoresWithLabels) {
    SetSystem({1, 1, 4, 4}, {"1111", "111X", "11X1"});
    {
        ui::Comfronto2 w(program);
        EXPECT_EQ(w.windowTitle(), "Distribuzione vincite   ...Nome sistema = prova.cna");
        w.show();
        Settle();
        ui::Grid& g = *w.MSFlexGrid2;
        ASSERT_EQ(g.rowCount(), 6);
        EXPECT_EQ(g.text(0, 2), "14");
        EXPECT_EQ(g.text(0, 16), "Per%");
        EXPECT_EQ(g.text(2, 12), " 1");
        EXPECT_EQ(g.text(2, 13), " 1-2");
        EXPECT_EQ(g.text(2, 16), "75,000");
        EXPECT_EQ(g.text(3, 13), " 2");
        EXPECT_EQ(g.text(4, 0), "Per.%");
        EXPECT_EQ(g.text(4, 14), "00,000");
        EXPECT_EQ(g.backColour(1, 5), 0xFFFF00);
        EXPECT_EQ(g.backColour(5, 16), 0xFFFF00);
        EXPECT_EQ(g.backColour(2, 5), 0);
        EXPECT_EQ(w.ProgressWidth, 2200);
        EXPECT_EQ(w.DistributionRunning, 0);
        EXPECT_TRUE(w.Esci[1]->isEnabled());
        EXPECT_EQ(program.system.WinDistributionTable[1][0], "6");
        w.close();
    }
    ui::Comfronto2 again(program);
    EXPECT_EQ(again.ResultShown, 1);
    again.show();
    Settle();
    EXPECT_EQ(again.ProgressTick, 0);  // no run
    EXPECT_EQ(again.MSFlexGrid2->rowCount(), 6);
    EXPECT_EQ(again.MSFlexGrid2->text(4, 0), "Per.%");
    EXPECT_EQ(again.MSFlexGrid2->text(2, 13), " 1-2");
    EXPECT_EQ(again.MSFlexGrid2->backColour(1, 3), 0xFFFF00);
    EXPECT_EQ(again.MSFlexGrid2->rowHeight(4), again.MSFlexGrid2->rowHeight(1));  // the totals row as high as the bands
    EXPECT_GT(again.MSFlexGrid2->rowHeight(4), again.MSFlexGrid2->rowHeight(2));
}

// A system of scattered columns gives many classes: every class and the totals row open in sight
// below the score captions, and the window stays on the screen.
TEST_F(AnalysisWindows, DistributionShowsEveryClassAndTheTotalsWhole) {
    std::vector<std::string> columns;
    for (int i = 0; i < 40; ++i) {
        std::string c(7, '1');
        for (int m = 0, v = i * 97 + 13; m < 7; ++m, v /= 3) c[static_cast<std::size_t>(m)] = "1X2"[(v + m * i) % 3];
        columns.push_back(c);
    }
    SetSystem(std::vector<int>(7, 0), columns);
    ui::Comfronto2 w(program);
    w.show();
    Settle();
    ui::Grid& g = *w.MSFlexGrid2;
    ASSERT_GT(g.rowCount(), 8);
    ASSERT_EQ(g.text(g.rowCount() - 2, 0), "Per.%");
    EXPECT_LE(w.frameGeometry().height(), w.screen()->availableGeometry().height());
    const int totals = g.rowCount() - 2;
    EXPECT_EQ(g.verticalScrollBar()->value(), 0);
    EXPECT_LE(g.rowViewportPosition(totals) + g.rowHeight(totals), g.viewport()->height());
}

TEST_F(AnalysisWindows, DistributionAtFourteenMatchesFillsTheFourteenColumn) {
    std::vector<int> codes(14, 1);
    codes[13] = 0;
    SetSystem(codes, {"11111111111111", "1111111111111X"});
    ui::Comfronto2 w(program);
    w.show();
    Settle();
    ASSERT_EQ(w.MSFlexGrid2->rowCount(), 6);
    EXPECT_EQ(w.MSFlexGrid2->text(2, 2), " 1");      // class (14, 1)
    EXPECT_EQ(w.MSFlexGrid2->text(2, 16), "66,667");
    EXPECT_EQ(w.MSFlexGrid2->text(3, 3), " 2");      // class (13, 2)
}

TEST_F(AnalysisWindows, DistributionStopOrCloseDuringARunClosesAndKeepsTheCache) {
    SetFullSystem(8);  // 6561 outcomes: an update every 71
    program.system.WinDistributionTable[1][0] = "";
    for (int how = 0; how < 2; ++how) {
        ui::Comfronto2 w(program);
        long long updates = 0;
        test::RunWatch watch("Comfronto2", [&](long long yields) {
            updates = yields;
            if (yields == 3) {  // the yield before the first outcome, then two updates
                if (how == 0) w.Esci[2]->click();
                else w.close();
                EXPECT_TRUE(w.isVisible());  // a close during the run only stops it
            }
        });
        w.show();
        Settle();
        EXPECT_EQ(updates, 3) << how;
        EXPECT_FALSE(w.isVisible()) << how;
        EXPECT_EQ(w.MSFlexGrid2->rowCount(), 1) << how;
        EXPECT_EQ(program.system.WinDistributionTable[1][0], "") << how;
    }
}

TEST_F(AnalysisWindows, DistributionWithoutColumnsStaysEmptyAndPrintDoesNotRecompute) {
    SetSystem({0, 0, 0, 0}, {});
    ui::Comfronto2 w(program);
    w.show();
    Settle();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.MSFlexGrid2->rowCount(), 1);
    EXPECT_FALSE(w.Frame1->isVisible());

    w.preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(QString::fromStdString((program.ProgramFolder / "x.pdf").string())); };
    std::vector<QString> texts;
    int pictures = 0;
    bool buttonsHidden = false;
    w.showPreview = [&](platform::printing::EasyPrint& print) {
        for (const auto& c : print.RecordedPages().front().Param) {
            if (c.Comando == platform::printing::kCmdPrintLeft) texts.push_back(c.P3.toString());
            if (c.Comando == platform::printing::kCmdPrintPicture) ++pictures;
        }
        buttonsHidden = !w.Frame3->isVisible();
    };
    w.Esci[0]->click();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0], "Nome Sistema = prova");
    EXPECT_TRUE(texts[1].contains("  20"));  // two blanks before the year
    EXPECT_EQ(pictures, 1);
    EXPECT_TRUE(buttonsHidden);
    EXPECT_TRUE(w.Frame3->isVisible());
    EXPECT_EQ(w.ResultShown, 1);
}

// A desktop that gives tables a wider font when the window first shows, after the cached table has
// filled the grid: the printed picture holds every cell's text whole, measured with the font the
// grid draws it in, every column inside the picture, and the picture inside the page.
TEST_F(AnalysisWindows, DistributionPrintHoldsEveryCellWholeWhateverTheTableFont) {
    std::vector<int> codes(14, 1);
    for (int m = 11; m < 14; ++m) codes[static_cast<std::size_t>(m)] = 0;
    std::vector<std::string> columns;
    for (int i = 0; i < 27; ++i) {
        std::string c(14, '1');
        for (int m = 13, v = i; m >= 11; --m, v /= 3) c[static_cast<std::size_t>(m)] = "1X2"[v % 3];
        columns.push_back(c);
    }
    SetSystem(codes, columns);
    {
        ui::Comfronto2 run(program);
        run.show();
        Settle();
    }
    struct TableFont {
        explicit TableFont(const QFont& f) { QApplication::setFont(f, "QAbstractItemView"); }
        ~TableFont() { QApplication::setFont(QApplication::font(), "QAbstractItemView"); }
    };
    QFont wide = QApplication::font();
    wide.setPointSizeF(wide.pointSizeF() * 1.5);
    const TableFont font(wide);
    ui::Comfronto2 w(program);
    ASSERT_EQ(w.ResultShown, 1) << "the table comes from the cache, before the window shows";
    w.show();
    Settle();
    ui::Grid& g = *w.MSFlexGrid2;
    ASSERT_EQ(g.font().pointSizeF(), wide.pointSizeF()) << "the table font reached the grid";
    ASSERT_EQ(g.text(g.rowCount() - 2, 0), "Per.%");
    const int margin = g.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &g) + 1;
    int columnsWidth = 0;
    for (int c = 0; c < g.columnCount(); ++c) {
        if (g.isColumnHidden(c) || g.columnWidth(c) <= 2) continue;
        columnsWidth += g.columnWidth(c);
        for (int r = 0; r < g.rowCount(); ++r) {
            const QTableWidgetItem* it = g.item(r, c);
            if (!it || it->text().isEmpty()) continue;
            const QFontMetrics fm(it->data(Qt::FontRole).isValid() ? it->font() : g.font());
            EXPECT_LE(fm.horizontalAdvance(it->text()) + 2 * margin, g.columnWidth(c)) << "row " << r << " column " << c << " " << it->text().toStdString();
        }
    }
    const int gridLeft = g.viewport()->mapTo(&w, QPoint(0, 0)).x();
    const QSize size = w.size();
    w.preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(QString::fromStdString((program.ProgramFolder / "x.pdf").string())); };
    QImage picture;
    float pictureRight = 0, pictureBottom = 0, pageWidth = 0, pageHeight = 0;
    w.showPreview = [&](platform::printing::EasyPrint& print) {
        pageWidth = print.PageWidth();
        pageHeight = print.PageHeight();
        for (const auto& c : print.RecordedPages().front().Param)
            if (c.Comando == platform::printing::kCmdPrintPicture) {
                picture = c.P3.value<QImage>();
                pictureBottom = c.P2.toFloat() + c.P4.toFloat();
                pictureRight = c.P1.toFloat() + c.P5.toFloat();
            }
    };
    w.Esci[0]->click();
    ASSERT_FALSE(picture.isNull());
    EXPECT_GE(picture.width(), gridLeft + columnsWidth) << "every column in the picture";
    EXPECT_LE(pictureRight, pageWidth);
    EXPECT_LE(pictureBottom, pageHeight);
    EXPECT_EQ(w.size(), size) << "the window goes back to its size";
}

// ---- win graph ---------------------------------------------------------------------------------------

TEST_F(AnalysisWindows, GraphRunsCachesAndRestores) {
    SetSystem({0, 0, 0, 0}, {"1111"});
    {
        ui::Comfronto w(program);
        EXPECT_EQ(w.windowTitle(), "Grafico vincite   ...Nome sistema = prova.cna");
        w.show();
        Settle();
        EXPECT_EQ(w.RunState, 0);
        EXPECT_EQ(w.SpogRis2[4]->text(), "001,235");
        EXPECT_EQ(w.SpogRis2[1]->text(), "039,506");
        EXPECT_EQ(w.SpogRis2[5]->text(), "");
        EXPECT_EQ(w.Esci[0]->text(), "Chiudi");
        EXPECT_EQ(program.system.WinGraphBars[1][4], " 4257");  // 1/81 of 3500 is 43
        w.close();
    }
    ui::Comfronto again(program);
    EXPECT_EQ(again.ResultShown, 1);  // a 4-match graph comes back too
    EXPECT_EQ(again.SpogRis2[1]->text(), "039,506");
}

TEST_F(AnalysisWindows, GraphCancelClosesAndPrintStopsLaterRuns) {
    SetFullSystem(8);  // 6561 columns: a refresh after every outcome
    {
        ui::Comfronto w(program);
        long long refreshes = 0;
        test::RunWatch watch("Comfronto", [&](long long yields) {
            refreshes = yields;
            if (yields == 4) w.Esci[0]->click();  // the yield before the first outcome, then three refreshes
        });
        w.show();
        Settle();
        EXPECT_EQ(refreshes, 4);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(program.system.WinGraphBars[0][8], "");
    }
    SetSystem({1, 1, 1, 0}, {"1111"});
    ui::Comfronto w(program);
    w.preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(QString::fromStdString((program.ProgramFolder / "g.pdf").string())); };
    bool hidden = false;
    int pages = 0;
    w.showPreview = [&](platform::printing::EasyPrint& print) {
        pages = print.PagineTotAnteprima();
        hidden = !w.ComStampa->isVisible() && !w.Esci[1]->isVisible();
    };
    w.ComStampa->click();
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(hidden);
    EXPECT_EQ(w.ResultShown, 10);
    w.show();
    Settle();
    EXPECT_EQ(w.SpogRis2[4]->text(), "  ");  // no run after a print: the labels keep their design text
    EXPECT_TRUE(w.ComStampa->isVisible());
}

// ---- archive comparison ---------------------------------------------------------------------------

class ArchiveComparisonWindow : public AnalysisWindows {
protected:
    void SetUp() override {
        AnalysisWindows::SetUp();
        SetSystem({0, 0, 0, 0}, {"1111", "1X11", "2222"});
        const std::string archive = "  1 05-01-2025 1111\r\n  2 12-01-2025 2222\r\n  3 04-01-2026 4444\r\n";
        ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "enal" / "archivio2.cn2", archive));
        program.tables.ArchiveContestCount = 3;
    }
};

TEST_F(ArchiveComparisonWindow, ComparesOnOpeningAndFillsTheGrids) {
    ui::Confrontiamo w(program);
    EXPECT_EQ(w.windowTitle(), "Confronta sistema Archivio:");
    w.show();
    Settle();
    ASSERT_EQ(w.MSFlexGrid6->rowCount(), 4);
    EXPECT_EQ(w.MSFlexGrid6->text(1, 0), "2025     1   1    0    0     1      1      1111");
    ASSERT_EQ(w.MSFlexGrid1->rowCount(), 3);
    EXPECT_EQ(w.MSFlexGrid1->text(2, 0), "2026  0    0    0    1   ");
    ASSERT_EQ(w.MSFlexGrid2->rowCount(), 6);  // scores 0..4
    EXPECT_EQ(w.MSFlexGrid2->text(5, 1), "2");
    EXPECT_EQ(w.MSFlexGrid2->text(5, 2), "66,67");
    EXPECT_EQ(w.MSFLStatistiche->text(4, 3), "2");
    EXPECT_EQ(w.MSFLStatistiche->text(4, 5), "0,67");
    EXPECT_EQ(w.Esci[0]->text(), "Chiudi");
    EXPECT_TRUE(w.Esci[1]->isEnabled());
    EXPECT_EQ(w.ComparisonState, 0);
}

TEST_F(ArchiveComparisonWindow, CancelKeepsTheLinesSoFarAndTheWindowOpen) {
    ui::Confrontiamo w(program);
    auto watch = std::make_unique<test::RunWatch>("Confrontiamo", [&](long long contests) {
        if (contests == 2) w.close();
    });
    w.show();
    Settle();
    watch.reset();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.MSFlexGrid6->rowCount(), 3);
    EXPECT_EQ(w.MSFlexGrid2->text(5, 1), "");
    EXPECT_EQ(w.Esci[0]->text(), "Chiudi");
    // The contest choice runs again, and from then on the window stays as it is.
    int chosen = 0;
    w.chooseContests = [&] { ++chosen; };
    w.Esci[2]->click();
    EXPECT_EQ(chosen, 1);
    EXPECT_EQ(w.SelectionApplied, 1);
    EXPECT_EQ(w.MSFlexGrid6->rowCount(), 4);
}

TEST_F(ArchiveComparisonWindow, PrintAsksAndPrintsTheListing) {
    ui::Confrontiamo w(program);
    w.show();
    Settle();
    w.preparePrinter = [&](platform::printing::Printer& p) { p.SetPdfOutput(QString::fromStdString((program.ProgramFolder / "l.pdf").string())); };
    answers = {2};
    w.Esci[3]->click();
    EXPECT_TRUE(w.LastPrintedLines.empty());
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back().style, 115);
    EXPECT_TRUE(boxes.back().title.startsWith("Stampante in corso... "));
    EXPECT_EQ(boxes.back().lines[1], "Accettarsi che la carta sia");
    EXPECT_EQ(boxes.back().lines[3], "Premere 'Sì' Per Procedere con la Stampa.:");
    answers = {1};
    w.Esci[3]->click();
    ASSERT_EQ(w.LastPrintedLines.size(), 2u + 17u + 3u + 4u);
    EXPECT_EQ(w.LastPrintedLines[1], "            Nome sistema = prova  numero colonne =  3 ");
    EXPECT_EQ(w.LastPrintedLines.back(), w.MSFlexGrid6->text(3, 0).toStdString());
}

// ---- the main window's entries ---------------------------------------------------------------------

TEST_F(AnalysisWindows, MenuItemsAndToolbarButtonsAreWired) {
    ui::QMRPelvano main(program);
    using Menu = ui::QMRPelvano::Menu;
    ui::InstallAnalysisWindows(main, program);
    for (int item : {3, 4, 5}) EXPECT_TRUE(main.menuItem(Menu::ColonneSistema, item)->isEnabled()) << item;
    for (const char* key : {"SistemiPicchetto", "Probabilita", "DistVincite"}) EXPECT_TRUE(main.toolButton(key)->isEnabled()) << key;
}

// The distribution and the archive comparison hold their own widths: a drag wider or narrower is
// undone, while the height may be dragged down to its floor only: 5805 and 8500 twips, at which
// both open.
TEST_F(ArchiveComparisonWindow, DistributionAndComparisonHoldTheirWidths) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> open;
        int widthTwips;
        int leastHeightTwips;
    };
    const std::vector<Case> cases = {
        {"distribution", [this] { return std::make_unique<ui::Comfronto2>(program); }, 14460, 5805},
        {"archive comparison", [this] { return std::make_unique<ui::Confrontiamo>(program); }, 13140, 8500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto w = c.open();
        w->show();
        Settle();
        const int width = w->width();
        EXPECT_EQ(width, std::max(ui::Px(c.widthTwips), w->minimumWidth()));
        EXPECT_LE(width, test::FontAllowance(ui::PxSize(c.widthTwips, 0)).width());
        EXPECT_GE(w->minimumHeight(), ui::Px(c.leastHeightTwips));
        EXPECT_GE(w->height(), ui::Px(c.leastHeightTwips));
        EXPECT_LE(w->height(), test::FontAllowance(ui::PxSize(0, c.leastHeightTwips)).height());
        for (const QSize drag : {QSize(3000, 700), QSize(150, 100)}) {
            w->resize(drag);
            Settle();
            EXPECT_EQ(w->width(), width);
            EXPECT_EQ(w->height(), std::max(drag.height(), w->minimumHeight()));
        }
        w->close();
        Settle();
    }
}

}  // namespace
