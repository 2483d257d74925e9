/*
 * Sets up a small modal dialog around the printer list that platform::printing fills, and carries
 * its result back to the program. The list and the properties button work on the Printer the
 * caller passes in, which must outlive the dialog. LastUsedPrinter is read once to fill the list
 * and written only by Accept, when the Printer has taken the shown name.
 */
#include "ui/printing/Stampante.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "platform/printing/SlipPages.h"
#include "ui/printing/ImpostaStampa.h"

namespace ui {

Stampante::Stampante(core::Program& program, platform::printing::Printer& printer, QWidget* parent)
    : QDialog(parent), program_(program), printer_(printer) {
    setObjectName("Stampante");
    setWindowTitle("Imposta stampante");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Stampante:", this));
    auto* row = new QHBoxLayout;
    Combo1 = new QComboBox(this);
    Combo1->setObjectName("Combo1");
    platform::printing::FillPrinterList(*Combo1, printer_, program_.settings.LastUsedPrinter);
    ComPropieta = new QPushButton(QString::fromUtf8("Propietà."), this);
    ComPropieta->setObjectName("ComPropieta");
    row->addWidget(Combo1, 1);
    row->addWidget(ComPropieta);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    ComOk = new QPushButton("OK", this);
    ComOk->setObjectName("ComOk");
    ComAnnulla = new QPushButton("Annulla", this);
    ComAnnulla->setObjectName("ComAnnulla");
    buttons->addStretch();
    buttons->addWidget(ComOk);
    buttons->addWidget(ComAnnulla);
    layout->addLayout(buttons);
    // The properties belong to the entry now shown in the list, which need not be the saved
    // printer yet.
    connect(ComPropieta, &QPushButton::clicked, this,
            [this] { platform::printing::ShowPrinterProperties(printer_, Combo1->currentText(), this); });
    connect(ComOk, &QPushButton::clicked, this, &Stampante::Accept);
    connect(ComAnnulla, &QPushButton::clicked, this, &QDialog::reject);
    // The room its controls ask for, not the toolkit's least width of a window whose list stretches.
    resize(sizeHint());
}

void Stampante::Accept() {
    // A name the Printer does not accept leaves LastUsedPrinter as it was. The dialog still closes
    // as accepted, so that result does not prove a change.
    if (SelectPrinterByName(printer_, Combo1->currentText())) program_.settings.LastUsedPrinter = Combo1->currentText().toStdString();
    accept();
}

}  // namespace ui
