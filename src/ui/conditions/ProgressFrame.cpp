#include "ui/conditions/ProgressFrame.h"

#include <QLabel>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/engine/RunEnd.h"
#include "core/runs/Runs.h"
#include "ui/common/Twips.h"

namespace ui {
namespace {
QString Count(long long n) { return QString::fromStdString(core::text::Str(n)); }
}  // namespace

ProgressFrame::ProgressFrame(core::Program& program, core::ConditionForm form, QWidget* parent, int fullTwips)
    : QFrame(parent), program_(program), form_(form), fullTwips_(fullTwips) {
    setObjectName("FramSviluppo");
    setFrameShape(QFrame::StyledPanel);
    // The design places the three bands itself, one above the other with a pixel between; a layout's
    // margins and spacing would make the frame taller than the 855 twips the windows leave it.
    setFixedSize(Px(fullTwips_ + 115), Px(855));
    auto* track = new QLabel(this);
    track->setObjectName("LabelCalcolo");
    track->setStyleSheet("background-color: rgb(128,255,255)");
    track->setGeometry(Px(60), Px(150), Px(fullTwips_), Px(160));
    PictCalcolo_ = new QWidget(track);
    PictCalcolo_->setObjectName("PictCalcolo");
    PictCalcolo_->setStyleSheet("background-color: rgb(0,0,255)");
    PictCalcolo_->setGeometry(0, 0, Px(kBarStart), Px(160));
    LabSegno_ = new QLabel(this);
    LabSegno_->setObjectName("LabSegno");
    LabSegno_->setAlignment(Qt::AlignCenter);
    LabSegno_->setStyleSheet("background-color: rgb(255,224,192)");
    LabSegno_->setGeometry(Px(60), Px(330), Px(fullTwips_), Px(230));
    auto* band = new QLabel(this);
    band->setObjectName("LabSegno9Piu");
    band->setStyleSheet("background-color: rgb(128,255,128)");
    band->setGeometry(Px(60), Px(580), Px(fullTwips_), Px(230));
    hide();
    auto& hook = program_.engine.Hooks.ConditionWindowProgress;
    previous_ = hook;
    hook = [this](const core::WindowProgress& w) {
        if (w.form == form_) showProgress(w.barKnown ? w.barWidth : -1, QString::fromStdString(w.countText));
        else if (previous_) previous_(w);
    };
}

ProgressFrame::~ProgressFrame() { program_.engine.Hooks.ConditionWindowProgress = previous_; }

void ProgressFrame::showProgress(double barTwips, const QString& count) {
    if (barTwips >= 0) PictCalcolo_->setFixedWidth(Px(std::clamp(barTwips, 0.0, static_cast<double>(fullTwips_))));
    LabSegno_->setText(count);
}

void ProgressFrame::addBelow(QWidget* control) {
    control->setParent(this);
    control->resize(control->sizeHint());
    control->move(Px(60), Px(855));
    setFixedSize(width(), Px(855 + 60) + control->height());
}

void ProgressFrame::resetBar() { PictCalcolo_->setFixedWidth(Px(kBarStart)); }

bool ProgressFrame::OpenForImmediateCalculation() {
    if (program_.settings.ImmediateCalculation != 1) return true;
    show();
    const auto& sys = program_.system;
    if (program_.settings.RecalcMode == 2) {
        if (program_.systemRun.ExpandFromColumnFile > 0 || sys.ExpansionMode != 1 || sys.ColumnDifference > 0) {
            hide();
            return false;
        }
        LabSegno_->setText("Previsioni" + Count(program_.engine.ForecastColumnCount));
    } else {
        LabSegno_->setText("Sistema" + Count(sys.SystemColumnCount));
    }
    return true;
}

void ProgressFrame::Recalculate(std::function<void()> prepare, std::function<void()> restore) {
    core::Multiuso::RecalculationWindow w;
    w.FormCode = form_;
    w.PrepareSlots = std::move(prepare);
    w.RestoreSlots = std::move(restore);
    w.ResetProgress = [this] { resetBar(); };
    core::Multiuso::ImmediateRecalculationLoop(program_, w);
}

void ProgressFrame::RecalculateInPlace(std::function<void()> prepare, bool& columnsProduced) {
    Recalculate([this, prepare = std::move(prepare), &columnsProduced] {
        if (prepare) prepare();
        if (program_.settings.RecalcMode != 2) columnsProduced = true;
    });
}

}  // namespace ui
