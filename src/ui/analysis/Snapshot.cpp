#include "ui/analysis/Snapshot.h"

#include <QDate>
#include <algorithm>

#include "core/program/Program.h"
#include "core/conditions/ValueGrid.h"
#include "ui/printing/F_Anteprima.h"

namespace ui {

SnapshotPage::SnapshotPage(const core::Program& program, int orientation,
                           const std::function<void(platform::printing::Printer&)>& prepare,
                           const std::function<void(platform::printing::EasyPrint&)>& preview, QWidget* parent)
    : printer_(program.ProgramFolder) {
    if (prepare) prepare(printer_);
    print_.emplace(printer_);
    print_->ShowPreview = preview ? preview : F_Anteprima::Opener(parent);
    print_->SetPrintQuality(-4);
    print_->SetColorMode(1);
    print_->SetPaperSize(9);
    print_->SetOrientation(orientation);
    print_->SetAnteprima(true);
}

void SnapshotPage::Print(const QImage& picture, const std::string& systemName, float textTop, float pictureLeft, float pictureTop) {
    print_->SetFontSize(8);
    print_->SetFontBold(true);
    print_->PrintLeft(30, textTop, "Nome Sistema = " + QString::fromStdString(systemName), 0, 0);
    const QDate today = QDate::currentDate();
    print_->PrintLeft(100, textTop, QString::fromStdString(core::conditions::PrintDateText(today.year(), today.month(), today.day())), 0, 0);
    // At its own size, unless that leaves the page: then as large as the page holds, never cut.
    const double dpmX = picture.dotsPerMeterX() > 0 ? picture.dotsPerMeterX() : 96 / 0.0254;
    const double dpmY = picture.dotsPerMeterY() > 0 ? picture.dotsPerMeterY() : 96 / 0.0254;
    const double width = picture.width() / dpmX * 1000, height = picture.height() / dpmY * 1000;
    const double roomX = print_->PageWidth() - pictureLeft, roomY = print_->PageHeight() - pictureTop;
    const double scale = width > 0 && height > 0 && roomX > 0 && roomY > 0 ? std::min({1.0, roomX / width, roomY / height}) : 1.0;
    if (scale < 1.0)
        print_->PrintPicture(pictureLeft, pictureTop, picture, static_cast<float>(height * scale), static_cast<float>(width * scale));
    else
        print_->PrintPicture(pictureLeft, pictureTop, picture, 0, 0);
    // A failed print has been reported, and this is the last step.
    (void)print_->EndDoc();
}

}  // namespace ui
