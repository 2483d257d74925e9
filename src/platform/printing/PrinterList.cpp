#include "platform/printing/PrinterList.h"

#include <QComboBox>
#include <QSignalBlocker>

#include "platform/printing/Printer.h"

namespace platform::printing {

bool SelectPrinterByName(Printer& printer, const QString& name) {
    if (name == QLatin1String(kPdfPrinterChoice)) {
        printer.SelectPdf();
        return true;
    }
    if (printer.Select(name)) return true;
    // A printer that was removed: the walk through the installed printers ends on the last one, and
    // printing goes there (the prompt before a print names it).
    const QStringList installed = printer.Installed();
    // One of the installed printers: it is there.
    if (!installed.isEmpty()) (void)printer.Select(installed.back());
    return false;
}

QString CurrentPrinterChoice(const Printer& printer) {
    return printer.DeviceName().isEmpty() ? QString::fromLatin1(kPdfPrinterChoice) : printer.DeviceName();
}

int FillPrinterList(QComboBox& list, Printer& printer, std::string& remembered, ShownEntry shown) {
    const QSignalBlocker quiet(&list);
    list.clear();
    list.addItems(printer.Installed());
    list.addItem(QString::fromLatin1(kPdfPrinterChoice));
    if (remembered.empty()) remembered = list.itemText(0).toStdString();
    const int at = list.findText(QString::fromStdString(remembered));
    list.setCurrentIndex(at);
    // A removed printer falls back to the last installed one, which the list then names.
    if (at >= 0 && shown == ShownEntry::MadeCurrent) (void)SelectPrinterByName(printer, list.itemText(at));
    return at;
}

}  // namespace platform::printing
