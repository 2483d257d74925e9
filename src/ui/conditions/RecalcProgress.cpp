#include "ui/conditions/RecalcProgress.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/Program.h"
#include "core/app/Text.h"
#include "core/engine/RunEnd.h"
#include "core/system/CaricaSistema.h"
#include "ui/common/Twips.h"

namespace ui {
namespace {
constexpr int kBarStart = 30;
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

RecalcProgress::RecalcProgress(core::Program& program, core::ConditionForm form, int fullTwips, QWidget* parent)
    : QFrame(parent), program_(program), form_(form), fullTwips_(fullTwips) {
    setObjectName("FramSviluppo");
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(this);
    auto* track = new QLabel(this);
    track->setFixedSize(Px(fullTwips_), Px(160));
    track->setStyleSheet("background-color: white");
    PictCalcolo_ = new QWidget(track);
    PictCalcolo_->setObjectName("PictCalcolo");
    PictCalcolo_->setStyleSheet("background-color: rgb(0,0,255)");
    PictCalcolo_->setGeometry(0, 0, Px(kBarStart), Px(160));
    LabSegno_ = new QLabel(this);
    LabSegno_->setObjectName("LabSegno");
    LabSegno_->setAlignment(Qt::AlignCenter);
    LabSegno_->setFixedWidth(Px(fullTwips_));
    layout->addWidget(track);
    layout->addWidget(LabSegno_);
    hide();
    // The runs this window starts paint its bar; any other window's go on to whoever showed before.
    auto& hook = program_.engine.Hooks.ConditionWindowProgress;
    previous_ = hook;
    hook = [this](core::Program& p, const core::WindowProgress& w) {
        if (w.form == form_) {
            if (w.barKnown) PictCalcolo_->setFixedWidth(Px(std::clamp(static_cast<double>(w.barWidth), 0.0, static_cast<double>(fullTwips_))));
            LabSegno_->setText(Q(w.countText));
        } else if (previous_) {
            previous_(p, w);
        }
    };
}

RecalcProgress::~RecalcProgress() { program_.engine.Hooks.ConditionWindowProgress = previous_; }

void RecalcProgress::ShowAtLoad() {
    if (program_.settings.ImmediateCalculation != 1) return;
    show();
    const auto& sys = program_.system;
    if (program_.settings.RecalcMode == 2) {
        if (program_.systemRun.ExpandFromColumnFile > 0 || sys.ExpansionMode != 1 || sys.ColumnDifference > 0) {
            hide();  // no forecast can be computed for such a system
            return;
        }
        LabSegno_->setText("Previsioni" + Q(core::text::Str(static_cast<long long>(program_.engine.ForecastColumnCount))));
    } else {
        LabSegno_->setText("Sistema" + Q(core::text::Str(static_cast<long long>(sys.SystemColumnCount))));
    }
}

void RecalcProgress::Run(const std::function<void()>& prepare, bool& columnsProduced) {
    core::Multiuso::RecalculationWindow w;
    w.FormCode = form_;
    w.PrepareSlots = [this, &prepare, &columnsProduced] {
        if (prepare) prepare();
        if (program_.settings.RecalcMode != 2) columnsProduced = true;
    };
    w.ResetProgress = [this] { PictCalcolo_->setFixedWidth(Px(kBarStart)); };
    core::Multiuso::ImmediateRecalculationLoop(program_, w);
}

void PressCloseButton(core::Program& program, bool keep, bool& confirmed) {
    program.flags.AbortRequest = 200;
    confirmed = keep;
    if (program.flags.CalculationInProgress == 1) program.flags.StopCalculation = 1;
}

bool CloseInPlaceEditor(core::Program& program, bool confirmed, bool columnsProduced, const std::function<bool()>& keep,
                        const std::function<void()>& restore, bool& columnsDiscarded) {
    auto& flags = program.flags;
    if (flags.CalculationInProgress != 0) {
        flags.AbortRequest = 200;
        flags.StopCalculation = 1;
        return false;
    }
    if (confirmed) {
        if (keep()) core::Multiuso::MarkConditionsModified(program);
    } else {
        restore();
        if (columnsProduced) {
            core::CaricaSistema::ClearFinalColumns(program);
            columnsDiscarded = true;
        }
    }
    return true;
}

}  // namespace ui
