#include "ui/archive/ColonneUscite.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>

#include <algorithm>

#include <filesystem>

#include "core/program/Program.h"
#include "core/forecast/Picchetto.h"
#include "core/archive/SelectionTables.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ArchiveExport.h"
#include "core/archive/ArchiveRecord.h"
#include "core/archive/Evaluation.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "platform/printing/PrintFonts.h"
#include "ui/archive/ArchiveMessages.h"
#include "ui/common/DefaultButton.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/StatedSize.h"
#include "ui/common/Twips.h"

namespace ui {
namespace {
constexpr int kMatches = core::archive::kEditorMatchCount;
const char* const kSignCaptions[4] = {"   ", "1  ", "x  ", "2  "};
constexpr uint8_t kCodeOfEntered[4] = {0, 1, 2, 4};
constexpr int kEntryBack = 0xC0E0FF;   // RGB(255,224,192)
constexpr int kEntryGroup = 0xC0C0FF;  // RGB(255,192,192): matches 4-6 and 10-13
}  // namespace

ColonneUscite::ColonneUscite(core::Program& program, std::function<void()> openSelection, QWidget* parent)
    : QDialog(parent), program_(program), openSelection_(std::move(openSelection)) {
    setObjectName("ColonneUscite");
    setWindowTitle("Archivio:");
    setModal(true);

    MSFlColVinc = new Grid(this);
    MSFlColVinc->setObjectName("MSFlColVinc");
    MSFlColVinc->setFont(platform::printing::PrintFont("Courier New"));
    MSFlColVinc->setShape(1, 9, 1, 1);
    const int widths[8] = {580, 1350, 700, 2110, 400, 400, 400, 400};
    for (int c = 0; c < 8; ++c) MSFlColVinc->setColWidthTwips(c, widths[c]);
    MSFlColVinc->setColumnHidden(8, true);  // the evaluation block is kept, never shown or selected
    MSFlColVinc->setStyleSheet("QTableWidget { background-color: rgb(128,255,255); }");

    auto* frame = new QGroupBox("Inserisci colonna vincente:", this);
    MSFlSquadrea = new Grid(frame);
    MSFlSquadrea->setObjectName("MSFlSquadrea");
    MSFlSquadrea->setShape(kMatches, 2, 0, 0);
    MSFlPicchetto = new Grid(frame);
    MSFlPicchetto->setObjectName("MSFlPicchetto");
    MSFlPicchetto->setShape(kMatches, 1, 0, 0);
    CombConcorso = new QComboBox(frame);
    CombConcorso->setObjectName("CombConcorso");
    CombGiorno = new QComboBox(frame);
    CombGiorno->setObjectName("CombGiorno");
    CombMese = new QComboBox(frame);
    CombMese->setObjectName("CombMese");
    CombAnno = new QComboBox(frame);
    CombAnno->setObjectName("CombAnno");
    const char* captions[4] = {"Elimina", "OK", "Annulla", "Inserisci"};
    for (int i = 0; i < 4; ++i) {
        TastiColViveo[static_cast<std::size_t>(i)] = new QPushButton(captions[i], i == 0 || i == 3 ? static_cast<QWidget*>(frame) : this);
        TastiColViveo[static_cast<std::size_t>(i)]->setObjectName(QString("TastiColViveo_%1").arg(i));
    }

    auto* fl = new QGridLayout(frame);
    auto* entry = new QHBoxLayout;
    entry->setSpacing(0);
    entry->addWidget(MSFlSquadrea);
    entry->addWidget(MSFlPicchetto);
    entry->addStretch(1);
    fl->addLayout(entry, 0, 0, 1, 2);
    // One box a row under its label's column: side by side the date boxes would take the frame
    // wider than the window leaves it beside the whole archive grid.
    fl->addWidget(new QLabel("Numero Concorso:", frame), 1, 0);
    fl->addWidget(CombConcorso, 1, 1, Qt::AlignLeft);
    fl->addWidget(new QLabel("Giorno:", frame), 2, 0);
    fl->addWidget(CombGiorno, 2, 1, Qt::AlignLeft);
    fl->addWidget(new QLabel("Mese:", frame), 3, 0);
    fl->addWidget(CombMese, 3, 1, Qt::AlignLeft);
    fl->addWidget(new QLabel("Anno:", frame), 4, 0);
    fl->addWidget(CombAnno, 4, 1, Qt::AlignLeft);
    fl->addWidget(TastiColViveo[0], 5, 0, Qt::AlignLeft);
    fl->addWidget(TastiColViveo[3], 5, 1, Qt::AlignRight);

    auto* layout = new QGridLayout(this);
    layout->addWidget(MSFlColVinc, 0, 0, 3, 1);
    layout->addWidget(frame, 0, 1, 1, 2);
    layout->addWidget(TastiColViveo[2], 1, 1);
    layout->addWidget(TastiColViveo[1], 1, 2);
    layout->setColumnStretch(0, 1);

    connect(TastiColViveo[0], &QPushButton::clicked, this, &ColonneUscite::DeleteLastContest);
    connect(TastiColViveo[3], &QPushButton::clicked, this, &ColonneUscite::InsertContest);
    connect(TastiColViveo[1], &QPushButton::clicked, this, [this] {
        saveOnClose_ = -1;
        close();
    });
    connect(TastiColViveo[2], &QPushButton::clicked, this, [this] {
        saveOnClose_ = 0;
        close();
    });

    SetUpEntryGrids();
    // The boxes are filled before the width is held: their entries set how wide they are.
    FillDateBoxes();
    // The width is held and the height has a floor; the archive grid takes whatever height is dragged on.
    HoldWidth(this, Px(11340));
    HoldLeastHeight(this, Px(7875));
    ResizeToStated(this, PxSize(11340, 7875));
    LoadArchive();
    MSFlPicchetto->setCurrent(0, 0);
    KeepPlace(this, program_, "ColonneUscite");
}

void ColonneUscite::SetUpEntryGrids() {
    MSFlSquadrea->setColWidthTwips(0, 1430);
    MSFlSquadrea->setColWidthTwips(1, 1430);
    MSFlPicchetto->setColWidthTwips(0, 460);
    MSFlPicchetto->setColAlignment(0, Qt::AlignCenter);
    // Every match of both entry grids in view at once, and the archive grid wide enough for all its
    // columns: otherwise the entry frame takes the width and the winning columns hide behind a scroll bar.
    for (Grid* g : {MSFlSquadrea, MSFlPicchetto}) {
        for (int m = 0; m < kMatches; ++m) g->setRowHeightTwips(m, 270);
        g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        int width = 2 * g->frameWidth();
        for (int c = 0; c < g->columnCount(); ++c) width += g->columnWidth(c);
        g->setFixedSize(width, 2 * g->frameWidth() + kMatches * g->rowHeight(0));
    }
    int archiveWidth = 2 * MSFlColVinc->frameWidth() + MSFlColVinc->verticalScrollBar()->sizeHint().width();
    for (int c = 0; c < 8; ++c) archiveWidth += MSFlColVinc->columnWidth(c);
    MSFlColVinc->setMinimumWidth(archiveWidth);
    MSFlPicchetto->setPointerRule({.takesFocus = true});
    MSFlPicchetto->installEventFilter(this);
    MSFlPicchetto->viewport()->installEventFilter(this);
    for (int m = 0; m < kMatches; ++m) {
        const bool group = (m >= 3 && m <= 5) || m >= 9;
        MSFlSquadrea->setText(m, 0, QString::fromStdString(core::PicchettoFile::TrimBlanks(program_.picchetto.HomeTeams[static_cast<std::size_t>(m)])));
        MSFlSquadrea->setText(m, 1, QString::fromStdString(core::PicchettoFile::TrimBlanks(program_.picchetto.AwayTeams[static_cast<std::size_t>(m)])));
        MSFlPicchetto->setText(m, 0, kSignCaptions[0]);
        for (int c = 0; c < 2; ++c) MSFlSquadrea->setBackColour(m, c, group ? kEntryGroup : kEntryBack);
        MSFlPicchetto->setBackColour(m, 0, group ? kEntryGroup : kEntryBack);
    }
}

void ColonneUscite::FillDateBoxes() {
    for (int n = 1; n <= 200; ++n) CombConcorso->addItem(QString("%1").arg(n, 3, 10, QChar('0')));
    for (int n = 1; n <= 31; ++n) CombGiorno->addItem(QString("%1").arg(n, 2, 10, QChar('0')));
    for (int n = 1; n <= 12; ++n) CombMese->addItem(QString("%1").arg(n, 2, 10, QChar('0')));
    for (int n = 2003; n <= 2500; ++n) CombAnno->addItem(QString::number(n));
}

void ColonneUscite::PresetContestBox(int number) {
    // The entry at index N shows the number after N; past the end of the list it starts again at 001.
    if (number > 200) number = 1;
    CombConcorso->setCurrentIndex(number >= 0 && number < CombConcorso->count() ? number : 0);
}

void ColonneUscite::AppendRow(const QString& date, const QString& number, const uint8_t* signs, int sign14, const QString& block) {
    const auto summary = core::archive::Summarize(signs, kMatches);
    const int row = MSFlColVinc->rowCount();
    MSFlColVinc->setRowCount(row + 1);
    const QString cells[9] = {QString::number(row), date, number, QString::fromStdString(summary.Text), QString::number(summary.Ones),
                              QString::number(summary.Draws), QString::number(summary.Twos), QString::number(summary.Changes), block};
    for (int c = 0; c < 9; ++c) MSFlColVinc->setText(row, c, cells[c]);
    // The 14th sign, which the editor neither shows nor enters, rides with the row to the save.
    MSFlColVinc->item(row, 3)->setData(Qt::UserRole, sign14);
    MSFlColVinc->item(row, 0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 1; c < 8; ++c) MSFlColVinc->item(row, c)->setTextAlignment(Qt::AlignCenter);
    rowCount_ = row;
}

void ColonneUscite::LoadArchive() {
    MSFlColVinc->setShape(1, 9, 1, 1);
    const char* captions[9] = {"", "Anno", "Con", "Colonna", "1", "X", "2", "In", ""};
    for (int c = 0; c < 9; ++c) MSFlColVinc->setText(0, c, captions[c]);
    rowCount_ = 0;
    const auto path = core::archive::ArchivePath(program_, program_.settings.ArchiveName);
    const auto lines = core::archive::ReadArchive(path);
    std::error_code ec;
    // A missing archive is no news here: the grid starts empty and a save makes the file anew.
    archiveRefused_ = !lines && std::filesystem::exists(path, ec);
    if (archiveRefused_)
        archive_ui::Show(this, {"Archivio colonne vincenti:",
                                {"L'archivio " + QString::fromStdString(program_.settings.ArchiveName) + " non e stato aperto:",
                                 "e piu grande di qualsiasi archivio o danneggiato.", "Il file resta com'e e non puo essere",
                                 "sostituito da questa finestra."},
                                archive_ui::kOk});
    program_.settings.ArchiveRowCount = lines ? static_cast<int32_t>(lines->size()) : 0;
    if (!lines || lines->empty()) return;
    std::string last;
    {
    const Grid::BulkUpdate bulk(*MSFlColVinc);
    for (const auto& line : *lines) {
        const auto signs = core::archive::SignsAt(line, 15, kMatches);
        const int sign14 = line.size() > 28 && line[28] != ' ' ? line[28] - '0' : -1;
        const QString block = line.size() > 29 ? QString::fromLatin1(line.substr(29, 69)).trimmed() : QString();
        AppendRow(QString::fromLatin1(line.size() >= 14 ? line.substr(4, 10) : std::string()),
                  QString::fromLatin1(line.substr(0, 3)), signs.data(), sign14, block);
        last = line;
    }
    }
    // Preset the boxes from the last contest: the number after it, its date.
    PresetContestBox(QString::fromLatin1(last.substr(0, 3)).trimmed().toInt());
    if (last.size() >= 14) {
        const int day = std::min(QString::fromLatin1(last.substr(4, 2)).toInt(), 31);
        const int month = std::min(QString::fromLatin1(last.substr(7, 2)).toInt(), 12);
        const int year = std::min(QString::fromLatin1(last.substr(10, 4)).toInt(), 2500);
        if (day >= 1) CombGiorno->setCurrentIndex(day - 1);
        if (month >= 1) CombMese->setCurrentIndex(month - 1);
        if (year >= 2003) CombAnno->setCurrentIndex(year - 2003);
    }
    MSFlColVinc->scrollToBottom();
    MSFlColVinc->setCurrent(rowCount_, 1);
}

bool ColonneUscite::EnterKey(int key, const QString& text) {
    const int row = std::max(0, MSFlPicchetto->currentRow());
    int& v = enteredSigns_[static_cast<std::size_t>(row)];
    const QString t = text.toUpper();
    if (t == "1") v = 1;
    else if (t == "X") v = 2;
    else if (t == "2") v = 3;
    else if (key == Qt::Key_Backspace || t == "C") v = 0;
    else if (t == " " || t == "+" || t == "S") v = (v + 1) % 4;
    else if (t == "-") v = (v + 3) % 4;
    else return false;
    ShowEnteredSign();
    return true;
}

void ColonneUscite::ShowEnteredSign() {
    const int row = std::max(0, MSFlPicchetto->currentRow());
    MSFlPicchetto->setText(row, 0, kSignCaptions[enteredSigns_[static_cast<std::size_t>(row)]]);
    NameDefault(TastiColViveo[3]);
    MSFlPicchetto->setCurrent((row + 1) % kMatches, 0);
}

bool ColonneUscite::eventFilter(QObject* watched, QEvent* event) {
    if (watched == MSFlPicchetto && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        EnterKey(key->key(), key->text());
        return true;  // the grid itself moves on no key
    }
    if (watched == MSFlPicchetto->viewport()) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            const int row = MSFlPicchetto->rowAt(mouse->position().toPoint().y());
            if (row >= 0) MSFlPicchetto->setCurrent(row, 0);
            int& v = enteredSigns_[static_cast<std::size_t>(std::max(0, MSFlPicchetto->currentRow()))];
            v = mouse->button() == Qt::LeftButton ? (v + 1) % 4 : 0;
            ShowEnteredSign();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void ColonneUscite::InsertContest() {
    core::ColonneUscite::EnteredSigns signs{};
    std::array<uint8_t, kMatches> codes{};
    // Nothing is validated: a blank match is a match without its result yet ("0"), a state the
    // archive knows, so even a column of blanks goes in.
    for (int m = 0; m < kMatches; ++m) {
        const QString shown = MSFlPicchetto->text(m, 0).trimmed();
        const int s = shown == "1" ? 1 : shown == "x" ? 2 : shown == "2" ? 3 : 0;
        signs[static_cast<std::size_t>(m)] = s;
        codes[static_cast<std::size_t>(m)] = kCodeOfEntered[s];
    }
    archiveModified_ = true;
    QString number = CombConcorso->currentText().left(3);
    number = number.leftJustified(3, ' ');
    const QString date = CombGiorno->currentText() + "-" + CombMese->currentText() + "-" + CombAnno->currentText();
    std::string problem;
    const auto input = core::ColonneUscite::InputFor(program_.picchetto, program_.tables.PicchettoRanks,
                                                     program_.PathOf(core::paths::DataFolderName(program_.system.MatchCount) + "/ter.ter"),
                                                     program_.system.MatchCount, &problem);
    ReportRefusedFile(this, problem);
    const auto evaluation = core::ColonneUscite::Evaluate(signs, input);
    AppendRow(date, number, codes.data(), -1, evaluation ? QString::fromStdString(evaluation->Format()) : QString());
    MSFlColVinc->scrollToBottom();
    MSFlColVinc->setCurrent(rowCount_, 1);
    PresetContestBox(number.trimmed().toInt());
    NameDefault(TastiColViveo[1]);
}

void ColonneUscite::DeleteLastContest() {
    if (rowCount_ < 1) return;
    archiveModified_ = true;
    MSFlColVinc->setCurrent(rowCount_, 1);
    if (AskStandard(this, StandardBox::YesNo | StandardBox::Exclamation, "Informazione:", "Eliminare la colonna N° " + QString::number(rowCount_)) != StandardBox::Yes) return;
    MSFlColVinc->removeRow(rowCount_);
    --rowCount_;
    if (rowCount_ > 0) MSFlColVinc->setCurrent(rowCount_, 1);
    PresetContestBox(rowCount_ > 0 ? MSFlColVinc->text(rowCount_, 2).trimmed().toInt() : 0);
}

bool ColonneUscite::SaveArchive() {
    if (archiveRefused_) {
        archive_ui::Show(this, {"Archivio colonne vincenti:", {"", "L'archivio non e stato aperto:", "non e stato modificato.", ""}, archive_ui::kOk});
        return false;
    }
    std::vector<std::string> lines;
    for (int row = 1; row <= rowCount_; ++row) {
        core::ArchiveRecord r;
        r.ContestNumber = MSFlColVinc->text(row, 2).trimmed().toStdString();
        r.Date = MSFlColVinc->text(row, 1).toStdString();
        int count = 0;
        for (const QChar c : MSFlColVinc->text(row, 3).left(17)) {
            const int digit = core::archive::SignDigit(c.toLatin1());
            if (digit < 0 || c == 'x') continue;
            if (count < kMatches) r.Signs[static_cast<std::size_t>(count++)] = static_cast<uint8_t>(digit);
        }
        const int sign14 = MSFlColVinc->item(row, 3)->data(Qt::UserRole).toInt();
        const bool keep14 = sign14 >= 0 && sign14 <= 9 && count == kMatches;
        if (keep14) r.Signs[kMatches] = static_cast<uint8_t>(sign14);
        r.Evaluation = MSFlColVinc->text(row, 8).toStdString();
        lines.push_back(r.Format(keep14 ? kMatches + 1 : count));
    }
    std::string error;
    if (!core::archive::WriteArchive(core::archive::ArchivePath(program_, program_.settings.ArchiveName), lines, &error)) {
        archive_ui::Show(this, {"Archivio colonne vincenti:", {"", "Salvataggio non riuscito:", QString::fromStdString(error), "L'archivio non e stato modificato."}, archive_ui::kOk});
        return false;
    }
    auto& a = program_.settings;
    a.ArchiveRowCount = rowCount_;
    a.ArchiveMinRowCount = std::min(a.ArchiveMinRowCount, rowCount_);
    a.ArchiveLowestRowCount = std::min(a.ArchiveLowestRowCount, a.ArchiveMinRowCount);
    archive_ui::ShowExportNotice(this, core::Multiuso::ArchiveToColumnSystem(program_, program_.settings, program_.system),
                                 program_.settings.ArchiveName);
    return true;
}

bool ColonneUscite::ConfirmClose() {
    if (saveOnClose_ != 0 && archiveModified_) {
        const int answer = archive_ui::Show(
            this, {"Archivio colonne vincenti:", {"", "Salvare le modifiche ", "all'archivio delle", "colonne vincenti?"}, archive_ui::kYesNoCancel});
        // The window stays as it was: a later close box still asks before the changes are dropped.
        if (answer == archive_ui::Cancel) return false;
        const bool saved = answer == archive_ui::Yes && SaveArchive();
        core::MovimDeiForm::CountArchiveContests(program_, program_.tables.ArchiveContestCount);
        closing_ = true;
        if (saved && openSelection_) openSelection_();
    }
    closing_ = true;
    return true;
}

void ColonneUscite::reject() {
    if (closing_ || ConfirmClose()) QDialog::reject();
}

void ColonneUscite::closeEvent(QCloseEvent* event) {
    if (!closing_ && !ConfirmClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

}  // namespace ui
