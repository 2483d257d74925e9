#include "ui/conditions/Top5Picchetti.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/conditions/TopPicchetti.h"
#include "ui/app/Avviso.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Modal.h"

namespace ui {

void ShowNotElaboratedNotice(core::Program& program, QWidget* owner, const std::function<void()>& open) {
    const int answer = Avviso::Ask(owner, Avviso::YesNoQuestion,
                                   {"Per poter avere la Top Picchetti si deve mandare", "la finestra della Top Picchetti allo sviluppo.",
                                    "Aprire la finestra della Top Picchetti?"},
                                   QStringLiteral("Top Picchetti non Elaborata:"));
    if (answer == Avviso::No) return;
    if (open) {
        open();
        return;
    }
    // Shown as the program shows a dialog inside a longer step: the opening that asked waits for it.
    Top5Picchetti window(program, owner);
    RunModal(window);
}

namespace tp = core::Top5Picchetti;
namespace cc = core::conditions;

Top5Picchetti::Top5Picchetti(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("Top5Picchetti");
    setWindowTitle("\"Top Picchetti\"  - Selezione dei Picchetti :");
    SetHelpTopic(this, 2511, &program_);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* intro = new QLabel("Seleziona i Picchetti che devono essere calcolati per Calcolare la Top Picchetti", this);
    intro->setObjectName("Label1_0");
    outer->addWidget(intro);
    auto* body = new QHBoxLayout;
    FramConc_ = new QGroupBox("Top Picchetti:", this);
    FramConc_->setObjectName("FramConc");
    auto* boxes = new QVBoxLayout(FramConc_);
    const auto data = program_.PathOf(core::paths::DataFolderName(program_.system.MatchCount));
    for (int k = 1; k <= tp::kBoxes; ++k) {
        auto* b = new QCheckBox(k == 1 ? QString("Picchetto Tecnico") : QString("Picchetto %1").arg(k), FramConc_);
        b->setObjectName(QString("Check1_%1").arg(k));
        Check1_[static_cast<std::size_t>(k)] = b;
        boxes->addWidget(b);
        connect(b, &QCheckBox::toggled, this, [this] {
            if (!checking_) AverageSelectedPicchetti();
        });
    }
    body->addWidget(FramConc_);
    MSFPic_ = new Grid(this);
    MSFPic_->setObjectName("MSFPic");
    body->addWidget(MSFPic_, 1);
    outer->addLayout(body, 1);
    auto* note = new QLabel("Se non Viene Selezionato nessun Picchetto, viene selezionato automaticamente il picchetto tecnico.!", this);
    note->setObjectName("Label2_0");
    outer->addWidget(note);
    running2_ = new QLabel("In questo calcolo vengono ricavati tutti i valori della \"Top Picchetti\" delle condizioni a passo 1. ", this);
    running2_->setObjectName("Label2_1");
    running2_->hide();
    outer->addWidget(running2_);
    label12_ = new QLabel(this);
    label12_->setObjectName("Label1_2");
    label12_->hide();
    outer->addWidget(label12_);
    auto* bottom = new QHBoxLayout;
    LabelConcorso_ = new QLabel("Concorso N° " + QString::fromStdString(program_.picchetto.PicchettoContestNumber).trimmed(), this);
    LabelConcorso_->setObjectName("LabelConcorso");
    bottom->addWidget(LabelConcorso_);
    ComAttesa_ = new QPushButton("Attendi:", this);
    ComAttesa_->setObjectName("ComAttesa");
    ComAttesa_->hide();
    bottom->addWidget(ComAttesa_);
    PictCalcolo_ = new QProgressBar(this);
    PictCalcolo_->setObjectName("PictCalcolo");
    PictCalcolo_->setRange(0, cc::kTopDrawnColumns);
    PictCalcolo_->hide();
    bottom->addWidget(PictCalcolo_, 1);
    Cancella_[1] = new QPushButton("Sviluppa", this);
    Cancella_[0] = new QPushButton(" Annulla ", this);
    for (int i = 1; i >= 0; --i) {
        Cancella_[static_cast<std::size_t>(i)]->setObjectName(QString("Cancella%1").arg(i));
        Cancella_[static_cast<std::size_t>(i)]->setAutoDefault(false);
        bottom->addWidget(Cancella_[static_cast<std::size_t>(i)]);
    }
    bottom->addWidget(MakeHelpButton(this, program_));
    outer->addLayout(bottom);
    connect(Cancella_[1], &QPushButton::clicked, this, [this] { Develop(); });
    connect(Cancella_[0], &QPushButton::clicked, this, [this] {
        reject();
    });

    // The saved choice, the technical picchetto when it names none.
    std::string problem;
    auto chosen = tp::LoadSelection(program_.ProgramFolder, &problem);
    ReportRefusedFile(this, problem);
    checking_ = true;
    bool any = false;
    for (int k = 1; k <= tp::kBoxes; ++k) {
        // A saved picchetto without data cannot be chosen; its file is never created by looking.
        if (k > 1 && !tp::PicchettoAvailable(data, k)) {
            Check1_[static_cast<std::size_t>(k)]->setEnabled(false);
            chosen[static_cast<std::size_t>(k)] = false;
        }
        Check1_[static_cast<std::size_t>(k)]->setChecked(chosen[static_cast<std::size_t>(k)]);
        any = any || chosen[static_cast<std::size_t>(k)];
    }
    if (!any) Check1_[1]->setChecked(true);
    checking_ = false;
    AverageSelectedPicchetti();
    // The grid asks for the height of all its rows, and the window opens at the room its controls ask for.
    const int headers = MSFPic_->horizontalHeader()->isVisible() ? MSFPic_->horizontalHeader()->height() : 0;
    MSFPic_->setMinimumHeight(MSFPic_->verticalHeader()->length() + headers + 2 * MSFPic_->frameWidth());
}

tp::Selection Top5Picchetti::selection() const {
    tp::Selection s{};
    for (int k = 1; k <= tp::kBoxes; ++k) s[static_cast<std::size_t>(k)] = Check1_[static_cast<std::size_t>(k)]->isChecked();
    return s;
}

void Top5Picchetti::AverageSelectedPicchetti() {
    auto chosen = selection();
    if (std::none_of(chosen.begin(), chosen.end(), [](bool b) { return b; })) {
        checking_ = true;
        Check1_[1]->setChecked(true);
        checking_ = false;
        chosen[1] = true;
    }
    const auto data = program_.PathOf(core::paths::DataFolderName(program_.system.MatchCount));
    std::array<tp::PicchettoTable, tp::kBoxes + 1> tables{};
    std::string problem;
    for (int k = 1; k <= tp::kBoxes; ++k)
        if (chosen[static_cast<std::size_t>(k)]) {
            std::string why;
            tables[static_cast<std::size_t>(k)] =
                tp::ReadPicchettoFile(core::paths::Resolve(data, tp::PicchettoFileName(k)), program_.system.MatchCount, &why);
            if (problem.empty()) problem = why;
        }
    ReportRefusedFile(this, problem);
    averaged_ = tp::AveragePicchetti(tables, chosen);
    FillPicchettoGrid();
}

void Top5Picchetti::FillPicchettoGrid() {
    const int n = std::clamp(program_.system.MatchCount, 1, core::paths::kMaxMatchCount);
    Grid::BulkUpdate hold(*MSFPic_);
    MSFPic_->setShape(n + 1, 5, 1, 0);
    const int widths[5] = {1400, 1400, 500, 500, 500};
    for (int c = 0; c < 5; ++c) MSFPic_->setColWidthTwips(c, widths[c]);
    for (int c = 2; c < 5; ++c) MSFPic_->setColAlignment(c, Qt::AlignCenter);
    MSFPic_->setText(0, 2, "1");
    MSFPic_->setText(0, 3, "x");
    MSFPic_->setText(0, 4, "2");
    for (int m = 1; m <= n; ++m) {
        const auto i = static_cast<std::size_t>(m - 1);
        MSFPic_->setRowHeightTwips(m, 300 + tp::ExtraRowHeight(n));
        MSFPic_->setText(m, 0, QString::fromStdString(program_.picchetto.HomeTeams[i]).trimmed());
        MSFPic_->setText(m, 1, QString::fromStdString(program_.picchetto.AwayTeams[i]).trimmed());
        for (int s = 0; s < 3; ++s) MSFPic_->setText(m, 2 + s, QString::number(averaged_[static_cast<std::size_t>(m)][static_cast<std::size_t>(s)]));
    }
}

void Top5Picchetti::ApplyPicchettoAndSaveSelection() {
    tp::ApplyPicchetto(program_, averaged_);
    // The average is in use either way; a selection that cannot be saved only opens the window next
    // time on the one saved before.
    if (saveSelectionOnClose_) (void)tp::SaveSelection(program_.ProgramFolder, selection());
}

void Top5Picchetti::Develop() {
    if (running_) return;
    running2_->show();
    running_ = true;
    Cancella_[1]->setEnabled(false);
    label12_->show();
    PictCalcolo_->setValue(0);
    PictCalcolo_->show();
    saveSelectionOnClose_ = true;
    ApplyPicchettoAndSaveSelection();
    saveSelectionOnClose_ = false;
    FramConc_->setEnabled(false);
    ComAttesa_->show();
    auto& state = program_.conditions.TopPicchettiState;
    state = 0;
    RunReporter reporter(QStringLiteral("Top5Picchetti"), [&state] { return state > 0; });
    reporter.Paint({});
    cc::TopHooks hooks;
    hooks.Progress = [&](int32_t drawn) { (void)reporter.Report([&] { PictCalcolo_->setValue(drawn); }); };
    hooks.StopRequested = [&reporter] { return reporter.Stopped(); };
    const auto outcome = cc::ElaborateTopPicchetti(program_.ProgramFolder, cc::TopInputOf(program_), 1, cc::kTopLastSlot,
                                                   cc::kTopConditionsFile, hooks);
    if (outcome != cc::TopOutcome::Completed) state = 1;
    FramConc_->setEnabled(true);
    ComAttesa_->hide();
    Cancella_[1]->setEnabled(true);
    running_ = false;
    label12_->hide();
    PictCalcolo_->hide();
    if (state != 0) return;
    // The full run deleted the saved choice with the other results: the close writes it again.
    saveSelectionOnClose_ = true;
    reject();
}

void Top5Picchetti::closeEvent(QCloseEvent* event) {
    event->ignore();
    reject();
}

void Top5Picchetti::reject() {
    if (running_) {  // the run stops at its next check; the window stays
        program_.conditions.TopPicchettiState = 1;
        return;
    }
    // Every close makes the shown average the picchetto in use.
    ApplyPicchettoAndSaveSelection();
    done(QDialog::Accepted);
}

}  // namespace ui
