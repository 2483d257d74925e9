#include "ui/system/GestioneSistemi.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/program/SystemInPlay.h"
#include "core/system/CaricaSistema.h"
#include "core/system/SystemFolder.h"
#include "platform/Cursor.h"
#include "platform/Sound.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/check/Quote.h"
#include "ui/common/Grid.h"
#include "ui/common/RunReporter.h"
#include "ui/common/WaitPointer.h"
#include "ui/conditions/Top15.h"
#include "ui/system/ListColours.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Twips.h"
#include "ui/common/WrappedOption.h"

namespace ui {
namespace {
constexpr int kWide = 8550;
}  // namespace

GestioneSistemi::GestioneSistemi(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("GestioneSistemi");
    setWindowTitle("Gestione sistemi:");
    setModal(true);

    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    Frame2 = new QGroupBox("Gestione sistemi", left);
    Frame2->setObjectName("Frame2");
    auto* frame2Layout = new QVBoxLayout(Frame2);
    MSFGestioneS = new Grid(Frame2);
    MSFGestioneS->setObjectName("MSFGestioneS");
    MSFGestioneS->setShape(1, 3, 0, 1);
    // The usual descriptions read whole, the column taking first the room the narrow window leaves
    // at the list's right; one of any length stops at three times the drawn width and reads in its tip.
    MSFGestioneS->setColWidthCap(0, 3 * 1200);
    MSFGestioneS->setColWidthTwips(0, 1200);
    MSFGestioneS->setColWidthTwips(1, 1500);
    MSFGestioneS->setColWidthTwips(2, 1000);
    MSFGestioneS->setColAlignment(0, Qt::AlignCenter);
    MSFGestioneS->setColAlignment(1, Qt::AlignCenter);
    MSFGestioneS->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    frame2Layout->addWidget(MSFGestioneS);
    Text1 = new QLineEdit(Frame2);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    frame2Layout->addWidget(Text1);
    leftLayout->addWidget(Frame2, 1);

    CheckRical = new QCheckBox("Rielabora Sistema:", left);
    CheckRical->setObjectName("CheckRical");
    leftLayout->addWidget(CheckRical);

    auto* frame1 = new QFrame(left);
    frame1->setObjectName("Frame1");
    auto* buttons = new QHBoxLayout(frame1);
    CommGestione = new QPushButton("Elimina", frame1);
    CommGestione->setObjectName("CommGestione");
    CommGestione->setToolTip(" Elimina sistema evidenziato ");
    CommApri = new QPushButton("Apri", frame1);
    CommApri->setObjectName("CommApri");
    CommAnnCaric = new QPushButton("Annulla", frame1);
    CommAnnCaric->setObjectName("CommAnnCaric");
    CommAnnCaric->hide();
    CommApriEsci = new QPushButton("Chiudi", frame1);
    CommApriEsci->setObjectName("CommApriEsci");
    ImageHelp = new QToolButton(frame1);
    ImageHelp->setObjectName("ImageHelp");
    ImageHelp->setText("?");
    ImageHelp->setToolTip(" Help ");
    for (QWidget* w : std::initializer_list<QWidget*>{CommGestione, CommApri, CommAnnCaric, CommApriEsci, ImageHelp}) buttons->addWidget(w);
    leftLayout->addWidget(frame1);

    CheckAprChiudi = new QCheckBox("Chiudi all'apertura del sistema:", left);
    CheckAprChiudi->setObjectName("CheckAprChiudi");
    leftLayout->addWidget(CheckAprChiudi);
    LabelCarica = new QLabel(left);
    LabelCarica->setObjectName("LabelCarica");
    LabelCarica->setStyleSheet("background-color: rgb(0, 128, 128);");
    LabelCarica->hide();
    leftLayout->addWidget(LabelCarica);
    PictCalcolo = new QProgressBar(left);
    PictCalcolo->setObjectName("PictCalcolo");
    PictCalcolo->setRange(0, 100);
    PictCalcolo->hide();
    leftLayout->addWidget(PictCalcolo);

    Frame3 = new QFrame(this);
    Frame3->setObjectName("Frame3");
    auto* frame3Layout = new QVBoxLayout(Frame3);
    const char* options[] = {"Rielabora il sistema colonnare senza inserire le condizioni.",
                             "Rielabora il sistema colonnare con le proprie condizioni.",
                             "Rielabora il sistema colonnare con le condizioni di un altro sistema."};
    for (int i = 0; i < 3; ++i) {
        // The panel beside the list is narrow: the options' captions wrap within it.
        OptRielaborazione[i] = new WrappedOption(options[i], Frame3);
        OptRielaborazione[i]->setObjectName(QString("OptRielaborazione%1").arg(i));
        frame3Layout->addWidget(OptRielaborazione[i]);
        connect(OptRielaborazione[i], &QRadioButton::clicked, this, [this, i] { Label1->setVisible(i == 2); });
    }
    OptRielaborazione[0]->setChecked(true);
    Label1 = new QLabel(" Apri prima il file colonnare!", Frame3);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->hide();
    frame3Layout->addWidget(Label1);
    frame3Layout->addStretch();
    Frame3->hide();

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(left);
    layout->addWidget(Frame3);
    SetHelpTopic(this, 0, &program_);

    connect(CommApri, &QPushButton::clicked, this, &GestioneSistemi::OpenSelected);
    connect(MSFGestioneS, &QTableWidget::cellDoubleClicked, this, [this](int, int) { OpenSelected(); });
    connect(MSFGestioneS, &Grid::keyPressed, this, [this](int key, const QString&) {
        if (key == Qt::Key_Delete) DeleteSelected();
        else if (key != Qt::Key_F1) OpenSelected();
    });
    connect(CommGestione, &QPushButton::clicked, this, &GestioneSistemi::DeleteSelected);
    connect(MSFGestioneS, &Grid::currentMoved, this,
            [this](int row, int, int previousRow, int previousCol) { RowChanged(row, previousRow, previousCol); });
    connect(CheckRical, &QCheckBox::clicked, this, [this](bool on) { SetWide(on); });
    connect(CheckAprChiudi, &QCheckBox::clicked, this, [this](bool on) { program_.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] = on ? 1 : 0; });
    connect(CommAnnCaric, &QPushButton::clicked, this, [this] { program_.systemRun.ProgressCancel = 0; });
    connect(CommApriEsci, &QPushButton::clicked, this, &GestioneSistemi::close);
    connect(ImageHelp, &QToolButton::clicked, this, [this] { ShowHelp(program_, HelpTopicOf(this)); });

    KeepPlace(this, program_, "GestioneSistemi");
    auto& closeOnOpen = program_.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex];
    if (closeOnOpen < 0 || closeOnOpen > 1) closeOnOpen = 1;
    CheckAprChiudi->setChecked(closeOnOpen == 1);
    program_.systemRun.ProgressCancel = 0;
    SetWide(false);
    ListSystems();
    if (RowColumns(0) > 0) SetWide(false);  // the list has fixed the narrow window's floor
}

int GestioneSistemi::RowColumns(int row) const { return MSFGestioneS->text(row, 2).trimmed().toInt(); }

void GestioneSistemi::ListSystems() {
    filling_ = true;
    const auto systems = core::GestioneSistemi::ListSystems(program_.PathOf(core::paths::kQmr));
    MSFGestioneS->setShape(std::max<int>(1, static_cast<int>(systems.size())), 3, 0, 1);
    for (int r = 0; r < static_cast<int>(systems.size()); ++r) {
        const auto& s = systems[static_cast<std::size_t>(r)];
        MSFGestioneS->setText(r, 0, QString::fromStdString(s.description));
        MSFGestioneS->setText(r, 1, QString::fromStdString(s.name));
        MSFGestioneS->setText(r, 2, " " + QString::number(s.columns));
        MSFGestioneS->setRowHeightTwips(r, 450);
    }
    TipDescriptions();
    systemlist::KeepColumnsInView(*MSFGestioneS);
    systemlist::StripeFirstColumn(*MSFGestioneS);
    filling_ = false;
    MSFGestioneS->setCurrent(0, 1);
    RowChanged(0, -1, -1);
}

void GestioneSistemi::TipDescriptions() {
    // A description longer than its column's cap shows whole in its cell's tip.
    for (int r = 0; r < MSFGestioneS->rowCount(); ++r)
        if (QTableWidgetItem* cell = MSFGestioneS->item(r, 0)) cell->setToolTip(MSFGestioneS->text(r, 0));
}

void GestioneSistemi::RowChanged(int row, int previousRow, int previousCol) {
    if (previousRow >= 0 && previousCol >= 1 && !filling_) MSFGestioneS->setBackColour(previousRow, previousCol, 0);
    if (row < 0) return;
    if (RowColumns(row) <= 0) {
        CheckRical->setEnabled(false);
        if (ColumnSystemColumnCount == 0) SetWide(false, 4875);
    } else {
        CheckRical->setEnabled(true);
        if (CheckRical->isChecked()) SetWide(true);
    }
    if (filling_) return;
    const int col = MSFGestioneS->col() < 1 ? 1 : MSFGestioneS->col();
    MSFGestioneS->setBackColour(row, col, systemlist::kCurrent);
    Text1->setText(MSFGestioneS->text(row, 1));
}

void GestioneSistemi::SetWide(bool wide, int narrowTwips) {
    // The list and its buttons keep the width they have in the narrow window: the options take the rest.
    QWidget* left = Frame2->parentWidget();
    if (wide && !Frame3->isVisible() && isVisible()) {
        left->setFixedWidth(left->width());
    } else if (!wide) {
        left->setMinimumWidth(0);
        left->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    Frame3->setVisible(wide);
    // The drawn widths are a floor: the list and the three options' captions are never cut. The
    // layouts settle from the inside out, so that the floor counts the list as it is now.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame2, Frame2->parentWidget(), Frame3, this}) w->layout()->activate();
    setFixedWidth(std::max(Px(wide ? kWide : narrowTwips), layout()->totalMinimumSize().width()));
}

void GestioneSistemi::SetLoading(bool loading) {
    PictCalcolo->setValue(0);
    PictCalcolo->setVisible(loading);
    LabelCarica->setVisible(loading);
    CheckAprChiudi->setVisible(!loading);
    CommApri->setVisible(!loading);
    CommAnnCaric->setVisible(loading);
    Frame2->setEnabled(!loading);
    CommApriEsci->setEnabled(!loading);
    CommGestione->setEnabled(!loading);
    // "Annulla" stops the load and "Chiudi" stands beside it: both keep the arrow.
    ShowWaitPointer(*findChild<QFrame*>("Frame1"), {CommAnnCaric, CommApriEsci}, loading);
}

// One load of the system named in SystemName; a refused file keeps the system in memory and its name.
bool GestioneSistemi::Load() {
    // Only a load that reads columns closes the shares window; conditions loaded over a column
    // system leave its columns, and their cost, as they are.
    if (program_.systemRun.ExpandFromColumnFile < 10) UnloadQuote();
    // "Annulla" lowers ProgressCancel while the columns are read, which the load reads after each yield.
    const auto& run = program_.systemRun;
    RunReporter reporter(QStringLiteral("GestioneSistemi"), [&run] { return run.ProgressBusy == -1 && run.ProgressCancel == 0; });
    const auto outcome = core::CaricaSistema::LoadSystem(program_, [&](int32_t column) {
        (void)reporter.Report([&] {
            const int total = std::max(1, program_.system.SystemColumnCount);
            PictCalcolo->setValue(static_cast<int>(static_cast<long long>(column) * 100 / total));
        });
    });
    if (outcome.refused) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il sistema non è stato aperto:", QString::fromStdString(outcome.message)}, QString("Avviso:"));
        return false;
    }
    if (ShowLoadDisplay) ShowLoadDisplay(outcome);
    ReportRefusedFile(this, outcome.columnsProblem);
    // The rank table stored with the system gives way to the current Top Picchetti ranking: the
    // "Top 5+5" window loads without being shown.
    if (program_.system.TopFivePlusFiveActive == 1) Top15 rebuild(program_, this);
    return true;
}

void GestioneSistemi::OpenSelected() {
    if (program_.systemRun.ProgressBusy == -1) return;
    const int row = MSFGestioneS->row() < 0 ? 0 : MSFGestioneS->row();
    if (MSFGestioneS->col() == 2) MSFGestioneS->setCurrent(row, 1);
    const QString name = MSFGestioneS->text(row, 1).trimmed();
    if (name.isEmpty()) return;
    if (name == "archivio") {
        const int answer = Avviso::Ask(this, Avviso::YesCancelWarning,
                                       {"La copia dell'archivio può essere caricato", "solo nella modalità ''Rielabora Sistema''",
                                        "Caricare la copia dell'archivio in modalità ''Rielabora Sistema''?"},
                                       QString("Avviso:"));
        if (answer != Avviso::Yes) return;
        CheckRical->setChecked(true);
        SetWide(true);
    }
    auto& run = program_.systemRun;
    const bool rework = RowColumns(row) > 0 && CheckRical->isChecked();
    // A refused system leaves the modes, and the forecast's showing of them, as they were.
    const auto recalcBefore = program_.settings.RecalcMode;
    const auto expandBefore = run.ExpandFromColumnFile;
    if (rework) {
        program_.settings.RecalcMode = 1;
        run.ExpandFromColumnFile = 1;
    } else {
        run.ExpandFromColumnFile = 0;
    }
    if (ShowReworkMode) ShowReworkMode(rework);

    SetLoading(true);
    const std::string previousName = program_.system.SystemName;
    program_.system.SystemName = name.toStdString();
    auto captions = [this] {
        if (CapitoloNome) CapitoloNome();
    };
    bool loaded = true;
    if (AwaitingConditionsSystem) {
        AwaitingConditionsSystem = false;
        run.ExpandFromColumnFile = 10;
        loaded = Load();
        run.ExpandFromColumnFile = 1;
        program_.system.SystemName = ColumnSystemName;
        program_.system.SystemColumnCount = ColumnSystemColumnCount;
        if (loaded) {
            Label1->setText(" Apri prima il file colonnare!");
            Label1->setStyleSheet({});
        } else {
            AwaitingConditionsSystem = true;  // a refused system: the user picks another
        }
        captions();
    } else if (rework && OptRielaborazione[1]->isChecked()) {
        run.ExpandFromColumnFile = 0;
        loaded = Load();
        captions();
        run.ExpandFromColumnFile = 1;
    } else if (rework && OptRielaborazione[2]->isChecked()) {
        loaded = Load();
        if (loaded) {
            AwaitingConditionsSystem = true;
            captions();
            ColumnSystemName = program_.system.SystemName;
            ColumnSystemColumnCount = program_.system.SystemColumnCount;
            Label1->setText("Adesso apri le condizioni che vuoi associare al file colonnare");
            Label1->setStyleSheet("color: rgb(255, 255, 192); background-color: rgb(255, 0, 0);");
            Label1->show();
        }
    } else {
        loaded = Load();
        captions();
    }
    if (!loaded) {
        program_.settings.RecalcMode = recalcBefore;
        run.ExpandFromColumnFile = expandBefore;
        if (ShowReworkMode && rework != (expandBefore == 1)) ShowReworkMode(expandBefore == 1);
    }
    if (!loaded && !AwaitingConditionsSystem) {
        program_.system.SystemName = previousName;
        captions();
    }
    SetLoading(false);
    run.ProgressCancel = 0;
    run.ColumnFileRowCount = program_.system.SystemColumnCount;
    if (loaded && program_.positions.FormPositions[core::WindowPositionTable::kCloseOnOpenIndex] == 1 && !AwaitingConditionsSystem) close();
}

void GestioneSistemi::DeleteSelected() {
    if (program_.systemRun.ProgressBusy == -1) return;
    const int row = MSFGestioneS->row() < 0 ? 0 : MSFGestioneS->row();
    if (MSFGestioneS->col() == 2) MSFGestioneS->setCurrent(row, 1);
    const QString name = MSFGestioneS->text(row, 1).trimmed();
    if (name.isEmpty()) return;
    if (Avviso::Ask(this, Avviso::YesNoDanger, {"", "", "Eliminare questo sistema = " + name, ""}, "Elimina sistema  = " + name) != Avviso::Yes) return;
    const auto qmr = program_.PathOf(core::paths::kQmr);
    if (!core::GestioneSistemi::DeleteSystemFiles(qmr, name.toStdString())) {
        // Still listed, and its sheet is not offered for deletion: the system is still there.
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il sistema non e stato eliminato:", name, ""}, QString("Avviso:"));
        return;
    }
    // The sound says the system is gone; one that does not play holds nothing up.
    (void)platform::Midi::PlayRecycleSound(program_.ProgramFolder);
    AskDeleteParticipantsSheet(name.toStdString());
    RemoveSelectedRow();
}

void GestioneSistemi::AskDeleteParticipantsSheet(const std::string& name) {
    const auto qmr = program_.PathOf(core::paths::kQmr);
    if (!core::GestioneSistemi::HasParticipantsSheet(qmr, name)) return;
    if (Avviso::Ask(this, Avviso::YesNoDanger, {"Il sistema che si e eliminato a una scheda", "con partecipanti inseriti.", "Si vuole eliminare anche la scheda..?"},
                    QString("Scheda Partecipanti:")) == Avviso::Yes &&
        !core::GestioneSistemi::DeleteParticipantsSheet(qmr, name))
        Avviso::Ask(this, Avviso::OkWarning, {"", "La scheda non e stata eliminata:", QString::fromStdString(name + ".par"), ""}, QString("Avviso:"));
}

void GestioneSistemi::RemoveSelectedRow() {
    const int row = MSFGestioneS->row() < 0 ? 0 : MSFGestioneS->row();
    if (MSFGestioneS->rowCount() <= 1) {
        // The emptied row stays current: its rule shows it empty, as "Apri" and "Elimina" now find it.
        const Grid::Refill hold(*MSFGestioneS);
        for (int c = 0; c < 3; ++c) MSFGestioneS->setText(row, c, {});
        if (QTableWidgetItem* cell = MSFGestioneS->item(row, 0)) cell->setToolTip({});
        return;
    }
    filling_ = true;
    MSFGestioneS->removeRow(row);
    filling_ = false;
    const int next = std::min(row, MSFGestioneS->rowCount() - 1);
    MSFGestioneS->setCurrent(next, 1);
    RowChanged(next, -1, -1);
}

void GestioneSistemi::reject() { close(); }

void GestioneSistemi::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    platform::MoveCursorToCentre(CommApri);
}

void GestioneSistemi::closeEvent(QCloseEvent* event) {
    // A load in progress is stopped first; the window closes once it has ended.
    if (program_.systemRun.ProgressBusy == -1) {
        program_.systemRun.ProgressCancel = 0;
        event->ignore();
        return;
    }
    core::GestioneSistemi::CopyColumnsToTempFile(program_.PathOf(core::paths::kQmr), program_.system.SystemName);
    event->accept();
    done(QDialog::Accepted);
}

}  // namespace ui
