#include "ui/conditions/EditorParts.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/Program.h"
#include "core/engine/ArchiveStatistics.h"
#include "ui/app/Avviso.h"
#include "ui/common/Twips.h"

namespace ui {

ProgressFrame BuildProgressFrame(QWidget* parent) {
    ProgressFrame p;
    p.frame = new QFrame(parent);
    p.frame->setObjectName("FramSviluppo");
    p.frame->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(p.frame);
    auto* track = new QLabel(p.frame);
    track->setObjectName("LabelCalcolo");
    track->setStyleSheet("background-color: rgb(128,255,255)");
    track->setFixedSize(Px(kEditorBarFull), Px(160));
    p.bar = new QWidget(track);
    p.bar->setObjectName("PictCalcolo");
    p.bar->setStyleSheet("background-color: rgb(0,0,255)");
    p.bar->setGeometry(0, 0, Px(kEditorBarStart), Px(160));
    p.count = new QLabel(p.frame);
    p.count->setObjectName("LabSegno");
    p.count->setAlignment(Qt::AlignCenter);
    p.count->setFixedSize(Px(kEditorBarFull), Px(230));
    auto* nine = new QLabel(p.frame);
    nine->setObjectName("LabSegno9Piu");
    layout->addWidget(track);
    layout->addWidget(p.count);
    layout->addWidget(nine);
    p.frame->hide();
    return p;
}

void SetProgressBar(QWidget* bar, double twips) {
    if (twips >= 0) bar->setFixedWidth(Px(std::clamp(twips, 0.0, static_cast<double>(kEditorBarFull))));
}

QPushButton* BuildStopButton(QWidget* parent, core::Program& program) {
    auto* b = new QPushButton("Ann.Calcolo", parent);
    b->setObjectName("CommCalcolo");
    b->setAutoDefault(false);
    b->hide();
    QObject::connect(b, &QPushButton::clicked, b, [&program] {
        if (program.flags.CalculationInProgress == 1) {
            program.flags.AbortRequest = 200;
            program.flags.StopCalculation = 1;
        }
    });
    return b;
}

int AskMissingLevel(QWidget* owner) {
    const auto notice = core::Multiuso::ShowMissingLevelNotice();
    QStringList lines;
    for (const auto& l : notice.Lines) lines << QString::fromStdString(l);
    return Avviso::Ask(owner, notice.Code, lines);
}

}  // namespace ui
