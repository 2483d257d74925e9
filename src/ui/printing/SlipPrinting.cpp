#include "ui/printing/SlipPrinting.h"

#include <QMenu>
#include <QToolBar>

#include "core/program/Program.h"
#include "core/printing/SlipOrder.h"
#include "ui/app/Avviso.h"
#include "ui/app/Shell.h"
#include "ui/forecast/Pronostico.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/InposCedolina.h"
#include "ui/printing/Stampante.h"
#include "ui/printing/TaraturaStampante.h"

namespace ui {

void OpenSlipPrintingDialog(QWidget* owner, core::Program& program, const std::function<void(ImpostaStampa&)>& prepare) {
    ImpostaStampa dialog(program, nullptr, owner);
    dialog.OpenReceiptWindow = [&program, &dialog] {
        InposCedolina receipt(program, nullptr, &dialog);
        receipt.exec();
    };
    dialog.OpenCalibration = [&program, &dialog] { OpenSlipCalibration(program, &dialog); };
    if (prepare) prepare(dialog);
    if (dialog.Load()) dialog.exec();
}

void PrintSlipsFromMain(Shell& main, core::Program& program, void (*prepare)(ImpostaStampa&)) {
    std::string error;
    if (!core::SlipHandOver::WriteSlipOrderFile(program, &error)) {
        // The receipt would be drawn from another play's order: nothing is printed.
        Avviso::Ask(&main, Avviso::OkWarning, {"", "Impossibile scrivere il file della schedina:", "giocate\\cedolina.txt", QString::fromStdString(error)},
                    QString("Avviso:"));
        return;
    }
    const int32_t kept = program.tables.QuoteCount;
    program.tables.QuoteCount = program.system.ShareCount;
    OpenSlipPrintingDialog(&main, program, [&main, prepare](ImpostaStampa& dialog) {
        // While the merge runs the dialog is not yet modal: the main window is locked by hand.
        dialog.LockMain = [&main](bool locked) {
            using Menu = Shell::Menu;
            for (Menu m : {Menu::MenuFile, Menu::Condizioni, Menu::ColonneSistema, Menu::MenuColVincenti, Menu::ElabCondiz,
                           Menu::MenuArchivio, Menu::MenuStampa, Menu::Ricevitoria, Menu::MenHelp})
                if (QMenu* menu = main.topMenu(m)) menu->setEnabled(!locked);
            if (main.toolBar()) main.toolBar()->setEnabled(!locked);
            if (main.forecastWindow()) main.forecastWindow()->setEnabled(!locked);
        };
        if (prepare) prepare(dialog);
    });
    program.tables.QuoteCount = kept;
}

void InstallSlipPrinting(Shell& main, core::Program& program) {
    using Menu = Shell::Menu;
    main.setMenuHandler(Menu::MenuStampa, 2, [&main, &program] { PrintSlipsFromMain(main, program); });
    main.setMenuHandler(Menu::MenuStampa, 4, [&main, &program] {
        platform::printing::Printer printer(program.ProgramFolder);
        Stampante dialog(program, printer, &main);
        dialog.exec();
    });
}

}  // namespace ui
