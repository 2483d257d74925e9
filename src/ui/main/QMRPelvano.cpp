#include "ui/main/QMRPelvano.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/printing/SlipCalibrationLayout.h"
#include "core/program/StartUp.h"
#include "core/app/Text.h"
#include "core/engine/Runner.h"
#include "core/runs/Runs.h"
#include "platform/Desktop.h"
#include "platform/UserSettings.h"
#include "ui/app/Addresses.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Modal.h"
#include "ui/app/ShellOpen.h"
#include "ui/archive/ArchiveMenu.h"
#include "ui/columns/ColumnFileWindows.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/conditions/ConditionEditorTable.h"
#include "ui/conditions/CondizioniInGioco.h"
#include "ui/conditions/Debugg.h"
#include "ui/conditions/RendimentoCondizione.h"
#include "ui/conditions/Top5Picchetti.h"
#include "ui/forecast/Allarme.h"
#include "ui/forecast/Pronostico.h"
#include "ui/forecast/Pronostico2.h"
#include "ui/forecast/Statist26.h"
#include "ui/main/APartenza.h"
#include "ui/main/ExpansionCommands.h"
#include "ui/main/Forum.h"
#include "ui/shop/GestRidottiP.h"
#include "ui/system/SystemCommands.h"

namespace ui {

namespace {
using Menu = QMRPelvano::Menu;

struct ItemDef {
    int index;            // the documented index of the item array; 0 marks a separator
    const char* caption;  // exact caption
    const char* key;      // shortcut, empty for none
};

struct MenuDef {
    Menu menu;
    const char* name;     // the top item's name
    const char* caption;
    std::vector<ItemDef> items;
};

const std::vector<MenuDef>& MenuTable() {
    static const std::vector<MenuDef> table = {
        {Menu::MenuFile, "MenuFile1", "&File",
         {{1, "Nuovo", ""}, {2, "Apri", "F3"}, {3, "Salva", ""}, {4, "Salva col nome", ""}, {5, "Import\\Export", ""}, {0, "-", ""},
          {7, "Salva le colonne in formato...", ""}, {8, "Importa colonne formato TXT,ASC,NTP", ""},
          {9, "Converti sistema in SuperVrel", ""}, {0, "-", ""}, {11, "Esci", "F2"}}},
        {Menu::Condizioni, "Condizion", "&Impostazione generale",
         {{1, "Imposta sistema", "F11"}, {2, "Pronostici sul Picchetto", ""}, {3, "Sviluppo", "F5"}, {4, "Picchetto sul sistema", ""},
          {5, "Cruciverba", "F12"}, {0, "-", ""}, {7, "Pronostico", ""}, {8, "Condizioni", ""}, {9, "Inserimento squadre picchetto", ""}}},
        {Menu::ColonneSistema, "MenuColSistema", "A&nalizza sistema",
         {{1, "Colonne sul video", "F6"}, {2, "Spoglio", "F7"}, {3, "Grafico vincite", ""}, {4, "Distribuzione vincite", "F4"},
          {5, "Confronto Sistema Archivio", ""}}},
        {Menu::MenuColVincenti, "MenuStatistiche", "&Utilità",
         {{1, "Dividi in quote", ""}, {2, "Inserisci sfondo", ""}, {3, "Togli sfondo", ""}, {4, "Musica midi", ""}, {0, "-", ""},
          {7, "Confronta Colonne", ""}}},
        {Menu::ElabCondiz, "ElCon", "Elabora Condi&zioni",
         {{1, "Nati Stanchi...", ""}, {2, "Faccio Tutto io...", ""}, {3, "Rendimento Condizioni", ""}, {0, "-", ""},
          {5, "Elabora Top Picchetti", ""}}},
        {Menu::MenuArchivio, "MenuArchivi", "&Archivio",
         {{1, "Aggiornamento archivio", "F9"}, {2, "Aggiornamento tramite Internet", ""}, {0, "-", ""}, {4, "Bakup Archivio", ""},
          {5, "Ripristina Archivio", ""}, {0, "-", ""}, {7, "Impostazione di Ricerca", ""}}},
        {Menu::MenuStampa, "MenuStamp", "&Stampa",
         {{1, "Taratura Stampante", ""}, {2, "Stampa schedine", "F8"}, {3, "Stampa tabulato", ""}, {4, "Imposta stampante", ""},
          {0, "-", ""}, {6, "Import\\Export", ""}, {7, "Prospetto Montepremio", ""}}},
        {Menu::Ricevitoria, "Ricevitori", "&Ricevitoria",
         {{1, "Ridotti immediati", "Ctrl+A"}, {2, "Schedine da banco", "Ctrl+B"}, {3, "Partecipanti", ""}, {4, "Scomponi Sistema  ", ""}}},
        {Menu::MenHelp, "MenHel", "&Help",
         {{1, "Help", ""}, {2, "Controlla aggiornamento Programma", ""}, {3, "Home Page QMR-Pelvanor", ""},
          {6, "Informazioni su: QMR-Morvellina", ""}}},
    };
    return table;
}

const char* ItemArrayName(Menu menu) {
    switch (menu) {
    case Menu::MenuFile: return "MenuFile";
    case Menu::Condizioni: return "Condizioni";
    case Menu::ColonneSistema: return "ColonneSistema";
    case Menu::MenuColVincenti: return "MenuColVincenti";
    case Menu::ElabCondiz: return "ElabCondiz";
    case Menu::MenuArchivio: return "MenuArchivio";
    case Menu::MenuStampa: return "MenuStampa";
    case Menu::Ricevitoria: return "Ricevitoria";
    case Menu::MenHelp: return "MenHelp";
    }
    return "";
}

struct ButtonDef {
    int number;
    const char* key;  // empty for a separator
    const char* tooltip;
    std::optional<std::pair<Menu, int>> repeats;  // the menu item whose handler the button shares
};

const std::vector<ButtonDef>& ButtonTable() {
    static const std::vector<ButtonDef> table = {
        {1, "Nuovo", " Nuovo sistema ", std::pair{Menu::MenuFile, 1}},
        {2, "Apri", " Apri nuovo sistema ", std::pair{Menu::MenuFile, 2}},
        {3, "Salva", " Salva sistema ", std::pair{Menu::MenuFile, 3}},
        {4, "", "", std::nullopt},
        {5, "ColonneVideo", " Colonne sul video ", std::pair{Menu::ColonneSistema, 1}},
        {6, "SistemiPicchetto", " Confronto sistema ", std::pair{Menu::ColonneSistema, 5}},
        {7, "Probabilita", " Grafico vincita ", std::pair{Menu::ColonneSistema, 3}},
        {8, "DistVincite", " Distribuzione vincite ", std::pair{Menu::ColonneSistema, 4}},
        {9, "Spoglio", " Spoglio ", std::pair{Menu::ColonneSistema, 2}},
        {10, "", "", std::nullopt},
        {11, "InserisciSqu", "  Inserimento Squadre Picchetto  ", std::pair{Menu::Condizioni, 9}},
        {12, "Sviluppo", "  Avvio Sviluppo  ", std::pair{Menu::Condizioni, 3}},
        {13, "Videos", "  Condizioni sul sistema  ", std::pair{Menu::Condizioni, 4}},
        {14, "Cruciverba", "  Cruciverba  ", std::nullopt},
        {15, "ScheDaBanco", " Schedine da banco  ", std::pair{Menu::Ricevitoria, 2}},
        {16, "Ridotti", "  Ridotti immediati  ", std::pair{Menu::Ricevitoria, 1}},
        {17, "StampaSchedine", "  Stampa schedine  ", std::pair{Menu::MenuStampa, 2}},
        {18, "StampaTabulato", "  Stampa tabulato  ", std::pair{Menu::MenuStampa, 3}},
        {19, "Archivio", "  Archivio  ", std::pair{Menu::MenuArchivio, 1}},
        {20, "CruciverbaS", "  Cruciverba  ", std::pair{Menu::Condizioni, 5}},
        {21, "", "", std::nullopt},
        {22, "EMAIL", "  Invio E-Mail", std::nullopt},
        {23, "Quote", "  Dividi in Quote  ", std::pair{Menu::MenuColVincenti, 1}},
        {24, "Collegamen", " Aggiornamento tramite Internet  ", std::nullopt},
        {25, "Chiudi", "  Chiudi   ", std::pair{Menu::MenuFile, 11}},
    };
    return table;
}

// A small picture per button: a coloured tile with the button's initials.
QIcon ButtonIcon(const QString& key, int number) {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromHsv((number * 37) % 360, 120, 200));
    p.setPen(QColor(60, 60, 60));
    p.drawRoundedRect(QRectF(1, 1, 22, 22), 4, 4);
    QFont f;
    f.setPixelSize(10);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(pm.rect(), Qt::AlignCenter, key.left(2));
    return QIcon(pm);
}

constexpr int kMainHelpTopic = 0;  // the contents page
}  // namespace

QMRPelvano::QMRPelvano(core::Program& program, QWidget* parent) : Shell(parent), program_(program) {
    setObjectName("QMRPelvano");
    setWindowTitle("Programma del Morvellina:");
    mdi_ = new QMdiArea(this);
    // Child windows return to places checked against the screen, not against this window's inner
    // area: one stored below or right of the visible part is scrolled to instead of lost.
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(mdi_);
    buildMenus();
    buildToolBar();
    buildStatusBar();
    wireOwnCommands();
    SetHelpTopic(this, kMainHelpTopic);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setContext(Qt::ApplicationShortcut);
    connect(help, &QShortcut::activated, this, [this] { runCommand("Help", [this] { showHelpForActiveWindow(); }); });
    InstallHelpKeyForDialogs(program_, this);
    chooseBackgroundFile = [this] {
        return QFileDialog::getOpenFileName(this, "Apri", QString::fromStdString(program_.ProgramFolder.string()),
                                            "Immagini (*.jpg *.bmp *.tif *.ico *.ipeg *.ico) (*.jpg *.tif *.bmp *.ico *.gif)");
    };
    // Wide enough for the conditions list and the forecast window side by side, as a new folder places them.
    resize(1080, 720);
}

QMRPelvano::~QMRPelvano() {
    // The engine outlives the window: nothing may call back into it.
    auto& hooks = program_.engine.Hooks;
    hooks.InterfaceChanged = nullptr;
    hooks.ShowStatus = nullptr;
    hooks.ShowRunStart = nullptr;
    hooks.ShowProgress = nullptr;
    hooks.ShowForecastLabel = nullptr;
    hooks.Finished = nullptr;
    hooks.HideProgress = nullptr;
    hooks.ShowError = nullptr;
    hooks.RunBegins = nullptr;
    hooks.RunEnds = nullptr;
    hooks.Yield = [] { QApplication::processEvents(); };
}

void QMRPelvano::buildMenus() {
    int m = 0;
    for (const MenuDef& def : MenuTable()) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(def.caption));
        menu->setObjectName(def.name);
        menus_[static_cast<std::size_t>(m++)] = menu;
        for (const ItemDef& it : def.items) {
            if (it.index == 0) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(QString::fromUtf8(it.caption));
            action->setObjectName(QString("%1_%2").arg(ItemArrayName(def.menu)).arg(it.index));
            if (*it.key) action->setShortcut(QKeySequence(QString::fromLatin1(it.key)));
            action->setEnabled(false);
            const Menu which = def.menu;
            const int index = it.index;
            connect(action, &QAction::triggered, this, [this, which, index, action] {
                const Item* item = findItem(which, index);
                if (item && item->handler) runCommand(action->text(), item->handler);
            });
            items_[{static_cast<int>(def.menu), it.index}] = Item{action, {}, true};
        }
    }
}

void QMRPelvano::buildToolBar() {
    Bar_ = addToolBar("Bar");
    Bar_->setObjectName("Bar");
    Bar_->setMovable(false);
    Bar_->setIconSize(QSize(24, 24));
    for (const ButtonDef& def : ButtonTable()) {
        QAction* action = nullptr;
        if (!*def.key) {
            action = Bar_->addSeparator();
        } else {
            const QString key = QString::fromLatin1(def.key);
            action = Bar_->addAction(ButtonIcon(key, def.number), key);
            action->setObjectName(key);
            action->setToolTip(QString::fromUtf8(def.tooltip));
            action->setEnabled(false);
            if (def.repeats) buttonItem_[key] = *def.repeats;
            connect(action, &QAction::triggered, this, [this, key] {
                if (auto own = toolHandlers_.find(key); own != toolHandlers_.end() && own->second) {
                    runCommand(key, own->second);
                } else if (auto rep = buttonItem_.find(key); rep != buttonItem_.end()) {
                    const Item* item = findItem(rep->second.first, rep->second.second);
                    if (item && item->handler) runCommand(key, item->handler);
                }
            });
        }
        buttons_[static_cast<std::size_t>(def.number)] = action;
    }
    // Button 14 is a leftover of the design: hidden and without an action.
    buttons_[14]->setVisible(false);
}

void QMRPelvano::buildStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    for (int i = 1; i <= 4; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(i == 2 ? QString("InsColonne") : QString("Panel%1").arg(i));
        panel->setTextFormat(Qt::PlainText);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panel->setMinimumWidth(i == 1 || i == 4 ? 220 : 60);
        bar->addWidget(panel, i == 1 || i == 4 ? 1 : 0);
        panels_[static_cast<std::size_t>(i)] = panel;
    }
    panels_[1]->setText("Previsione Colonne =");
    panels_[1]->setToolTip("Previsine Colonne Stimate");
}

QMenu* QMRPelvano::topMenu(Menu menu) const { return menus_[static_cast<std::size_t>(menu)]; }

QMRPelvano::Item* QMRPelvano::findItem(Menu menu, int index) {
    auto it = items_.find({static_cast<int>(menu), index});
    return it == items_.end() ? nullptr : &it->second;
}

const QMRPelvano::Item* QMRPelvano::findItem(Menu menu, int index) const {
    auto it = items_.find({static_cast<int>(menu), index});
    return it == items_.end() ? nullptr : &it->second;
}

QAction* QMRPelvano::menuItem(Menu menu, int index) const {
    const Item* item = findItem(menu, index);
    return item ? item->action : nullptr;
}

QAction* QMRPelvano::toolButton(const QString& key) const {
    for (QAction* a : buttons_)
        if (a && a->objectName() == key) return a;
    return nullptr;
}

QAction* QMRPelvano::toolButton(int number) const {
    return number >= 1 && number <= 25 ? buttons_[static_cast<std::size_t>(number)] : nullptr;
}

QLabel* QMRPelvano::statusPanel(int panel) const {
    return panel >= 1 && panel <= 4 ? panels_[static_cast<std::size_t>(panel)] : nullptr;
}

void QMRPelvano::setMenuHandler(Menu menu, int index, Handler handler) {
    if (Item* item = findItem(menu, index)) item->handler = std::move(handler);
    refreshStates();
}

void QMRPelvano::setToolHandler(const QString& key, Handler handler) {
    toolHandlers_[key] = std::move(handler);
    refreshStates();
}

void QMRPelvano::setMenuAllowed(Menu menu, int index, bool allowed) {
    if (Item* item = findItem(menu, index)) item->allowed = allowed;
    refreshStates();
}

void QMRPelvano::applyRunInterface() {
    const auto& ui = program_.engine.Interface;
    menusLocked_ = !ui.MainMenusEnabled;
    toolbarLocked_ = !ui.ToolbarEnabled;
    refreshStates();
    for (QMenu* menu : menus_)
        if (menu) menu->menuAction()->setEnabled(!menusLocked_);
    Bar_->setEnabled(!toolbarLocked_);
    // The runner's count is new only where a run has just ended.
    const bool running = program_.flags.ExpansionRunning == 1;
    if (runSeen_ && !running) statusPanel(4)->setText(QString::fromStdString(ui.StatusPanel4));
    runSeen_ = running;
    if (forecast_) forecast_->ApplyRunInterface();
}

void QMRPelvano::refreshStates() {
    // A locked item keeps its shortcut from starting anything while a run yields to the events.
    for (auto& [id, item] : items_) item.action->setEnabled(item.handler && item.allowed && !menusLocked_);
    for (QAction* button : buttons_) {
        if (!button || button->isSeparator()) continue;
        const QString key = button->objectName();
        bool enabled = false;
        if (auto own = toolHandlers_.find(key); own != toolHandlers_.end() && own->second) {
            enabled = true;
            if (auto rep = buttonItem_.find(key); rep != buttonItem_.end())
                if (const Item* item = findItem(rep->second.first, rep->second.second)) enabled = item->allowed;
        } else if (auto rep = buttonItem_.find(key); rep != buttonItem_.end()) {
            const Item* item = findItem(rep->second.first, rep->second.second);
            enabled = item && item->handler && item->allowed;
        }
        if (key == "Collegamen") enabled = enabled && internetUpdateAllowed_;
        button->setEnabled(enabled && !toolbarLocked_);
    }
    menuItem(Menu::Condizioni, 5)->setVisible(crosswordVisible_);
    buttons_[20]->setVisible(crosswordVisible_);
}

void QMRPelvano::setCrosswordVisible(bool visible) {
    crosswordVisible_ = visible;
    refreshStates();
}

void QMRPelvano::setInternetUpdateAllowed(bool allowed) {
    internetUpdateAllowed_ = allowed;
    refreshStates();
}

void QMRPelvano::runCommand(const QString& where, const Handler& handler) { RunGuarded(this, where, handler); }

void QMRPelvano::wireOwnCommands() {
    setMenuHandler(Menu::MenuFile, 1, [this] { newSystem(); });
    setMenuHandler(Menu::Condizioni, 8, [this] { openConditionsList(); });
    setMenuHandler(Menu::ElabCondiz, 1, [this] { OpenConditionEditorWindow(program_, "InsCondizione", this); });
    setMenuHandler(Menu::ElabCondiz, 5, [this] { openTopPicchetti(); });
    setMenuHandler(Menu::ElabCondiz, 2, [this] {
        const auto closed = OpenConditionEditorWindow(program_, "RendimentoCondizioni", this);
        if (closed && closed->columnsDiscarded && forecast_) forecast_->ShowClearedCounts();
        RefreshConditionsGrid();
    });
    setMenuHandler(Menu::ElabCondiz, 3, [this] {
        RendimentoCondizione window(program_, this);
        window.exec();
        if (window.columnsDiscarded() && forecast_) forecast_->ShowClearedCounts();
        RefreshConditionsGrid();
    });
    setToolHandler("Nuovo", [this] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        struct Restore {
            ~Restore() { QApplication::restoreOverrideCursor(); }
        } restore;
        newSystem();
    });
    setMenuHandler(Menu::MenuFile, 11, [this] { close(); });
    setMenuHandler(Menu::MenuColVincenti, 2, [this] { insertBackground(); });
    setMenuHandler(Menu::MenuColVincenti, 3, [this] { removeBackground(); });
    setMenuHandler(Menu::MenHelp, 1, [this] { showHelpForActiveWindow(); });
    setMenuHandler(Menu::MenHelp, 3, [this] { OpenAddress(this, kHomePage); });
    setMenuHandler(Menu::MenHelp, 6, [this] { showAbout(); });
    setToolHandler("EMAIL", [this] { sendMail(); });
    InstallSystemCommands(*this, program_);
    WireArchiveWindows(*this, program_);
    InstallExpansionCommands(*this, program_);
    InstallColumnFileCommands(*this, program_);
    auto& hooks = program_.engine.Hooks;
    hooks.InterfaceChanged = [this, previous = hooks.InterfaceChanged]() {
        if (previous) previous();
        applyRunInterface();
    };
}

// ---- start-up and exit ------------------------------------------------------------------

void QMRPelvano::startUp() {
    setEnabled(false);
    // A failing step is skipped and the next one runs; the start-up always ends enabled.
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const std::exception& e) {
            qWarning("Avvio: %s", e.what());
        } catch (...) {
        }
    };
    core::StartUp::StartUpState state;
    step([&] { core::StartUp::ApplyStartValues(program_); });
    step([&] { core::StartUp::TidyInterruptedSaves(program_.ProgramFolder); });
    QApplication::restoreOverrideCursor();
    step([&] {
        // A first start finds no calibration: the factory one puts the marks on the boxes of every slip.
        // Files not written are tried again at the next start; the slip print reports a calibration it cannot read.
        (void)core::TaraturaStampante::WriteMissingFactoryFiles(program_);
        state = core::StartUp::ReadSettingsAndApplyMatchCount(program_);
    });
    setCrosswordVisible(state.CrosswordVisible);
    setMenuAllowed(Menu::Condizioni, 4, state.PicchettoOnSystemEnabled);
    step([&] { openConditionsList(); });
    step([&] { CeilFileSi(); });
    step([&] { openForecastWindow(); });
    step([&] { CapitoloNome(); });
    step([&] { core::StartUp::CountArchiveContests(program_); });
    step([&] { core::StartUp::DeleteTildeFiles(program_.ProgramFolder); });
    // Rank files not written are tried again at the next start.
    step([&] { (void)core::StartUp::BuildMissingRankFiles(program_); });
    step([&] { core::StartUp::ComputePicchettoDeviation(program_); });
    setEnabled(true);
    // The forecast window, opened after the conditions list, is where the user starts; focus set
    // while the main window was disabled does not hold, so it is given here.
    if (forecast_) {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(forecast_->parentWidget())) mdi_->setActiveSubWindow(sub);
        forecast_->MSFlPicchetto->setFocus();
    }
}

void QMRPelvano::openForecastWindow() {
    Pronostico::Hooks hooks;
    hooks.applySwitchEffects = [this](const core::Pronostico::SwitchEffects& fx) {
        if (fx.hideCrossword) crosswordVisible_ = false;
        internetUpdateAllowed_ = fx.internetEnabled;
        refreshStates();
        if (conditionsList_) conditionsList_->writeFuturoCaption();
    };
    // Between the ranking of the picchetto and its rank files the user reviews the archive in use.
    // The rankings of the old count are gone: the Top Picchetti selection comes first.
    hooks.betweenSwitchSteps = [this] {
        openTopPicchetti();
        OpenArchiveChoice(this, program_);
    };
    hooks.openTopPicchetti = [this] { openTopPicchetti(); };
    hooks.chooseReducedSystem = [this] { return ChoosePersonalReducedSystem(program_, this); };
    hooks.refreshConditionsGrid = [this] { RefreshConditionsGrid(); };
    hooks.setMusicMenuEnabled = [this](bool enabled) { setMenuAllowed(Menu::MenuColVincenti, 4, enabled); };
    hooks.showChild = [this](QWidget* child) {
        QMdiSubWindow* sub = mdi_->addSubWindow(child);
        // A child that closes itself (its own "Chiudi") takes its frame with it.
        QObject::connect(child, &QObject::destroyed, sub, &QWidget::close);
        sub->show();
    };
    hooks.openSystemList = [this] {
        if (QAction* open = menuItem(Menu::MenuFile, 2); open && open->isEnabled()) open->trigger();
    };
    hooks.openSettings = [this] { program_.engine.PendingName = ShowSviluppatore(this, program_).toStdString(); };
    hooks.runColumnForecast = [this] { core::Multiuso::RunColumnForecast(program_); };
    hooks.reloadVideo = [this] {
        if (ReloadVideo) ReloadVideo();
    };
    hooks.showFinalColumns = [this](const QString& text) { statusPanel(4)->setText(text); };
    forecast_ = new Pronostico(program_, std::move(hooks));
    forecast_->ShowCurrency();
    QMdiSubWindow* sub = mdi_->addSubWindow(forecast_);
    // Only the exit closes it: no close button on its frame.
    sub->setWindowFlag(Qt::WindowCloseButtonHint, false);
    sub->show();
    setMenuHandler(Menu::Condizioni, 2, [this] {
        program_.engine.PendingName.clear();
        {
            Statist26 form(program_, forecast_, this);
            RunModal(form);
        }
        Allarme::MoveCursorToStatButton(forecast_);
    });
    setMenuHandler(Menu::Condizioni, 7, [this] {
        // A minimised forecast window comes back as the conditions list does.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(forecast_->parentWidget())) {
            if (sub->isMinimized()) sub->showNormal();
            mdi_->setActiveSubWindow(sub);
        }
    });
    setMenuHandler(Menu::Condizioni, 9, [this] {
        Pronostico2 form(program_, forecast_, this);
        RunModal(form);
    });
    setMenuHandler(Menu::MenuColVincenti, 4, [this] { forecast_->OpenMusicPanel(); });
}

void QMRPelvano::CeilFileSi() { program_.system.SystemName = core::StartUp::DefaultSystemName(program_.ProgramFolder); }

void QMRPelvano::CapitoloNome() {
    setWindowTitle(QString::fromStdString(core::StartUp::MainCaption(program_.system.SystemName)));
    if (forecast_) {
        forecast_->setWindowTitle(QString::fromStdString(core::StartUp::ForecastCaption(program_.system.SystemName)));
        // A system opened or made new: the forecast window follows its match count and forecast.
        forecast_->SystemLoaded();
    }
}

void QMRPelvano::RefreshConditionsGrid() {
    if (conditionsList_) conditionsList_->RefreshConditionsGrid();
}

bool QMRPelvano::saveSystem() { return SaveCurrentSystem(this, program_); }

namespace {
int AskSave(QWidget* owner, const std::string& name) {
    return Avviso::Ask(owner, Avviso::YesNoCancelQuestion, {"", "", QString::fromStdString("Salvare il sistema?  " + name + ".cna")},
                       QString::fromStdString("Nome sistema = " + name + ".cna"));
}
}  // namespace

int QMRPelvano::SalvareIlFile() {
    if (program_.system.SystemModified) {
        switch (AskSave(this, program_.system.SystemName)) {
        case Avviso::Yes:
            // A save that failed keeps the system and its mark: the caller's action is dropped.
            if (!saveSystem()) return 1;
            break;
        case Avviso::No: core::StartUp::DeleteTempSystemFile(program_.ProgramFolder); break;
        case Avviso::Cancel: return 1;
        default: break;  // closed without a button: neither saved nor deleted
        }
    }
    program_.system.SystemModified = false;
    return 0;
}

void QMRPelvano::AskSaveOnExit(int& cancelMark) {
    if (!program_.system.SystemModified) return;
    switch (AskSave(this, program_.system.SystemName)) {
    case Avviso::Yes:
        if (!saveSystem()) cancelMark = 1;
        break;
    case Avviso::Cancel: cancelMark = 1; break;
    default: break;
    }
}

void QMRPelvano::closeEvent(QCloseEvent* event) {
    if (exited_) {
        event->accept();
        return;
    }
    if (program_.flags.ExpansionRunning == 1) {
        event->ignore();
        return;
    }
    AskSaveOnExit(SaveCancelled);
    if (SaveCancelled == 1) {
        SaveCancelled = 0;
        event->ignore();
        return;
    }
    // Every window is unloaded; the two permanent child windows close only with this mark.
    program_.flags.AbortRequest = core::kAbortClosing;
    Forum::SetWaitDisplay(false);
    mdi_->closeAllSubWindows();
    std::string error;
    // The next start reads these files: unsaid, it would come up with the old settings.
    if (!core::StartUp::WriteExitFiles(program_, &error))
        Avviso::Ask(this, Avviso::OkWarning, {"", "Le impostazioni non sono state salvate:", QString::fromStdString(error), ""}, QString("Avviso:"));
    exited_ = true;
    event->accept();
    emit exitFinished();
}

// ---- commands of the shell ---------------------------------------------------------------

void QMRPelvano::newSystem() {
    if (SalvareIlFile() == 1) {
        SaveCancelled = 0;
        return;
    }
    CeilFileSi();
    core::StartUp::ResetSystem(program_);
    ShowSystemReset(*this);
    CapitoloNome();
    program_.systemRun.ExpandFromColumnFile = 0;
    if (forecast_) forecast_->ShowReworkMode(false);
}

bool QMRPelvano::ConfirmOverwrite() {
    const std::string& name = program_.system.SystemName;
    std::error_code ec;
    const auto file = core::paths::Resolve(program_.ProgramFolder, std::string(core::paths::kQmr) + "/" + name + ".sse");
    if (!std::filesystem::is_regular_file(file, ec)) {
        OverwriteConfirmed = 1;
        return true;
    }
    const int answer = AskStandard(this, StandardBox::YesNo | StandardBox::Exclamation, QString::fromStdString("Nome sistema = " + name + ".cna"),
                                                QString::fromStdString("File gia esistente  = " + name + ".cna\nSostituire il file?"));
    OverwriteConfirmed = answer == StandardBox::Yes ? 1 : 0;
    return OverwriteConfirmed == 1;
}

void QMRPelvano::saveUnderAnotherName(const QString& chosen) {
    const std::string oldName = program_.system.SystemName;
    std::string name = chosen.toStdString();
    if (name == "archivio") {
        name.clear();
        Avviso::Ask(this, Avviso::OkWarning, {"", "Non e possibile salvare un sistema col nome ''archivio''", "Cambiare nome a questo sistema.. grazie!!"},
                    QString("Avviso:"));
    }
    if (name.empty() || (name == oldName && !program_.system.SystemModified)) return;
    // Nothing is written under a name the file system would refuse: the user is told the cause.
    if (chosen.size() > core::paths::kMaxSavedNameLength) {
        Avviso::Ask(this, Avviso::OkWarning,
                    {"", "Nome di sistema troppo lungo:",
                     QString("al massimo %1 caratteri. Il sistema non è stato salvato.").arg(core::paths::kMaxSavedNameLength)},
                    QString("Avviso:"));
        return;
    }
    if (!core::paths::IsSafeFileName(name + ".sse")) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Nome di sistema non valido:", chosen}, QString("Avviso:"));
        return;
    }
    program_.system.SystemName = name;
    // With the overwrite confirmed the columns count as unsaved, so the save writes them under the new name.
    if (!ConfirmOverwrite()) {
        program_.system.SystemName = oldName;
        return;
    }
    program_.system.ColumnsUnsaved = true;
    if (!saveSystem()) {
        program_.system.SystemName = oldName;
        return;
    }
    CapitoloNome();
}

void QMRPelvano::openTopPicchetti() {
    // Shown like the forecast window's own dialogs, whose steps open it too.
    Top5Picchetti window(program_, this);
    RunModal(window);
}

void QMRPelvano::openConditionsList() {
    if (!conditionsList_) {
        conditionsList_ = new CondizioniInGioco(program_);
        QMdiSubWindow* sub = mdi_->addSubWindow(conditionsList_);
        // The list refuses every close but the exit's; the frame follows its answer.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        // A list minimised at the exit keeps the place it returns to, not the place of its icon.
        KeepPlace(conditionsList_, program_, "CondizioniInGioco");
        conditionsList_->onColumnsDiscarded = [this] {
            if (forecast_) forecast_->ShowClearedCounts();
        };
        // The debug window lives once beside the list; a second request brings it forward.
        conditionsList_->openDebugWindow = [this] {
            for (QMdiSubWindow* sub : mdi_->subWindowList())
                if (sub->widget() && sub->widget()->objectName() == "Debugg") {
                    mdi_->setActiveSubWindow(sub);
                    return;
                }
            auto* debug = new Debugg(program_);
            QMdiSubWindow* sub = mdi_->addSubWindow(debug);
            QObject::connect(debug, &QObject::destroyed, sub, &QWidget::close);
            sub->show();
        };
        auto& hooks = program_.engine.Hooks;
        hooks.InterfaceChanged = [list = conditionsList_, previous = hooks.InterfaceChanged]() {
            if (previous) previous();
            list->applyInterface();
        };
    }
    QWidget* frame = conditionsList_->parentWidget();
    frame->showNormal();
    conditionsList_->show();
    mdi_->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(frame));
    // At start-up the forecast window opens after the list and keeps the focus.
    if (isVisible()) conditionsList_->setFocus();
}

void QMRPelvano::TileBackground(const QString& picture) {
    const QString path = picture.isEmpty() ? APartenza::ReadPicturePath(program_.ProgramFolder) : picture;
    if (path.isEmpty()) return;
    if (!backgroundWaitShown_) {
        // The first tiling of a run shows the About box as a wait display.
        backgroundWaitShown_ = true;
        Forum wait(this);
        wait.showAsWaitDisplay();
        QApplication::processEvents();
        mdi_->setBackground(APartenza::TileForScreen(path, this));
        Forum::SetWaitDisplay(false);
    } else {
        mdi_->setBackground(APartenza::TileForScreen(path, this));
    }
    hasBackground_ = true;
}

void QMRPelvano::insertBackground() {
    const QString chosen = chooseBackgroundFile ? chooseBackgroundFile() : QString();
    // A folder that cannot keep the choice still shows it, for this run.
    const bool kept = chosen.isEmpty() || APartenza::WritePicturePath(program_.ProgramFolder, chosen);
    TileBackground(kept ? QString() : chosen);
}

void QMRPelvano::removeBackground() {
    APartenza::WritePicturePath(program_.ProgramFolder, QString());
    TileBackground();
    mdi_->setBackground(QBrush(QColor(171, 171, 171)));
    hasBackground_ = false;
}

void QMRPelvano::showHelpForActiveWindow() {
    QWidget* target = QApplication::activeModalWidget();
    if (!target) target = QApplication::focusWidget();
    if (!target || target->window() == this) {
        if (QMdiSubWindow* sub = mdi_->activeSubWindow()) target = sub->widget();
    }
    if (!target) target = this;
    ShowHelp(program_, HelpTopicOf(target));
}

void QMRPelvano::showAbout() {
    Forum about(this);
    about.exec();
}

void QMRPelvano::sendMail() {
    const std::string& name = program_.system.SystemName;
    platform::UserSettings::WriteMailHandOver(QString::fromStdString(name));
    const auto file = core::paths::Resolve(program_.ProgramFolder, std::string(core::paths::kQmr) + "/" + name + ".sse");
    std::error_code ec;
    // A system never saved has no file to send yet: the same question as for unsaved changes.
    if (program_.system.SystemModified || !std::filesystem::is_regular_file(file, ec)) {
        const int answer = Avviso::Ask(this, Avviso::YesNoQuestion,
                                       {"", "Prima di inviare E-Mail", QString::fromStdString("Salvare prima il Sistema  = " + name)},
                                       QString("Invio E-Mail = "));
        if (answer != Avviso::Yes) return;
        if (!saveSystem()) return;
    }
    const QString subject = QString::fromStdString("Sistema " + name + ".cna");
    const QString body = QString::fromStdString("File del sistema: " + file.string());
    if (!platform::OpenMail(platform::UserSettings::MailAddress(), subject, body)) {
        Avviso::Ask(this, Avviso::OkWarning,
                    {"", "Nessun programma di posta elettronica disponibile.",
                     QString::fromStdString("Il sistema si trova in " + file.string())},
                    QString("Invio E-Mail = "));
    }
}

}  // namespace ui
