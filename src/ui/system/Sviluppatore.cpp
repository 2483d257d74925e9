/*
 * Shows the expansion, recalculation, cost and printing settings and changes them on a working
 * copy, work_. The constructor builds the controls, binds their handlers and then loads work_ into
 * them; setting a control from code runs the same handler as a click, which is why loading relies
 * on LoadingControls and signal blockers. The handlers keep the choices consistent: the forecast,
 * for one, is offered only for the integral expansion without a column difference. closeEvent
 * hands work_ to rule::Apply after OK and drops it otherwise. The picchetto callback and the
 * forgetting of a forecast take effect at once.
 */
#include "ui/system/Sviluppatore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Handlers.h"
#include "ui/common/TextRule.h"
#include "ui/common/VirtualKey.h"
#include "ui/system/SystemCommands.h"

namespace ui {
namespace rule = core::Sviluppatore;

namespace {
QRadioButton* Radio(const QString& caption, const QString& name, QWidget* parent, QButtonGroup* group, QLayout* layout) {
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(name);
    group->addButton(button);
    layout->addWidget(button);
    return button;
}
QCheckBox* Box(const QString& caption, const QString& name, QWidget* parent, QLayout* layout) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    layout->addWidget(box);
    return box;
}
}  // namespace

// The callback may be empty: Check1's handler tests it before the call. It can run before the
// constructor returns, because Check1 starts ticked and loading an unticked picchetto setting
// clears it; a setting that is ticked changes nothing and so calls nothing.
Sviluppatore::Sviluppatore(core::Program& program, QWidget* parent, std::function<void(bool)> enablePicchettoOnSystem)
    : QDialog(parent), EnablePicchettoOnSystem(std::move(enablePicchettoOnSystem)), program_(program) {
    setObjectName("Sviluppatore");
    setWindowTitle("Imposta sistema:");
    setModal(true);
    KeepPlace(this, program_, "Sviluppatore");
    const int matches = program_.system.MatchCount;

    // ---- "Sviluppo:" -----------------------------------------------------------------------------
    auto* sviluppo = new QGroupBox("Sviluppo:", this);
    auto* sv = new QVBoxLayout(sviluppo);
    auto* expansion = new QButtonGroup(this);
    const char* captions[] = {"  Integrale", " Garanzia 13", " Garanzia 12", " Garanzia 11", " Garanzia 10"};
    // The fixed captions fit 14 matches, where option i guarantees 14 - i: option 2 reads
    // "Garanzia 12". For another count the rule makes the caption from the count and the index,
    // while the integral option keeps its own.
    for (int i = 0; i < 5; ++i) {
        const QString caption = i == 0 || matches == 14 ? QString(captions[i]) : QString::fromStdString(rule::GuaranteeCaption(matches, i));
        Option1[i] = Radio(caption, QString("Option1_%1").arg(i), sviluppo, expansion, sv);
    }
    Check6 = Box("Ridotto Ottimizzato", "Check6", sviluppo, sv);
    auto* coverageFrame = new QWidget(sviluppo);
    auto* cf = new QHBoxLayout(coverageFrame);
    cf->setContentsMargins(0, 0, 0, 0);
    auto* label1 = new QLabel("Copertura del sistema %", coverageFrame);
    label1->setObjectName("Label1");
    Text1 = new QLineEdit("100", coverageFrame);
    Text1->setObjectName("Text1");
    // The bar beside it takes the row's room: the box keeps enough for the widest coverage it shows
    // ("100", or tenths such as "99.9"), with the frame and the margins Qt keeps around a text.
    {
        const QFontMetrics metrics(Text1->font());
        const int text = std::max(metrics.horizontalAdvance("100"), metrics.horizontalAdvance("99.9"));
        Text1->setMinimumWidth(text + 4 + 2 * Text1->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) + 2);
    }
    Text1->installEventFilter(this);
    HoldRule(Text1, [](QChar c) { return c == u',' ? QChar(u'.') : c == u'.' ? c : DigitOnly(c); });
    HScroll1 = new QScrollBar(Qt::Horizontal, coverageFrame);
    HScroll1->setObjectName("HScroll1");
    // The bar counts tenths of a percent, since its handler divides by 10: 11 stands for 1.1 and
    // 1000 for 100.
    HScroll1->setRange(11, 1000);
    HScroll1->setSingleStep(1);
    HScroll1->setEnabled(false);
    cf->addWidget(label1);
    cf->addWidget(Text1);
    cf->addWidget(HScroll1, 1);
    sv->addWidget(coverageFrame);
    Check2 = Box("Differenza  tra Colonne:", "Check2", sviluppo, sv);
    auto* difference = new QWidget(sviluppo);
    auto* df = new QHBoxLayout(difference);
    df->setContentsMargins(0, 0, 0, 0);
    TexMR = new QLineEdit(difference);
    TexMR->setObjectName("TexMR");
    TexMR->setReadOnly(true);
    VScroll1 = new QScrollBar(Qt::Vertical, difference);
    VScroll1->setObjectName("VScroll1");
    VScroll1->setRange(1, matches == 14 ? 14 : matches);
    VScroll1->setInvertedAppearance(true);  // the top end is the largest distance
    df->addWidget(TexMR);
    df->addWidget(VScroll1);
    sv->addWidget(difference);

    // ---- "Ricalcolo automatico:" -----------------------------------------------------------------
    auto* ricalcolo = new QGroupBox("Ricalcolo automatico:", this);
    auto* rc = new QVBoxLayout(ricalcolo);
    Check8 = Box("Calcolo Immediato:", "Check8", ricalcolo, rc);
    auto* recalc = new QButtonGroup(this);
    // The indices equal the RecalcMode values the two options stand for, 1 for the real
    // calculation and 2 for the forecast; no button is made for index 0.
    OptImmediato[1] = Radio("Calcolo Reale", "OptImmediato1", ricalcolo, recalc, rc);
    OptImmediato[2] = Radio("Previsioni calcolo  (Solo per Sistemi Condizionati)", "OptImmediato2", ricalcolo, recalc, rc);

    // ---- picchetto, columns, notification ---------------------------------------------------------
    auto* options = new QGroupBox(this);
    auto* op = new QVBoxLayout(options);
    Check1 = Box("Visualizza picchetto del sistema elaborato:", "Check1", options, op);
    Check4 = Box("Salva le Colonne insieme al sistema:", "Check4", options, op);
    Check5 = Box("Avvisa alla fine del calcolo", "Check5", options, op);
    auto* sound = new QButtonGroup(this);
    Option2[0] = Radio("B 1", "Option2_0", options, sound, op);
    Option2[1] = Radio("B 2", "Option2_1", options, sound, op);

    // ---- "Costo della colonna:" ---------------------------------------------------------------------
    auto* costo = new QGroupBox("Costo della colonna:", this);
    auto* co = new QHBoxLayout(costo);
    CmdCosto = new QPushButton(costo);
    CmdCosto->setObjectName("CmdCosto");
    CmdCosto->installEventFilter(this);
    // Keeps the right press as a mouse event for the button instead of a context menu request,
    // since eventFilter takes it as a step down.
    CmdCosto->setContextMenuPolicy(Qt::PreventContextMenu);
    auto* plusMinus = new QLabel(" +  -", costo);
    auto* valuta = new QLabel("Valuta", costo);
    Text2 = new QLineEdit("Euro", costo);
    Text2->setObjectName("Text2");
    co->addWidget(CmdCosto);
    co->addWidget(plusMinus);
    co->addWidget(valuta);
    co->addWidget(Text2);

    // ---- slips and merging ------------------------------------------------------------------------------
    auto* stampa = new QGroupBox("Stampa:", this);
    auto* st = new QVBoxLayout(stampa);
    auto* layouts = new QButtonGroup(this);
    StamapIta[0] = Radio("Italia + Estera", "StamapIta0", stampa, layouts, st);
    StamapIta[1] = Radio("vrel auswahlwette   13 Partite Spiele", "StamapIta1", stampa, layouts, st);
    auto* schedine = new QGroupBox("Stampa delle Schedine", this);
    auto* sc = new QVBoxLayout(schedine);
    auto* orientation = new QButtonGroup(this);
    OpOrizVert[0] = Radio("Stampa orizzontale:", "OpOrizVert0", schedine, orientation, sc);
    OpOrizVert[1] = Radio("Stampa verticale:", "OpOrizVert1", schedine, orientation, sc);
    auto* accoppa = new QGroupBox("Accoppa il Sistema:", this);
    auto* ac = new QVBoxLayout(accoppa);
    auto* coupling = new QButtonGroup(this);
    const char* couplings[] = {"Doppie e Triple", "No", "Solo Doppie"};
    for (int i = 0; i < 3; ++i) OptAccop[i] = Radio(couplings[i], QString("OptAccop%1").arg(i), accoppa, coupling, ac);

    CalcSviluppo[0] = new QPushButton("Annulla", this);
    CalcSviluppo[1] = new QPushButton("OK", this);
    for (int i = 0; i < 2; ++i) CalcSviluppo[i]->setObjectName(QString("CalcSviluppo%1").arg(i));

    auto* grid = new QGridLayout(this);
    grid->addWidget(sviluppo, 0, 0, 3, 1);
    grid->addWidget(ricalcolo, 0, 1);
    grid->addWidget(options, 1, 1);
    grid->addWidget(costo, 2, 1);
    grid->addWidget(stampa, 3, 0);
    grid->addWidget(schedine, 3, 1);
    grid->addWidget(accoppa, 4, 0);
    ImageHelp = new QToolButton(this);
    ImageHelp->setObjectName("ImageHelp");
    ImageHelp->setText("?");
    ImageHelp->setToolTip(" Help ");
    SetHelpTopic(this, 0, &program_);
    connect(ImageHelp, &QToolButton::clicked, this, [this] { ShowHelp(program_, HelpTopicOf(this)); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ImageHelp);
    buttons->addWidget(CalcSviluppo[0]);
    buttons->addWidget(CalcSviluppo[1]);
    grid->addLayout(buttons, 4, 1);

    // While an expansion runs the pointer over the dialog says so.
    setMouseTracking(true);
    if (program_.flags.ExpansionRunning == 1) setCursor(Qt::WaitCursor);

    // ---- the state the opening starts from ---------------------------------------------------------
    // The opening selects and ticks controls from this state, and each control that so changes does
    // its work: the handlers are bound before the opening runs.
    Check1->setChecked(true);
    Check4->setChecked(true);
    Check5->setChecked(true);
    OptImmediato[1]->setChecked(true);
    OptImmediato[1]->setEnabled(false);
    OptImmediato[2]->setEnabled(false);
    Option1[0]->setChecked(true);
    StamapIta[0]->setChecked(true);
    OptAccop[0]->setChecked(true);
    VScroll1->setValue(3);

    // ---- controls ---------------------------------------------------------------------------------------
    // The choice applied is the option shown, however the option came to be selected: a click, the
    // arrows, Space, or the window's own code.
    for (int i = 0; i < 5; ++i) OnClick(Option1[i], [this, i](bool) { SelectExpansionOption(i); });
    // Turns tenths into text, dropping the leading character that Str puts before a positive
    // number: 995 gives 99.5 and is shown as "99.5".
    OnChange(HScroll1, [this](int value) {
        const QString shown = QString::fromStdString(core::text::Str(value / 10.0).substr(1));
        // A text left as it was reports no change, and the mark would then swallow the next typed one.
        if (Text1->text() == shown) return;
        coverageFromBar_ = true;
        Text1->setText(shown);
    });
    // Runs inside setText when the bar wrote the text; the mark is then taken down and the bar
    // left alone. A typed text moves the bar when its value is accepted, and any other text stays
    // in the box until closing checks it.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        if (coverageFromBar_) {
            coverageFromBar_ = false;
            return;
        }
        const double v = core::text::Val(Text1->text().toStdString());
        if (rule::CoverageAccepted(v)) {
            // Without the blocker the bar would write its own form back into the box while the
            // user types: "55." reads as 55, the bar would answer with "55", and the dot would be
            // lost before the decimal came.
            QSignalBlocker hold(HScroll1);
            HScroll1->setValue(rule::CoverageTenths(v));
        }
    });
    OnClick(Check2, [this](bool ticked) { ColumnDifferenceClicked(ticked); });
    OnChange(VScroll1, [this](int value) {
        TexMR->setText(QString::number(value));
        work_.Distance = value;
    });
    OnClick(Check6, [this](bool ticked) { work_.OptimizedReduction = ticked ? 1 : 0; });
    OnClick(Check8, [this](bool ticked) { ImmediateClicked(ticked); });
    OnClick(OptImmediato[1], [this](bool) { RecalcOptionClicked(1); });
    OnClick(OptImmediato[2], [this](bool) { RecalcOptionClicked(2); });
    OnClick(Check1, [this](bool ticked) {
        work_.PicchettoShown = ticked ? 1 : 0;
        if (EnablePicchettoOnSystem) EnablePicchettoOnSystem(ticked);
    });
    OnClick(Check4, [this](bool ticked) {
        if (!LoadingControls) work_.SaveColumnsWithSystem = ticked ? 1 : 0;
    });
    // The two sounds can be chosen only with the notice on. While loading, the constructor sets
    // their state itself, as the tick may not change at all and then runs no handler.
    OnClick(Check5, [this](bool ticked) {
        if (LoadingControls) return;
        work_.NotifyAtEnd = ticked ? 1 : 0;
        Option2[0]->setEnabled(ticked);
        Option2[1]->setEnabled(ticked);
    });
    for (int i = 0; i < 2; ++i) {
        OnClick(Option2[i], [this, i](bool) { work_.NotifySound = i; });
        OnClick(OpOrizVert[i], [this, i](bool) { work_.PrintOrientation = static_cast<int16_t>(i); });
    }
    for (int i = 0; i < 3; ++i) OnClick(OptAccop[i], [this, i](bool) { work_.CouplingMode = static_cast<int16_t>(i); });
    OnClick(StamapIta[0], [this](bool) { work_.SlipLayout = 0; });
    OnClick(StamapIta[1], [this](bool) {
        // Slip layout 1 needs exactly 13 matches. At another count the notice appears and the
        // first layout is selected again, whose own handler puts SlipLayout to 0.
        if (program_.system.MatchCount == 13) {
            work_.SlipLayout = 1;
            return;
        }
        // The four pieces run together with nothing between them, as this notice has always shown them.
        AskStandard(this, StandardBox::Information, " Informazion",
                    QString("Per potere stampare queste schedine ") + "selezionare (Partite in Gioco 13)    " +
                        QString::fromUtf8("Um diese Gutscheine ausdrucken zu können") + QString::fromUtf8("wähle (Spiel in Spiel 13)"));
        StamapIta[0]->setChecked(true);
    });
    connect(CalcSviluppo[0], &QPushButton::clicked, this, [this] {
        OkChosen = false;
        close();
    });
    connect(CalcSviluppo[1], &QPushButton::clicked, this, [this] {
        OkChosen = true;
        close();
    });

    // ---- opening ---------------------------------------------------------------------------------------
    work_ = rule::Open(program_.system, program_.settings);
    OpOrizVert[work_.PrintOrientation]->setChecked(true);
    OptAccop[work_.CouplingMode]->setChecked(true);
    Text2->setText(QString::fromStdString(work_.CurrencyName));
    // A stored foreign layout at a count other than 13 is refused here as a click on it would be.
    StamapIta[work_.SlipLayout]->setChecked(true);
    Check6->setChecked(work_.OptimizedReduction == 1);
    // The bar goes first because its handler writes the box. The stored text then replaces what
    // the bar wrote and, if its value is accepted, takes the bar with it, so the box ends with the
    // text as stored.
    HScroll1->setValue(rule::CoverageTenths(program_.system.CoveragePercent));
    Text1->setText(QString::fromStdString(work_.CoverageText));

    // The real-calculation flag as stored: selecting the stored mode may run "Calcolo Reale", whose
    // click raises the flag, and without immediate calculation the flag keeps what was stored.
    const int storedRealCalc = (program_.settings.ShowPicchettoMode >> 1) & 1;
    LoadingControls = true;
    // A tick set here runs ImmediateClicked, but a box that stays unticked runs nothing; the
    // enabled states are therefore set below for both cases. LoadingControls holds back the
    // forecast warning meanwhile.
    Check8->setChecked(work_.ImmediateCalculation == 1);
    OptImmediato[1]->setEnabled(work_.ImmediateCalculation == 1);
    OptImmediato[2]->setEnabled(work_.ImmediateCalculation == 1 && work_.ExpansionChoice <= 1);
    OptImmediato[work_.RecalcMode == 2 ? 2 : 1]->setChecked(true);
    // Taken from the working mode: a forecast mode that a column file turned into the real
    // calculation above counts as the real calculation.
    if (work_.RecalcMode == 2) work_.RealCalcImmediate = 0;
    else if (work_.ImmediateCalculation == 1) work_.RealCalcImmediate = 1;
    else work_.RealCalcImmediate = storedRealCalc;
    Check4->setChecked(work_.SaveColumnsWithSystem == 1);
    Check5->setChecked(work_.NotifyAtEnd == 1);
    Option2[0]->setEnabled(work_.NotifyAtEnd == 1);
    Option2[1]->setEnabled(work_.NotifyAtEnd == 1);
    Option2[work_.NotifySound]->setChecked(true);
    LoadingControls = false;

    if (work_.ColumnDifferenceTicked) {
        // A stored distance the bar cannot take leaves the bar where it was.
        if (work_.Distance >= VScroll1->minimum() && work_.Distance <= VScroll1->maximum()) VScroll1->setValue(work_.Distance);
        TexMR->setText(QString::number(work_.Distance));
        // Runs ColumnDifferenceClicked, which disables the expansion options and selects the real
        // calculation. It comes after the recalculation options are loaded, so a stored forecast
        // mode is given up here.
        Check2->setChecked(true);
        for (int i = 0; i < 3; ++i) Option1[i]->setEnabled(false);
    } else {
        TexMR->setEnabled(false);
        VScroll1->setEnabled(false);
        VScroll1->setValue(3);
        // Written directly as well: the bar was already put at 3 before its handler was bound, and
        // setting the same value again reports no change.
        work_.Distance = 3;
    }
    ShowExpansionChoice();
    // ShowExpansionChoice selects with signals blocked, so SelectExpansionOption has not enabled
    // the coverage controls for a stored reduced expansion. A disabled first option means the
    // column difference is ticked, and then they stay disabled.
    if (!Option1[0]->isChecked() && Option1[0]->isEnabled()) {
        HScroll1->setEnabled(true);
        Text1->setEnabled(true);
    }
    CmdCosto->setText(QString::fromStdString(rule::PriceText(work_.ColumnPrice)));
}

// Choices run from 1 to 5 and belong to the options 0 to 4: choice 3 selects Option1[2]. A stored
// number outside 2 to 5 falls back to 1, the integral expansion, in work_ too.
void Sviluppatore::ShowExpansionChoice() {
    // Clearing the box takes the main window's picchetto item with it (its handler).
    Check1->setChecked(work_.PicchettoShown == 1);
    // The stored choice is shown as it stands: the option so selected has nothing to apply.
    if (work_.ExpansionChoice >= 2 && work_.ExpansionChoice <= 5) {
        // If the handler ran, it would enable the coverage bar and box even with the column
        // difference ticked, which keeps them disabled.
        const QSignalBlocker quiet(Option1[work_.ExpansionChoice - 1]);
        Option1[work_.ExpansionChoice - 1]->setChecked(true);
        Check6->setEnabled(!Check2->isChecked());
    } else {
        const QSignalBlocker quiet(Option1[0]);
        Option1[0]->setChecked(true);
        work_.ExpansionChoice = 1;
        Check6->setEnabled(false);
    }
}

// Index 0 gives choice 1 and index 4 gives choice 5. The coverage and the optimised reduction go
// with the reduced expansions, so their controls follow the index.
void Sviluppatore::SelectExpansionOption(int index) {
    work_.ExpansionChoice = index == 0 ? 1 : index + 1;
    HScroll1->setEnabled(index != 0);
    Text1->setEnabled(index != 0);
    Check6->setEnabled(index != 0);
    // With immediate calculation off both recalculation options stay disabled. With it on, a
    // reduced expansion bars the forecast, and selecting the real calculation runs
    // RecalcOptionClicked(1), which sets the mode and drops a forecast held by the engine. Going
    // back to the integral expansion offers the forecast again but does not select it.
    if (Check8->isChecked()) {
        if (work_.ExpansionChoice > 1) {
            OptImmediato[2]->setEnabled(false);
            OptImmediato[1]->setChecked(true);
        } else {
            OptImmediato[2]->setEnabled(true);
        }
    }
}

// The column difference and the expansion options exclude each other: ticking it disables the five
// options, the coverage, the optimised reduction and the forecast. The selected expansion option
// stays selected, though disabled, and unticking reads it to decide what to enable again.
void Sviluppatore::ColumnDifferenceClicked(bool ticked) {
    for (auto* option : Option1) option->setEnabled(!ticked);
    TexMR->setEnabled(ticked);
    VScroll1->setEnabled(ticked);
    if (ticked) {
        HScroll1->setEnabled(false);
        Text1->setEnabled(false);
        Check6->setEnabled(false);
        OptImmediato[2]->setEnabled(false);
        OptImmediato[1]->setChecked(true);
    } else if (!Option1[0]->isChecked()) {
        HScroll1->setEnabled(true);
        Text1->setEnabled(true);
        Check6->setEnabled(true);
    }
    if (work_.ExpansionChoice < 2 && !Check2->isChecked() && Check8->isChecked()) OptImmediato[2]->setEnabled(true);
    work_.ColumnDifferenceTicked = ticked;
}

void Sviluppatore::ImmediateClicked(bool ticked) {
    if (!ticked) {
        work_.RecalcMode = 1;
        // Acts on the engine at once, unlike the work_ fields beside it; closing with "Annulla"
        // does nothing to bring the forecast back.
        core::ForgetColumnForecast(program_.engine);
        OptImmediato[1]->setEnabled(false);
        OptImmediato[2]->setEnabled(false);
        work_.ImmediateCalculation = 0;
        work_.RealCalcImmediate = 0;
        return;
    }
    WarnForecastCalculation();
    work_.ImmediateCalculation = 1;
    OptImmediato[1]->setEnabled(true);
    if (work_.ExpansionChoice > 1 || Check2->isChecked()) {
        OptImmediato[1]->setChecked(true);
    } else {
        OptImmediato[2]->setEnabled(true);
    }
    // Selecting an option that is already selected runs no handler, so RecalcOptionClicked may not
    // have raised the flag. It is raised here for the real calculation.
    if (OptImmediato[1]->isChecked()) work_.RealCalcImmediate = 1;
}

// Selecting an option from code runs this as a click would (ui::OnClick); selecting the option that
// is already selected runs nothing.
void Sviluppatore::RecalcOptionClicked(int index) {
    if (index == 2 && program_.systemRun.ExpandFromColumnFile == 1) {
        // The next expansion re-works a column file: only the real calculation can follow it, and
        // selecting it does the real calculation's work.
        OptImmediato[1]->setChecked(true);
        return;
    }
    if (index == 1) {
        work_.RecalcMode = 1;
        core::ForgetColumnForecast(program_.engine);
        work_.RealCalcImmediate = 1;
    } else {
        // Mode and flag are written before the notice, whose answer is not used: the forecast
        // stays chosen.
        work_.RecalcMode = 2;
        work_.RealCalcImmediate = 0;
        WarnForecastCalculation();
    }
}

void Sviluppatore::WarnForecastCalculation() {
    if (LoadingControls || !OptImmediato[2]->isChecked()) return;
    Avviso::Ask(this, Avviso::OkWarning,
                {"fare attenzione fra Previsione e Calcolo Reale!!!", "Previsione non dara quasi mai il numero esatto delle colonne",
                 "ma in compenso dara subito la previsione del numero delle colonne.",
                 "Solamente premendo il tasto ''Avvia Sviluppo'' dara l'esatto numero delle colonne."},
                QString("Attenzione!"));
}

bool Sviluppatore::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) return false;
        // Inserted by hand because the key itself is swallowed; this is also where a typed comma
        // becomes a dot. The limit of 128 keeps out digits of other scripts, which isDigit accepts
        // as well.
        if (text == ",") Text1->insert(".");
        else if (text.size() == 1 && (text[0].isDigit() || text == ".") && text[0].unicode() < 128) Text1->insert(text);
        return true;
    }
    if (watched == CmdCosto) {
        bool up = false, step = false;
        // The second press of a quick pair arrives as a double click: it is one more cent all the same.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const auto button = static_cast<QMouseEvent*>(event)->button();
            step = button == Qt::LeftButton || button == Qt::RightButton;
            up = button == Qt::LeftButton;
        } else if (event->type() == QEvent::KeyPress) {
            const int code = VirtualKeyOf(*static_cast<QKeyEvent*>(event));  // the pad's plus 107 and minus 109
            step = code == 107 || code == 109;
            up = code == 107;
        }
        // A left press or the pad's plus raises the price, a right press or the pad's minus lowers
        // it, one StepPrice per event. Returning true keeps the event from the button, and the
        // caption is made from the price in work_.
        if (step) {
            work_.ColumnPrice = rule::StepPrice(work_.ColumnPrice, up);
            CmdCosto->setText(QString::fromStdString(rule::PriceText(work_.ColumnPrice)));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Mouse tracking brings this call without a pressed button. The flag is read again at each move,
// so an expansion that ends while the dialog is open gives the normal pointer back at the next
// move.
void Sviluppatore::mouseMoveEvent(QMouseEvent* event) {
    if (program_.flags.ExpansionRunning == 1) setCursor(Qt::WaitCursor);
    else unsetCursor();
    QDialog::mouseMoveEvent(event);
}

// After OK the coverage and currency texts are taken over here, as their boxes have no handler
// that writes work_; the other settings are already in it. Without OK, rule::Apply does not run
// and the edits are dropped.
void Sviluppatore::closeEvent(QCloseEvent* event) {
    if (OkChosen) {
        work_.CoverageText = Text1->text().toStdString();
        if (!rule::CoverageAccepted(core::text::Val(work_.CoverageText))) Text1->setText("100");
        work_.CurrencyName = Text2->text().toStdString();
        applied_ = rule::Apply(program_, program_.system, program_.settings, work_);
        if (applied_.SettingsChanged) PendingName = QString::fromStdString(std::string(core::kSettingsChanged));
    }
    event->accept();
    // Sets the result for whoever waits on exec(): closing the window does not by itself report
    // Accepted.
    done(OkChosen ? QDialog::Accepted : QDialog::Rejected);
}

}  // namespace ui
