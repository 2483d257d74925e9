// Views beside each other row for row: every row in sight and first rows level, whatever the font.
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QStandardItemModel>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "../app/ShellFixture.h"
#include "core/conditions/ValueGrid.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Grid.h"
#include "ui/common/RowsInLine.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/FuturoTre.h"
#include "ui/conditions/ValueGridEditor.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/forecast/Pronostico.h"
#include "ui/forecast/Pronostico2.h"
#include "ui/forecast/Pronostico3.h"
#include "ui/shop/SpemiRiduci.h"
#include "ui/shop/StampaSingola.h"

namespace {

constexpr int kRows = 14;

// The top of row `row` of a view, in the coordinates of `in`.
int RowTopIn(QAbstractItemView* view, int row, QWidget* in) {
    return view->viewport()->mapTo(in, QPoint(0, view->visualRect(view->model()->index(row, 0)).top())).y();
}

void ExpectEveryRowInSight(QAbstractItemView* view) {
    const QModelIndex last = view->model()->index(view->model()->rowCount() - 1, 0);
    EXPECT_LE(view->visualRect(last).bottom(), view->viewport()->height() - 1) << view->objectName().toStdString();
    EXPECT_GE(view->visualRect(view->model()->index(0, 0)).top(), 0) << view->objectName().toStdString();
}

// Teams whose columns are wider than their grid, a grid with a fixed title row, a table with a
// column header and a strip of buttons with a top margin: four ways to start the first row.
struct Window {
    QWidget top;
    ui::Grid* teams;
    ui::Grid* titled;
    QTableView* table;
    QStandardItemModel model{kRows, 40};
    QWidget* strip;

    Window() {
        auto* row = new QHBoxLayout(&top);
        teams = new ui::Grid(&top);
        teams->setObjectName("teams");
        teams->setShape(kRows, 3, 0, 0);
        for (int c = 0; c < 3; ++c) teams->setColumnWidth(c, 120);
        titled = new ui::Grid(&top);
        titled->setObjectName("titled");
        titled->setShape(kRows + 1, 2, 1, 0);
        titled->setRowHeight(0, 31);
        table = new QTableView(&top);
        table->setObjectName("table");
        table->setModel(&model);
        table->horizontalHeader()->setFixedHeight(27);
        strip = new QWidget(&top);
        auto* buttons = new QVBoxLayout(strip);
        buttons->setContentsMargins(0, 9, 0, 0);
        buttons->setSpacing(0);
        for (int r = 0; r < kRows; ++r) {
            auto* b = new QFrame(strip);
            b->setFixedHeight(teams->rowHeight(r));
            buttons->addWidget(b);
        }
        for (int r = 0; r < kRows; ++r) {
            titled->setRowHeight(r + 1, teams->rowHeight(r));
            table->setRowHeight(r, teams->rowHeight(r));
        }
        row->addWidget(teams);
        row->addWidget(titled);
        row->addWidget(strip);
        row->addWidget(table, 1);
        ui::KeepRowsInLine({teams, titled, strip, table});
        teams->setMinimumWidth(150);  // narrower than its columns: it shows a horizontal bar
        top.resize(700, 150);         // far shorter than the rows: the window grows
        top.show();
        QApplication::processEvents();
    }
};

TEST(RowsInLine, EveryRowInSightAndFirstRowsLevel) {
    Window w;
    ASSERT_TRUE(w.teams->horizontalScrollBar()->isVisible());
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(w.teams), static_cast<QAbstractItemView*>(w.titled), static_cast<QAbstractItemView*>(w.table)}) {
        ExpectEveryRowInSight(v);
        EXPECT_FALSE(v->verticalScrollBar()->isVisible()) << v->objectName().toStdString();
    }
    const int level = RowTopIn(w.table, 0, &w.top);
    EXPECT_EQ(RowTopIn(w.teams, 0, &w.top), level);
    EXPECT_EQ(RowTopIn(w.titled, 1, &w.top), level);
    EXPECT_EQ(w.strip->findChild<QFrame*>()->mapTo(&w.top, QPoint(0, 0)).y(), level);

    // A click on the last row of any of them scrolls none: all of it is in sight already.
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(w.teams), static_cast<QAbstractItemView*>(w.titled), static_cast<QAbstractItemView*>(w.table)})
        v->scrollTo(v->model()->index(v->model()->rowCount() - 1, 0));
    EXPECT_EQ(RowTopIn(w.teams, 0, &w.top), level);
    EXPECT_EQ(RowTopIn(w.table, 0, &w.top), level);

    // A taller title row moves the others down with it.
    w.titled->setRowHeight(0, 45);
    QApplication::processEvents();
    EXPECT_EQ(RowTopIn(w.teams, 0, &w.top), RowTopIn(w.titled, 1, &w.top));
    EXPECT_EQ(RowTopIn(w.table, 0, &w.top), RowTopIn(w.titled, 1, &w.top));
    ExpectEveryRowInSight(w.titled);
}

// A table whose row header takes the room its columns needed: its columns fit inside the frame
// but not beside the header, so it shows a horizontal bar, and its last row stays above that bar.
TEST(RowsInLine, TheBarThatARowHeaderBringsIsCounted) {
    QStandardItemModel model(kRows, 3);
    QTableView table;
    table.setObjectName("headed");
    table.setModel(&model);
    for (int c = 0; c < 3; ++c) table.setColumnWidth(c, 100);
    ui::ShowEveryRow(&table);
    const int header = table.verticalHeader()->sizeHint().width();
    ASSERT_GT(header, 4);
    table.resize(300 + 2 * table.frameWidth() + header / 2, 100);
    table.show();
    QApplication::processEvents();
    ASSERT_TRUE(table.horizontalScrollBar()->isVisible());
    ExpectEveryRowInSight(&table);
    EXPECT_FALSE(table.verticalScrollBar()->isVisible());
}

// A strip of boxes keeps the pitch of the grid beside it, whatever height the boxes would take of
// their own and however the grid's rows change.
TEST(RowsInLine, AStripOfBoxesKeepsTheGridsPitch) {
    for (int rows : {3, 13, 14}) {
        SCOPED_TRACE(rows);
        QWidget top;
        auto* row = new QHBoxLayout(&top);
        auto* grid = new ui::Grid(&top);
        grid->setShape(rows, 1, 0, 0);
        for (int r = 0; r < rows; ++r) grid->setRowHeight(r, 26);
        auto* strip = new QWidget(&top);
        auto* boxes = new QGridLayout(strip);
        boxes->setVerticalSpacing(5);  // spacing the strip must not keep
        std::vector<QLineEdit*> edits;
        for (int r = 0; r < 14; ++r) {
            edits.push_back(new QLineEdit(strip));
            boxes->addWidget(edits.back(), r, 0);
            boxes->addWidget(new QCheckBox(strip), r, 1);
            edits.back()->setVisible(r < rows);
            boxes->itemAtPosition(r, 1)->widget()->setVisible(r < rows);
        }
        row->addWidget(strip);
        row->addWidget(grid);
        ui::KeepRowsBeside(grid, strip);
        top.resize(300, 100);
        top.show();
        QApplication::processEvents();
        const auto expectLevel = [&] {
            for (int r = 0; r < rows; ++r) {
                const int box = edits[static_cast<std::size_t>(r)]->mapTo(&top, QPoint(0, 0)).y();
                EXPECT_EQ(box, RowTopIn(grid, r, &top)) << "row " << r;
                EXPECT_EQ(edits[static_cast<std::size_t>(r)]->height(), grid->rowHeight(r)) << "row " << r;
            }
            ExpectEveryRowInSight(grid);
        };
        expectLevel();
        // Taller rows, as a window sets them for fewer matches: the boxes follow.
        for (int r = 0; r < rows; ++r) grid->setRowHeight(r, 31);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        expectLevel();
    }
}

// Every window in which a grid stands beside buttons, boxes or another grid, one row of them to
// each of its rows, at 3, 6, 13 and 14 matches: every row of the grid in sight, none behind a scroll
// bar, and each button, box or row beside it standing within its row.
class WindowRowsInLine : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        core::CaricaSistema::ResetSystem(program.system);
    }
};

// The vertical span of a widget, or of a row of a grid, in the window's coordinates.
struct Span {
    int top, bottom;  // bottom excluded
    QString what;
};

Span SpanOf(QWidget* w, QWidget* window) {
    const int top = w->mapTo(window, QPoint(0, 0)).y();
    return {top, top + w->height(), w->objectName()};
}

Span RowSpan(ui::Grid* g, int row, QWidget* window) {
    const int top = g->viewport()->mapTo(window, QPoint(0, g->rowViewportPosition(row))).y();
    return {top, top + g->rowHeight(row), g->objectName() + QString(" row %1").arg(row)};
}

struct RowsBeside {
    const char* window;
    std::function<std::unique_ptr<QWidget>(core::Program&)> open;
    const char* grid;  // the grid whose rows the others keep
    int firstRow;      // its row of the first match
    // The rows it has at `matches` matches.
    std::function<int(int matches)> rows;
    // What stands beside row `i` (from 0), in the window's coordinates.
    std::function<std::vector<Span>(QWidget& window, int i)> beside;
    // A strip of one match per row, whose widgets of matches the contest lacks must not show: they
    // would stand beside no row.
    bool oneMatchPerRow = false;
};

// The widgets inside `window` named `prefix` + number, for the numbers given, in the coordinates of
// the window they stand in.
std::vector<Span> Named(QWidget& window, const QString& prefix, std::initializer_list<int> numbers) {
    std::vector<Span> spans;
    for (int k : numbers) {
        auto* w = window.findChild<QWidget*>(prefix + QString::number(k));
        EXPECT_NE(w, nullptr) << (prefix + QString::number(k)).toStdString();
        if (w && w->isVisibleTo(window.window())) spans.push_back(SpanOf(w, window.window()));
    }
    return spans;
}

std::vector<RowsBeside> WindowsWithRowsBeside() {
    const auto matches = [](int n) { return n; };
    return {
        {"Ridotti immediati: picks", [](core::Program& p) { return std::make_unique<ui::SpemiRiduci>(p); }, "MSFlSquadrea", 0, matches,
         [](QWidget& w, int i) { return Named(w, "TexPicche_", {i + 1}); }, true},
        {"Ridotti immediati: fixed boxes", [](core::Program& p) { return std::make_unique<ui::SpemiRiduci>(p); }, "MSFlSquadrea", 0, matches,
         [](QWidget& w, int i) { return Named(w, "CheckFisso_", {i + 1}); }, true},
        {"Cruciverba", [](core::Program& p) { return std::make_unique<ui::Cruciverba>(p); }, "MSFlPicchetto", 0, [](int) { return 13; },
         [](QWidget& w, int i) { return Named(w, "Com1_", {3 * i + 1, 3 * i + 2, 3 * i + 3}); }},
        {"Filtro colonne", [](core::Program& p) { return std::make_unique<ui::ColonneFiltro>(p); }, "MSFlSquadrea", 0, matches,
         [](QWidget& w, int i) { return Named(w, "ComCF", {3 * i + 1, 3 * i + 2, 3 * i + 3}); }, true},
        {"AND/OR", [](core::Program& p) { return std::make_unique<ui::ColonneOr>(p); }, "MSFlSquadrea", 0, matches,
         [](QWidget& w, int i) { return Named(w, "ComCF", {3 * i + 1, 3 * i + 2, 3 * i + 3}); }, true},
        {"Futuro due", [](core::Program& p) { return std::make_unique<ui::FuturoTre>(p); }, "MSFlSquadrea", 0, matches,
         [](QWidget& w, int i) {
             // Inside the strip of position boxes: other boxes of the window carry like names.
             auto* strip = w.findChild<QWidget*>("Check1");
             return strip ? Named(*strip, "Check1", {i + 1}) : std::vector<Span>{};
         },
         true},
        {"Pronostico", [](core::Program& p) { return std::make_unique<ui::Pronostico>(p); }, "MSFlSquadrea", 0, matches,
         [](QWidget& w, int i) { return std::vector<Span>{RowSpan(w.findChild<ui::Grid*>("MSFlPicchetto"), i, &w)}; }},
        {"Schedine da banco", [](core::Program& p) { return std::make_unique<ui::StampaSingola>(p); }, "MSFlSquadrea", 0, matches,
         [](QWidget& w, int i) {
             return std::vector<Span>{RowSpan(w.findChild<ui::Grid*>("MSFlPicchetto"), i + 1, &w), RowSpan(w.findChild<ui::Grid*>("MSFlPicchPunti"), i + 1, &w)};
         }},
        {"Distanza sul Picchetto",
         [](core::Program& p) { return std::make_unique<ui::ValueGridEditor>(p, *core::conditions::ValueGridKindFor("DistanzaPicchetto")); },
         "MSFlSquadrea", 0, matches, [](QWidget& w, int i) { return std::vector<Span>{RowSpan(w.findChild<ui::Grid*>("MSFlPicchetto"), i, &w)}; }},
        {"Colonne filtro punti squadra", [](core::Program& p) { return std::make_unique<ui::ColFilPunCol>(p); }, "MSFlSquadrea", 0, matches,
         [](QWidget& w, int i) {
             // Below their title rows.
             auto* forecast = w.findChild<ui::Grid*>("MSFlPicchetto");
             auto* filter = w.findChild<ui::Grid*>("MSFleColFiltro");
             return std::vector<Span>{RowSpan(forecast, forecast->fixedRows() + i, &w), RowSpan(filter, filter->fixedRows() + i, &w)};
         }},
        {"Formula da giocare, first", [](core::Program& p) { return std::make_unique<ui::Pronostico2>(p, nullptr); }, "MSFlSquadrea", 0, [](int) { return 8; },
         [](QWidget& w, int i) { return std::vector<Span>{RowSpan(w.findChild<ui::Grid*>("MSFlSquadreaP"), i, &w)}; }},
        {"Formula da giocare, second", [](core::Program& p) { return std::make_unique<ui::Pronostico2>(p, nullptr); }, "MSFlSquadrea2", 0,
         [](int) { return 12; }, [](QWidget& w, int i) { return std::vector<Span>{RowSpan(w.findChild<ui::Grid*>("MSFlSquadrea2P"), i, &w)}; }},
        {"Pronostici sul picchetto", [](core::Program& p) { return std::make_unique<ui::Pronostico3>(p); }, "MSFlPicchetto", 0, [](int) { return 20; },
         [](QWidget& w, int i) {
             auto spans = Named(w, "TexSquadre_", {i + 1, i + 21});
             for (const char* box : {"TexPicche_", "TexPicche2_", "TexPicche3_"})
                 for (const Span& s : Named(w, box, {i + 1})) spans.push_back(s);
             return spans;
         }},
    };
}

TEST_F(WindowRowsInLine, EveryGridKeepsRowForRowWithWhatStandsBesideIt) {
    program.settings.FilterGridSlider = 4200;  // the filter editors' sign strips shown, over the filter columns
    for (const RowsBeside& t : WindowsWithRowsBeside())
        for (int matches : {3, 6, 13, 14}) {
            SCOPED_TRACE(std::string(t.window) + ", " + std::to_string(matches) + " matches");
            program.system.MatchCount = matches;
            auto w = t.open(program);
            w->show();
            QApplication::processEvents();
            auto* grid = w->findChild<ui::Grid*>(t.grid);
            ASSERT_NE(grid, nullptr);
            const int rows = t.rows(matches);
            ASSERT_GE(grid->rowCount(), t.firstRow + rows);
            ExpectEveryRowInSight(grid);
            EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
            for (int i = 0; i < rows; ++i) {
                const Span row = RowSpan(grid, t.firstRow + i, w.get());
                const std::vector<Span> beside = t.beside(*w, i);
                EXPECT_FALSE(beside.empty()) << "row " << i;
                for (const Span& s : beside) {
                    const int middle = (s.top + s.bottom) / 2;
                    EXPECT_TRUE(middle >= row.top && middle < row.bottom)
                        << s.what.toStdString() << " stands at " << s.top << ".." << s.bottom << " beside " << row.what.toStdString() << " at "
                        << row.top << ".." << row.bottom;
                }
            }
            if (t.oneMatchPerRow) {
                for (int i = rows; i < 14; ++i) EXPECT_TRUE(t.beside(*w, i).empty()) << "match " << i + 1 << " shows beside no row";
            }
            if (auto* d = qobject_cast<QDialog*>(w.get())) d->reject();
            w->close();
        }
}

}  // namespace
