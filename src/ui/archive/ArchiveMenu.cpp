#include "ui/archive/ArchiveMenu.h"

#include <QAction>

#include "core/program/Program.h"
#include "core/archive/SelectionTables.h"
#include "core/archive/Collegamento.h"
#include "ui/app/Modal.h"
#include "ui/app/Shell.h"
#include "ui/archive/CollegamentoAgg.h"
#include "ui/archive/Collegamento.h"
#include "ui/archive/ColonneUscite.h"
#include "ui/archive/CopiaArchivio.h"
#include "ui/archive/ProArchivio.h"
#include "ui/archive/Ricerca.h"

namespace ui {

void OpenContestSelection(QWidget* parent, core::Program& program, bool fromEditor) {
    Ricerca window(program, fromEditor, parent);
    window.exec();
}

void OpenArchiveEditor(QWidget* parent, core::Program& program) {
    // A missing archive opens as an empty grid: "OK" and "Sì" then write it, which is how a deleted
    // archive is rebuilt and how a fresh folder gets its first one.
    {
        ColonneUscite window(program, [parent, &program] { OpenContestSelection(parent, program, true); }, parent);
        window.exec();
    }
    core::MovimDeiForm::CountArchiveContests(program, program.tables.ArchiveContestCount);
}

void OpenInternetDownload(QWidget* parent, core::Program& program) {
    {
        Collegamento window(program, [parent, &program] { OpenContestSelection(parent, program); }, parent);
        window.exec();
    }
    core::MovimDeiForm::CountArchiveContests(program, program.tables.ArchiveContestCount);
}

void OpenArchiveCopy(QWidget* parent, core::Program& program, bool backup) {
    CopiaArchivio window(program, backup, parent);
    window.exec();
}

void OpenVersionCheck(QWidget* parent, core::Program& program) {
    CollegamentoAgg window(program, parent);
    window.exec();
}

void OpenArchiveChoice(QWidget* parent, core::Program& program) {
    ProArchivio window(program, [parent, &program] { OpenContestSelection(parent, program); }, parent);
    RunModal(window);
}

void WireArchiveWindows(Shell& window, core::Program& program) {
    core::Collegamento::ReadServerSetting(program, program.archive);
    using Menu = Shell::Menu;
    QWidget* parent = &window;
    window.setMenuHandler(Menu::MenuArchivio, 1, [parent, &program] { OpenArchiveEditor(parent, program); });
    window.setMenuHandler(Menu::MenuArchivio, 2, [parent, &program] { OpenInternetDownload(parent, program); });
    window.setMenuHandler(Menu::MenuArchivio, 4, [parent, &program] { OpenArchiveCopy(parent, program, true); });
    window.setMenuHandler(Menu::MenuArchivio, 5, [parent, &program] { OpenArchiveCopy(parent, program, false); });
    window.setMenuHandler(Menu::MenuArchivio, 7, [parent, &program] { OpenContestSelection(parent, program); });
    // The toolbar's way in ends on the teams and picchetto entry, where a downloaded picchetto is seen.
    window.setToolHandler("Collegamen", [&window, parent, &program] {
        OpenInternetDownload(parent, program);
        if (QAction* entry = window.menuItem(Menu::Condizioni, 9); entry && entry->isEnabled()) entry->trigger();
    });
    window.setMenuHandler(Menu::MenHelp, 2, [parent, &program] { OpenVersionCheck(parent, program); });
}

}  // namespace ui
