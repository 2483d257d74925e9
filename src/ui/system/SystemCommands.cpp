#include "ui/system/SystemCommands.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>
#include <filesystem>

#include "core/app/Program.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/app/QMRPelvano.h"
#include "ui/system/FineApri.h"
#include "ui/system/GestioneSalva.h"
#include "ui/system/GestioneSistemi.h"
#include "ui/system/Importa.h"
#include "ui/system/Sviluppatore.h"

namespace ui {
namespace {

// While columns are written the menus, the toolbar and the child windows are disabled; the
// progress box stays usable. Everything is enabled again however the save ends.
class InterfaceLock {
public:
    explicit InterfaceLock(QWidget* owner) {
        auto* main = owner ? qobject_cast<QMainWindow*>(owner->window()) : nullptr;
        if (!main) return;
        locked_.push_back(main->menuBar());
        locked_.push_back(main->centralWidget());
        for (auto* bar : main->findChildren<QToolBar*>()) locked_.push_back(bar);
        for (auto* w : locked_)
            if (w) w->setEnabled(false);
    }
    ~InterfaceLock() {
        for (auto* w : locked_)
            if (w) w->setEnabled(true);
    }

private:
    std::vector<QWidget*> locked_;
};

QStringList Lines(const std::string& message) {
    QStringList lines = QString::fromStdString(message).split('\n');
    while (lines.size() > 4) lines.removeLast();
    return lines;
}

}  // namespace

bool SaveCurrentSystem(QWidget* owner, core::Program& program) {
    auto& s = program.system;
    std::unique_ptr<FineApri> box;
    std::unique_ptr<InterfaceLock> lock;
    if (program.settings.SaveColumnsWithSystem == 1 && s.ColumnsUnsaved && s.SystemName != "archivio") {
        lock = std::make_unique<InterfaceLock>(owner);
        box = std::make_unique<FineApri>(program, owner);
        box->showForSave();
    }
    const auto outcome = core::CaricaSistema::SaveSystem(program, [&](int32_t column) {
        if (box) box->showColumn(column);
        QApplication::processEvents();
    });
    box.reset();
    lock.reset();
    using Result = core::CaricaSistema::SaveOutcome::Result;
    switch (outcome.result) {
    case Result::Saved: return true;
    case Result::Cancelled: return false;
    case Result::Refused: Avviso::Ask(owner, 113, Lines(outcome.message), QString("Avviso:")); return false;
    case Result::Failed:
        Avviso::Ask(owner, 113, {"", "Il sistema non è stato salvato:", QString::fromStdString(outcome.message)}, QString("Avviso:"));
        return false;
    }
    return false;
}

void SaveCurrentSystemAs(QWidget* owner, core::Program& program, const std::function<void()>& captions) {
    auto& s = program.system;
    QString pending = GestioneSalva::Ask(owner, QString::fromStdString(s.SystemName));
    if (pending == "archivio") {
        pending.clear();
        Avviso::Ask(owner, 113, {"", QString::fromUtf8(core::CaricaSistema::kArchivioRefusal[0].data()),
                                 QString::fromUtf8(core::CaricaSistema::kArchivioRefusal[1].data())},
                    QString("Avviso:"));
    }
    if (pending.isEmpty()) return;
    if (pending.toStdString() == s.SystemName && !s.SystemModified) return;
    const std::string oldName = s.SystemName;
    s.SystemName = pending.toStdString();
    const auto existing = program.PathOf(std::string(core::paths::kQmr) + "/" + s.SystemName + ".sse");
    std::error_code ec;
    if (std::filesystem::exists(existing, ec) &&
        Avviso::Ask(owner, 114, {"", "Sostituire il file?", QString::fromStdString(s.SystemName + ".sse"), ""}, QString("Avviso:")) != 1) {
        s.SystemName = oldName;
        return;
    }
    s.ColumnsUnsaved = true;
    if (!SaveCurrentSystem(owner, program)) s.SystemName = oldName;
    if (captions) captions();
}

QString ShowSviluppatore(QMRPelvano* window, core::Program& program) {
    Sviluppatore dialog(program, window);
    if (window)
        dialog.EnablePicchettoOnSystem = [window](bool on) { window->setMenuAllowed(QMRPelvano::Menu::Condizioni, 4, on); };
    dialog.exec();
    return dialog.pendingName();
}

void InstallSystemCommands(QMRPelvano& window, core::Program& program) {
    using Menu = QMRPelvano::Menu;
    QMRPelvano* w = &window;
    core::Program* p = &program;
    window.setMenuHandler(Menu::MenuFile, 2, [w, p] {
        if (w->SalvareIlFile() == 1) return;
        GestioneSistemi dialog(*p, w);
        dialog.CapitoloNome = [w] { w->CapitoloNome(); };
        dialog.exec();
    });
    window.setMenuHandler(Menu::MenuFile, 3, [w, p] { SaveCurrentSystem(w, *p); });
    window.setMenuHandler(Menu::MenuFile, 4, [w, p] { SaveCurrentSystemAs(w, *p, [w] { w->CapitoloNome(); }); });
    auto copy = [w, p] {
        Importa dialog(*p, w);
        dialog.exec();
    };
    window.setMenuHandler(Menu::MenuFile, 5, copy);
    window.setMenuHandler(Menu::MenuStampa, 6, copy);
    window.setMenuHandler(Menu::Condizioni, 1, [w, p] { ShowSviluppatore(w, *p); });
}

}  // namespace ui
