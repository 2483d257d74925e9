/*
 * Edits the texts of a prize poster, keeps them in a file and draws them on one page for the print
 * preview. Form_Load fills the fields from the file and Texts() gathers them again; the drawing
 * and the saving both work from Texts(), so a preview shows what is typed even before it is saved.
 * Saving happens only while the window closes: PulsanteGiu_Click sets SavePosterOnClose and
 * closeEvent acts on it.
 */
#include "ui/shop/Montepremi.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/program/Program.h"
#include "platform/printing/Printer.h"
#include "ui/app/Avviso.h"
#include "ui/printing/frm_PrinterPreview.h"

namespace ui {
namespace {

namespace mp = core::Montepremi;
QString Q(const std::string& s) { return QString::fromStdString(s); }

QLineEdit* Field(QWidget* parent, const QString& name) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    return edit;
}

// "major.minor.revision", each a plain decimal number.
std::string VersionText() {
    // Missing parts count as 0, and so does a part that is not a whole number: "2.5" gives "2.5.0"
    // and "1.4.2b" gives "1.4.0".
    QStringList parts = QCoreApplication::applicationVersion().split('.');
    while (parts.size() < 3) parts << "0";
    QStringList numbers;
    for (int i = 0; i < 3; ++i) numbers << QString::number(parts[i].toInt());
    return numbers.join('.').toStdString();
}

}  // namespace

Montepremi::Montepremi(core::Program& program, platform::printing::Printer* printer, QWidget* parent)
    : QDialog(parent), program_(program), printer_(printer) {
    // ownPrinter_ owns a printer made here, while printer_ is only a pointer to the one in use; a
    // printer passed in stays the caller's and must outlive the window.
    if (!printer_) {
        ownPrinter_ = std::make_unique<platform::printing::Printer>(program_.ProgramFolder);
        printer_ = ownPrinter_.get();
    }
    setObjectName("Montepremi");
    setWindowTitle("Prospetto Montepremio:");
    auto* layout = new QGridLayout(this);
    for (int i = 0; i < 8; ++i) {
        Label1[i] = new QLabel(i == 0 ? "Vincite del" : (i == 2 ? "Morvellina" : "€."), this);
        Label1[i]->setObjectName(QString("Label1_%1").arg(i));
    }
    QFont heading = Label1[2]->font();
    heading.setPointSize(20);
    heading.setBold(true);
    Label1[2]->setFont(heading);
    Label1[2]->setStyleSheet("color: rgb(0, 128, 128);");
    for (int i = 0; i < 3; ++i) Text1[i] = Field(this, QString("Text1_%1").arg(i));
    layout->addWidget(Label1[2], 0, 0, 1, 4, Qt::AlignHCenter);
    layout->addWidget(Label1[0], 1, 0);
    layout->addWidget(Text1[0], 1, 1, 1, 3);
    layout->addWidget(new QLabel("Striscia:", this), 2, 0);
    layout->addWidget(Text1[1], 2, 1, 1, 3);
    layout->addWidget(new QLabel("Piede:", this), 3, 0);
    layout->addWidget(Text1[2], 3, 1, 1, 3);
    // "€." beside the amounts: Label1(1) and Label1(3) to (7).
    const int euroLabels[6] = {1, 3, 4, 5, 6, 7};
    // TextQ and TextT are filled from 1 to 6, so their element 0 stays null, while LabelN starts
    // at 0. Row 3 + k puts the six categories in grid rows 4 to 9, between the three text lines
    // and the buttons in row 10.
    for (int k = 1; k <= 6; ++k) {
        LabelN[k - 1] = new QLabel(Q(std::string(mp::kCategoryLabels[k - 1])), this);
        LabelN[k - 1]->setObjectName(QString("LabelN_%1").arg(k - 1));
        TextQ[k] = Field(this, QString("TextQ_%1").arg(k));
        TextT[k] = Field(this, QString("TextT_%1").arg(k));
        layout->addWidget(LabelN[k - 1], 3 + k, 0);
        layout->addWidget(TextQ[k], 3 + k, 1);
        layout->addWidget(Label1[euroLabels[k - 1]], 3 + k, 2);
        layout->addWidget(TextT[k], 3 + k, 3);
    }
    auto* buttons = new QHBoxLayout;
    const char* captions[3] = {"Anteprima..", "OK:", "Annulla"};
    for (int i = 0; i < 3; ++i) {
        PulsanteGiu[i] = new QPushButton(captions[i], this);
        PulsanteGiu[i]->setObjectName(QString("PulsanteGiu_%1").arg(i));
        // Return typed in a field would otherwise press one of these buttons, as a dialog does
        // with its auto-default ones.
        PulsanteGiu[i]->setAutoDefault(false);
        buttons->addWidget(PulsanteGiu[i]);
        connect(PulsanteGiu[i], &QPushButton::clicked, this, [this, i] { PulsanteGiu_Click(i); });
    }
    layout->addLayout(buttons, 10, 0, 1, 4);
    Form_Load();
}

Montepremi::~Montepremi() = default;

void Montepremi::Form_Load() {
    SavePosterOnClose = 0;
    mp::PosterTexts texts;
    std::string problem;
    mp::LoadPoster(mp::PosterPath(program_.ProgramFolder), texts, &problem);
    // A refused file leaves the texts as they start: the user must know before "OK" replaces it.
    if (!problem.empty())
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il prospetto non e stato letto:", Q(problem), "Con OK il file sara sostituito."}, QString("Avviso:"));
    for (int i = 0; i < 3; ++i) Text1[i]->setText(Q(texts.Text1[i]));
    for (int k = 1; k <= 6; ++k) {
        TextQ[k]->setText(Q(texts.TextQ[k - 1]));
        TextT[k]->setText(Q(texts.TextT[k - 1]));
    }
}

// The fields count from 1 and the stored texts from 0, hence the k - 1; Form_Load makes the same
// shift the other way.
mp::PosterTexts Montepremi::Texts() const {
    mp::PosterTexts texts;
    for (int i = 0; i < 3; ++i) texts.Text1[i] = Text1[i]->text().toStdString();
    for (int k = 1; k <= 6; ++k) {
        texts.TextQ[k - 1] = TextQ[k]->text().toStdString();
        texts.TextT[k - 1] = TextT[k]->text().toStdString();
    }
    return texts;
}

void Montepremi::PulsanteGiu_Click(int index) {
    switch (index) {
    case 0: DrawPoster(); break;
    // The flag has to be set before close(), because closeEvent reads it during that call.
    case 1: SavePosterOnClose = 1; close(); break;
    case 2: SavePosterOnClose = 0; close(); break;
    default: break;
    }
}

// Closing by the title bar finds the flag at 0 and writes nothing. A failed write puts the flag
// back to 0 too, so a later close by the title bar does not try the save again.
void Montepremi::closeEvent(QCloseEvent* event) {
    if (SavePosterOnClose == 1) {
        std::string error;
        if (!mp::SavePoster(mp::PosterPath(program_.ProgramFolder), Texts(), &error)) {
            // The window stays open with its texts, so nothing typed is lost to a failed write.
            SavePosterOnClose = 0;
            Avviso::Ask(this, Avviso::OkWarning, {"", "Il prospetto non e stato salvato:", Q(error)}, QString("Avviso:"));
            event->ignore();
            return;
        }
    }
    SavePosterOnClose = 0;
    QDialog::closeEvent(event);
}

// The preview window is built first because the document is drawn on the printer it supplies. A
// document that fails to start or to finish ends the method before any window is shown.
void Montepremi::DrawPoster() {
    const auto page = mp::Layout(Texts(), program_.settings, VersionText());
    frm_PrinterPreview preview(program_, *printer_, this);
    auto& p = preview.Preview();
    platform::printing::PrintJob job(p, program_.flags);
    p.SetOrientation(1);
    p.StartDoc();
    if (job.Failed()) return;
    // The page is measured in tenths of a millimetre, 2100 by 2970 for an A4 sheet, and the
    // layout's coordinates are used in that scale as they come.
    p.ScaleMode(0, 0, 2100, 2970);
    p.SetForeColor(mp::Rgb(0, 0, 0));
    p.SetBackColor(mp::Rgb(255, 255, 255));
    p.SetFontItalic(false);
    p.SetFontStrikethru(false);
    p.SetLineStyle(0);
    p.SetFontBold(true);
    // Boxes go down before the texts, which would otherwise be covered by the fills.
    for (const auto& r : page.Rects) p.DrawRect(true, r.x1, r.y1, r.x2, r.y2, mp::kOutline, r.Fill);
    for (const auto& t : page.Texts) {
        p.SetFontName(Q(t.Font));
        p.SetFontSize(t.Size);
        p.SetFontBold(t.Bold);
        p.PrintOut(t.x, t.y, Q(t.Text), t.Fore, t.Back);
    }
    if (!p.Finish()) return;
    if (ShowPreview) ShowPreview(preview);
    else preview.exec();
}

void OpenPoster(core::Program& program, QWidget* parent) {
    Montepremi window(program, nullptr, parent);
    window.exec();
}

}  // namespace ui
