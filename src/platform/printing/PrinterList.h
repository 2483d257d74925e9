#pragma once
// Every list of printers the windows show is filled here, so they all list the same choices and pick
// the same entry: the installed printers in the system's order, then the PDF file.
#include <QString>
#include <string>

class QComboBox;

namespace platform::printing {

class Printer;

// The entry of a printer list that sends the print to a PDF file.
inline constexpr const char* kPdfPrinterChoice = "File PDF";

// Makes the installed printer of that name current, or the PDF file for kPdfPrinterChoice. For a name
// that is neither (a printer removed since it was chosen) the last installed printer becomes current,
// or with none installed the current one stays; the result is then false. Every print path that names
// its printer from a setting goes through this one rule.
[[nodiscard]] bool SelectPrinterByName(Printer& printer, const QString& name);

// The current printer as a printer list names it: its device name, or the PDF entry when none is chosen.
QString CurrentPrinterChoice(const Printer& printer);

// What filling a printer list does with the entry it shows.
enum class ShownEntry {
    MadeCurrent,  // the shown printer becomes the current printer
    OnlyShown,    // the current printer stays as it is until the user picks an entry
};

// Fills `list` with the installed printers and the PDF file. `remembered` is the setting that keeps
// the window's printer (an empty one becomes the first entry); its entry is selected and, with
// ShownEntry::MadeCurrent, made the current printer. A name that is not listed selects nothing and
// leaves the current printer as it is. Returns the selected index, -1 for none. Setting the list from
// here runs no handler of the window.
int FillPrinterList(QComboBox& list, Printer& printer, std::string& remembered,
                    ShownEntry shown = ShownEntry::MadeCurrent);

}  // namespace platform::printing
