#include "ui/check/CheckWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "core/app/Program.h"
#include "ui/app/QMRPelvano.h"
#include "ui/check/ColonneAVideo.h"
#include "ui/check/Quote.h"
#include "ui/check/Spoglio.h"
#include "ui/check/Video.h"
#include "ui/conditions/ConditionEditorTable.h"

namespace ui {
namespace {

// A child window of the main window's area, loaded once and given the focus.
template <class Window>
void ShowChild(QMRPelvano& main, QPointer<Window>& child, core::Program& program) {
    if (!child) {
        child = new Window(program);
        auto* sub = main.mdiArea()->addSubWindow(child);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        QObject::connect(child, &QObject::destroyed, sub, &QWidget::close);
    }
    child->show();
    main.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    child->setFocus();
}

}  // namespace

void InstallCheckWindows(QMRPelvano& main, core::Program& program) {
    using Menu = QMRPelvano::Menu;
    main.setMenuHandler(Menu::ColonneSistema, 1, [&main, &program] {
        ColonneAVideo viewer(program, &main);
        viewer.exec();
    });
    main.setMenuHandler(Menu::ColonneSistema, 2, [&main, &program] {
        Spoglio check(program, &main);
        // The editors of the conditions grid's rows that are built open through the editors' table.
        check.openEditor = [&check, &program](const core::Spoglio::ConditionEditor& editor) {
            if (editor.ConditionToEdit) program.conditions.ConditionToEdit = *editor.ConditionToEdit;
            const auto closed = OpenConditionEditorWindow(program, editor.Window, &check);
            if (closed && editor.AfterLevels) {
                program.conditions.ConditionToEdit = 120;
                if (program.engine.Hooks.RefreshConditionsGrid) program.engine.Hooks.RefreshConditionsGrid(program);
            }
            return closed.has_value();
        };
        check.exec();
    });
    auto quote = std::make_shared<QPointer<Quote>>();
    main.setMenuHandler(Menu::MenuColVincenti, 1, [&main, &program, quote] { ShowChild(main, *quote, program); });
    auto video = std::make_shared<QPointer<Video>>();
    auto showVideo = [&main, &program, video] {
        ShowChild(main, *video, program);
        (*video)->onShowPicchettoChanged = [&main](bool on) { main.setMenuAllowed(Menu::Condizioni, 4, on); };
    };
    main.setMenuHandler(Menu::Condizioni, 4, showVideo);
    // After a run the window is built again on the new columns, open or not: the picchetto display
    // is on. The window the user was in stays the active one.
    main.ReloadVideo = [&main, video, showVideo] {
        const QPointer<QMdiSubWindow> active = main.mdiArea()->activeSubWindow();
        if (*video) {
            QWidget* frame = (*video)->parentWidget();
            if (!frame) frame = *video;
            frame->close();
            delete frame;
        }
        showVideo();
        if (active) main.mdiArea()->setActiveSubWindow(active);
    };
    const int mode = program.settings.ShowPicchettoMode;
    main.setMenuAllowed(Menu::Condizioni, 4, mode == 1 || mode == 3);
}

}  // namespace ui
