// The windows a new user opens first read whole on a 1280 x 800 screen: no caption of a label,
// button, radio or check box and no grid header narrower than its text, and no window larger
// than the screen.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeView>
#include <QHeaderView>
#include <QListView>
#include <QTreeWidget>
#include <QStandardItemModel>
#include "ui/common/WrappedOption.h"
#include <QTest>
#include <QSlider>
#include <QToolBar>
#include <QElapsedTimer>
#include <QTabBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>

#include "Covered.h"
#include "TextMeasures.h"
#include "FrameRecord.h"
#include "StatedSizes.h"
#include "ui/common/Twips.h"
#include "ListsFit.h"
#include "ShellFixture.h"
#include "core/archive/ArchiveFiles.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"
#include "ui/analysis/Comfronto2.h"
#include "ui/archive/ColonneUscite.h"
#include "ui/check/Spoglio.h"
#include "ui/columns/ConfrontaColonne.h"
#include "ui/analysis/Confrontiamo.h"
#include "ui/conditions/InsCondizione.h"
#include "ui/conditions/RendimentoCondizione.h"
#include "ui/conditions/RendimentoCondizioni.h"
#include "ui/shop/StampaSingola.h"
#include "ui/common/Grid.h"
#include <QKeyEvent>
#include "core/conditions/ConditionKinds.h"
#include "core/conditions/ValueGrid.h"
#include "core/conditions/TopPicchetti.h"
#include "ui/conditions/Accoppiate.h"
#include "ui/conditions/Debugg.h"
#include "ui/conditions/Formula13.h"
#include "ui/conditions/Futuro.h"
#include "ui/conditions/FuturoTre.h"
#include "ui/conditions/FuturoTre4.h"
#include "ui/conditions/GenericConditionEditor.h"
#include "ui/conditions/Links.h"
#include "ui/conditions/SignPatternEditor.h"
#include "ui/conditions/Top15.h"
#include "ui/conditions/ValueGridEditor.h"
#include "ui/conditions/ColonneFiltro.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/crossword/Cruciverba.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/forecast/Pronostico2.h"
#include "ui/crossword/CruciverbaApri.h"
#include "ui/shop/DatiClienti.h"
#include "ui/shop/GestRidottiP.h"
#include "ui/shop/SpemiRid2.h"
#include "ui/shop/SpemiRidApri.h"
#include "ui/shop/SpemiRiduci.h"
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QStyleOptionFrame>
#include <QPointer>
#include <QScrollArea>
#include <QBoxLayout>
#include "ui/common/ElidedLabel.h"
#include <QRegularExpression>
#include <QTimer>
#include <QShowEvent>
#include <QFontMetrics>
#include <optional>
#include <set>
#include "ui/analysis/Comfronto.h"
#include "ui/archive/CopiaArchivio.h"
#include "ui/archive/ProArchivio.h"
#include "ui/archive/Ricerca.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/check/ColonneAVideo.h"
#include "ui/columns/ColumnFileWindows.h"
#include "ui/conditions/ColFilPunCol.h"
#include "ui/conditions/ColonneFiltroUguali.h"
#include "ui/conditions/CondizioneSDT.h"
#include "ui/conditions/ConsDifferenziata.h"
#include "ui/conditions/FormuleEscluse.h"
#include "ui/conditions/FuturoImport.h"
#include "ui/conditions/FuturoSections.h"
#include "ui/conditions/GestioneColFiltro.h"
#include "ui/conditions/Somma91.h"
#include "ui/conditions/Top5Picchetti.h"
#include "ui/conditions/livellazione.h"
#include "ui/forecast/ColonneFil2.h"
#include "ui/forecast/InsePiccVrelcampionato.h"
#include "ui/forecast/SommaPicchetto.h"
#include "ui/forecast/Statist26.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/ImpostaStampa2.h"
#include "ui/printing/InposCedolina.h"
#include "core/printing/SlipOrder.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/shop/Montepremi.h"
#include "ui/system/FineApri.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Importa.h"
#include "ui/system/Sviluppatore.h"
#include "core/system/CaricaSistema.h"
#include "core/printing/SlipOrder.h"
#include "ui/app/GestioneSalva.h"
#include "ui/archive/Collegamento.h"
#include "ui/archive/CollegamentoAgg.h"
#include "ui/check/Quote.h"
#include "ui/check/Video.h"
#include "ui/conditions/FilterImportDialog.h"
#include "ui/conditions/FilterRangeDialog.h"
#include "ui/forecast/InserisciSquPic.h"
#include "ui/forecast/Pronostico.h"
#include "ui/forecast/Pronostico3.h"
#include "ui/forecast/PronosticoFreq.h"
#include "ui/main/Forum.h"
#include "ui/main/QMRPelvano.h"
#include <QMdiSubWindow>
#include "ui/printing/F_Anteprima.h"
#include "ui/printing/F_SelPagine.h"
#include "ui/printing/Stampante.h"
#include "ui/printing/TaraturaStampante.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace {

QString Plain(QString text) { return text.remove('&').trimmed(); }

QString Where(const QWidget* w, const QString& text) { return w->metaObject()->className() + QString(" '") + text + "'"; }

// Every cell of the visible grids of `window` that reads shortened: a text wider than its cell's room,
// which the grid ends in "…", and a text that would fit once its padding is gone. Measured only where
// the widest glyphs of the font would not fit, so that a large grid costs little.
QStringList CellsShortened(QWidget& window) {
    QStringList cut;
    for (ui::Grid* g : window.findChildren<ui::Grid*>()) {
        if (!g->isVisibleTo(&window) || g->wordWrap()) continue;
        const bool elides = g->textElideMode() != Qt::ElideNone;
        // Qt draws a cell's text inside a margin of the focus frame and a pixel on either side.
        const int margin = g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1;
        const test::TextMeasures own(g->font());
        for (int c = 0; c < g->columnCount(); ++c) {
            const int width = g->columnWidth(c);
            if (g->isColumnHidden(c) || width <= 2) continue;
            const int padded = width - 10, room = width - 2 * margin;
            for (int r = 0; r < g->rowCount(); ++r) {
                // A large grid's cells come from its cell source, drawn in the grid's font.
                const QTableWidgetItem* it = g->item(r, c);
                if ((!it && !g->hasCellSource()) || g->isRowHidden(r)) continue;
                const QString text = g->text(r, c);
                const test::TextMeasures fm = it && it->data(Qt::FontRole).isValid() ? test::TextMeasures(it->font()) : own;
                if (text.isEmpty() || static_cast<long long>(text.size()) * fm.maxWidth() <= std::min(padded, room)) continue;
                // A text of several lines is drawn line under line: its widest line needs the room.
                int need = 0;
                for (const QString& line : text.split('\n')) need = std::max(need, fm.horizontalAdvance(line));
                if (elides && need > room) cut << Where(g, text) + QString(" shortened in row %1 column %2: %3 < %4").arg(r).arg(c).arg(room).arg(need);
                // A grid that never elides cuts the text at its cell's edges, with no "…" to tell.
                else if (!elides && need > width) cut << Where(g, text) + QString(" cut at its cell's edge in row %1 column %2: %3 < %4").arg(r).arg(c).arg(width).arg(need);
                else if (need > padded && fm.horizontalAdvance(text.trimmed()) <= padded)
                    cut << Where(g, text) + QString(" padded in row %1 column %2").arg(r).arg(c);
            }
        }
    }
    return cut;
}

// The cells of `v` in sight: a table's rows and columns, the rows of a list or a tree one below the other.
std::vector<QModelIndex> CellsInSight(QAbstractItemView& view) {
    QAbstractItemView* v = &view;
    const QRect sight = v->viewport()->rect();
    std::vector<QModelIndex> cells;
    if (auto* t = qobject_cast<QTableView*>(v)) {
        const int lastRow = t->rowAt(sight.bottom()) < 0 ? t->model()->rowCount() - 1 : t->rowAt(sight.bottom());
        const int lastColumn = t->columnAt(sight.right()) < 0 ? t->model()->columnCount() - 1 : t->columnAt(sight.right());
        for (int r = std::max(0, t->rowAt(0)); r <= lastRow; ++r)
            for (int c = std::max(0, t->columnAt(0)); c <= lastColumn; ++c) cells.push_back(t->model()->index(r, c));
    } else {
        auto* tree = qobject_cast<QTreeView*>(v);
        // A tree's first column starts with the branches' room, where no cell stands.
        const int x = tree ? tree->header()->sectionViewportPosition(0) + tree->header()->sectionSize(0) - 2 : 1;
        for (QModelIndex row = v->indexAt(QPoint(x, 1)).siblingAtColumn(0); row.isValid() && v->visualRect(row).top() <= sight.bottom();
             row = tree ? tree->indexBelow(row) : row.sibling(row.row() + 1, 0))
            for (int c = 0; c < v->model()->columnCount(row.parent()); ++c) cells.push_back(row.sibling(row.row(), c));
    }
    return cells;
}

// Every cell in sight of the other item views of `window` (tables, lists, trees) whose text its
// room cannot hold, which the view ends in "…".
QStringList ViewCellsShortened(QWidget& window) {
    QStringList cut;
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>()) {
        // The grids are measured above; the titles a grid lays over its rows are the grid's own cells.
        const auto* table = qobject_cast<QTableView*>(v);
        const auto* list = qobject_cast<QListView*>(v);
        const auto* treeView = qobject_cast<QTreeView*>(v);
        const bool wraps = (table && table->wordWrap()) || (list && list->wordWrap()) || (treeView && treeView->wordWrap());
        if (!v->isVisibleTo(&window) || !v->model() || qobject_cast<ui::Grid*>(v) ||
            qobject_cast<ui::Grid*>(v->parentWidget()) || v->inherits("QComboBoxListView"))
            continue;
        // A folder tree lists the machine's own folders, which come and go with whatever else runs
        // there: its column fits their names as they arrive (the windows' own tests hold that), and the
        // walk measures only what the program writes.
        if (v->model()->inherits("QFileSystemModel")) continue;
        const std::vector<QModelIndex> cells = CellsInSight(*v);
        const int margin = v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 1;
        for (const QModelIndex& i : cells) {
            const QString text = i.data(Qt::DisplayRole).toString();
            if (text.isEmpty()) continue;
            // A column the view hides (no wider than its grid line) shows nothing to cut.
            if (v->visualRect(i).width() <= 2) continue;
            int room = v->visualRect(i).width() - 2 * margin;
            if (i.data(Qt::CheckStateRole).isValid()) room -= v->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, v) + 2 * margin;
            if (i.data(Qt::DecorationRole).isValid()) room -= v->iconSize().width() + 2 * margin;
            const QVariant font = i.data(Qt::FontRole);
            const test::TextMeasures fm(font.isValid() ? font.value<QFont>() : v->font());
            // A wrapping view breaks a long word too, and ends in "…" the last line its cell's height shows.
            if (wraps) {
                const int tall = fm.boundingRect(QRect(0, 0, std::max(1, room), 1 << 20), Qt::TextWordWrap | Qt::TextWrapAnywhere, text).height();
                if (tall > v->visualRect(i).height())
                    cut << Where(v, text) + QString(" shortened in row %1 column %2: %3 < %4 high").arg(i.row()).arg(i.column()).arg(v->visualRect(i).height()).arg(tall);
                continue;
            }
            const int need = fm.horizontalAdvance(text);
            // A view that never elides cuts the text at its cell's edge, with no "…" to tell.
            if (v->textElideMode() == Qt::ElideNone) {
                if (need > room + 2 * margin) cut << Where(v, text) + QString(" cut at its cell's edge in row %1 column %2: %3 < %4").arg(i.row()).arg(i.column()).arg(room + 2 * margin).arg(need);
            } else if (need > room) {
                cut << Where(v, text) + QString(" shortened in row %1 column %2: %3 < %4").arg(i.row()).arg(i.column()).arg(room).arg(need);
            }
        }
    }
    return cut;
}

// Every table, list, tree or grid of `window` that runs past what it shows, one way or the other, with
// no bar in sight to scroll there: a name runs out at the view's edge with no "…" and nothing tells
// the user that it goes on.
QStringList CellsOutOfReach(QWidget& window) {
    QStringList cut;
    for (QAbstractItemView* v : window.findChildren<QAbstractItemView*>()) {
        // The titles a grid lays over its rows scroll with the grid; a folder tree lists the
        // machine's own folders (see above); a list box's open list is measured with its box.
        if (!v->isVisibleTo(&window) || !v->model() || qobject_cast<ui::Grid*>(v->parentWidget()) || v->inherits("QComboBoxListView") ||
            v->model()->inherits("QFileSystemModel"))
            continue;
        const QRect sight = v->viewport()->rect();
        // How far its cells run past its right and bottom edges: a table's as far as its headers, a
        // list's or a tree's as far as the cells in sight.
        int past[2] = {0, 0};
        if (auto* t = qobject_cast<QTableView*>(v)) {
            past[0] = t->horizontalHeader()->length() - t->horizontalHeader()->offset() - sight.width();
            past[1] = t->verticalHeader()->length() - t->verticalHeader()->offset() - sight.height();
        } else {
            for (const QModelIndex& i : CellsInSight(*v)) {
                const QRect cell = v->visualRect(i);
                if (cell.width() <= 2 || cell.height() <= 2) continue;
                past[0] = std::max(past[0], cell.right() - sight.right());
                past[1] = std::max(past[1], cell.bottom() - sight.bottom());
            }
        }
        for (const QScrollBar* bar : {v->horizontalScrollBar(), v->verticalScrollBar()}) {
            const bool across = bar->orientation() == Qt::Horizontal;
            // A bar shown as needed comes as soon as the view's range asks for it (Qt shows it on the
            // next turn of the event loop); a bar turned off never does.
            if ((across ? v->horizontalScrollBarPolicy() : v->verticalScrollBarPolicy()) != Qt::ScrollBarAlwaysOff) continue;
            const QString edge = across ? "right" : "bottom";
            if (past[across ? 0 : 1] > 0)
                cut << Where(v, v->objectName()) + QString(" runs %1 px past its %2 edge, with no bar to scroll there").arg(past[across ? 0 : 1]).arg(edge);
            // What lies wholly past the cells in sight, as far as the view's bar would scroll if shown.
            else if (bar->maximum() > bar->value())
                cut << Where(v, v->objectName()) + QString(" runs %1 steps past its %2 edge, with no bar to scroll there").arg(bar->maximum() - bar->value()).arg(edge);
        }
    }
    return cut;
}

// Every visible text of `window` that has less room than it needs, one line each. A walk passes the
// measures of the lists it keeps from step to step.
QStringList CutTexts(QWidget& window, test::ListMeasures* lists = nullptr) {
    QStringList cut;
    // A text shortened to fit ("…" for what is left out) is cut however well the rest fits.
    const QChar shortened(0x2026);
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (!c->isVisibleTo(&window)) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
        else if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c)) text = g->title();
        if (text.contains(shortened)) cut << Where(c, text.simplified()) + " shortened";
    }
    for (QLabel* l : window.findChildren<QLabel*>()) {
        if (!l->isVisibleTo(&window) || Plain(l->text()).isEmpty()) continue;
        // A wrapped text needs the lines its words make at the label's width, rich or plain.
        if (l->wordWrap()) {
            if (const int tall = l->heightForWidth(l->width()); l->height() < tall)
                cut << Where(l, l->text().simplified()) + QString(" lines: %1 < %2 high").arg(l->height()).arg(tall);
            continue;
        }
        if (l->text().contains('<')) continue;
        if (l->width() < l->sizeHint().width()) cut << Where(l, l->text()) + QString(" %1 < %2").arg(l->width()).arg(l->sizeHint().width());
        // Its glyphs need the height of their lines: a lower box cuts their tops and feet.
        if (l->height() < l->sizeHint().height()) cut << Where(l, l->text()) + QString(" %1 < %2 high").arg(l->height()).arg(l->sizeHint().height());
    }
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(&window) || Plain(b->text()).isEmpty()) continue;
        // Radios and check boxes need their indicator too; a push button its text and a small margin.
        const bool indicator = qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b);
        const int need = indicator ? b->sizeHint().width() : test::TextMeasures(b->font()).horizontalAdvance(Plain(b->text())) + 6;
        if (b->width() < need) cut << Where(b, b->text()) + QString(" %1 < %2").arg(b->width()).arg(need);
        // A caption that wraps at its words, or stands on lines of its own, needs their height.
        if (!b->hasHeightForWidth() && !b->text().contains('\n')) continue;
        const int lines = b->hasHeightForWidth() ? b->heightForWidth(b->width())
                                                 : test::TextMeasures(b->font()).boundingRect(QRect(0, 0, 1 << 20, 1 << 20), 0, Plain(b->text())).height();
        if (b->height() < lines) cut << Where(b, b->text().simplified()) + QString(" lines: %1 < %2 high").arg(b->height()).arg(lines);
    }
    for (QGroupBox* g : window.findChildren<QGroupBox*>()) {
        if (!g->isVisibleTo(&window) || g->title().isEmpty()) continue;
        const int need = test::TextMeasures(g->font()).horizontalAdvance(Plain(g->title())) + 8;
        if (g->width() < need) cut << Where(g, g->title()) + QString(" %1 < %2").arg(g->width()).arg(need);
    }
    for (ui::Grid* g : window.findChildren<ui::Grid*>()) {
        if (!g->isVisibleTo(&window)) continue;
        for (int r = 0; r < g->fixedRows(); ++r)
            for (int c = 0; c < g->columnCount(); ++c) {
                const QString text = g->text(r, c).trimmed();
                if (text.isEmpty() || g->isColumnHidden(c) || g->columnWidth(c) <= 2) continue;
                constexpr int kMargins = 10;
                const test::TextMeasures fm(g->font());
                // A wrapping grid needs room for its longest word and height for the lines the words make.
                int need = fm.horizontalAdvance(text) + kMargins;
                if (g->wordWrap()) {
                    need = 0;
                    for (const QString& word : text.split(' ', Qt::SkipEmptyParts)) need = std::max(need, fm.horizontalAdvance(word) + kMargins);
                    const int tall = fm.boundingRect(QRect(0, 0, g->columnWidth(c) - kMargins, 1000), Qt::TextWordWrap, text).height();
                    if (g->rowHeight(r) < tall) cut << Where(g, text) + QString(" row %1: %2 < %3").arg(r).arg(g->rowHeight(r)).arg(tall);
                }
                if (g->columnWidth(c) < need) cut << Where(g, text) + QString(" column %1: %2 < %3").arg(c).arg(g->columnWidth(c)).arg(need);
            }
    }
    cut << CellsShortened(window) << ViewCellsShortened(window);
    for (QHeaderView* h : window.findChildren<QHeaderView*>()) {
        if (!h->isVisibleTo(&window) || h->orientation() != Qt::Horizontal || !h->model()) continue;
        // Sections further on share the widths of the first ones; the widest number stands last.
        for (int s : {0, 9, 99, 999, 9999, h->count() - 1}) {
            if (s >= h->count() || s < 0) continue;
            const QString text = h->model()->headerData(s, Qt::Horizontal).toString().trimmed();
            if (text.isEmpty() || h->isSectionHidden(s) || h->sectionSize(s) <= 2) continue;
            const int need = test::TextMeasures(h->font()).horizontalAdvance(text) + 4;
            if (h->sectionSize(s) < need) cut << Where(h, text) + QString(" section %1: %2 < %3").arg(s).arg(h->sectionSize(s)).arg(need);
        }
    }
    // An open list reads whole, however narrow its box.
    cut << (lists ? lists->CutShort(window) : test::ListsCutShort(window));
    // A cell past the view's edge with no bar to scroll to it is cut too, though no "…" ends it.
    cut << CellsOutOfReach(window);
    // Whichever entry a list box holds reads whole in the closed box once chosen.
    cut << (lists ? lists->ClosedCutShort(window) : test::ClosedListsCutShort(window));
    // No command of a tool bar hides behind its overflow button.
    for (QToolBar* t : window.findChildren<QToolBar*>()) {
        const auto* more = t->findChild<QToolButton*>("qt_toolbar_ext_button");
        if (t->isVisibleTo(&window) && more && more->isVisibleTo(&window)) cut << Where(t, t->objectName()) + " overflows";
    }
    return cut;
}

using Windows = std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>>;

class WindowTextsFit : public test::ShellFixture {
protected:
    Windows FirstWindows();
};

// Inside a 1280 x 800 screen, every text whole.
void ExpectReadsWhole(QWidget& w) {
    EXPECT_LE(w.width(), 1280);
    EXPECT_LE(w.height(), 800);
    EXPECT_EQ(CutTexts(w).join("\n").toStdString(), "");
}

// The windows a new user opens first, on a program of 14 matches.
Windows WindowTextsFit::FirstWindows() {
    program.system.MatchCount = 14;
    // Team names as the weekly file stores them, padded to their field.
    for (auto& team : program.picchetto.HomeTeams) team = "Roma" + std::string(16, ' ');
    for (auto& team : program.picchetto.AwayTeams) team = "Lazio" + std::string(15, ' ');
    return {
        {"split system", [this] { return std::make_unique<ui::SpemiRid2>(program); }},
        {"AND/OR boxes", [this] { return std::make_unique<ui::ColonneOr>(program); }},
        {"filter columns", [this] { return std::make_unique<ui::ColonneFiltro>(program); }},
        {"immediate reduced", [this] { return std::make_unique<ui::SpemiRiduci>(program); }},
        {"open split system", [this] { return std::make_unique<ui::SpemiRidApri>(program); }},
        {"open crossword", [this] { return std::make_unique<ui::CruciverbaApri>(program); }},
        {"personal reduced", [this] { return std::make_unique<ui::GestRidottiP>(program); }},
        {"crossword", [this] { return std::make_unique<ui::Cruciverba>(program); }},
        {"win distribution", [this] { return std::make_unique<ui::Comfronto2>(program); }},
        {"condition performance", [this] { return std::make_unique<ui::RendimentoCondizione>(program); }},
        {"archive profiles", [this] { return std::make_unique<ui::RendimentoCondizioni>(program); }},
        {"schede list", [this] { return std::make_unique<ui::GestioneCondiz>(program); }},
        {"pairs", [this] { return std::make_unique<ui::Accoppiate>(program); }},
        {"delays", [this] { return std::make_unique<ui::ValueGridEditor>(program, *core::conditions::ValueGridKindFor("CondizRitardi")); }},
        {"futuro", [this] { return std::make_unique<ui::Futuro>(program); }},
        {"futuro due", [this] { return std::make_unique<ui::FuturoTre>(program); }},
        {"futuro tre", [this] { return std::make_unique<ui::FuturoTre4>(program); }},
        {"matrices", [this] { return std::make_unique<ui::MatriciDue>(program); }},
        {"top 5+5", [this] {
             core::conditions::TopCounts counts;
             for (int slot = 1; slot <= 97; ++slot) counts.Conditions[static_cast<std::size_t>(slot)][3] = 50;
             std::filesystem::create_directories(program.ProgramFolder / "top5");
             std::ofstream(program.ProgramFolder / "top5/top5cond.txt", std::ios::binary)
                 << core::conditions::RankingFileText(counts, 1, core::conditions::kTopLastSlot);
             return std::make_unique<ui::Top15>(program);
         }},
        {"formula to play", [this] { return std::make_unique<ui::Pronostico2>(program, nullptr); }},
        {"generic editor", [this] { return std::make_unique<ui::GenericConditionEditor>(program, *core::conditions::GenericKindFor(2)); }},
        {"links", [this] { return std::make_unique<ui::Links>(program); }},
        {"debug", [this] { return std::make_unique<ui::Debugg>(program); }},
        {"result check", [this] { return std::make_unique<ui::Spoglio>(program); }},
        {"archive editor", [this] { return std::make_unique<ui::ColonneUscite>(program, [] {}); }},
        {"nati stanchi", [this] {
             // A small system of triples, expanded, so the window lists its values.
             program.system.MatchCount = 4;
             for (auto& code : program.system.Forecast) code = core::ForecastCode::Triple;
             WriteRankFiles(4);
             program.flags.ForecastComplete = 1;
             core::Multiuso::RunImmediateExpansion(program);
             return std::make_unique<ui::InsCondizione>(program);
         }},
    };
}

TEST_F(WindowTextsFit, FirstWindowsReadWholeOnTheScreen) {
    for (const auto& [name, open] : FirstWindows()) {
        SCOPED_TRACE(name);
        auto w = open();
        w->show();
        QApplication::processEvents();
        // "Nati stanchi" writes its headers once its first run has ended.
        if (auto* nati = qobject_cast<ui::InsCondizione*>(w.get()))
            for (int i = 0; i < 2000 && !(nati->ActivatedOnce == 1 && !nati->running()); ++i) QApplication::processEvents();
        ExpectReadsWhole(*w);
        w->close();
    }
    // The formula generator opens from the filter-columns editor, on that editor's columns.
    SCOPED_TRACE("formula 13");
    ui::ColonneFiltro filter(program);
    filter.show();
    bool seen = false;
    filter.runDialog = [&](QDialog& d) {
        seen = qobject_cast<ui::Formula13*>(&d) != nullptr;
        d.show();
        QApplication::processEvents();
        ExpectReadsWhole(d);
        // The group captions stand over their columns once those have widened for their headers.
        auto* strip = d.findChild<ui::Grid*>("MSFlexGrid2");
        auto* formulas = d.findChild<ui::Grid*>("MSFlexGrid1");
        ASSERT_TRUE(strip && formulas);
        int left = 0;
        for (int c = 0; c <= 6; ++c) left += formulas->columnWidth(c);
        EXPECT_EQ(strip->columnWidth(0) + strip->columnWidth(1), left);
        EXPECT_EQ(strip->width(), formulas->width());
    };
    filter.button(20)->click();
    EXPECT_TRUE(seen);
}

// A player who moves by keys leaves every table, list and tree of a window with Tab, and goes back
// out of it with Shift+Tab: the grids of the first windows and the receipt layout's colours.
TEST_F(WindowTextsFit, TabLeavesEveryGridForTheNextControl) {
    Windows windows = FirstWindows();
    windows.push_back({"receipt layout", [this] { return std::make_unique<ui::InposCedolina>(program); }});
    int views = 0;
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        auto w = open();
        w->show();
        QApplication::setActiveWindow(w.get());
        QApplication::processEvents();
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>()) {
            if (!v->isVisible() || !v->isEnabled() || !(v->focusPolicy() & Qt::TabFocus)) continue;
            // A view that is the one control Tab reaches keeps the focus: there is nowhere else to go.
            const auto others = w->findChildren<QWidget*>();
            if (std::none_of(others.begin(), others.end(), [&](QWidget* c) {
                    return c != v && !v->isAncestorOf(c) && c->isVisible() && c->isEnabled() && (c->focusPolicy() & Qt::TabFocus);
                }))
                continue;
            ++views;
            for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
                QApplication::setActiveWindow(w.get());
                v->setFocus(Qt::TabFocusReason);
                if (v->model() && v->model()->rowCount() > 1 && v->model()->columnCount() > 1) v->setCurrentIndex(v->model()->index(1, 1));
                ASSERT_EQ(QApplication::focusWidget(), v) << v->objectName().toStdString();
                // The key goes down on the view and comes up on whatever took the focus.
                const Qt::KeyboardModifiers shift = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
                QTest::keyPress(v, key, shift);
                QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : w.get(), key, shift);
                EXPECT_NE(QApplication::focusWidget(), v) << v->objectName().toStdString() << (key == Qt::Key_Tab ? " Tab" : " Shift+Tab");
                QApplication::processEvents();
            }
        }
        w->close();
    }
    EXPECT_GT(views, 10);
}

// The notice of modified conditions takes no room from the list when it shows: the list stays
// where it was, every cell in sight, and the help button below it.
TEST_F(WindowTextsFit, ModifiedConditionsNoticeLeavesTheListInPlace) {
    ui::CondizioniInGioco list(program);
    list.show();
    QApplication::processEvents();
    const QRect before = list.grid()->geometry();
    program.system.ConditionsModified = 1;
    list.applyInterface();
    QApplication::processEvents();
    ASSERT_TRUE(list.modifiedLabel()->isVisible());
    EXPECT_EQ(list.grid()->geometry(), before);
    EXPECT_GE(list.helpPicture()->geometry().top(), list.grid()->geometry().bottom());
    ExpectReadsWhole(list);
}

// The same on a folder in use: sixty contests in the archive selection and a system of 19,683
// columns, so the statistics, the comparison and the distribution fill their cells with figures.
TEST_F(WindowTextsFit, WindowsWithFiguresReadWholeOnTheScreen) {
    program.system.MatchCount = 13;
    std::string archive;
    for (int c = 1; c <= 60; ++c) {
        std::string line = std::to_string(c);
        line.resize(4, ' ');
        const std::string date = "05-" + std::string(c % 12 + 1 < 10 ? "0" : "") + std::to_string(c % 12 + 1) + "-" + std::to_string(2003 + c / 20);
        std::string signs;
        for (int m = 0; m < 13; ++m) signs += "124"[(c * 7 + m * 5) % 3];
        archive += line + date + " " + signs + "  \r\n";
    }
    for (const char* file : {"enal/archivio2.cn2", "enal/archivio.cna"})
        std::ofstream(program.ProgramFolder / file, std::ios::binary) << archive;
    program.tables.ArchiveContestCount = 60;
    auto& sys = program.system;
    sys.SystemName = "prova";
    sys.SystemColumns.Clear();
    for (int m = 0; m < 13; ++m) sys.Forecast[static_cast<std::size_t>(m)] = m < 9 ? core::ForecastCode::Triple : core::ForecastCode::One;
    for (int i = 0; i < 19'683; ++i) {
        std::vector<uint8_t> column(13, 1);
        for (int m = 8, v = i; m >= 0; --m, v /= 3) column[static_cast<std::size_t>(m)] = static_cast<uint8_t>(1 << (v % 3));
        sys.SystemColumns.AppendColumn(column);
    }
    sys.SystemColumnCount = 19'683;
    program.settings.ColumnsPerSlip = 12;
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> windows = {
        {"counter slips", [this] { return std::make_unique<ui::StampaSingola>(program); }},
        {"delays with statistics", [this] { return std::make_unique<ui::ValueGridEditor>(program, *core::conditions::ValueGridKindFor("CondizRitardi")); }},
        {"generic editor with statistics", [this] { return std::make_unique<ui::GenericConditionEditor>(program, *core::conditions::GenericKindFor(2)); }},
        {"win distribution", [this] { return std::make_unique<ui::Comfronto2>(program); }},
        {"archive comparison", [this] { return std::make_unique<ui::Confrontiamo>(program); }},
        {"column comparison", [this] { return std::make_unique<ui::ConfrontaColonne>(program); }},
        {"result check", [this] { return std::make_unique<ui::Spoglio>(program); }},
        {"open split system", [this] { return std::make_unique<ui::SpemiRidApri>(program); }},
    };
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        auto w = open();
        w->show();
        for (int i = 0; i < 200; ++i) QApplication::processEvents();
        ExpectReadsWhole(*w);
        w->close();
    }
}

// A window keeps its size and its buttons their places over what it does inside: a tab switch, a
// check box ticked, a save.
TEST_F(WindowTextsFit, WindowsKeepTheirSizeAndButtonPlaces) {
    program.system.MatchCount = 13;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> open;
        std::function<void(QWidget&)> act;
    };
    const auto tabsOf = [](QTabBar* tabs) {
        for (int tab : {1, 2, 3, 0, 2})
            if (tab < tabs->count()) {
                tabs->setCurrentIndex(tab);
                QApplication::processEvents();
            }
    };
    const std::vector<Case> cases = {
        {"counter slips, tabs", [this] { return std::make_unique<ui::StampaSingola>(program); },
         [&](QWidget& w) { tabsOf(static_cast<ui::StampaSingola&>(w).TabStrip1); }},
        {"futuro, tabs", [this] { return std::make_unique<ui::Futuro>(program); }, [&](QWidget& w) { tabsOf(static_cast<ui::Futuro&>(w).tabs()); }},
        {"crossword, lines in play", [this] { return std::make_unique<ui::Cruciverba>(program); },
         [](QWidget& w) {
             auto& c = static_cast<ui::Cruciverba&>(w);
             for (QCheckBox* box : {c.Checkdiagonali, c.CheckDV[1], c.CheckDV[1]}) box->click();
         }},
        {"immediate reduced, fixed picks", [this] { return std::make_unique<ui::SpemiRiduci>(program); },
         [](QWidget& w) {
             auto& r = static_cast<ui::SpemiRiduci&>(w);
             for (int m : {1, 2, 1}) r.CheckFisso[static_cast<std::size_t>(m)]->click();
         }},
        {"participants, save", [this] { return std::make_unique<ui::DatiClienti>(program); },
         [](QWidget& w) {
             auto& d = static_cast<ui::DatiClienti&>(w);
             d.ComPulsanti[2]->click();
             d.ComSalva->click();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto w = c.open();
        w->show();
        QApplication::processEvents();
        const QSize size = w->size();
        std::map<QPushButton*, QPoint> places;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisible()) places[b] = b->mapTo(w.get(), QPoint(0, 0));
        c.act(*w);
        QApplication::processEvents();
        EXPECT_EQ(w->size(), size);
        for (const auto& [b, at] : places) {
            if (b->isVisible()) { EXPECT_EQ(b->mapTo(w.get(), QPoint(0, 0)), at) << b->objectName().toStdString(); }
        }
        ExpectReadsWhole(*w);
        w->close();
    }
}

// ---- the rule over every window: what a click inside does, the window's frame does not --------

// What a window shows of its frame: its size and where each visible control stands, how large.
struct Frame {
    QSize size;
    std::map<QWidget*, QRect> places;
};
Frame FrameOf(QWidget& w) {
    Frame f{w.size(), {}};
    for (QWidget* c : test::VisibleControls(w)) f.places[c] = QRect(c->mapTo(&w, QPoint(0, 0)), c->size());
    return f;
}

// A button: a command whose place and width the user learns.
bool IsButton(const QWidget* c) { return qobject_cast<const QPushButton*>(c) || qobject_cast<const QToolButton*>(c); }

QString NameOf(const QWidget* c) {
    return QString("%1 '%2' (%3)").arg(c->metaObject()->className(), test::CaptionOf(c), c->objectName());
}

// The changes from `before` to now: a new size, a control that stayed visible and moved, or a button
// that stayed visible and changed its size. `resizes`: the window's own rules change its size on this
// step; its buttons still keep their places and sizes, while the other controls may follow the window.
QStringList FrameChanges(QWidget& w, const Frame& before, bool resizes = false) {
    QStringList changes;
    if (!resizes && w.size() != before.size)
        changes << QString("size %1x%2 -> %3x%4").arg(before.size.width()).arg(before.size.height()).arg(w.width()).arg(w.height());
    const Frame now = FrameOf(w);
    for (const auto& [c, was] : before.places) {
        const auto it = now.places.find(c);
        if (it == now.places.end() || (resizes && !IsButton(c))) continue;
        const QRect is = it->second;
        if (is.topLeft() != was.topLeft() || (IsButton(c) && is.size() != was.size()))
            changes << QString("%1 %2,%3 %4x%5 -> %6,%7 %8x%9")
                           .arg(NameOf(c))
                           .arg(was.x()).arg(was.y()).arg(was.width()).arg(was.height())
                           .arg(is.x()).arg(is.y()).arg(is.width()).arg(is.height());
    }
    return changes;
}

// How a control is named in a fault: its class, its caption and its object name.
QString CoveredName(const QWidget* c) {
    return QString("%1 '%2' (%3)").arg(c->metaObject()->className(), test::CaptionOf(c), c->objectName());
}

// The widget itself or the nearest of its frames named `name`.
bool NamedOrInside(const QWidget* c, const char* name) {
    for (; c; c = c->parentWidget())
        if (c->objectName() == name) return true;
    return false;
}

// The coverings of `w` at `step` ("open" or a step's label) that no overlay row of the window names,
// one line each.
QStringList CoveredControls(std::string_view window, const QString& step, QWidget& w,
                                   const std::vector<test::Overlay>& overlays = test::Overlays()) {
    QStringList out;
    for (const test::Covering& c : test::Coverings(w, test::VisibleControls(w))) {
        if (c.kind != test::Covering::Kind::OutOfReach &&
            std::any_of(overlays.begin(), overlays.end(), [&](const test::Overlay& o) {
                return (!*o.window || window == o.window) && o.scrolls == (c.kind == test::Covering::Kind::Clipped) &&
                       test::AtStep(o.when, step) && (!o.state || o.state(w)) && NamedOrInside(c.by, o.upper) && NamedOrInside(c.control, o.lower);
            })) {
            // A scroll area that still shows under a panel laid over it keeps its scroll bars whole:
            // the user scrolls what shows of it.
            auto* area = qobject_cast<QAbstractScrollArea*>(c.control);
            if (c.kind != test::Covering::Kind::Under || !area || c.lost.contains(QRect(area->viewport()->mapTo(&w, QPoint(0, 0)), area->viewport()->size())))
                continue;
            for (QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
                const QRect hidden = QRect(bar->mapTo(&w, QPoint(0, 0)), bar->size()) & c.lost;
                if (bar->isVisibleTo(&w) && hidden.width() > 3 && hidden.height() > 3)
                    out << QString("scroll bar of %1 under %2 %3,%4 %5x%6").arg(CoveredName(c.control), CoveredName(c.by)).arg(hidden.x()).arg(hidden.y()).arg(hidden.width()).arg(hidden.height());
            }
            continue;
        }
        const QString at = QString(" %1,%2 %3x%4").arg(c.lost.x()).arg(c.lost.y()).arg(c.lost.width()).arg(c.lost.height());
        switch (c.kind) {
        case test::Covering::Kind::Under: out << CoveredName(c.control) + " under " + CoveredName(c.by) + at; break;
        case test::Covering::Kind::Clipped: out << CoveredName(c.control) + at + " cut by its frame " + CoveredName(c.by); break;
        case test::Covering::Kind::OutOfReach: out << CoveredName(c.control) + at + " out of reach of " + CoveredName(c.by); break;
        }
    }
    return out;
}


// Every visible entry box of `window` (a line edit, the one in a spin box or a list box) narrower
// than the text it holds: a number cut to its last figures.
QStringList EntriesCutShort(QWidget& window) {
    QStringList cut;
    for (QLineEdit* e : window.findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(&window) || e->echoMode() != QLineEdit::Normal || e->text().isEmpty()) continue;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QMargins margins = e->textMargins();
        // Qt keeps two pixels of the line edit's contents free on either side of its text.
        const int room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - margins.left() - margins.right() - 4;
        const int need = e->fontMetrics().horizontalAdvance(e->text());
        if (room < need) {
            QWidget* box = e->parentWidget() && (e->parentWidget()->inherits("QAbstractSpinBox") || e->parentWidget()->inherits("QComboBox")) ? e->parentWidget() : e;
            cut << Where(box, e->text()) + " " + box->objectName() + QString(" entry: %1 < %2").arg(room).arg(need);
        }
    }
    return cut;
}

// Every visible table that scrolls both ways, each for less than its last column or row: a view made
// to hold its cells that falls short of them, so that its scroll bars take the room of the cells they hide.
QStringList CellsASliverAway(QWidget& window) {
    QStringList cut;
    for (QTableView* t : window.findChildren<QTableView*>()) {
        if (!t->isVisibleTo(&window)) continue;
        QStringList slivers;
        for (QHeaderView* h : {t->horizontalHeader(), t->verticalHeader()}) {
            const bool across = h->orientation() == Qt::Horizontal;
            int last = h->count() - 1;
            while (last >= 0 && h->isSectionHidden(h->logicalIndex(last))) --last;
            if (last < 0 || !(across ? t->horizontalScrollBar() : t->verticalScrollBar())->isVisibleTo(&window)) continue;
            const int excess = h->length() - (across ? t->viewport()->width() : t->viewport()->height());
            if (excess > 0 && excess < h->sectionSize(h->logicalIndex(last))) slivers << QString("%1 px for its last %2").arg(excess).arg(across ? "column" : "row");
        }
        if (slivers.size() == 2) cut << Where(t, t->objectName()) + " scrolls " + slivers.join(" and ");
    }
    return cut;
}

// Where the window stands: whole on a 1280 x 800 screen, its frame and, for a window inside another,
// itself.
QStringList OffTheScreen(QWidget& w) {
    const QRect screen(0, 0, 1280, 800);
    QStringList out;
    for (const QRect& r : {w.window()->frameGeometry(), QRect(w.mapToGlobal(QPoint(0, 0)), w.size())})
        if (!screen.contains(r))
            out << QString("stands at %1,%2 %3x%4, partly off the 1280 x 800 screen").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    return out;
}

// Moves a window of its own into the screen's bottom right corner: whatever then widens or heightens it
// runs past the screen's edge, unless the window moves back whole onto the screen.
void ToTheCorner(QWidget& w) {
    if (!w.isWindow()) return;
    const QRect frame = w.frameGeometry();
    w.move(w.pos() + QPoint(1279 - frame.right(), 799 - frame.bottom()));
}

// Shows a window for the walk: first where it opens of its own accord, which must hold it whole on the
// screen (what stands off it is returned), then from the screen's bottom right corner.
QStringList ShowFromItsOwnPlace(QWidget& w, const std::function<void()>& settle) {
    w.show();
    settle();
    QStringList faults;
    for (const QString& f : OffTheScreen(w)) faults << "at its own place: " + f;
    ToTheCorner(w);
    return faults;
}

// Tab and Shift+Tab leave every table, list and tree for the window's next control: a view that took
// them for its cells would hold a player who moves by keys.
QStringList TabHeld(QWidget& w) {
    QStringList out;
    for (QAbstractItemView* v : w.findChildren<QAbstractItemView*>())
        if (v->isVisibleTo(&w) && (v->focusPolicy() & Qt::TabFocus) && v->tabKeyNavigation()) out << Where(v, v->objectName()) + " keeps Tab among its cells";
    return out;
}

const QWidget* FrameAround(const QWidget* w) {
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (qobject_cast<const QGroupBox*>(p)) return p;
    return nullptr;
}

// Boxes and buttons standing in a column beside a grid sit each on a row of their own, in order.
QStringList RowsOutOfStep(QWidget& w) {
    QStringList out;
    for (ui::Grid* g : w.findChildren<ui::Grid*>()) {
        if (!g->isVisible() || g->rowCount() < 2) continue;
        const QRect grid(g->mapTo(&w, QPoint(0, 0)), g->size());
        // Beside the grid: within a small gap of its left or right edge and over its rows.
        std::map<std::pair<int, const char*>, std::vector<QWidget*>> columns;
        for (QWidget* c : w.findChildren<QWidget*>()) {
            // Boxes in another frame than the grid's are that frame's, whatever stands near them.
            if (!c->isVisible() || g->isAncestorOf(c) || c->isAncestorOf(g) || FrameAround(c) != FrameAround(g)) continue;
            // A row's box: an entry, a list or a check box or radio with no caption of its own (a
            // captioned one, or a push button, is a command that happens to stand there).
            auto* button = qobject_cast<QAbstractButton*>(c);
            const bool box = (button && !qobject_cast<QPushButton*>(c) && !qobject_cast<QToolButton*>(c) && Plain(button->text()).isEmpty()) ||
                             qobject_cast<QLineEdit*>(c) || qobject_cast<QComboBox*>(c);
            if (!box || c->parentWidget()->inherits("QAbstractSpinBox") || c->parentWidget()->inherits("QComboBox")) continue;
            const QRect r(c->mapTo(&w, QPoint(0, 0)), c->size());
            const bool beside = (r.right() < grid.left() && grid.left() - r.right() <= 24) || (r.left() > grid.right() && r.left() - grid.right() <= 24);
            if (!beside) continue;
            // A column of boxes that runs on past the grid belongs to rows of its own.
            auto& column = columns[{r.left(), c->metaObject()->className()}];
            if (r.center().y() < grid.top() || r.center().y() > grid.bottom()) column.push_back(nullptr);
            else column.push_back(c);
        }
        for (auto& [key, list] : columns) {
            if (std::find(list.begin(), list.end(), nullptr) != list.end()) continue;
            if (list.size() < 3) continue;  // a lone button beside a grid is a command, not a row's box
            std::sort(list.begin(), list.end(), [&](QWidget* a, QWidget* b) { return a->mapTo(&w, QPoint(0, 0)).y() < b->mapTo(&w, QPoint(0, 0)).y(); });
            int previous = -1;
            for (QWidget* c : list) {
                const int y = g->viewport()->mapFrom(&w, c->mapTo(&w, QPoint(0, c->height() / 2))).y();
                const int row = g->rowAt(y);
                const QString what = QString("%1 '%2' beside %3").arg(c->metaObject()->className(), c->objectName(), g->objectName());
                if (row < 0) out << what + QString(" at %1 outside the rows").arg(y);
                else if (row == previous) out << what + QString(" shares row %1").arg(row);
                else if (previous >= 0 && row != previous + 1 && !g->isRowHidden(previous + 1)) out << what + QString(" skips to row %1 after %2").arg(row).arg(previous);
                previous = row;
            }
        }
    }
    return out;
}

// A button whose click closes the window, prints, previews a print or goes on the Internet is not
// clicked; nor is a tool button that stands for such a command of a tool bar.
QString ButtonWords(QAbstractButton* b) {
    // What the user reads on it, not its name: a row of buttons may share one name whatever each does.
    QString text = Plain(b->text()) + " " + b->toolTip();
    if (auto* t = qobject_cast<QToolButton*>(b); t && t->defaultAction())
        text += " " + Plain(t->defaultAction()->text()) + " " + t->defaultAction()->toolTip();
    return text.toLower();
}

bool SafeToClick(QAbstractButton* b) {
    const QString text = ButtonWords(b);
    for (const char* word : {"chiudi", "esci", "annulla", "stamp", "anteprima", "ok", "fine", "internet", "collega", "scarica", "aiuto", "help", "cedolina"})
        if (text.contains(word)) return false;
    return Plain(b->text()) != "?" && b->objectName() != "helpButton" && b->objectName() != "ImageHelp";
}

// A button that only takes the window away: the one thing to do in a window that shows and closes.
bool OnlyCloses(QAbstractButton* b) {
    const QString text = ButtonWords(b);
    if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) return false;
    for (const char* word : {"stamp", "anteprima", "internet", "collega", "scarica", "musica", "cedolina"})
        if (text.contains(word)) return false;
    for (const char* word : {"chiudi", "esci", "annulla", "ok", "fine"})
        if (text.contains(word)) return true;
    return false;
}

// One thing to do inside a window: a click on a radio, a check box, a push or tool button, a tab, or
// the choice of an entry of a list box, a list or a spin box.
struct Action {
    enum class Kind { Click, Tab, Combo, List, Spin, Enter, Slide };
    QPointer<QWidget> target;
    Kind kind = Kind::Click;
    int value = -1;  // the tab, the entry, the row or the number
    QString label;
};

// How many entries of one list the walk chooses at most: its first ones and its last.
constexpr int kEntriesChosen = 64;

std::vector<int> EntriesToChoose(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i)
        if (i < kEntriesChosen - 2 || i >= count - 2) out.push_back(i);
    return out;
}

std::vector<Action> ActionsOf(QWidget& w) {
    using K = Action::Kind;
    std::vector<Action> actions;
    for (QAbstractButton* b : w.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QRadioButton*>(b) || qobject_cast<QCheckBox*>(b)) actions.push_back({b, K::Click, -1, b->metaObject()->className() + (" '" + Plain(b->text())) + "'"});
        else if (auto* p = qobject_cast<QPushButton*>(b); p && SafeToClick(p)) actions.push_back({b, K::Click, -1, "QPushButton '" + Plain(b->text()) + "' " + b->objectName()});
        else if (auto* t = qobject_cast<QToolButton*>(b)) {
            // The buttons Qt adds of its own (a tab bar's scroll arrows, a tool bar's overflow) are no commands.
            if (t->objectName().startsWith("qt_") || qobject_cast<QTabBar*>(t->parentWidget()) || !SafeToClick(t)) continue;
            // An arrow without a caption is told by its direction and its place in the window.
            QString name = t->defaultAction() ? t->defaultAction()->objectName() : t->objectName();
            if (name.isEmpty()) {
                const QPoint at = t->mapTo(&w, QPoint(0, 0));
                name = QString("arrow %1 at %2,%3").arg(int(t->arrowType())).arg(at.x()).arg(at.y());
            }
            actions.push_back({b, K::Click, -1, "QToolButton '" + Plain(b->text()) + "' " + name});
        }
    }
    for (QTabBar* t : w.findChildren<QTabBar*>())
        for (int i = t->count() - 1; i >= 0; --i) actions.push_back({t, K::Tab, i, "tab '" + Plain(t->tabText(i)) + "'"});
    // Each entry of a list box, then back to the one it showed.
    for (QComboBox* c : w.findChildren<QComboBox*>()) {
        if (c->count() == 0) continue;
        const QString name = "list box " + c->objectName();
        for (int i : EntriesToChoose(c->count())) actions.push_back({c, K::Combo, i, name + " '" + c->itemText(i) + "'"});
        if (c->currentIndex() >= 0) actions.push_back({c, K::Combo, c->currentIndex(), name + " back to '" + c->currentText() + "'"});
    }
    for (QListWidget* l : w.findChildren<QListWidget*>()) {
        if (l->count() == 0) continue;
        const QString name = "list " + l->objectName();
        for (int i : EntriesToChoose(l->count())) actions.push_back({l, K::List, i, name + " '" + l->item(i)->text() + "'"});
        if (l->currentRow() >= 0) actions.push_back({l, K::List, l->currentRow(), name + " back to '" + l->currentItem()->text() + "'"});
    }
    // A spin box at its least and its greatest, then back.
    for (QSpinBox* s : w.findChildren<QSpinBox*>()) {
        const QString name = "spin box " + s->objectName();
        for (int v : {s->minimum(), s->maximum()}) actions.push_back({s, K::Spin, v, name + QString(" %1").arg(v)});
        actions.push_back({s, K::Spin, s->value(), name + QString(" back to %1").arg(s->value())});
    }
    // A slider at its least and its greatest, then back.
    for (QSlider* s : w.findChildren<QSlider*>()) {
        const QString name = "slider " + s->objectName();
        for (int v : {s->minimum(), s->maximum()}) actions.push_back({s, K::Slide, v, name + QString(" %1").arg(v)});
        actions.push_back({s, K::Slide, s->value(), name + QString(" back to %1").arg(s->value())});
    }
    // A window that is one grid of commands: each cell the user can take, opened with Enter.
    if (actions.empty())
        for (ui::Grid* g : w.findChildren<ui::Grid*>())
            for (int r = 0; r < g->rowCount(); ++r)
                for (int c = 0; c < g->columnCount(); ++c)
                    if (!g->text(r, c).trimmed().isEmpty()) actions.push_back({g, K::Enter, r * 1000 + c, QString("cell '%1' entered").arg(Plain(g->text(r, c)))});
    // A window that only shows is walked by its closing buttons: each must take it away, one at a time.
    if (actions.empty())
        for (QAbstractButton* b : w.findChildren<QAbstractButton*>())
            if (OnlyCloses(b)) actions.push_back({b, K::Click, -1, QString("closing ") + b->metaObject()->className() + (" '" + Plain(b->text())) + "' " + b->objectName()});
    return actions;
}

// Does `a` as the user does it: a click, a tab, an entry chosen with the mouse, a number typed.
void Perform(const Action& a) {
    using K = Action::Kind;
    switch (a.kind) {
    case K::Click: static_cast<QAbstractButton*>(a.target.data())->click(); break;
    case K::Tab: static_cast<QTabBar*>(a.target.data())->setCurrentIndex(a.value); break;
    case K::Combo: {
        auto* c = static_cast<QComboBox*>(a.target.data());
        if (a.value >= c->count()) return;
        c->setCurrentIndex(a.value);
        emit c->activated(a.value);
        emit c->textActivated(c->itemText(a.value));
        break;
    }
    case K::List: {
        auto* l = static_cast<QListWidget*>(a.target.data());
        if (a.value >= l->count()) return;
        l->setCurrentRow(a.value);
        emit l->itemClicked(l->item(a.value));
        break;
    }
    case K::Enter: {
        auto* g = static_cast<ui::Grid*>(a.target.data());
        g->setCurrent(a.value / 1000, a.value % 1000);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(g, &press);
        break;
    }
    case K::Slide: {
        // Dragged there: the slider follows the mouse and tells where it was let go.
        auto* s = static_cast<QSlider*>(a.target.data());
        s->setSliderDown(true);
        s->setSliderPosition(a.value);
        s->setSliderDown(false);
        break;
    }
    case K::Spin: {
        auto* s = static_cast<QSpinBox*>(a.target.data());
        s->setValue(a.value);
        emit s->editingFinished();
        break;
    }
    }
}

// The window a walk's entry opens, less the state it opens on ("..., expanded", "..., long values").
std::string_view BaseName(std::string_view name) {
    for (std::string_view state : {", expanded", ", strip placed", ", shares", ", long values"}) name = name.substr(0, name.find(state));
    return name;
}

// The figures the window's sizes break at `step` ("open" or a step's label): its stated sizes, each
// with what the window takes for the captions its row names over their designed room, and the screen.
// A window whose rows give a side only a floor opens at that floor.
QStringList SizesOffStated(const std::string_view window, const QString& step, QWidget& w,
                           const std::vector<test::StatedSize>& rows = test::StatedSizes(), int matches = 14) {
    using S = test::StatedSize;
    QStringList out;
    if (w.height() > 800 || w.width() > 1280) out << QString("%1x%2 larger than the 1280 x 800 screen").arg(w.width()).arg(w.height());
    // The sides for which a row states the opening size or holds the size always.
    bool opensStated[2] = {false, false};
    for (const S& row : rows)
        if (window == row.window && (QString(row.when) == "open" || row.rule == S::Rule::Held)) opensStated[row.side == S::Side::Width ? 0 : 1] = true;
    for (const S& row : rows) {
        if (window != row.window) continue;
        if (!test::AtStep(row.when, step) || (row.state && !row.state(w))) continue;
        const bool wide = row.side == S::Side::Width;
        const int stated = ui::Px(row.twips);
        const int is = wide ? w.width() : w.height(), least = wide ? w.minimumWidth() : w.minimumHeight(),
                  most = wide ? w.maximumWidth() : w.maximumHeight();
        const int taken = test::TextsOverRoom(w, row.texts);
        const int texts = taken < 0 ? taken : std::max(0, taken - test::KeptPx(row, matches, true));
        QString what = QString("%1 %2 (%3 px").arg(wide ? "width" : "height").arg(row.twips).arg(stated);
        if (texts > 0) what += QString(", captions take %1").arg(texts);
        what += ")";
        if (texts < 0) {
            out << what + ": a control the row names is not in the window";
            continue;
        }
        const int kept = test::KeptPx(row, matches);
        if (kept > 0) what.insert(what.size() - 1, QString(", %1 px kept").arg(kept));
        // A pixel either way for the rounding of twips; two under, where the allowance adds its own.
        const int allowance = texts + kept;
        const int top = stated + allowance + 1;
        const int bottom = stated + allowance - (allowance > 0 ? 2 : 1);
        const auto off = [&](const QString& fault) { out << what + ": " + fault; };
        switch (row.rule) {
        case S::Rule::Held:
            if (is < bottom || is > top) off(QString("is %1").arg(is));
            if (least != most) off(QString("drags from %1 to %2").arg(least).arg(most >= QWIDGETSIZE_MAX ? QString("any") : QString::number(most)));
            break;
        case S::Rule::AtLeast:
            if (is < bottom) off(QString("is %1").arg(is));
            if (least < bottom) off(QString("drags down to %1").arg(least));
            if (least > top) off(QString("least size %1").arg(least));
            if (step == "open" && !opensStated[wide ? 0 : 1] && is > top) off(QString("opens at %1").arg(is));
            break;
        case S::Rule::AtMost:
            if (is > top) off(QString("is %1").arg(is));
            if (most > top) off(QString("drags up to %1").arg(most >= QWIDGETSIZE_MAX ? QString("any") : QString::number(most)));
            break;
        case S::Rule::Becomes:
            if (is < bottom || is > top) off(QString("is %1").arg(is));
            break;
        case S::Rule::Reaches:
            if (is < bottom) off(QString("is %1").arg(is));
            break;
        }
    }
    return out;
}

// The size check: a window held to its figure, larger only by what it takes for the captions its row
// names over their designed room; an excess the window makes itself (a child held wide) is never
// excused, a window short of its figure and that allowance fails, and a window given only a floor
// opens at it.
TEST_F(WindowTextsFit, SizeCheckExcusesOnlyTheNamedCaptionsNeed) {
    QWidget w;
    auto* row = new QHBoxLayout(&w);
    row->setContentsMargins(0, 0, 0, 0);
    auto* button = new QPushButton("Ricalcola le statistiche dell'archivio intero", &w);
    button->setObjectName("Wide");
    row->addWidget(button);
    row->addStretch(1);
    const int over = test::CaptionNeed(*button) - ui::Px(600);
    ASSERT_GT(over, 20);
    using S = test::StatedSize;
    const auto rowWith = [](std::vector<test::TextRoom> texts, S::Rule rule = S::Rule::Held, std::vector<test::Kept> kept = {}) {
        return std::vector<S>{{"probe", S::Side::Width, rule, 1500, "", {}, std::move(texts), std::move(kept)}};
    };
    // Blank room the design leaves beside the caption's control, which the caption fills first.
    const std::vector<S> withBlank = {{"probe", S::Side::Width, S::Rule::Held, 4500, "", {}, {{"Wide", 600}}, {{-(over / 2), "blank room beside it"}}}};
    const std::vector<S> floorOnly = rowWith({}, S::Rule::AtLeast);
    std::vector<S> floorAndOpening = floorOnly;
    floorAndOpening.push_back({"probe", S::Side::Width, S::Rule::Becomes, 2000, "open"});
    const struct {
        const char* what;
        int width;
        int buttonWidth;  // 0: what the window gives it
        std::vector<S> rows;
        const char* step;
        const char* fault;  // empty: none
    } cases[] = {
        {"at its figure", ui::Px(1500), 0, rowWith({}), "open", ""},
        {"held wider with nothing named", ui::Px(1500) + 30, 0, rowWith({}), "open", "is "},
        {"wider by the named caption's need", ui::Px(1500) + over, 0, rowWith({{"Wide", 600}}), "open", ""},
        {"found by its caption", ui::Px(1500) + over, 0, rowWith({{"Ricalcola le statistiche dell'archivio intero", 600}}), "open", ""},
        {"wider than that need", ui::Px(1500) + over + 5, 0, rowWith({{"Wide", 600}}), "open", "is "},
        {"a control that is not there", ui::Px(1500), 0, rowWith({{"Missing", 600}}), "open", "not in the window"},
        // The caption's control takes half its need: the other half is no allowance for anything else.
        {"wider than the caption takes", ui::Px(1500) + over, ui::Px(600) + over / 2, rowWith({{"Wide", 600}}), "open", "is "},
        {"wider by what the caption takes", ui::Px(1500) + over / 2, ui::Px(600) + over / 2, rowWith({{"Wide", 600}}), "open", ""},
        {"short of the figure and what the caption takes", ui::Px(1500), ui::Px(600) + over, rowWith({{"Wide", 600}}), "open", "is "},
        {"wider by what the caption takes less the blank", ui::Px(4500) + over - over / 2, 0, withBlank, "open", ""},
        {"wider by the whole of it with a blank", ui::Px(4500) + over, 0, withBlank, "open", "is "},
        {"opening above its floor", ui::Px(1500) + 30, 0, floorOnly, "open", "opens at"},
        {"above its floor after a step", ui::Px(1500) + 30, 0, floorOnly, "QPushButton 'Somma'", ""},
        {"opening at its stated opening", ui::Px(2000), 0, floorAndOpening, "open", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        button->setMinimumWidth(c.buttonWidth);
        button->setMaximumWidth(c.buttonWidth ? c.buttonWidth : QWIDGETSIZE_MAX);
        if (c.rows.front().rule == S::Rule::AtLeast) {
            w.setMinimumWidth(ui::Px(1500));
            w.setMaximumWidth(QWIDGETSIZE_MAX);
            w.resize(c.width, w.height());
        } else {
            w.setFixedWidth(c.width);
        }
        w.layout()->activate();
        if (!c.buttonWidth) button->resize(c.width, button->height());
        const QString faults = SizesOffStated("probe", c.step, w, c.rows).join("\n");
        if (*c.fault) { EXPECT_TRUE(faults.contains(c.fault)) << faults.toStdString(); }
        else EXPECT_EQ(faults.toStdString(), "");
    }
}

// Builds a probe window of `size` with `build`, shows it, and expects what `read` finds in it to name
// `fault` (a pattern; empty: nothing found at all).
void ExpectProbeFaults(QSize size, const std::function<void(QWidget&)>& build, const std::function<QStringList(QWidget&)>& read, const char* fault) {
    QWidget w;
    w.setFixedSize(size);
    build(w);
    w.show();
    QApplication::processEvents();
    const QString faults = read(w).join("\n");
    if (*fault) { EXPECT_TRUE(faults.contains(QRegularExpression(fault))) << faults.toStdString(); }
    else EXPECT_EQ(faults.toStdString(), "");
}

// A window that takes the room its controls need leaves no more blank room beyond them than a frame's
// border: a window opened wider or higher fails, whether its controls stand where they are put or a
// layout spreads them over the room; a side the window's entries declare, or a window the user sizes,
// does not.
TEST_F(WindowTextsFit, BlankBeyondTheControlsIsHeldToTheirNeed) {
    using S = test::StatedSize;
    const std::vector<test::NoStatedSize> both = {{"probe", "takes the room its controls need"}};
    const std::vector<test::NoStatedSize> heightOnly = {{"probe", "takes the height its controls need", S::Side::Height}};
    const std::vector<test::NoStatedSize> userSized = {{"probe", "the user sizes it", {}, true}};
    const std::vector<test::KeptBlank> keeps30 = {{"probe", S::Side::Width, 30, "room kept for a caption"}};
    // Two buttons the window places itself, 11 px in from its edges; and a field with a button that a
    // layout spreads over the window.
    QWidget placed;
    for (int i = 0; i < 2; ++i) {
        auto* b = new QPushButton("OK", &placed);
        b->setGeometry(11 + 100 * i, 11, 80, 22);
    }
    const QSize placedNeed(202, 44);
    QWidget laid;
    auto* row = new QHBoxLayout(&laid);
    row->addWidget(new QLineEdit(&laid));
    row->addWidget(new QPushButton("Cerca", &laid));
    const QSize laidNeed = laid.sizeHint();
    const struct {
        const char* what;
        QWidget* window;
        QSize size;
        const std::vector<test::NoStatedSize>& none;
        std::vector<test::KeptBlank> kept;
        const char* fault;  // empty: none
    } cases[] = {
        {"placed, at its controls' need", &placed, placedNeed, both, {}, ""},
        {"placed, a frame's border over it", &placed, placedNeed + QSize(test::kBlankSlack, test::kBlankSlack), both, {}, ""},
        {"placed, 30 px wider", &placed, placedNeed + QSize(30, 0), both, {}, "width"},
        {"placed, 30 px higher", &placed, placedNeed + QSize(0, 30), both, {}, "height"},
        {"laid out, at its controls' need", &laid, laidNeed, both, {}, ""},
        {"laid out, 30 px wider", &laid, laidNeed + QSize(30, 0), both, {}, "width"},
        {"laid out, 30 px higher", &laid, laidNeed + QSize(0, 30), both, {}, "height"},
        {"30 px wider where the blank is declared", &placed, placedNeed + QSize(30, 0), both, keeps30, ""},
        {"40 px wider where 30 are declared", &placed, placedNeed + QSize(40, 0), both, keeps30, "width"},
        {"30 px wider on a side with a stated size", &laid, laidNeed + QSize(30, 0), heightOnly, {}, ""},
        {"30 px higher on the side without one", &laid, laidNeed + QSize(0, 30), heightOnly, {}, "height"},
        {"30 px wider where the user sizes it", &laid, laidNeed + QSize(30, 30), userSized, {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.window->resize(c.size);
        if (c.window->layout()) c.window->layout()->activate();
        const QString faults = test::BlankOverControls("probe", *c.window, 14, c.none, c.kept).join("\n");
        if (*c.fault) { EXPECT_TRUE(faults.startsWith(c.fault)) << faults.toStdString(); }
        else EXPECT_EQ(faults.toStdString(), "");
    }
}

// A control a player cannot see or reach whole counts as cut: drawn under a control of another branch,
// a frame's title under what stands on it, a control partly outside its frame, or outside a scroll
// area's view where the area does not scroll; a frame's own controls, the inside of a frame under a
// control laid on it, and an overlay the window's row names do not.
TEST_F(WindowTextsFit, CoveredAndClippedControlsReadCut) {
    struct Case {
        const char* what;
        std::function<void(QWidget&)> build;  // the window's controls, placed by hand at fixed places
        const char* fault;                    // a pattern of the fault; empty: none
    };
    // A label's text runs past its rectangle, so that it shows across the whole of it.
    const auto label = [](const char* name, QWidget* parent, QRect at) {
        auto* l = new QLabel(QString(name) + " delle colonne vincenti in archivio", parent);
        l->setObjectName(name);
        l->setGeometry(at);
        return l;
    };
    const auto frame = [](const char* title, QWidget* parent, QRect at) {
        auto* g = new QGroupBox(title, parent);
        g->setObjectName(title);
        g->setGeometry(at);
        return g;
    };
    const auto scrolled = [&](QWidget& w, Qt::ScrollBarPolicy policy) {
        auto* area = new QScrollArea(&w);
        area->setObjectName("Area");
        area->setGeometry(0, 0, 150, 100);
        area->setHorizontalScrollBarPolicy(policy);
        auto* inside = new QWidget;
        inside->resize(400, 60);
        label("Lontano", inside, {300, 10, 80, 20});
        area->setWidget(inside);
    };
    const Case cases[] = {
        {"side by side", [&](QWidget& w) { label("Somma", &w, {10, 10, 60, 20}), label("Media", &w, {80, 10, 60, 20}); }, ""},
        {"a button laid over a label",
         [&](QWidget& w) {
             label("Somma", &w, {10, 10, 100, 20});
             (new QPushButton("Vai", &w))->setGeometry(60, 10, 60, 24);
         },
         "\\(Somma\\) under QPushButton \'Vai\'"},
        {"a frame drawn over a label it does not hold",
         [&](QWidget& w) {
             label("Somma", &w, {10, 40, 100, 20});
             frame("Statistiche", &w, {0, 20, 200, 100});
         },
         "\\(Somma\\) under QGroupBox \'Statistiche\'"},
        {"a frame's own label", [&](QWidget& w) { label("Somma", frame("Statistiche", &w, {0, 0, 200, 100}), {10, 30, 100, 20}); }, ""},
        {"a label laid on a frame's inside",
         [&](QWidget& w) {
             frame("Statistiche", &w, {0, 0, 200, 100});
             label("Somma", &w, {10, 50, 100, 20});
         },
         ""},
        {"a label laid on a frame's title",
         [&](QWidget& w) {
             frame("Statistiche", &w, {0, 0, 200, 100});
             label("Somma", &w, {0, 0, 100, 12});
         },
         "QGroupBox \'Statistiche\' \\(Statistiche\\) under QLabel"},
        {"a frame's own label on its title", [&](QWidget& w) { label("Somma", frame("Statistiche", &w, {0, 0, 200, 100}), {0, 0, 100, 12}); },
         "QGroupBox \'Statistiche\' \\(Statistiche\\) under QLabel"},
        {"a label of one frame under another frame and its button",
         [&](QWidget& w) {
             label("Somma", frame("Uno", &w, {0, 0, 150, 100}), {10, 30, 120, 20});
             (new QPushButton("Vai", frame("Due", &w, {100, 0, 150, 100})))->setGeometry(5, 25, 40, 30);
         },
         "\\(Somma\\) under QGroupBox \'Due\'"},
        {"a label partly outside its frame", [&](QWidget& w) { label("Somma", frame("Statistiche", &w, {0, 0, 100, 60}), {40, 30, 100, 20}); },
         "\\(Somma\\) 40,\\d+ \\d+x\\d+ cut by its frame QGroupBox \'Statistiche\'"},
        {"a label the window cuts", [&](QWidget& w) { label("Somma", &w, {250, 10, 100, 20}); }, "cut by its frame QWidget"},
        {"a label a scroll area scrolls to", [&](QWidget& w) { scrolled(w, Qt::ScrollBarAsNeeded); }, ""},
        {"a label a scroll area cannot scroll to", [&](QWidget& w) { scrolled(w, Qt::ScrollBarAlwaysOff); },
         "\\(Lontano\\) 301,\\d+ \\d+x\\d+ out of reach of QScrollArea"},
        {"an overlay the row names",
         [&](QWidget& w) {
             label("Colonne", &w, {10, 10, 180, 80});
             auto* stats = frame("Statistiche", &w, {100, 0, 100, 100});
             stats->setObjectName("Frame1");
         },
         ""},
    };
    const std::vector<test::Overlay> overlays = {{"probe", "Frame1", "Colonne"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectProbeFaults({300, 150}, c.build, [&](QWidget& w) { return CoveredControls("probe", "open", w, overlays); }, c.fault);
    }
}

// A grid cell whose text its column cannot hold reads as cut: the grid ends it in "…".
TEST_F(WindowTextsFit, ShortenedGridCellsReadCut) {
    QWidget w;
    auto* grid = new ui::Grid(&w);
    grid->setGeometry(0, 0, 300, 100);
    grid->setShape(3, 2, 1, 0);
    grid->setColWidthCap(0, 600);
    grid->setColWidthTwips(0, 600);
    grid->setColWidthTwips(1, 600);
    w.show();
    const QString text = "Sistema Condizionato";
    for (const auto& [column, cut] : {std::pair{0, true}, std::pair{1, false}}) {
        SCOPED_TRACE(column);
        grid->setText(2, column, text);
        const QString faults = CellsShortened(w).join("\n");
        EXPECT_EQ(faults.contains("'Sistema Condizionato' shortened in row 2 column " + QString::number(column)), cut) << faults.toStdString();
        grid->setText(2, column, "");
    }
}

// Glyphs a box cuts read cut: a label lower than its text, a wrapped text with more lines than its box
// shows, the cell of a table, a list or a tree ended in "…"; and a window partly off the screen
// stands wrong.
TEST_F(WindowTextsFit, CutGlyphsShortenedCellsAndWindowsOffTheScreenReadWrong) {
    const QString words = "Programma per il calcolo dei sistemi ridotti e condizionati del concorso settimanale";
    struct Case {
        const char* what;
        std::function<void(QWidget&)> build;
        const char* fault;  // empty: none
    };
    const auto big = [](QWidget* c) {
        QFont f = c->font();
        f.setPixelSize(32);
        c->setFont(f);
    };
    const auto wrapped = [&](QWidget& w, int high) {
        auto* l = new QLabel(words, &w);
        l->setWordWrap(true);
        l->setGeometry(0, 0, 200, high);
    };
    const auto table = [](QWidget& w, int width) {
        auto* model = new QStandardItemModel(2, 2, &w);
        model->setItem(1, 1, new QStandardItem("Sistema Condizionato"));
        auto* v = new QTableView(&w);
        v->setModel(model);
        v->setGeometry(0, 0, 300, 150);
        v->setColumnWidth(1, width);
    };
    const Case cases[] = {
        {"a label as high as its text", [&](QWidget& w) { big(new QLabel("Somma", &w)); w.findChild<QLabel*>()->setGeometry(0, 0, 200, 40); }, ""},
        {"a label lower than its text", [&](QWidget& w) { big(new QLabel("Somma", &w)); w.findChild<QLabel*>()->setGeometry(0, 0, 200, 12); }, "high"},
        {"a wrapped label with room for its lines", [&](QWidget& w) { wrapped(w, 120); }, ""},
        {"a wrapped label with room for fewer lines", [&](QWidget& w) { wrapped(w, 20); }, "lines"},
        {"a wrapped option with room for fewer lines", [&](QWidget& w) { (new ui::WrappedOption(words, &w))->setGeometry(0, 0, 150, 20); }, "lines"},
        {"a table's cell with its room", [&](QWidget& w) { table(w, 200); }, ""},
        {"a table's cell shortened", [&](QWidget& w) { table(w, 60); }, "shortened in row 1 column 1"},
        {"a tree's cell shortened",
         [&](QWidget& w) {
             auto* t = new QTreeWidget(&w);
             t->setColumnCount(3);
             t->addTopLevelItem(new QTreeWidgetItem(QStringList{"1", "Sistema Condizionato", "x"}));
             t->setGeometry(0, 0, 300, 150);
             t->setColumnWidth(0, 40);
             t->setColumnWidth(1, 60);
         },
         "shortened in row 0 column 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectProbeFaults({320, 200}, c.build, [](QWidget& w) { return CutTexts(w); }, c.fault);
    }
    // Where a window stands: whole on the screen, or partly off it at its right or its bottom.
    for (const auto& [at, off] : {std::pair{QPoint(900, 500), false}, std::pair{QPoint(1100, 100), true}, std::pair{QPoint(100, 700), true}}) {
        QWidget w;
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.setGeometry(QRect(at, QSize(300, 200)));
        w.show();
        QApplication::processEvents();
        w.move(at);  // wherever a window stands once shown, the check reads it
        EXPECT_EQ(OffTheScreen(w).isEmpty(), !off) << at.x() << "," << at.y();
    }
}

// What a user finds wrong the walk reads wrong too, each where it stands: a window that places itself
// partly off the screen once open (after the program has put it on), a closed list box narrower than
// an entry it holds, a list, grid or tree narrower than its cells with no bar across to scroll to their
// ends, a list lower than its rows with no bar down, and a cell that cuts its text with no "…".
TEST_F(WindowTextsFit, WalkReadsWindowsOffTheScreenClosedBoxesAndCellsCutWithoutAnEllipsis) {
    // A window that moves to its own place once open, as a stored place restored late would.
    class Placed : public QWidget {
    public:
        explicit Placed(QPoint at) : at_(at) {}

    protected:
        void showEvent(QShowEvent*) override { QTimer::singleShot(0, this, [this] { move(at_); }); }

    private:
        QPoint at_;
    };
    const QString name = "Sistema Ridotto Garanzia 12";
    const auto box = [&](QWidget& w, int width) {
        auto* c = new QComboBox(&w);
        c->addItems({"12", name});
        c->setGeometry(10, 10, width, 22);
    };
    const auto list = [&](QWidget& w, int width, int rows, Qt::ScrollBarPolicy policy) {
        auto* l = new QListWidget(&w);
        for (int i = 0; i < rows; ++i) l->addItem(name);
        l->setHorizontalScrollBarPolicy(policy);
        l->setVerticalScrollBarPolicy(policy);
        l->setGeometry(10, 10, width, 150);
    };
    // Four columns of 40 px, with no bars.
    const auto grid = [](QWidget& w, int width) {
        auto* g = new ui::Grid(&w);
        g->setShape(3, 4, 1, 0);
        for (int c = 0; c < 4; ++c) g->setColumnWidth(c, 40);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setGeometry(10, 10, width, 150);
    };
    const int wide = QFontMetrics(QApplication::font()).horizontalAdvance(name) + 40;
    const struct {
        const char* what;
        QPoint at;
        std::function<void(QWidget&)> build;
        const char* fault;  // a pattern; empty: none
    } cases[] = {
        {"a window whole at its own place", {100, 100}, [](QWidget&) {}, ""},
        {"a window 677 px past the screen's right edge at its own place", {1280 + 677 - 404, 100}, [](QWidget&) {},
         "^at its own place: stands at 155\\d,100 \\d+x\\d+, partly off"},
        {"a window past the screen's bottom edge at its own place", {100, 700}, [](QWidget&) {}, "^at its own place: stands at"},
        {"a list box as wide as its widest entry", {100, 100}, [&](QWidget& w) { box(w, wide + 30); }, ""},
        {"a list box narrower than its widest entry", {100, 100}, [&](QWidget& w) { box(w, wide / 2); }, "'Sistema Ridotto Garanzia 12' in its box"},
        {"a list as wide as its names, no bars", {100, 100}, [&](QWidget& w) { list(w, wide, 3, Qt::ScrollBarAlwaysOff); }, ""},
        {"a list 40 px wide, no bars", {100, 100}, [&](QWidget& w) { list(w, 40, 3, Qt::ScrollBarAlwaysOff); },
         "QListWidget.* runs \\d+ px past its right edge, with no bar"},
        {"a list 40 px wide with its bars", {100, 100}, [&](QWidget& w) { list(w, 40, 3, Qt::ScrollBarAsNeeded); }, ""},
        {"a list lower than its rows, no bars", {100, 100}, [&](QWidget& w) { list(w, wide, 40, Qt::ScrollBarAlwaysOff); },
         "QListWidget.* runs \\d+ (px|steps) past its bottom edge"},
        {"a grid as wide as its columns, no bars", {100, 100}, [&](QWidget& w) { grid(w, 200); }, ""},
        {"a grid narrower than its columns, no bars", {100, 100}, [&](QWidget& w) { grid(w, 120); }, "ui::Grid.* runs \\d+ px past its right edge"},
        {"a tree narrower than its columns, no bar across", {100, 100},
         [&](QWidget& w) {
             auto* t = new QTreeWidget(&w);
             t->setColumnCount(2);
             t->addTopLevelItem(new QTreeWidgetItem(QStringList{"1", name}));
             t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
             t->header()->setStretchLastSection(false);
             t->setColumnWidth(1, wide);
             t->setGeometry(10, 10, wide / 2, 150);
         },
         "QTreeWidget.* runs \\d+ px past its right edge"},
        {"a grid that never elides, a cell narrower than its text", {100, 100},
         [&](QWidget& w) {
             grid(w, 200);
             auto* g = w.findChild<ui::Grid*>();
             g->setTextElideMode(Qt::ElideNone);
             g->setColWidthCap(1, 600);
             g->setColWidthTwips(1, 600);
             g->setText(2, 1, name);
         },
         "ui::Grid 'Sistema Ridotto Garanzia 12' cut at its cell's edge in row 2 column 1"},
        {"a table that never elides, a cell narrower than its text", {100, 100},
         [&](QWidget& w) {
             auto* model = new QStandardItemModel(2, 2, &w);
             model->setItem(1, 0, new QStandardItem(name));
             auto* t = new QTableView(&w);
             t->setModel(model);
             t->setTextElideMode(Qt::ElideNone);
             t->setWordWrap(false);
             t->setGeometry(10, 10, 300, 150);
             t->setColumnWidth(0, wide / 2);
         },
         "QTableView 'Sistema Ridotto Garanzia 12' cut at its cell's edge in row 1 column 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Placed w(c.at);
        w.setFixedSize(400, 300);
        c.build(w);
        QStringList faults = ShowFromItsOwnPlace(w, [] {
            for (int i = 0; i < 4; ++i) QApplication::processEvents();
        });
        faults << CutTexts(w);
        const QString all = faults.join("\n");
        if (*c.fault) { EXPECT_TRUE(all.contains(QRegularExpression(c.fault))) << all.toStdString(); }
        else EXPECT_EQ(all.toStdString(), "");
    }
}

// The controls a scroll area holds are measured like the window's own, and a text shortened to its
// room reads as cut.
TEST_F(WindowTextsFit, ScrolledControlsAreMeasuredAndShortenedTextsCut) {
    QWidget w;
    auto* column = new QVBoxLayout(&w);
    auto* scroll = new QScrollArea(&w);
    auto* inside = new QWidget;
    auto* insideRow = new QVBoxLayout(inside);
    auto* scrolled = new QLabel("Somma", inside);
    insideRow->addWidget(scrolled);
    scroll->setWidget(inside);
    column->addWidget(scroll);
    auto* path = new ui::ElidedLabel(&w);
    column->addWidget(path);
    path->setFullText("/home/giocatore/archivi/di/molti/anni/e/cartelle/profonde/qmr0.txt");
    w.setFixedWidth(120);
    w.show();
    QApplication::processEvents();
    const auto controls = test::VisibleControls(w);
    EXPECT_NE(std::find(controls.begin(), controls.end(), scrolled), controls.end());
    EXPECT_TRUE(CutTexts(w).join("\n").contains("shortened"));
    path->setFullText("qmr0.txt");
    EXPECT_FALSE(CutTexts(w).join("\n").contains("shortened"));
}

// A step that brings back the controls the window opened with brings back its size and their places.
QStringList ChangesFromOpening(QWidget& w, const Frame& opening) {
    const Frame now = FrameOf(w);
    std::set<QWidget*> was, is;
    for (const auto& [c, r] : opening.places) was.insert(c);
    for (const auto& [c, r] : now.places) is.insert(c);
    if (was != is) return {};
    QStringList out;
    if (now.size != opening.size) out << QString("back to the opening's controls at %1x%2, opened at %3x%4").arg(now.size.width()).arg(now.size.height()).arg(opening.size.width()).arg(opening.size.height());
    for (const auto& [c, r] : opening.places) {
        const QRect n = now.places.at(c);
        if (n.topLeft() != r.topLeft() || (IsButton(c) && n.size() != r.size()))
            out << QString("%1 back at %2,%3 %4x%5, opened at %6,%7 %8x%9").arg(NameOf(c)).arg(n.x()).arg(n.y()).arg(n.width()).arg(n.height()).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    }
    return out;
}

// The walk at a match count, over one group of the windows (every fourth one), so that shards share it.
constexpr int kWalkGroups = 8;
// "Nati stanchi" on the count in play expands a system of its own: it is walked alone, in a group after
// the others, so that nothing the other windows set comes between its expansion and its opening.
constexpr const char* kWalkedAlone = "nati stanchi on the count in play";
class WindowRule : public WindowTextsFit, public ::testing::WithParamInterface<std::tuple<int, int>> {
protected:
    // Every modal box or menu a click opens is closed at once, and every other window it opens is closed after.
    void Settle(QWidget& w) {
        window_ = &w;
        for (int i = 0; i < 8; ++i) {
            CloseOthers();
            QApplication::processEvents();
        }
    }
    void CloseOthers() {
        if (QWidget* m = QApplication::activeModalWidget(); m && m != window_) m->close();
        if (QWidget* p = QApplication::activePopupWidget()) p->close();
    }
    // A run that a click starts and that goes on past a moment is stopped as the user stops it: by
    // its cancel button where the window has one, by the stop flag every run reads otherwise.
    void StopLongRun() {
        if (!clicked_.isValid() || clicked_.elapsed() < 1500 || !window_) return;
        for (QAbstractButton* b : window_->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && Plain(b->text()).toLower().startsWith("annulla calcolo")) {
                b->click();
                return;
            }
        program.flags.StopCalculation = 1;
    }
    QElapsedTimer clicked_;
    // After its opening a window is measured, not drawn: every check here reads places, fonts and texts,
    // none the pixels, and drawing the grids after each of thousands of clicks took a third of the walk.
    // Each window is still drawn as it opens.
    struct Undrawn : QObject {
        bool on = false;
        bool eventFilter(QObject* o, QEvent* e) override { return on && e->type() == QEvent::UpdateRequest && o->isWidgetType(); }
    } undrawn_;
    void SetUp() override {
        WindowTextsFit::SetUp();
        qApp->installEventFilter(&undrawn_);
        // A box or menu that a click opens with its own loop is closed from inside that loop.
        guard_.setInterval(20);
        QObject::connect(&guard_, &QTimer::timeout, [this] {
            CloseOthers();
            StopLongRun();
        });
        guard_.start();
    }
    void TearDown() override {
        qApp->removeEventFilter(&undrawn_);
        guard_.stop();
        WindowTextsFit::TearDown();
    }
    // Opens a window that takes the program alone.
    template <class Window> std::function<std::unique_ptr<QWidget>()> Of() {
        return [this] { return std::make_unique<Window>(program); };
    }
    // A window that opens over another one (its owner), on what the owner holds: the owner stays,
    // hidden, until the test ends.
    template <class Owner> Owner& NewOwner() {
        auto owner = std::make_unique<Owner>(program);
        Owner& kept = *owner;
        owners_.push_back(std::move(owner));
        return kept;
    }
    // A filter-column editor on the sign strip's position stored at the slider's end.
    template <class Editor> std::unique_ptr<QWidget> WithStripPlaced() {
        const int stored = program.settings.FilterGridSlider;
        program.settings.FilterGridSlider = ui::kStripTravelTwips;
        auto w = std::make_unique<Editor>(program);
        EXPECT_TRUE(w->template findChild<QWidget*>(std::is_same_v<Editor, ui::ColonneOr> ? "Frame5" : "Frame3")->isVisibleTo(w.get()));
        QObject::connect(w.get(), &QObject::destroyed, [this, stored] { program.settings.FilterGridSlider = stored; });
        return w;
    }
    platform::printing::Printer& Printer() {
        if (!printer_) printer_ = PdfPrinter();
        return *printer_;
    }
    QTimer guard_;
    QPointer<QWidget> window_;
    std::unique_ptr<platform::printing::Printer> printer_;
    std::vector<std::unique_ptr<QWidget>> owners_;
    // A saved system for the count in play, so that the lists of systems hold one and a comparison runs.
    void SaveSystem(int matches) {
        core::Program other;
        other.ProgramFolder = program.ProgramFolder;
        other.system.SystemName = "prova" + std::to_string(matches);
        other.system.MatchCount = matches;
        other.settings.SaveColumnsWithSystem = 1;
        for (int i = 0; i < 27; ++i) {
            std::vector<uint8_t> column(static_cast<std::size_t>(matches), 1);
            for (int m = 0, v = i; m < 3; ++m, v /= 3) column[static_cast<std::size_t>(m)] = static_cast<uint8_t>(1 << (v % 3));
            other.system.SystemColumns.AppendColumn(column);
        }
        other.system.SystemColumnCount = 27;
        ASSERT_TRUE(core::CaricaSistema::SaveSystem(other, other.system, other.systemRun, other.settings));
    }
};

// Whatever a window's radios, check boxes, tabs and command buttons do inside it, the window keeps
// its size and the buttons that stay in sight keep their places, at 3, 13 and 14 matches (one test
// each); boxes beside a grid keep to its rows. Each window stands whole on the screen where it opens
// of its own accord, and is then walked from the screen's bottom right corner, so that one a click
// makes larger stays whole on the screen only by moving back onto it.
TEST_P(WindowRule, EveryClickInsideLeavesTheFrameInPlace) {
    // The first windows (less "nati stanchi", which sets its own match count) and every other one.
    Windows windows = FirstWindows();
    std::erase_if(windows, [](const auto& w) { return std::string_view(w.first) == "nati stanchi"; });
    windows.insert(windows.end(), {
        {"column comparison", Of<ui::ConfrontaColonne>()},
        {"columns to text", Of<ui::ImportaDaTesto2>()},
        {"columns from text", [this] { return std::make_unique<ui::ImportaDaTesto>(program, nullptr); }},
        {"convert system", Of<ui::Unibet>()},
        {"win graph", Of<ui::Comfronto>()},
        {"archive comparison", Of<ui::Confrontiamo>()},
        {"futuro import", Of<ui::ColonneFil3>()},
        {"futuro sections", Of<ui::FuturoTre2>()},
        {"top 5 picchetti", Of<ui::Top5Picchetti>()},
        {"levelling", Of<ui::livellazione>()},
        {"excluded formulas", Of<ui::FormuleEscluse>()},
        {"SDT", Of<ui::CondizioneSDT>()},
        {"sum 91", Of<ui::Somma91>()},
        {"differentiated runs", Of<ui::ConsDifferenziata>()},
        {"equal filter columns", Of<ui::ColonneFiltroUguali>()},
        {"forecast statistics", [this] { return std::make_unique<ui::Statist26>(program, nullptr); }},
        {"picchetto sum", Of<ui::SommaPicchetto>()},
        {"forecast filter", Of<ui::ColonneFil2>()},
        {"championship picchetto", Of<ui::InsePiccVrelcampionato>()},
        {"columns on screen", Of<ui::ColonneAVideo>()},
        {"archive choice", [this] { return std::make_unique<ui::ProArchivio>(program, [] {}); }},
        {"contest selection", Of<ui::Ricerca>()},
        {"personal archives", Of<ui::Ricercapersonale>()},
        {"archive backup", [this] { return std::make_unique<ui::CopiaArchivio>(program, true); }},
        {"counter slips", Of<ui::StampaSingola>()},
        {"participants", Of<ui::DatiClienti>()},
        {"prize pool", Of<ui::Montepremi>()},
        {"slip printing", Of<ui::ImpostaStampa>()},
        {"slip printing options", [this] { return std::make_unique<ui::ImpostaStampa2>(program, [](bool) {}); }},
        {"receipt layout", Of<ui::InposCedolina>()},
        {"report printing", Of<ui::StampaTabulato>()},
        {"systems", Of<ui::GestioneSistemi>()},
        {"developer", Of<ui::Sviluppatore>()},
        {"import system", [this] { return std::make_unique<ui::Importa>(program, nullptr, QStringList{}); }},
        {"end of open", Of<ui::FineApri>()},
        {"points of filter columns", Of<ui::ColFilPunCol>()},
        {"matrix files", [this] { return std::make_unique<ui::GestioneColFiltro>(program, ".cac"); }},
        {"system chooser", [this] { return std::make_unique<ui::GestioneColFiltro>(program, ".cna"); }},
        {"points links", Of<ui::LinksPunti>()},
        {"formulas", Of<ui::Matrici>()},
        {"futuro sections three", Of<ui::FuturoTre3>()},
        // No server set: the windows say so and connect to nothing ("Scarica" is never clicked).
        {"download", [this] { return std::make_unique<ui::Collegamento>(program, [] {}); }},
        {"program update", Of<ui::CollegamentoAgg>()},
        // A server that never answers: the check fails at once, on this machine alone.
        {"program update, no answer", [this] {
             program.archive.download.ServerHost = "127.0.0.1:1";
             auto w = std::make_unique<ui::CollegamentoAgg>(program);
             w->SetTimeoutMs(500);
             return w;
         }},
        {"forecast", [this] { return std::make_unique<ui::Pronostico>(program); }},
        {"forecast frequencies", Of<ui::PronosticoFreq>()},
        {"shares", Of<ui::Quote>()},
        {"system on screen", Of<ui::Video>()},
        {"conditions in play", Of<ui::CondizioniInGioco>()},
        {"picchetto entry", Of<ui::Pronostico3>()},
        {"teams and picchetto", [this] {
             auto& forecast = NewOwner<ui::Pronostico>();
             return std::make_unique<ui::InserisciSquPic>(program, &forecast, &forecast);
         }},
        {"save as", [] { return std::make_unique<ui::GestioneSalva>("prova"); }},
        {"about", [] { return std::make_unique<ui::Forum>(); }},
        {"printer choice", [this] { return std::make_unique<ui::Stampante>(program, Printer()); }},
        {"slip calibration", [this] { return std::make_unique<ui::ImpostaVrel14VerEst>(program, 0, &Printer()); }},
        {"slip calibration across", [this] { return std::make_unique<ui::ImpostaVrel14VerEst>(program, 1, &Printer()); }},
        {"slip calibration T", [this] { return std::make_unique<ui::ImpostaVrel14VerT>(program, &Printer()); }},
        {"slip calibration 18", [this] { return std::make_unique<ui::ImpostaVrel18Austria>(program, &Printer()); }},
        {"slip preview", [this] { return std::make_unique<ui::frm_PrinterPreview>(program, Printer()); }},
        {"report preview", [this] { return std::make_unique<ui::Frm_P2>(program, Printer()); }},
        {"page preview", [] { return std::make_unique<ui::F_Anteprima>(); }},
        {"page choice", [] { return std::make_unique<ui::F_SelPagine>(); }},
        // A whole grid, so that the commands on a scheme are there to click.
        {"crossword, grid filled", [this] {
             auto w = std::make_unique<ui::Cruciverba>(program);
             w->MsCruciv->setCurrent(0, 0);
             for (int i = 0; i < 169; ++i) w->ComSegniScedina[0]->click();
             EXPECT_EQ(w->GridComplete, 1);
             return w;
         }},
    });
    // The dialogs of the two filter-column editors, each over its editor and on the editor's columns:
    // the filter columns' and the AND/OR boxes'.
    using Target = core::FilterImports::FilterTarget;
    const auto overBoth = [&](const char* name, const char* forBoxes, auto make) {
        windows.push_back({name, [this, make] {
                               auto& editor = NewOwner<ui::ColonneFiltro>();
                               return make(static_cast<Target&>(editor.session()), &editor, false);
                           }});
        windows.push_back({forBoxes, [this, make] {
                               auto& editor = NewOwner<ui::ColonneOr>();
                               return make(static_cast<Target&>(editor.session()), &editor, true);
                           }});
    };
    overBoth("formula generator", "formula generator for boxes", [this](Target& target, QWidget* editor, bool boxes) -> std::unique_ptr<QWidget> {
        using D = ui::Formula13::Destination;
        return std::make_unique<ui::Formula13>(program, target, boxes ? D::Quadro : D::FilterColumns, editor);
    });
    using Import = ui::FilterImportDialog;
    const std::tuple<const char*, const char*, Import::Kind> imports[] = {
        {"random import", "random import for boxes", Import::Kind::Random},
        {"winning columns import", "winning columns import for boxes", Import::Kind::Archive},
        {"system import", "system import for boxes", Import::Kind::System},
        {"points change", "points change for boxes", Import::Kind::Change},
    };
    for (const auto& [name, forBoxes, kind] : imports)
        overBoth(name, forBoxes, [this, kind](Target& target, QWidget* editor, bool boxes) -> std::unique_ptr<QWidget> {
            // The system saved for the count in play.
            const auto file = kind == Import::Kind::System ? program.PathOf("qmr/prova" + std::to_string(program.system.MatchCount) + ".cna")
                                                           : std::filesystem::path{};
            return std::make_unique<Import>(program, kind, target, editor, file, boxes ? Import::Variant::Quadro : Import::Variant::Filter);
        });
    for (const auto& [name, forBoxes, kind] : {std::tuple{"range delete", "range delete for boxes", ui::FilterRangeDialog::Kind::Delete},
                                               std::tuple{"sign replace", "sign replace for boxes", ui::FilterRangeDialog::Kind::Change}})
        overBoth(name, forBoxes, [this, kind](Target& target, QWidget* editor, bool) -> std::unique_ptr<QWidget> {
            return std::make_unique<ui::FilterRangeDialog>(program, kind, target, editor);
        });
    // Every other kind of the two shared condition editors.
    std::vector<std::string_view> otherKinds;
    for (const auto& kind : core::conditions::GenericKinds())
        if (&kind != core::conditions::GenericKindFor(2)) {
            windows.push_back({kind.caption, [this, &kind] { return std::make_unique<ui::GenericConditionEditor>(program, kind); }});
            otherKinds.push_back(kind.caption);
        }
    for (const auto& kind : core::conditions::ValueGridKinds())
        if (&kind != core::conditions::ValueGridKindFor("CondizRitardi")) {
            windows.push_back({kind.caption, [this, &kind] { return std::make_unique<ui::ValueGridEditor>(program, kind); }});
            otherKinds.push_back(kind.caption);
        }
    // "Nati stanchi" opens on a developed system alone: the first three matches tripled, last of all.
    windows.push_back({"nati stanchi on the count in play", [this] {
                           for (std::size_t m = 0; m < 3; ++m) program.system.Forecast[m] = core::ForecastCode::Triple;
                           WriteRankFiles(program.system.MatchCount);
                           // Whole for every count: the sign order, the Futuro lists, a group of each size per match.
                           WriteRankFile("ter.ter", 1000, program.system.MatchCount);
                           WriteRankFile("terf3.ter", 14 * 27, program.system.MatchCount);
                           WriteRankFile("terf4.ter", 14 * 81, program.system.MatchCount);
                           program.flags.ForecastComplete = 1;
                           core::Multiuso::RunImmediateExpansion(program);
                           auto w = std::make_unique<ui::InsCondizione>(program);
                           EXPECT_TRUE(w->loaded());
                           return w;
                       }});
    // The windows that work on the system's columns, once more on a system expanded to 27 columns.
    const auto expanded = [this](std::function<std::unique_ptr<QWidget>()> make) {
        return [this, make] {
            for (std::size_t m = 0; m < 3; ++m) program.system.Forecast[m] = core::ForecastCode::Triple;
            WriteRankFiles(program.system.MatchCount);
            program.flags.ForecastComplete = 1;
            core::Multiuso::RunImmediateExpansion(program);
            return make();
        };
    };
    windows.insert(windows.end(), {
        {"column comparison, expanded", expanded(Of<ui::ConfrontaColonne>())},
        {"system on screen, expanded", expanded(Of<ui::Video>())},
        {"columns on screen, expanded", expanded(Of<ui::ColonneAVideo>())},
        {"shares, expanded", expanded(Of<ui::Quote>())},
        {"counter slips, expanded", expanded(Of<ui::StampaSingola>())},
        {"slip printing, expanded", expanded(Of<ui::ImpostaStampa>())},
        {"win distribution, expanded", expanded(Of<ui::Comfronto2>())},
        {"result check, expanded", expanded(Of<ui::Spoglio>())},
        {"archive comparison, expanded", expanded(Of<ui::Confrontiamo>())},
        // The condition windows open with their statistics on a system that has columns.
        // Opened with its statistics shown, as their button leaves them.
        {"excluded formulas, expanded", expanded([this] {
             auto w = std::make_unique<ui::FormuleEscluse>(program);
             w->show();
             for (QPushButton* b : w->findChildren<QPushButton*>())
                 if (Plain(b->text()) == "Statistiche") b->click();
             EXPECT_TRUE(w->findChild<QWidget*>("Frame1")->isVisible());
             return w;
         })},
        {"sum 91, expanded", expanded(Of<ui::Somma91>())},
        {"differentiated runs, expanded", expanded(Of<ui::ConsDifferenziata>())},
        {"formulas, expanded", expanded(Of<ui::Matrici>())},
        {"matrices, expanded", expanded(Of<ui::MatriciDue>())},
        {"generic editor, expanded", expanded([this] { return std::make_unique<ui::GenericConditionEditor>(program, *core::conditions::GenericKindFor(2)); })},
        {"columns to text, expanded", expanded(Of<ui::ImportaDaTesto2>())},
    });
    // The windows added last, so that each window before them keeps its group and the state it opens on.
    windows.insert(windows.end(), {
        // A system file that cannot be read lists first with no columns; the list starts on it.
        {"systems, row without columns", [this] {
             const auto unread = program.PathOf("qmr/aaa.sse");
             std::ofstream(unread, std::ios::binary) << "";
             auto w = std::make_unique<ui::GestioneSistemi>(program);
             std::filesystem::remove(unread);
             EXPECT_EQ(w->MSFGestioneS->text(0, 2).trimmed(), "0");
             return w;
         }},
        // "Debug:" as the program shows it: a window of the main window, beside the conditions list.
        {"debug in the main window", [this] {
             auto& main = NewOwner<ui::QMRPelvano>();
             main.show();
             main.menuItem(ui::QMRPelvano::Menu::Condizioni, 8)->trigger();
             auto* list = main.findChild<ui::CondizioniInGioco*>();
             EXPECT_TRUE(list && list->openDebugWindow);
             if (list && list->openDebugWindow) list->openDebugWindow();
             auto* debug = main.findChild<ui::Debugg*>();
             EXPECT_TRUE(debug && qobject_cast<QMdiSubWindow*>(debug->parentWidget()));
             return debug ? std::unique_ptr<QWidget>(debug) : std::make_unique<QWidget>();
         }},
        // The slips of the foreign layout, which the dialog takes at 13 matches alone.
        {"slip printing, foreign slips, expanded", [this] {
             // The 27 columns of the system saved for the count in play, in memory as a development leaves them.
             auto& sys = program.system;
             const int n = sys.MatchCount;
             sys.SystemColumns.Redim(static_cast<std::size_t>(n), 28);
             for (int c = 1; c <= 27; ++c)
                 for (int m = 1, v = c - 1; m <= n; ++m, v /= 3)
                     sys.SystemColumns.Set(m, static_cast<std::size_t>(c), static_cast<uint8_t>(m <= 3 ? 1 << (v % 3) : 1));
             sys.SystemColumnCount = 27;
             sys.SystemName = "prova" + std::to_string(n);
             const int layout = program.settings.SlipLayout;
             program.settings.SlipLayout = 1;
             auto w = std::make_unique<ui::ImpostaStampa>(program);
             QObject::connect(w.get(), &QObject::destroyed, [this, layout] { program.settings.SlipLayout = layout; });
             // Opened as the program opens it: its opening sets the layout's rows and size.
             EXPECT_TRUE(w->Load());
             return w;
         }},
        // The two filter-column editors on a strip position stored at the slider's end, where the
        // statistics stand.
        {"AND/OR boxes, strip placed", [this] { return WithStripPlaced<ui::ColonneOr>(); }},
        {"filter columns, strip placed", [this] { return WithStripPlaced<ui::ColonneFiltro>(); }},
        // The receipt of a system in three shares: each share's cost with all its figures.
        {"receipt layout, shares", [this] {
             auto& sys = program.system;
             const int columns = sys.SystemColumnCount, shares = sys.ShareCount;
             const auto order = program.PathOf("giocate/cedolina.txt");
             const auto kept = std::filesystem::path(order).concat(".kept");
             if (std::filesystem::exists(order)) std::filesystem::rename(order, kept);
             sys.SystemColumnCount = 10;
             sys.ShareCount = 3;
             EXPECT_TRUE(core::SlipHandOver::WriteSlipOrderFile(program));
             auto w = std::make_unique<ui::InposCedolina>(program);
             EXPECT_EQ(w->LabCostoX->text(), "Euro1,66");
             QObject::connect(w.get(), &QObject::destroyed, [this, columns, shares, order, kept] {
                 program.system.SystemColumnCount = columns;
                 program.system.ShareCount = shares;
                 std::filesystem::remove(order);
                 if (std::filesystem::exists(kept)) std::filesystem::rename(kept, order);
             });
             return w;
         }},
        // Texts that grow with data, at their longest: the receipt of the whole system of the count in
        // play (every match a triple) in three shares, with the longest description the program writes
        // and a long name.
        {"receipt layout, long values", [this] {
             auto& sys = program.system;
             sys.Forecast.fill(core::ForecastCode::Triple);
             sys.SystemColumnCount = 1;
             for (int m = 0; m < sys.MatchCount; ++m) sys.SystemColumnCount *= 3;
             sys.ShareCount = 3;
             sys.SystemName = "campionato_giornata_38";
             sys.SystemDescription = "Differenza tra Col." + std::to_string(sys.SystemColumnCount);
             EXPECT_TRUE(core::SlipHandOver::WriteSlipOrderFile(program));
             return std::make_unique<ui::InposCedolina>(program);
         }},
        // The systems list, on a system of a long name and description with the columns of every triple.
        {"systems, long values", [this] {
             core::Program other;
             other.ProgramFolder = program.ProgramFolder;
             const int n = program.system.MatchCount;
             other.system.SystemName = "campionato_giornata_38_" + std::to_string(n);
             other.system.MatchCount = n;
             other.system.Forecast.fill(core::ForecastCode::Triple);
             other.system.SystemColumnCount = 1;
             for (int m = 0; m < n; ++m) other.system.SystemColumnCount *= 3;
             other.system.SystemDescription = "Differenza tra Col." + std::to_string(other.system.SystemColumnCount);
             EXPECT_TRUE(core::CaricaSistema::SaveSystem(other, other.system, other.systemRun, other.settings));
             return std::make_unique<ui::GestioneSistemi>(program);
         }},
    });
    // Clicks whose window's own rules change its size (the window and the start of the click's label);
    // the buttons that stay in sight keep their places all the same.
    std::vector<std::pair<std::string_view, QString>> movedOnPurpose = {
        {"systems", "QCheckBox 'Rielabora Sistema:'"},  // the re-work frame widens and narrows the window
        // Each operator sizes the column comparison to its own panels; the buttons stay where they stand.
        {"column comparison", "list box ComboS1_3"},
        // The statistics panels widen the window and narrow it again.
        {"points of filter columns", "QPushButton 'Archivio'"},
        {"points of filter columns", "QPushButton 'Sistema'"},
        {"futuro", "QPushButton 'Statistiche Somma  Totale  --->'"},
        {"forecast", "QPushButton 'Musica'"},  // the music panel raises the window and lowers it again
        {"Ordinamento Picchetto:", "QPushButton 'Ordina'"},  // the ordering widens it
        // The picchetti frame comes and goes with its box, and the window's height with it.
        {"download", "QCheckBox 'Schedina più Picchetto'"},  // the total sums widen and narrow it
        // The statistics panel of a condition editor raises the window to its height and back.
        {"delays", "QPushButton 'Statistiche'"},
        {"generic editor", "QPushButton 'Statistiche'"},
        {"matrices", "QPushButton 'Statistiche'"},
        {"formulas", "QPushButton 'Statistiche'"},
        {"excluded formulas", "QPushButton 'Statistiche'"},
        {"SDT", "QPushButton 'Statistiche'"},
        {"sum 91", "QPushButton 'Statistiche'"},
        {"differentiated runs", "QPushButton 'Statistiche'"},
    };
    for (std::string_view kind : otherKinds) movedOnPurpose.push_back({kind, "QPushButton 'Statistiche'"});
    // Clicks that would take away what the window was opened on for the clicks after them.
    const std::vector<std::pair<std::string_view, QString>> notClicked = {
        {"crossword, grid filled", "QToolButton 'Nuovo'"},
    };
    const auto excused = [&](std::string_view window, const QString& label) {
        window = BaseName(window);
        for (const auto& [name, click] : movedOnPurpose)
            if (name == window && label.startsWith(click)) return true;
        return false;
    };
    QStringList faults;
    // An archive in use, so that the windows on it open and show its contests.
    {
        std::string lines;
        for (int contest = 1; contest <= 6; ++contest)
            lines += "00" + std::to_string(contest) + " 0" + std::to_string(contest) + "-09-2008 12412412412412 \r\n";
        std::ofstream(core::archive::ArchivePath(program, program.settings.ArchiveName), std::ios::binary) << lines;
    }
    // A forecast of one column: the windows that develop it work on it at once.
    for (auto& code : program.system.Forecast) code = core::ForecastCode::One;
    {
        const auto [matches, group] = GetParam();
        program.system.MatchCount = matches;
        SaveSystem(matches);
        test::FrameRecord record(matches);
        for (std::size_t index = 0; index < windows.size(); ++index) {
            const bool alone = std::string_view(windows[index].first) == kWalkedAlone;
            if ((alone ? kWalkGroups : static_cast<int>(index % kWalkGroups)) != group) continue;
            // VREL_WALK_ONLY names the one window to walk, to look at it closely.
            if (const QString only = qEnvironmentVariable("VREL_WALK_ONLY"); !only.isEmpty() && only != windows[index].first) continue;
            const char* name = windows[index].first;
            const auto& open = windows[index].second;
            const QString where = QString("%1 at %2 matches").arg(name).arg(matches);
            undrawn_.on = false;
            auto w = open();
            w->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
            for (const QString& f : ShowFromItsOwnPlace(*w, [&] { Settle(*w); })) faults << where + ": " + f;
            record.Opened(QString::fromUtf8(name), *w);
            if (!w->isVisible()) faults << where + ": never opens, so nothing in it is walked";
            std::optional<Frame> opening = FrameOf(*w);
            std::set<QString> cutSeen, sizeSeen;
            test::ListMeasures lists;
            // Every check of a moment: stated sizes and cut texts (each told once), rows beside grids.
            const auto check = [&](const QString& step) {
                const QString at = step == "open" ? where : where + ", " + step;
                for (const QString& f : SizesOffStated(BaseName(name), step, *w, test::StatedSizes(), matches))
                    if (sizeSeen.insert(f).second) faults << at + ": " + f;
                for (const QString& f : test::BlankOverControls(BaseName(name), *w, matches))
                    if (sizeSeen.insert(f).second) faults << at + ": " + f;
                for (const QString& f : CutTexts(*w, &lists) + EntriesCutShort(*w) + CellsASliverAway(*w))
                    if (cutSeen.insert(f).second) faults << at + ": cut: " + f;
                for (const QString& f : CoveredControls(BaseName(name), step, *w))
                    if (cutSeen.insert(f).second) faults << at + ": covered: " + f;
                for (const QString& f : RowsOutOfStep(*w)) faults << at + ": " + f;
                for (const QString& f : OffTheScreen(*w) + TabHeld(*w))
                    if (cutSeen.insert(f).second) faults << at + ": " + f;
            };
            check("open");
            if (const QString why = test::SizeUnaccounted(BaseName(name)); !why.isEmpty()) faults << where + ": " + why;
            undrawn_.on = true;
            std::vector<Action> actions = ActionsOf(*w);
            if (actions.empty()) faults << where + ": nothing to do in it, so the walk sees nothing";
            if (opening->places.empty()) faults << where + ": no control measured";
            for (std::size_t i = 0; i < actions.size(); ++i) {
                if (!w->isVisible()) {
                    // The last click closed it: the rest go to a new one.
                    opening.reset();
                    undrawn_.on = false;
                    w = open();
                    w->setAttribute(Qt::WA_DeleteOnClose, false);
                    for (const QString& f : ShowFromItsOwnPlace(*w, [&] { Settle(*w); })) faults << where + ", opened again: " + f;
                    undrawn_.on = true;
                    actions = ActionsOf(*w);
                    if (i >= actions.size()) break;
                }
                const Action& a = actions[i];
                if (!a.target || !a.target->isVisible() || !a.target->isEnabled()) continue;
                if (std::any_of(notClicked.begin(), notClicked.end(), [&](const auto& n) { return n.first == BaseName(name) && a.label.startsWith(n.second); })) continue;

                // A click that shows or hides a panel on purpose is clicked twice: the second takes the
                // window back to how it opened.
                for (int round = 0; round < 2 && w->isVisible(); ++round) {
                    const QString step = round == 0 ? a.label : a.label + " again";
                    const Frame before = FrameOf(*w);
                    const auto tops = QApplication::topLevelWidgets();
                    const std::set<QWidget*> known(tops.begin(), tops.end());
                    clicked_.start();
                    Perform(a);
                    clicked_.invalidate();
                    Settle(*w);
                    for (QWidget* top : QApplication::topLevelWidgets())
                        if (!known.count(top) && top != w.get() && top->isVisible()) top->close();
                    Settle(*w);
                    if (!w->isVisible()) break;
                    record.After(QString::fromUtf8(name), step, *w);
                    const bool resizes = excused(name, a.label);
                    for (const QString& change : FrameChanges(*w, before, resizes)) faults << where + ", " + step + ": " + change;
                    if (resizes && opening)
                        for (const QString& change : ChangesFromOpening(*w, *opening)) faults << where + ", " + step + ": " + change;
                    check(step);
                    if (!resizes || a.kind != Action::Kind::Click || !a.target || !a.target->isVisible() || !a.target->isEnabled()) break;
                }
            }
            w->close();
            undrawn_.on = false;
        }
    }
    faults.removeDuplicates();
    EXPECT_EQ(faults.join("\n").toStdString(), "");
}

INSTANTIATE_TEST_SUITE_P(Matches, WindowRule, ::testing::Combine(::testing::Values(3, 13, 14), ::testing::Range(0, kWalkGroups + 1)));

// Whichever entry a list holds reads whole in its closed box: the first windows, and the windows
// whose boxes hold names, captions and counts.
TEST_F(WindowTextsFit, EveryClosedListShowsItsWidestEntry) {
    Windows windows = FirstWindows();
    windows.push_back({"participants", [this] { return std::make_unique<ui::DatiClienti>(program); }});
    windows.push_back({"counter slips", [this] { return std::make_unique<ui::StampaSingola>(program); }});
    for (const auto& [name, open] : windows) {
        SCOPED_TRACE(name);
        auto w = open();
        w->show();
        QApplication::processEvents();
        if (auto* nati = qobject_cast<ui::InsCondizione*>(w.get()))
            for (int i = 0; i < 2000 && !(nati->ActivatedOnce == 1 && !nati->running()); ++i) QApplication::processEvents();
        EXPECT_EQ(test::ClosedListsCutShort(*w).join("\n").toStdString(), "");
        w->close();
    }
}

}  // namespace
