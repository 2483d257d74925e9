#pragma once
// "Imposta stampante": the printer that reports and listings print on (LastUsedPrinter), chosen
// among the installed printers or a PDF file, with its document settings ("Propietà.").
#include <QDialog>

#include "platform/printing/Printer.h"

class QComboBox;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class Stampante : public QDialog {
    Q_OBJECT
public:
    Stampante(core::Program& program, platform::printing::Printer& printer, QWidget* parent = nullptr);
    // "OK": the chosen printer becomes LastUsedPrinter.
    void Accept();

    QComboBox* Combo1;
    QPushButton* ComPropieta;
    QPushButton* ComOk;
    QPushButton* ComAnnulla;

private:
    core::Program& program_;
    platform::printing::Printer& printer_;
};

}  // namespace ui
