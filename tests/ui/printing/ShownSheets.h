#pragma once
// Every page of a preview window as the window shows it: the whole sheet with its margins, in the
// window's own pixels. What the user sees is what the round-trip tests hold the printed file to.
#include <QImage>
#include <vector>

#include "ui/printing/frm_PrinterPreview.h"

namespace printing_test {

inline std::vector<QImage> ShownSheets(ui::frm_PrinterPreview& window) {
    std::vector<QImage> sheets;
    window.show();
    auto& surface = window.Preview();
    for (int n = 1; n <= surface.Pages(); ++n) {
        surface.ShowPage(n);
        sheets.push_back(window.PCT->pixmap().toImage().convertToFormat(QImage::Format_RGB32));
    }
    window.hide();
    return sheets;
}

// Every page drawn as the window draws it, the whole sheet with its margins, on a picture of `sheet`
// pixels: at the size of the printed page rendered back, the two compare without resampling, which
// would turn hair lines grey.
inline std::vector<QImage> SheetsAt(ui::frm_PrinterPreview& window, QSize sheet) {
    std::vector<QImage> sheets;
    for (int n = 1; n <= window.Preview().Pages(); ++n) sheets.push_back(window.Preview().RenderSheet(n, sheet));
    return sheets;
}

}  // namespace printing_test
