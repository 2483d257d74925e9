// The statistics frame of the AND/OR editor: how the columns of the archive selection, of the
// system or of the forecast sample score against the filter column under the grid's cursor.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/conditions/AndOrStatistics.h"
#include "core/engine/ArchiveStatistics.h"
#include "ui/common/Grid.h"
#include "ui/common/Overlay.h"
#include "ui/conditions/ColonneOr.h"
#include "ui/conditions/ProgressFrame.h"

namespace ui {
namespace co = core::ColonneOr;

namespace {
constexpr int kOrange = 0x0080FF;  // RGB(255,128,0)
constexpr int kRed = 0x0000FF;     // RGB(255,0,0)

QString Num(long long n) { return QString::fromStdString(core::text::Str(n)); }
}  // namespace

void ColonneOr::BuildStatisticsFrame() {
    const ColumnStatisticsFrame stats = buildStatisticsFrame(core::Multiuso::CaptionArchiveStatistics(), "Frame1");
    stats.column->addStretch(1);
    // Close to its border, so that it stands within the window's height.
    stats.column->setContentsMargins(2, 0, 2, 2);
    stats.column->setSpacing(4);
    Frame1_->setParent(Frame2_);
    Frame1_->hide();
    // Over the filter columns, under the sign strip the player placed.
    StandUnder(Frame1_, Frame5_);

    ShapeFilterStatisticsGrid(*MSFLStatistiche_, co::StatisticsRowCount(session_->matchCount()), 250);
}

// Button 2: the archive table, or away with it when it is the one shown.
void ColonneOr::ToggleArchiveStatistics() { toggleArchiveStatistics(Cancella_[15]); }

// Button 3: the distribution over the system, or the forecast while forecasts are calculated.
void ColonneOr::ToggleSystemStatistics() {
    Cancella_[15]->hide();
    if (!toggleCountStatistics()) return;
    RefreshLimits();
    RefreshAfterEdit();
}

void ColonneOr::ShowCountStatistics() {
    if (program_.settings.RecalcMode == 2) ShowForecastStatistics();
    else ShowSystemStatistics();
}

namespace {
void WriteRows(Grid& g, const std::vector<co::StatisticsRow>& rows) {
    Grid::BulkUpdate hold(g);
    for (std::size_t v = 0; v < rows.size() && static_cast<int>(v) + 1 < g.rowCount(); ++v) {
        const int r = static_cast<int>(v) + 1;
        const co::StatisticsRow& row = rows[v];
        g.setText(r, 1, QString::fromStdString(row.outings));
        g.setText(r, 2, QString::fromStdString(row.frequency));
        g.setText(r, 3, QString::fromStdString(row.delay));
        g.setText(r, 4, QString::fromStdString(row.longest));
        g.setText(r, 5, QString::fromStdString(row.cycle));
        using C = core::conditions::CycleColour;
        g.setForeColour(r, 5, row.colour == C::Red ? kRed : row.colour == C::Orange ? kOrange : 0);
    }
}
}  // namespace

void ColonneOr::ShowArchiveStatistics() {
    Frame1_->setTitle(core::Multiuso::CaptionArchiveStatistics());
    const int c = currentColumn();
    LabCol_->setText("N°" + Num(c));
    if (program_.flags.CalculationInProgress != 0) return;
    const auto rows = co::ArchiveStatistics(program_, co::GridColumn(*session_, c));
    if (rows) WriteRows(*MSFLStatistiche_, *rows);
}

void ColonneOr::ShowForecastStatistics() {
    Frame1_->setTitle(core::Multiuso::CaptionForecastOnSystem());
    const int c = currentColumn();
    LabCol_->setText("N°" + Num(c));
    FramSviluppo_->countLabel()->setText("Previsioni" + Num(program_.engine.ForecastColumnCount));
    if (program_.flags.CalculationInProgress != 0) return;  // the sample is being drawn again
    WriteRows(*MSFLStatistiche_, co::ForecastStatistics(program_, co::GridColumn(*session_, c)));
}

void ColonneOr::ShowSystemStatistics() {
    Frame1_->setTitle(core::Multiuso::CaptionSystemDistribution());
    const int c = currentColumn();
    LabCol_->setText("N°" + Num(c));
    FramSviluppo_->countLabel()->setText("Sistema" + Num(program_.system.SystemColumnCount));
    if (program_.flags.CalculationInProgress != 0) return;  // a half-built column store is never read
    WriteRows(*MSFLStatistiche_, co::SystemStatistics(program_, co::GridColumn(*session_, c)));
}

}  // namespace ui
