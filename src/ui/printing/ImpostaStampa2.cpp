#include "ui/printing/ImpostaStampa2.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <climits>

#include "core/program/Program.h"
#include "ui/common/Twips.h"

namespace ui {

ImpostaStampa2::ImpostaStampa2(core::Program& program, std::function<void(bool)> lockMain, QWidget* parent)
    : QDialog(parent), program_(program), lockMain_(std::move(lockMain)) {
    setObjectName("ImpostaStampa2");
    setWindowTitle("Accoppamento Sistema:");
    setFixedSize(PxSize(3690, 1665));
    ProgrBar = new QProgressBar(this);
    ProgrBar->setObjectName("ProgrBar");
    ProgrBar->setGeometry(PxRect(120, 120, 3375, 375));
    ProgrBar->setTextVisible(false);
    Label1 = new QLabel("Accoppamento In corso..    Fase=", this);
    Label1->setObjectName("Label1");
    // This platform's font runs the caption wider and taller than its design box: the label takes what
    // its caption needs, and the pass number keeps its gap after it.
    const QRect caption = PxRect(120, 720, 2400, 195);
    const int captionWidth = std::max(caption.width(), Label1->sizeHint().width());
    const int captionHeight = std::max(caption.height(), Label1->sizeHint().height());
    Label1->setGeometry(caption.adjusted(0, 0, captionWidth - caption.width(), captionHeight - caption.height()));
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    // The pass number (a digit or two) keeps inside the window's margin.
    QRect pass = PxRect(2760, 720, 800, 255).translated(captionWidth - caption.width(), 0);
    pass.setRight(std::min(pass.right(), width() - Px(120) - 1));
    Label2->setGeometry(pass);
    QFont bold("MS Sans Serif");
    bold.setPointSizeF(9.75);
    bold.setBold(true);
    Label2->setFont(bold);
    Esci = new QPushButton("Annulla", this);
    Esci->setObjectName("Esci");
    Esci->setGeometry(PxRect(2400, 1080, 1075, 415));
    connect(Esci, &QPushButton::clicked, this, &ImpostaStampa2::Esci_Click);
    move(0, 0);
    if (lockMain_) {
        lockMain_(true);
        locked_ = true;
    }
}

ImpostaStampa2::~ImpostaStampa2() {
    if (locked_ && lockMain_) lockMain_(false);
}

void ImpostaStampa2::Progress(const core::merge::MergeProgress& p) {
    if (!isVisible()) show();
    if (p.Value == 1) Label2->setText(QString::number(p.Pass));
    ProgrBar->setRange(1, static_cast<int>(std::min<int64_t>(std::max<int64_t>(p.Maximum, 1), INT_MAX)));
    ProgrBar->setValue(static_cast<int>(std::min<int64_t>(p.Value, INT_MAX)));
}

void ImpostaStampa2::Esci_Click() {
    program_.flags.CancelRequested = 1;
    program_.system.MergedRowCount = 0;
    stop_ = true;
}

void ImpostaStampa2::Finish() {
    finished_ = true;
    if (locked_ && lockMain_) lockMain_(false);
    locked_ = false;
    hide();
}

void ImpostaStampa2::closeEvent(QCloseEvent* event) {
    // The close box waits for the merge: only "Annulla" or its end closes the window.
    if (!finished_ && !stop_) return event->ignore();
    QDialog::closeEvent(event);
}

void ImpostaStampa2::reject() {
    if (!finished_ && !stop_) return;
    QDialog::reject();
}

}  // namespace ui
