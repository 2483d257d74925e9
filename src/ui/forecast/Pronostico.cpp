// The engine's headers come before Qt's keywords can reach them.
#include "core/engine/RunEnd.h"
#include "core/engine/Runner.h"
#include "ui/forecast/Pronostico.h"

#include "core/printing/SlipMarks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QScrollBar>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>
#include <limits>

#include "core/app/CostText.h"
#include "core/app/Files.h"
#include "core/program/Program.h"
#include "core/program/SystemInPlay.h"
#include "core/runs/Runs.h"
#include "core/app/Text.h"
#include "core/forecast/ExportFolder.h"
#include "core/forecast/Picchetto.h"
#include "core/forecast/ReducedInsert.h"
#include "core/system/CaricaSistema.h"
#include "core/system/Il9Options.h"
#include "core/system/ForecastDisplay.h"
#include "platform/Music.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Modal.h"
#include "ui/common/BackColour.h"
#include "ui/common/DefaultButton.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/RowsInLine.h"
#include "ui/common/Twips.h"
#include "ui/common/VirtualKey.h"
#include "ui/forecast/Allarme.h"
#include "ui/forecast/InserisciSquPic.h"
#include "ui/forecast/Pronostico2.h"
#include "ui/forecast/Pronostico3.h"
#include "ui/forecast/PronosticoFreq.h"
#include "ui/forecast/Statist26.h"
#include "ui/common/DigitBox.h"

namespace ui {

namespace {
constexpr int kGreen = 65280;
constexpr int kRed = 255;
constexpr int kLightRed = 12632319;
constexpr int kLightOrange = 12640511;
constexpr int kReducedBack = 16777088;
constexpr int kHelpTopic = 2479;
constexpr int kMusicHelpTopic = 2096;
constexpr int kProgressStartTwips = 30;
constexpr int kProgressFullTwips = 4000;

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Counter(long long v) { return Q(core::Pronostico::CounterText(v)); }

}  // namespace

Pronostico::Pronostico(core::Program& program, Hooks hooks, QWidget* parent)
    : QWidget(parent), program_(program), hooks_(std::move(hooks)), music_(std::make_unique<platform::Music>()) {
    setObjectName("Pronostico");
    setWindowTitle("Pronostico");
    // A window shrunk to its title is not the place to come back to.
    KeepPlace(this, program_, "Pronostico", [this] { return Twips(PlacedWidget(this)->width()) > 2400; });
    // The data folder and the outside program's folder as the start-up reads them.
    program_.forecast.DataFolder = core::paths::DataFolderName(program_.system.MatchCount) + "\\";
    buildControls();
    // A child of the main window: the main window's F1 opens its topic.
    SetHelpTopic(this, kHelpTopic);
    // Form_Load. The "il 9" counters keep their room while hidden, so that the window comes back at
    // one size whether the count it starts at shows them or not.
    KeepRoomWhenHidden(FramIL9);
    FramIL9->setVisible(core::PlaysIl9(program_.system.MatchCount));
    resize(PxSize(8580, 8000));
    PrepareMidiList();
    OpenMixer();
    // The main window puts the start-up count into the list, which lays out the grids.
    SetMatchCountText(program_.system.MatchCount);
}

Pronostico::~Pronostico() = default;

QSize Pronostico::sizeHint() const { return PxSize(8580, musicOpen_ ? 8800 : 8000).expandedTo(minimumSizeHint()); }

void Pronostico::buildControls() {
    auto* outer = new QVBoxLayout(this);
    auto* root = new QHBoxLayout;
    outer->addLayout(root, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);  // the notices under the list keep their lines close: the grids have the room
    root->addLayout(left, 3);

    Frame2[1] = new QGroupBox("Pronostico:", this);
    Frame2[1]->setObjectName("Frame2_1");
    auto* f1 = new QGridLayout(Frame2[1]);
    Label3 = new QLabel(Frame2[1]);
    Label3->setObjectName("Label3");
    f1->addWidget(Label3, 0, 0, 1, 2);
    MSFlSquadrea = new Grid(Frame2[1]);
    MSFlSquadrea->setObjectName("MSFlSquadrea");
    MSFlSquadrea->setContextMenuPolicy(Qt::CustomContextMenu);
    MSFlPicchetto = new Grid(Frame2[1]);
    MSFlPicchetto->setObjectName("MSFlPicchetto");
    MSFlPicchetto->setPointerRule({});
    connect(MSFlPicchetto, &Grid::pointerMoved, this, [this](int row, int col, Qt::MouseButtons buttons) {
        if (Frame2[1]->isEnabled()) gridMouseMove(row, col, buttons);
    });
    f1->addWidget(MSFlSquadrea, 1, 0);
    f1->addWidget(MSFlPicchetto, 1, 1);
    KeepRowsInLine({MSFlSquadrea, MSFlPicchetto});
    // The match numbers and both names in sight: a click on an away team never scrolls them away.
    ShowEveryColumn(MSFlSquadrea);
    CalcSviluppo[1] = new QPushButton("Stat.", Frame2[1]);
    CalcSviluppo[1]->setToolTip("  Statistiche sull'archivio delle colonne vincenti  ");
    f1->addWidget(CalcSviluppo[1], 2, 1);
    left->addWidget(Frame2[1], 1);

    auto* listRow = new QHBoxLayout;
    CombInGioco = new QComboBox(this);
    CombInGioco->setObjectName("CombInGioco");
    // Every count from 3 to 14 (14 the default) can be chosen.
    for (int n = core::paths::kMinMatchCount; n <= core::paths::kMaxMatchCount; ++n) CombInGioco->addItem(" " + QString::number(n));
    listRow->addWidget(new QLabel("Partite in gioco:", this));
    listRow->addWidget(CombInGioco);
    ComRossoNero = new QPushButton("Blocca", this);
    ComRossoNero->setObjectName("ComRossoNero");
    ComRossoNero->setToolTip("  Blocca Pronostico  ");
    SetBackColour(*ComRossoNero, kGreen);
    listRow->addWidget(ComRossoNero);
    left->addLayout(listRow);
    Label2 = new QLabel("Pronostico Incompleto...!", this);
    Label2->setObjectName("Label2");
    Label2->setStyleSheet("color: red; font-weight: bold;");
    // The notice takes its place from the start: the window does not jump when it appears.
    KeepRoomWhenHidden(Label2);
    Label2->hide();
    left->addWidget(Label2);
    LabNonSalvate = new QLabel(this);
    LabNonSalvate->setObjectName("LabNonSalvate");
    LabNonSalvate->setTextFormat(Qt::PlainText);
    LabNonSalvate->setWordWrap(true);
    LabNonSalvate->setStyleSheet("color: #a00000;");
    LabNonSalvate->setText("Colonne non salvate col sistema: 0000000. «Sviluppo» le ricrea.");
    KeepRoomWhenHidden(LabNonSalvate);
    LabNonSalvate->hide();
    left->addWidget(LabNonSalvate);
    LabRicalcolo = new QLabel("Rielaborazione Sistema:", this);
    LabRicalcolo->setObjectName("LabRicalcolo");
    LabRicalcolo->hide();
    left->addWidget(LabRicalcolo);
    Label1[2] = new QLabel("Sviluppo in corso:", this);
    Label1[2]->setObjectName("Label1_2");
    Label1[2]->hide();
    left->addWidget(Label1[2]);
    // The bar's value is its width in twips: a run fills 4000 of them.
    PictCalcolo = new QProgressBar(this);
    PictCalcolo->setObjectName("PictCalcolo");
    PictCalcolo->setRange(0, kProgressFullTwips);
    PictCalcolo->setTextVisible(false);
    PictCalcolo->hide();
    left->addWidget(PictCalcolo);

    auto* right = new QVBoxLayout;
    root->addLayout(right, 2);
    Frame2[0] = new QGroupBox(this);
    Frame2[0]->setObjectName("Frame2_0");
    auto* counters = new QGridLayout(Frame2[0]);
    // The counters stand close, as a column of figures: the window keeps the height it is made to.
    counters->setVerticalSpacing(2);
    struct CounterDef { int value; const char* caption; const char* tip; };
    const CounterDef defs[] = {
        {0, "Fisse:", ""}, {6, "Doppie:", ""}, {5, "Triple:", ""}, {1, "Col.  integrali", ""}, {2, "Lire, Euro", ""},
        {4, "Col. condizionate", ""}, {3, "Col. ridotte", ""}, {7, "Garanzia", ""},
        {8, "Fatt. Riduz.", "  Numero di colonne scartate per ogni una Accettata  "},
        {9, "Col. Rappr.", "  Numero di colonne rappresentate sul sistema ridotto  "}, {12, "Col. Eliminate", ""},
    };
    int r = 0;
    for (const auto& d : defs) {
        const int caption = d.value == 2 ? 3 : d.value == 3 ? 13 : d.value;
        Label1[caption] = new QLabel(d.caption, Frame2[0]);
        Label1[caption]->setObjectName(QString("Label1_%1").arg(caption));
        Labba[d.value] = new QLabel("0", Frame2[0]);
        Labba[d.value]->setObjectName(QString("Labba_%1").arg(d.value));
        Labba[d.value]->setFrameShape(QFrame::Panel);
        Labba[d.value]->setAutoFillBackground(true);
        if (*d.tip) Labba[d.value]->setToolTip(d.tip);
        counters->addWidget(Label1[caption], r, 0);
        counters->addWidget(Labba[d.value], r, 1);
        ++r;
    }
    FramIL9 = new QGroupBox("Più \"IL9\"", Frame2[0]);
    FramIL9->setObjectName("FramIL9");
    auto* il9 = new QGridLayout(FramIL9);
    il9->setVerticalSpacing(2);
    for (auto [v, caption] : {std::pair{11, "Colonne:"}, std::pair{10, "Totale:"}}) {
        Label1[v] = new QLabel(caption, FramIL9);
        Labba[v] = new QLabel("0", FramIL9);
        Labba[v]->setObjectName(QString("Labba_%1").arg(v));
        il9->addWidget(Label1[v], v == 11 ? 0 : 1, 0);
        il9->addWidget(Labba[v], v == 11 ? 0 : 1, 1);
    }
    counters->addWidget(FramIL9, r, 0, 1, 2);
    right->addWidget(Frame2[0]);

    Frame2[2] = new QGroupBox(this);
    Frame2[2]->setObjectName("Frame2_2");
    auto* buttons = new QGridLayout(Frame2[2]);
    struct ButtonDef { int index; const char* text; const char* tip; };
    const ButtonDef bdefs[] = {
        {0, "Sviluppo", " Avvia  sviluppo "},        {2, "Stop", " Interrompi Elaborazione "},
        {3, "Apri", " Apri "},                       {4, "Imposta", " Imposta sistema "},
        {5, "Ridotto", " Inserisci ridotto personale "}, {8, "Picchetto", "Pronostici sul picchetto"},
        {9, "Sequele", " Sequele sul sistema "},
    };
    int b = 0;
    for (const auto& d : bdefs) {
        CalcSviluppo[d.index] = new QPushButton(d.text, Frame2[2]);
        CalcSviluppo[d.index]->setToolTip(d.tip);
        buttons->addWidget(CalcSviluppo[d.index], b / 2, b % 2);
        ++b;
    }
    CalcSviluppo[2]->hide();
    CalcSviluppo[9]->hide();
    right->addWidget(Frame2[2]);
    Command1 = new QPushButton("Formula da giocare", this);
    Command1->setObjectName("Command1");
    Command2 = new QPushButton("Inserisci Squadre+ Picchetto", this);
    Command2->setObjectName("Command2");
    right->addWidget(Command1);
    right->addWidget(Command2);
    ImageHelp = new QToolButton(this);
    ImageHelp->setObjectName("ImageHelp");
    ImageHelp->setText("?");
    ImageHelp->setToolTip(" Help ");
    CalcSviluppo[11] = new QPushButton("Musica", this);
    CalcSviluppo[11]->setToolTip("  Musica Midi  ");
    // The help picture beside the last button, not on a row of its own.
    auto* lastRow = new QHBoxLayout;
    lastRow->addWidget(CalcSviluppo[11], 1);
    lastRow->addWidget(ImageHelp);
    right->addLayout(lastRow);

    // Both columns are full to their last control, so the panel takes one low row across the whole
    // window, exactly the height the window gains with it: the list shows two rows and scrolls, the
    // volume and the notice stand beside it, and no control above moves when the panel comes and goes.
    Frame3 = new QGroupBox("Musica Midi:", this);
    Frame3->setObjectName("Frame3");
    // The panel stands flush under the columns, which keep the spacing they had from the window.
    root->setSpacing(root->spacing());
    outer->setSpacing(0);
    Frame3->setFixedHeight(Px(8800) - Px(8000));
    auto* music = new QHBoxLayout(Frame3);
    const QMargins margins = music->contentsMargins();
    music->setContentsMargins(margins.left(), 0, margins.right(), 0);
    MSFGestioneS = new Grid(Frame3);
    MSFGestioneS->setObjectName("MSFGestioneS");
    MSFGestioneS->setPointerRule({});
    MSFGestioneS->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFGestioneS->setFixedWidth(Px(2700) + MSFGestioneS->verticalScrollBar()->sizeHint().width() + 2 * MSFGestioneS->frameWidth());
    music->addWidget(MSFGestioneS);
    Slider1 = new QSlider(Qt::Horizontal, Frame3);
    Slider1->setObjectName("Slider1");
    Slider1->setRange(0, 100);
    Slider1->setSingleStep(10);
    Slider1->setPageStep(10);
    Text1 = new QLineEdit(Frame3);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setFixedWidth(Px(600));
    CalcSviluppo[15] = new QPushButton("?", Frame3);
    CalcSviluppo[15]->setToolTip("  Non si Sente ? ");
    CalcSviluppo[15]->setFixedWidth(CalcSviluppo[15]->sizeHint().height());  // a square key, as the help picture beside it
    music->addWidget(Slider1, 1);
    music->addWidget(Text1);
    music->addWidget(CalcSviluppo[15]);
    // The notice reads in two lines at the panel's end; its room stays where a player is found, so
    // the volume stands in one place on every desktop.
    LabMusica = new QLabel(Frame3);
    LabMusica->setObjectName("LabMusica");
    LabMusica->setWordWrap(true);
    LabMusica->setTextFormat(Qt::PlainText);
    LabMusica->setFixedWidth(Px(2700));
    KeepRoomWhenHidden(LabMusica);
    music->addWidget(LabMusica);
    Frame3->hide();
    outer->addWidget(Frame3);
    right->addStretch();

    for (int i : {0, 1, 2, 3, 4, 5, 8, 9, 11, 15}) {
        CalcSviluppo[i]->setObjectName(QString("CalcSviluppo_%1").arg(i));
        connect(CalcSviluppo[i], &QPushButton::clicked, this, [this, i] { RunGuarded(this, "Pronostico", [&] { CalcSviluppo_Click(i); }); });
    }
    // Buttons that hand over to an area not yet wired stay disabled.
    CalcSviluppo[3]->setEnabled(static_cast<bool>(hooks_.openSystemList));
    CalcSviluppo[4]->setEnabled(static_cast<bool>(hooks_.openSettings));

    connect(ComRossoNero, &QPushButton::clicked, this, [this] { ComRossoNero_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { RunGuarded(this, "Pronostico", [&] { Command1_Click(); }); });
    connect(Command2, &QPushButton::clicked, this, [this] { RunGuarded(this, "Pronostico", [&] { Command2_Click(); }); });
    connect(CombInGioco, &QComboBox::activated, this, [this](int) { RunGuarded(this, "Pronostico", [&] { CombInGioco_Click(); }); });
    connect(MSFlPicchetto, &Grid::cellClickedAt, this, [this](int, int) { MSFlPicchetto_Click(); });
    connect(ImageHelp, &QToolButton::clicked, this, [this] { ShowHelp(program_, kHelpTopic); });
    // The sign grid's keys act when they are released; the slider's keys step the volume.
    MSFlPicchetto->installEventFilter(this);
    Slider1->installEventFilter(this);
    // Enter toggles a sign cell and plays a tune as any key does; elsewhere it starts the expansion
    // once an edit names that button.
    KeepEnter(MSFlPicchetto);
    KeepEnter(MSFGestioneS);
    connect(MSFlSquadrea, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(this);
        FillTeamGridMenu(menu);
        menu.exec(MSFlSquadrea->viewport()->mapToGlobal(at));
    });
    connect(MSFGestioneS, &Grid::cellClickedAt, this, [this](int, int) { playCurrentMidi(); });
    connect(MSFGestioneS, &Grid::keyPressed, this, [this](int, const QString&) { playCurrentMidi(); });
    connect(Slider1, &QSlider::valueChanged, this, [this](int v) {
        Text1->setText(QString::number(v));
        SetVolume();
    });
}

// The picchetto sum distribution window (SommaPicchetto) stays built but has no way in.
void Pronostico::FillTeamGridMenu(QMenu& menu) {
    menu.addAction("Inserimento Squadre, Picchetto...", this, [this] {
        InserisciSquPic form(program_, this);
        form.openTopPicchetti = hooks_.openTopPicchetti;
        RunModal(form);
    });
}

// ---- reading and editing the forecast -------------------------------------------------------

std::vector<uint8_t> Pronostico::markedCells() const {
    std::vector<uint8_t> cells(program_.system.MatchCount, 0);
    for (int r = 0; r < program_.system.MatchCount && r < MSFlPicchetto->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            if (MSFlPicchetto->backColour(r, c) > 0) cells[r] |= static_cast<uint8_t>(1 << c);
    return cells;
}

void Pronostico::ReadForecastFromGrid() {
    Label2->hide();
    program_.flags.ForecastComplete = 1;
    const auto counts = core::Pronostico::RecountForecast(markedCells(), program_.system.Forecast);
    if (!counts.complete) {
        program_.flags.ForecastComplete = 0;
        Label2->show();
    }
    if (!counts.complete) {
        program_.system.AcceptedColumnCount = 0;
        program_.system.ReducedColumnCount = 0;
        program_.system.SystemColumnCount = 0;
        // No estimate is made of an incomplete forecast: the last one was of another forecast.
        core::ForgetColumnForecast(program_.engine);
    }
    program_.system.SystemModified = true;
    program_.system.FullColumnCount = static_cast<int32_t>(counts.fullColumns);
    Labba[0]->setText(Counter(counts.fixed));
    Labba[6]->setText(Counter(counts.doubles));
    Labba[5]->setText(Counter(counts.triples));
    Labba[1]->setText(Counter(counts.fullColumns));
    program_.system.SystemCostText = core::Midi::FormatCost(counts.fullColumns, program_.settings.ColumnPrice);
    Labba[2]->setText(Q(program_.system.SystemCostText));
}

void Pronostico::DiscardColumnsAfterEdit() {
    NameDefault(CalcSviluppo[0]);
    if (core::text::Val(Labba[4]->text().toStdString()) > 0 || program_.system.ColumnsPresent) ClearFinalColumns();
}

void Pronostico::ClearFinalColumns() {
    core::CaricaSistema::ClearFinalColumns(program_, program_.system);
    ShowClearedCounts();
}

void Pronostico::ShowClearedCounts() {
    LabNonSalvate->hide();
    // The cost label shows "0" although SystemCostText keeps the last cost.
    for (int i : {2, 3, 4, 8, 9, 10, 11, 12}) Labba[i]->setText("0");
    if (hooks_.showFinalColumns) hooks_.showFinalColumns("Colonne finali = 0");
}

void Pronostico::RecalculateIfPending() {
    if (RecalcPending != 1) return;
    RecalcPending = 0;
    RunImmediateCalculation();
}

void Pronostico::RunImmediateCalculation() {
    core::Multiuso::RecalculationWindow w;
    w.FormCode = core::ConditionForm::Pronostico;
    w.IsForecastWindow = true;
    w.ResetProgress = [this] { PictCalcolo->setValue(kProgressStartTwips); };
    core::Multiuso::ImmediateRecalculationLoop(program_, w);
}

void Pronostico::toggleCell(int row, int col) {
    if (row < 0 || col < 0) return;
    MSFlPicchetto->setBackColour(row, col, MSFlPicchetto->backColour(row, col) == 0 ? kGreen : 0);
}

void Pronostico::MSFlPicchetto_Click() {
    if (!Frame2[1]->isEnabled()) return;
    if (DragMark == 10) {
        DragMark = 0;
        RecalcPending = 1;
        ReadForecastFromGrid();
        RecalculateIfPending();
        return;
    }
    const int row = MSFlPicchetto->row(), col = MSFlPicchetto->col();
    toggleCell(row, col);
    ReadForecastFromGrid();
    DiscardColumnsAfterEdit();
    MSFlPicchetto->setCurrent(row, col);
    MSFlPicchetto->setFocus();
    RecalcPending = 1;
    RecalculateIfPending();
}

void Pronostico::gridMouseMove(int row, int col, Qt::MouseButtons buttons) {
    if (buttons == Qt::LeftButton) {
        if (row >= 0 && MSFlPicchetto->backColour(row, col) == 0) {
            MSFlPicchetto->setBackColour(row, col, kGreen);
            DragMark = 10;
            ReadForecastFromGrid();
            DiscardColumnsAfterEdit();
        }
    } else if (buttons == Qt::RightButton) {
        if (row >= 0 && MSFlPicchetto->backColour(row, col) == kGreen) {
            MSFlPicchetto->setBackColour(row, col, 0);
            DragMark = 10;
            ReadForecastFromGrid();
            DiscardColumnsAfterEdit();
        }
    } else {
        if (DragMark == 10) RunImmediateCalculation();
        DragMark = 0;
    }
}

bool Pronostico::signGridKey(QKeyEvent* event) {
    // Backspace, Enter, Space and the "1" and "2" of the main keyboard: the pad's digits do nothing.
    const int code = VirtualKeyOf(*event);
    const bool toggles = code == 8 || code == 13 || code == 32 || code == 49 || code == 50;
    if (event->type() == QEvent::KeyRelease) {
        if (toggles && !event->isAutoRepeat()) MSFlPicchetto_Click();
        return toggles;
    }
    // A typed character would move the current cell to the next cell of that text; a key never
    // chooses a sign, it toggles the current cell, so the grid's own search is kept out.
    return toggles || (!event->text().isEmpty() && event->text().at(0).isPrint());
}

bool Pronostico::sliderKey(QKeyEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    // The pad's plus and minus; the arrows step by 10 as the slider's own keys.
    const int code = VirtualKeyOf(*event);
    const int step = code == 107 ? 10 : code == 109 ? -10 : 0;
    if (step == 0) return false;
    Slider1->setValue(Slider1->value() + step);  // the slider keeps the value inside its range
    return true;
}

bool Pronostico::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        if (watched == MSFlPicchetto) return signGridKey(static_cast<QKeyEvent*>(event));
        if (watched == Slider1) return sliderKey(static_cast<QKeyEvent*>(event));
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Avvio.ShowForecast and the match-count list --------------------------------------------

void Pronostico::ShowForecast() {
    const int n = program_.system.MatchCount;
    MSFlPicchetto->hide();
    program_.flags.ForecastComplete = 1;
    Label2->hide();
    {
        Grid::BulkUpdate hold(*MSFlPicchetto);
        for (int r = 0; r < n && r < MSFlPicchetto->rowCount(); ++r) {
            const uint8_t cells = core::Pronostico::CellsFromCode(program_.system.Forecast[r]);
            for (int c = 0; c < 3; ++c) MSFlPicchetto->setBackColour(r, c, (cells >> c) & 1 ? kGreen : 0);
        }
    }
    const auto counts = core::Pronostico::CountForecast(std::span(program_.system.Forecast).first(n));
    program_.system.FullColumnCount = static_cast<int32_t>(counts.fullColumns);
    Labba[0]->setText(Counter(counts.fixed));
    Labba[6]->setText(Counter(counts.doubles));
    Labba[5]->setText(Counter(counts.triples));
    Labba[1]->setText(Counter(counts.fullColumns));
    Labba[8]->setText("0");
    Labba[9]->setText("0");
    Labba[7]->setText(Q(core::Avvio::GuaranteeText(program_.system)));
    program_.system.SystemCostText = core::Midi::FormatCost(counts.fullColumns, program_.settings.ColumnPrice);
    Labba[2]->setText(Q(program_.system.SystemCostText));
    MSFlPicchetto->setCurrent(0, 0);
    ShowColumnCounts();
    MSFlPicchetto->show();
}

void Pronostico::ShowColumnCounts() {
    // A step that cannot run leaves what the earlier ones wrote.
    Labba[4]->clear();
    Labba[3]->clear();
    Labba[12]->clear();
    if (hooks_.showFinalColumns) hooks_.showFinalColumns("Colonne finali = 0");
    const auto d = core::Avvio::ShowColumnCounts(program_.system, program_.settings);
    Labba[1]->setText(Q(d.fullColumnsText));
    Labba[4]->setText(Q(d.acceptedText));
    Labba[3]->setText(Q(d.reducedText));
    Labba[12]->setText(Q(d.eliminatedText));
    if (hooks_.showFinalColumns) hooks_.showFinalColumns(Q(d.statusText));
    if (d.representedShown) Labba[9]->setText(Q(d.representedText));
    Labba[8]->setText(Q(d.factorText));
    Labba[2]->setText(Q(d.costText));
    Labba[11]->setText(Q(d.il9ColumnsText));
    Labba[10]->setText(Q(d.il9CostText));
    LabNonSalvate->setText(Q(d.missingNote));
    LabNonSalvate->setVisible(!d.missingNote.empty());
}

void Pronostico::SetMatchCountText(int count, int columnsCount) {
    const int index = CombInGioco->findText(" " + QString::number(count));
    if (index < 0) return;  // no such item: nothing is selected and nothing runs
    {
        QSignalBlocker block(CombInGioco);
        CombInGioco->setCurrentIndex(index);
    }
    switchTo(TypedNumber<int>(CombInGioco->currentText()).value_or(0), true, columnsCount);
}

void Pronostico::CombInGioco_Click() {
    switchTo(TypedNumber<int>(CombInGioco->currentText()).value_or(0), true);
}

void Pronostico::SystemLoaded() {
    const int n = program_.system.MatchCount;
    const int shown = MSFlPicchetto->rowCount();
    if (shown != n && shown >= core::paths::kMinMatchCount) program_.system.MatchCount = shown;
    {
        QSignalBlocker block(CombInGioco);
        CombInGioco->setCurrentIndex(CombInGioco->findText(" " + QString::number(n)));
    }
    switchTo(n, false);
}

void Pronostico::switchTo(int n, bool trimConditions, int columnsCount) {
    const auto fx = core::Pronostico::SwitchMatchCount(program_, n, hooks_.betweenSwitchSteps, trimConditions, columnsCount);
    if (fx.columnsDiscarded) ShowClearedCounts();
    if (fx.reworkEnded) ShowReworkMode(false);
    if (!fx.futuroShown && hooks_.refreshConditionsGrid) hooks_.refreshConditionsGrid();
    FramIL9->setVisible(fx.il9Shown);
    if (hooks_.applySwitchEffects) hooks_.applySwitchEffects(fx);
    Label3->setText(Q(fx.contestLabel));
    if (!fx.rankFilesError.empty())
        Avviso::Ask(this, Avviso::OkWarning, {"", "File delle classifiche del picchetto non salvato:", Q(fx.rankFilesError)}, QString("Errore:"));
    layOutGrids();
}

void Pronostico::layOutGrids() {
    const int n = program_.system.MatchCount;
    MSFlSquadrea->setShape(n, 3, 0, 0);
    MSFlPicchetto->setShape(n, 3, 0, 0);
    // The rows take the count's height at once: rows of another count's height would ask the window
    // for room it keeps once they are set.
    const int height = core::Pronostico::RowHeightTwips(n);
    for (int r = 0; r < n; ++r) {
        MSFlSquadrea->setRowHeightTwips(r, height);
        MSFlPicchetto->setRowHeightTwips(r, height);
    }
    for (int r = 0; r < n; ++r) {
        MSFlPicchetto->setText(r, 0, "1");
        MSFlPicchetto->setText(r, 1, "x");
        MSFlPicchetto->setText(r, 2, "2");
    }
    ShowForecast();
    Grid::BulkUpdate hold(*MSFlSquadrea);
    for (int r = 0; r < n; ++r) {
        const bool shaded = (r >= 3 && r <= 5) || r >= 9;
        for (int c = 0; c < 3; ++c) MSFlSquadrea->setBackColour(r, c, shaded ? kLightRed : 0);
        // Names are stored padded to 20 characters; the blanks would push the name out of its cell.
        MSFlSquadrea->setText(r, 1, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.HomeTeams[r])));
        MSFlSquadrea->setText(r, 2, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.AwayTeams[r])));
        MSFlSquadrea->setText(r, 0, "");
    }
    // The slip rows the matches are printed on: without a formula ("Nuovo", an imported column
    // file) the slip puts them on rows 1 to n, and the matches are numbered so.
    const auto slipRows = core::StampaSingola2::DomesticPositionsInPlay(program_.system.FormulaRows, n);
    for (int k = 0; k < n && k < static_cast<int>(slipRows.size()); ++k) {
        const int i = slipRows[static_cast<std::size_t>(k)];
        MSFlSquadrea->setText(k, 0, (i <= 9 ? " " : "") + QString::number(i));
    }
    for (int c = 0; c < 3; ++c) {
        MSFlPicchetto->setColWidthTwips(c, 360);
        MSFlPicchetto->setColAlignment(c, Qt::AlignCenter);
    }
    // The column holds the widest slip row number of any count, so that the grids keep their widths,
    // and the controls beside them their places, whichever count is chosen.
    MSFlSquadrea->setColWidthTwips(0, std::max(300, Twips(MSFlSquadrea->widthToShow(QString::number(core::StampaSingola2::kDomesticPositions)))));
    MSFlSquadrea->setColWidthTwips(1, 1440);
    MSFlSquadrea->setColWidthTwips(2, 1440);
}

// ---- buttons ------------------------------------------------------------------------------

void Pronostico::SetDirectRun(bool running) { setRunning(running); }

void Pronostico::FreezeForecast(bool frozen) { Frame2[1]->setEnabled(!frozen && !locked_); }

void Pronostico::ShowReworkMode(bool rework) {
    Frame2[1]->setTitle(rework ? "Nella Rielabor. non e possibile modificare il Pronostico:" : "Pronostico:");
    MSFlPicchetto->setEnabled(!rework);
    LabRicalcolo->setVisible(rework);
}

void Pronostico::ShowCurrency() { Label1[3]->setText(Q(program_.settings.CurrencyName)); }

void Pronostico::ShowGuarantee(const QString& text) { Labba[7]->setText(text); }

void Pronostico::ApplyRunInterface() {
    const auto& ui = program_.engine.Interface;
    CalcSviluppo[0]->setEnabled(ui.RunButtonsEnabled);
    CalcSviluppo[3]->setEnabled(ui.RunButtonsEnabled && static_cast<bool>(hooks_.openSystemList));
    CalcSviluppo[4]->setEnabled(ui.RunButtonsEnabled && static_cast<bool>(hooks_.openSettings));
    // The personal reduced system and the formula and picchetto windows replace the columns, the
    // forecast or the match count that the run is reading: they wait for its end as well.
    for (QWidget* w : {static_cast<QWidget*>(CalcSviluppo[5]), static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2)})
        w->setEnabled(ui.RunButtonsEnabled);
    // So does the match-count list, also for a run that an edit of the grid started.
    CombInGioco->setEnabled(ui.RunButtonsEnabled && !directRun_);
    CalcSviluppo[8]->setVisible(ui.PicchettoButtonVisible);
    CalcSviluppo[2]->setVisible(ui.StopButtonVisible);
    CalcSviluppo[9]->setVisible(ui.SequeleButtonVisible);
    if (program_.flags.ExpansionRunning == 1) Labba[12]->setText(Q(ui.EliminatedColumnsText));
    if (!ui.ProgressVisible) {
        Label1[2]->hide();
        PictCalcolo->hide();
    }
}

void Pronostico::ShowExpansionProgress(const core::ExpansionProgress& p) {
    if (!p.shown) return;
    if (program_.flags.ActiveConditionForm == 0) {
        Label1[2]->show();
        PictCalcolo->show();
        if (p.forecastBar)
            PictCalcolo->setValue(std::clamp(static_cast<int>(p.forecastBarWidth), 0, kProgressFullTwips));
        Labba[4]->setText(Q(p.acceptedText));
        Labba[3]->setText(Q(p.reducedText));
    }
    Labba[12]->setText(Q(p.eliminatedText));
}

void Pronostico::ShowRunStart(const core::RunStartDisplay& d) {
    Labba[2]->clear();
    if (!d.guaranteeText.empty()) Labba[7]->setText(Q(d.guaranteeText));
    Labba[3]->setStyleSheet(QString("background-color: %1;").arg(FromColour24(d.reducedCountColour).name()));
}

void Pronostico::ShowFinish(const core::FinishDisplay& d) {
    LabNonSalvate->hide();
    Labba[9]->setText(Q(d.representedText));
    Labba[8]->setText(Q(d.factorText));
    if (d.stopped) Labba[12]->setText(Q(d.eliminatedText));
    Labba[4]->setText(Q(d.acceptedText));
    Labba[3]->setText(Q(d.reducedText));
    Labba[2]->setText(Q(d.costText));
    if (hooks_.showFinalColumns) hooks_.showFinalColumns(Q(d.statusText));
}

void Pronostico::setRunning(bool running) {
    directRun_ = running;
    program_.engine.Interface.ConditionsWindowEnabled = !running;
    core::Multiuso::Notify(program_.engine.Hooks.InterfaceChanged);
    FreezeForecast(running);
    CombInGioco->setEnabled(!running && program_.engine.Interface.RunButtonsEnabled);
    if (running) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

void Pronostico::CalcSviluppo_Click(int index) {
    auto& flags = program_.flags;
    switch (index) {
    case 0: {
        bool reload = false;
        if (!(program_.settings.ImmediateCalculation == 1 && program_.settings.RecalcMode == 1)) {
            setRunning(true);
            reload = core::Multiuso::RunDirectExpansion(program_);
            setRunning(false);
        } else {
            flags.ActiveConditionForm = 0;
            program_.engine.PendingName = core::kLockMenus;
            RecalcPending = 1;
            RecalculateIfPending();
            program_.engine.PendingName.clear();
            reload = core::Multiuso::VideoReloadDue(program_.system, program_.flags, program_.settings);
        }
        if (reload && hooks_.reloadVideo) hooks_.reloadVideo();
        break;
    }
    case 1: {
        if (freq_) break;  // already open
        freq_ = new PronosticoFreq(program_);
        freq_->setAttribute(Qt::WA_DeleteOnClose);
        if (hooks_.showChild) hooks_.showChild(freq_);
        else freq_->show();
        break;
    }
    case 2:
        flags.AbortRequest = core::kAbortStop;
        flags.StopCalculation = 1;
        break;
    case 3:
        if (hooks_.openSystemList) hooks_.openSystemList();
        break;
    case 4:
    case 8:
        program_.engine.PendingName.clear();
        if (index == 4) {
            if (hooks_.openSettings) hooks_.openSettings();
        } else {
            {
                Statist26 form(program_, this);
                RunModal(form);
            }
            Allarme::MoveCursorToStatButton(this);
        }
        if (program_.settings.ImmediateCalculation == 1 && program_.engine.PendingName == core::kSettingsChanged && program_.settings.RecalcMode == 1) {
            RecalcPending = 1;
            RecalculateIfPending();
        }
        break;
    case 5: {
        QString name;
        if (hooks_.chooseReducedSystem) {
            name = hooks_.chooseReducedSystem();
        } else {
            // The least list of personal reduced systems until their own window lands.
            QStringList names;
            const QDir dir(QString::fromStdString(program_.PathOf("Ridotti").string()));
            for (const QString& f : dir.entryList(QDir::Files))
                if (f.endsWith(".cnp", Qt::CaseInsensitive)) names << f.toLower();
            bool ok = false;
            if (!names.isEmpty()) {
                QInputDialog ask(this);
                ask.setWindowTitle("Ridotti personali");
                ask.setLabelText("Ridotto:");
                ask.setComboBoxItems(names);
                ask.setComboBoxEditable(false);
                ask.setOkButtonText("OK");
                ask.setCancelButtonText("Annulla");  // the desktop's own caption would be in its language
                ok = ask.exec() == QDialog::Accepted;
                name = ask.textValue();
            }
            if (!ok) name.clear();
        }
        if (name.isEmpty()) break;
        if (InsertReducedSystem(name) == 1) {
            Labba[3]->setStyleSheet(QString("background-color: %1;").arg(FromColour24(kReducedBack).name()));
            LabRicalcolo->hide();
            MSFlPicchetto->setEnabled(true);
        }
        break;
    }
    case 11: toggleMusicPanel(); break;
    case 15: ShowHelp(program_, kMusicHelpTopic); break;
    default: break;
    }
}

int Pronostico::InsertReducedSystem(const QString& fileName) {
    const std::string name = fileName.toStdString();
    const auto refuse = [this] {
        AskStandard(this, StandardBox::Exclamation, "Ridotto inesistente:",
                    "Evidenziare nella finestra ''Pronostico''\ngli stessi valori del Ridotto che si vuole inserire.\n");
        return 0;
    };
    if (!core::Pronostico::IsReducedFileName(name)) return refuse();
    const int triples = TypedNumber<int>(Labba[5]->text()).value_or(0);
    const int doubles = TypedNumber<int>(Labba[6]->text()).value_or(0);
    const int n = program_.system.MatchCount;
    const auto result = core::Pronostico::InsertReducedSystem(program_.PathOf("Ridotti\\" + name),
                                                              std::span(program_.system.Forecast).first(n), triples, doubles);
    using Status = core::Pronostico::ReducedInsert::Status;
    if (result.status == Status::Refused && !result.problem.empty()) {
        ReportRefusedFile(this, result.problem);
        return 0;
    }
    if (result.status == Status::Refused) return refuse();
    ClearFinalColumns();
    if (result.status == Status::Tampered) {
        Avviso::Ask(this, Avviso::YesNoDanger,
                    {"Ridotto manomesso, o valore cambiato con un numero non valido,", "Comunicare alla QMR-Pelvanor il nome del ridotto,",
                     "Ho provare a reinstallare il programma.", Q("Nome ridotto = " + name)},
                    QString("Ridotto manomesso:"));
        return 0;
    }
    core::Pronostico::ApplyReducedSystem(program_.system, program_.systemRun, program_.settings, result);
    Labba[2]->setText(Q(program_.system.SystemCostText));
    if (result.status == Status::Truncated) {
        // The columns read so far stand; the user learns that the file was short.
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il ridotto finisce prima del previsto:", Q("Nome ridotto = " + name)}, QString("Ridotto incompleto:"));
        return 1;
    }
    Labba[7]->setText(Counter(n));
    Labba[3]->setText(Counter(result.columnCount));
    Labba[4]->setText(Counter(result.columnCount));
    return 1;
}

void Pronostico::ComRossoNero_Click() {
    locked_ = BackColour(*ComRossoNero) == kGreen;
    SetBackColour(*ComRossoNero, locked_ ? kRed : kGreen);
    Frame2[1]->setEnabled(!locked_);
}

void Pronostico::Command1_Click() {
    Pronostico2 form(program_, this);
    RunModal(form);
}

void Pronostico::Command2_Click() {
    {
        Pronostico3 entry(program_, this);
        RunModal(entry);
    }
    Pronostico2 form(program_, this);
    RunModal(form);
}

// ---- music panel --------------------------------------------------------------------------

void Pronostico::PrepareMidiList() {
    MSFGestioneS->setShape(0, 1, 0, 0);
    MSFGestioneS->setColWidthTwips(0, 2700);
    MSFGestioneS->setColAlignment(0, Qt::AlignCenter);
    midiFiles_.clear();
    const QDir dir(QString::fromStdString(program_.PathOf("midi").string()));
    QStringList names = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& file : names) {
        const QString lower = file.toLower();
        if (!lower.endsWith("mid")) continue;
        const int k = MSFGestioneS->rowCount();
        MSFGestioneS->setRowCount(k + 1);
        MSFGestioneS->setText(k, 0, lower.left(lower.size() - 4));
        MSFGestioneS->setRowHeightTwips(k, 225);
        MSFGestioneS->setBackColour(k, 0, k % 2 ? kLightRed : kLightOrange);
        midiFiles_.push_back(dir.filePath(file));
    }
    if (MSFGestioneS->rowCount() > 0) MSFGestioneS->setCurrent(0, 0);
    LabMusica->setText(music_->available() ? QString() : platform::Music::UnavailableText());
    LabMusica->setVisible(!music_->available());
}

void Pronostico::OpenMixer() {
    mixerOpen_ = platform::Midi::GetMixerControl(mixer_);
    const QSignalBlocker quiet(Slider1);
    if (mixerOpen_) {
        // The slider spans the speakers' volume control and starts at 1; the volume itself is
        // left alone until the slider is used.
        const auto top = static_cast<unsigned>(std::numeric_limits<int>::max());
        Slider1->setRange(static_cast<int>(std::min(mixer_.Minimum, top)), static_cast<int>(std::min(mixer_.Maximum, top)));
        Slider1->setValue(1);
    } else {
        // No volume control on this desktop: the slider sets the music player's own volume.
        Slider1->setValue(music_->volume());
    }
    Text1->setText(QString::number(Slider1->value()));
}

void Pronostico::SetVolume() {
    const int value = Text1->text().toInt();
    // A volume the mixer does not take leaves the speakers as they were.
    if (mixerOpen_) (void)platform::Midi::SetMixerControl(mixer_, static_cast<unsigned>(std::max(value, 0)));
    else music_->setVolume(value);
}

void Pronostico::playCurrentMidi() {
    music_->stop();
    const int row = MSFGestioneS->row();
    if (row < 0 || row >= static_cast<int>(midiFiles_.size())) return;
    // A tune that does not start holds nothing up.
    (void)music_->play(midiFiles_[row]);
}

void Pronostico::toggleMusicPanel() {
    musicOpen_ = !musicOpen_;
    if (!musicOpen_) music_->stop();
    layout()->activate();
    const int closedNeed = musicOpen_ ? minimumSizeHint().height() : 0;
    const int closedHeight = height();
    Frame3->setVisible(musicOpen_);
    // 8800 twips with the panel and 8000 without it, unless the layout needs more: inside the main
    // window nothing holds the window at its least size, so a smaller height squashes the counters.
    QWidget* frame = PlacedWidget(this);
    if (musicOpen_) frame->showNormal();
    layout()->activate();  // the window's least size with or without the panel
    const int needed = minimumSizeHint().height();
    // The panel opens below everything else, which keeps the room it had: the window grows by the
    // panel's row where 8800 twips do not hold it, so no control above moves.
    const int target = musicOpen_ ? std::max(Px(8800), closedHeight + needed - closedNeed) : std::max(Px(8000), needed);
    const int grow = target - height();
    frame->resize(frame->width(), frame->height() + grow);
    if (musicOpen_) MSFGestioneS->setFocus();
    if (hooks_.setMusicMenuEnabled) hooks_.setMusicMenuEnabled(!musicOpen_);
}

void Pronostico::closeEvent(QCloseEvent* event) {
    if (program_.flags.AbortRequest != core::kAbortClosing) {
        event->ignore();
        return;
    }
    music_->stop();
    event->accept();
}

}  // namespace ui
