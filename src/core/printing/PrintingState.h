#pragma once
// What the printing windows share with the rest of the program.
#include <string>

namespace core {

struct PrintingState {
    // Device name of the printer last chosen in a printer list (line 2 of enal\stampante.csv).
    std::string LastUsedPrinter;
    // 1 when the user or a failure cancelled a long run; a failed document start sets it so that
    // the caller's printing loop stops. Belongs to the calculation flags; kept here until they exist.
    int CancelRequested = 0;
    // "Cedolina" while a receipt is being printed; becomes "Stampato" once it really printed.
    std::string OpeningMode;
    // 1 while the listing print window is open: the print surface then shows its pages there.
    int ListingPrintOpen = 0;
};

}  // namespace core
