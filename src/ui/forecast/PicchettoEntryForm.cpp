#include "ui/forecast/PicchettoEntryForm.h"

#include <algorithm>
#include <string>

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/FileSteps.h"
#include "core/app/Files.h"
#include "core/app/PerTutti.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/forecast/ExportFolder.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/app/Modal.h"
#include "ui/common/DigitBox.h"
#include "ui/common/Grid.h"
#include "ui/common/KeepRoom.h"
#include "ui/common/Twips.h"
#include "ui/forecast/InsePiccVrelcampionato.h"

namespace ui {

namespace {
QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QLineEdit* e) { return e->text().toStdString(); }
constexpr int kShownNameSelection = 18;  // characters a shown name box selects
constexpr int kShownPercentSelection = 2;
int Percent(const QLineEdit* e) { return TypedNumber<int>(e->text()).value_or(0); }
constexpr int kPercentDigits = 3;
constexpr int kNameFontPoints = 8;
// Twenty letters of the alphabet: a name of full length, of letters of every width.
constexpr const char* kNameSample = "ABCDEFGHIJKLMNOPQRST";
static_assert(std::char_traits<char>::length(kNameSample) == core::PicchettoFile::kNameWidth);
constexpr int kBoxMargins = 12;  // the box's frame and text margins on both sides
// Digits of the contest (2), day (0), month (1) and year (3) boxes.
constexpr int kDateBoxDigits[4] = {2, 2, 4, 4};
}  // namespace

PicchettoEntryForm::PicchettoEntryForm(core::Program& program, int rows, int boxRows, QWidget* parent)
    : QDialog(parent), program_(program), rows_(rows) {
    // The table fills the left; the contest's data, the lists and the buttons stand in a column on
    // its right, so the window keeps its own width and a button that comes and goes moves no other.
    auto* root = new QHBoxLayout(this);
    auto* side = new QVBoxLayout;
    side->addWidget(new QLabel("Dati. Picchetto Tecnico:", this));
    // The contest on a line of its own, the date's three boxes and the P+ box on the next.
    auto* contestLine = new QHBoxLayout;
    auto* dateLine = new QHBoxLayout;
    const char* labels[] = {"G.", "M:", "Concorso N°", "A:", "P+"};
    for (int i : {2, 0, 1, 3, 4}) {
        QHBoxLayout* line = i == 2 ? contestLine : dateLine;
        auto* label = new QLabel(labels[i], this);
        if (i == 4) suffixLabel_ = label;
        line->addWidget(label);
        TextNumUsc[i] = new QLineEdit(this);
        TextNumUsc[i]->setObjectName(QString("TextNumUsc_%1").arg(i));
        KeepDigitsReadable(TextNumUsc[i], i == 3 ? 4 : i == 2 ? 3 : 2, Px(i == 2 ? 800 : 600));
        // A date read from a saved name may carry letters: the box shows its two characters whole.
        const QFontMetrics metrics(TextNumUsc[i]->font());
        TextNumUsc[i]->setMinimumWidth(std::max(TextNumUsc[i]->minimumWidth(), metrics.horizontalAdvance("WW") + 12));
        // Contest, day, month and year take digits, no more than their fields hold.
        if (i != 4) TakeDigitsOnly(TextNumUsc[i], kDateBoxDigits[i]);
        line->addWidget(TextNumUsc[i]);
    }
    contestLine->addStretch(1);
    dateLine->addStretch(1);
    side->addLayout(contestLine);
    side->addLayout(dateLine);
    // Each list under its caption: side by side they would make the column wider than its buttons.
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel("Stagione:", this), 0, 0);
    ComboAnno = new QComboBox(this);
    ComboAnno->setObjectName("ComboAnno");
    lists->addWidget(ComboAnno, 1, 0);
    lists->addWidget(new QLabel("Cambia Picchetto:", this), 2, 0);
    CambiaPicchetto = new QComboBox(this);
    CambiaPicchetto->setObjectName("CambiaPicchetto");
    CambiaPicchetto->setMinimumWidth(Px(2000));
    // A long saved name is shown in the list that drops down, never by widening the window.
    CambiaPicchetto->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboAnno->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboAnno->setMinimumContentsLength(4);
    lists->addWidget(CambiaPicchetto, 3, 0);
    side->addLayout(lists);

    auto* table = new QGridLayout;
    MSFlPicchetto = new Grid(this);
    MSFlPicchetto->setObjectName("MSFlPicchetto");
    MSFlPicchetto->setShape(boxRows, 1, 0, 0);
    MSFlPicchetto->setColWidthTwips(0, 380);
    MSFlPicchetto->setColAlignment(0, Qt::AlignCenter);
    // Each row number stands level with its boxes: the grid's frame takes a layout row of its own
    // above and below, every row between is one grid row high with no spacing, and whatever height
    // the window has to spare goes below the table.
    const int rowHeight = Px(340), frame = MSFlPicchetto->frameWidth();
    table->setVerticalSpacing(0);
    table->setRowMinimumHeight(0, frame);
    for (int r = 1; r <= boxRows; ++r) {
        MSFlPicchetto->setRowHeight(r - 1, rowHeight);
        table->setRowMinimumHeight(r, rowHeight);
    }
    table->setRowMinimumHeight(boxRows + 1, frame);
    table->setRowStretch(boxRows + 2, 1);
    table->addWidget(MSFlPicchetto, 0, 0, boxRows + 2, 1);
    TexSquadre.assign(2 * rows + 1, nullptr);
    TexPicche.assign(rows + 1, nullptr);
    TexPicche2.assign(rows + 1, nullptr);
    TexPicche3.assign(rows + 1, nullptr);
    for (int r = 1; r <= rows; ++r) {
        MSFlPicchetto->setText(r - 1, 0, QString::number(r) + (r <= 9 ? " " : ""));
        auto box = [&](const QString& name, int col, bool numeric) {
            auto* e = new QLineEdit(this);
            e->setObjectName(name);
            if (numeric) {
                // Three digits in sight: the box of X may hold 100, and a typed value its three digits.
                e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QString(kPercentDigits, QLatin1Char('0'))) + kBoxMargins);
                e->setMaximumWidth(std::max(e->minimumWidth(), Px(500)));
            } else {
                e->setMaxLength(core::PicchettoFile::kNameWidth);
                // A name shows whole in its small font: the box holds twenty characters of it.
                QFont small = e->font();
                small.setPointSize(kNameFontPoints);
                e->setFont(small);
                e->setMinimumWidth(QFontMetrics(small).horizontalAdvance(kNameSample) + kBoxMargins);
            }
            e->setFixedHeight(rowHeight);
            table->addWidget(e, r, col);
            return e;
        };
        TexSquadre[r] = box(QString("TexSquadre_%1").arg(r), 1, false);
        TexSquadre[r + rows] = box(QString("TexSquadre_%1").arg(r + rows), 2, false);
        // A name box's selection follows its trimmed text: a name put in from code is selected
        // whole, so typing replaces it; while the user types, the selection runs from the cursor.
        for (QLineEdit* name : {TexSquadre[r], TexSquadre[r + rows]})
            connect(name, &QLineEdit::textChanged, this, [name](const QString& text) {
                name->setSelection(name->isModified() ? name->cursorPosition() : 0, static_cast<int>(text.trimmed().size()));
            });
        TexPicche[r] = box(QString("TexPicche_%1").arg(r), 3, true);
        TexPicche2[r] = box(QString("TexPicche2_%1").arg(r), 4, true);
        TexPicche3[r] = box(QString("TexPicche3_%1").arg(r), 5, true);
        // A percentage has at most three digits; the box of 2 filters no key, but its value is
        // recomputed from the other two when the row is taken.
        TakeDigitsOnly(TexPicche[r], kPercentDigits);
        TakeDigitsOnly(TexPicche2[r], kPercentDigits);
        TexPicche3[r]->setMaxLength(kPercentDigits);
        // The next box is entered with its old value selected, so the digits typed replace it
        // instead of running on after it ("34" then "45" must give 45, not 3445).
        auto advanceTo = [](QLineEdit* next) {
            next->setFocus();
            next->selectAll();
        };
        connect(TexPicche[r], &QLineEdit::textEdited, this, [this, r, advanceTo](const QString& t) {
            if (t.size() >= 2) advanceTo(TexPicche2[r]);
        });
        connect(TexPicche2[r], &QLineEdit::textEdited, this, [this, r, advanceTo](const QString& t) {
            if (t.size() >= 2) advanceTo(TexPicche[r == rows_ ? 1 : r + 1]);
        });
        connect(TexPicche[r], &QLineEdit::editingFinished, this, [this, r] { PercentBoxLeft(r, false); });
        connect(TexPicche2[r], &QLineEdit::editingFinished, this, [this, r] { PercentBoxLeft(r, true); });
    }
    // The row numbers' grid keeps its column's width; the room the window has beyond goes to the names.
    MSFlPicchetto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlPicchetto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    MSFlPicchetto->setFixedWidth(MSFlPicchetto->columnWidth(0) + 2 * frame);
    table->setColumnStretch(1, 1);
    table->setColumnStretch(2, 1);
    root->addLayout(table, 1);

    auto* buttons = new QGridLayout;
    Command2 = new QPushButton("Azzera Picchetto", this);
    Command2->setObjectName("Command2");
    Command3 = new QPushButton("Azzera Squadre", this);
    Command3->setObjectName("Command3");
    // The two imports are picture buttons: they show the kind they read, as short as a picture, and
    // say what they do when the pointer rests on them.
    const char* captions[] = {"OK", " Annulla ", "PBa_STT_", "Salva Picchetto.", "Elimina Picchetto!!", "", "PBaS_ST_"};
    for (int i : {2, 6, 3, 4, 0, 1}) {
        Cancella[i] = new QPushButton(captions[i], this);
        Cancella[i]->setObjectName(QString("Cancella_%1").arg(i));
    }
    Cancella[2]->setToolTip("Importa PBa_STT_");
    Cancella[6]->setToolTip("Importa PBaS_ST_");
    // "Elimina Picchetto!!" keeps its place while hidden: showing it moves no other button.
    KeepRoomWhenHidden(Cancella[4]);
    Cancella[4]->hide();
    buttons->addWidget(Command2, 0, 0);
    buttons->addWidget(Command3, 0, 1);
    buttons->addWidget(Cancella[2], 1, 0);
    buttons->addWidget(Cancella[6], 1, 1);
    buttons->addWidget(Cancella[3], 2, 0);
    buttons->addWidget(Cancella[4], 2, 1);
    buttons->addWidget(Cancella[0], 3, 0);
    buttons->addWidget(Cancella[1], 3, 1);
    ImageHelp = new QToolButton(this);
    ImageHelp->setObjectName("ImageHelp");
    ImageHelp->setText("?");
    ImageHelp->setToolTip(" Help ");
    buttons->addWidget(ImageHelp, 4, 1, Qt::AlignRight);
    side->addStretch(1);
    side->addLayout(buttons);
    root->addLayout(side);
    connect(ImageHelp, &QToolButton::clicked, this, [this] { ShowHelp(program_, HelpTopicOf(this)); });

    connect(Command2, &QPushButton::clicked, this, [this] {
        for (int r = 1; r <= rows_; ++r)
            for (auto* e : {TexPicche[r], TexPicche2[r], TexPicche3[r]}) e->clear();
    });
    connect(Command3, &QPushButton::clicked, this, [this] {
        for (std::size_t i = 1; i < TexSquadre.size(); ++i) TexSquadre[i]->clear();
    });
    connect(Cancella[0], &QPushButton::clicked, this, [this] {
        SaveOnClose = true;
        close();
    });
    connect(Cancella[1], &QPushButton::clicked, this, [this] {
        SaveOnClose = false;
        close();
    });
    connect(Cancella[2], &QPushButton::clicked, this, [this] { Import(2); });
    connect(Cancella[6], &QPushButton::clicked, this, [this] { Import(6); });
    connect(Cancella[4], &QPushButton::clicked, this, [this] { Delete(); });
    connect(ComboAnno, &QComboBox::activated, this, [this](int) { FillPicchettoList(); });
    connect(CambiaPicchetto, &QComboBox::activated, this, [this](int) { CambiaPicchetto_Click(); });
}

void PicchettoEntryForm::setTeamName(QLineEdit* box, const QString& name) {
    qsizetype end = name.size();
    while (end > 0 && name[end - 1] == QLatin1Char(' ')) --end;
    box->setText(name.left(end));
}

void PicchettoEntryForm::PercentBoxLeft(int row, bool drawBox) {
    if (row < 1 || row > rows_) return;
    core::Pronostico3::PercentBoxes boxes{S(TexPicche[row]), S(TexPicche2[row]), S(TexPicche3[row])};
    boxes = core::Pronostico3::FixPercentBoxes(boxes, drawBox);
    TexPicche[row]->setText(Q(boxes.one));
    TexPicche2[row]->setText(Q(boxes.draw));
    TexPicche3[row]->setText(Q(boxes.two));
    // Coming back to the row, a typed value replaces the old one.
    TexPicche[row]->selectAll();
    TexPicche2[row]->selectAll();
}

void PicchettoEntryForm::FillSeasonList() {
    ComboAnno->clear();
    for (int season : core::Pronostico3::SeasonList(folder())) ComboAnno->addItem(QString::number(season));
}

void PicchettoEntryForm::FillPicchettoList() {
    CambiaPicchetto->clear();
    for (const auto& name : core::Pronostico3::PicchettoList(folder(), ComboAnno->currentText().toStdString()))
        CambiaPicchetto->addItem(Q(name));
}

void PicchettoEntryForm::CambiaPicchetto_Click() {
    PicchettoDate = CambiaPicchetto->currentText().toStdString();
    LoadChosenPicchetto();
    ShowPicchetto();
    Cancella[4]->show();
}

core::PicchettoFile::Record PicchettoEntryForm::recordFromBoxes() const {
    core::PicchettoFile::Record record(rows_);
    for (int r = 1; r <= rows_; ++r) {
        // The box of 2 takes any key: a text that is no percentage ("9e9") counts as 0, which the
        // normalisation of the row replaces with 100 minus the other two.
        record.Values[r - 1] = {Percent(TexPicche[r]), Percent(TexPicche2[r]), Percent(TexPicche3[r])};
        record.Home[r - 1] = core::PicchettoFile::FitName(S(TexSquadre[r]));
        record.Away[r - 1] = core::PicchettoFile::FitName(S(TexSquadre[r + rows_]));
    }
    record.Contest = TypedNumber<long long>(TextNumUsc[2]->text()).value_or(0);
    return record;
}

void PicchettoEntryForm::showRecord(const core::PicchettoFile::Record& record, bool upperCase) {
    for (int r = 1; r <= rows_ && r <= record.Rows(); ++r) {
        auto row = record.Values[r - 1];
        TexPicche[r]->setText(QString::number(row[0]));
        TexPicche2[r]->setText(QString::number(row[1]));
        TexPicche3[r]->setText(QString::number(100 - row[0] - row[1]));
        const QString home = Q(record.Home[r - 1]), away = Q(record.Away[r - 1]);
        setTeamName(TexSquadre[r], upperCase ? home.toUpper() : home);
        setTeamName(TexSquadre[r + rows_], upperCase ? away.toUpper() : away);
    }
    TextNumUsc[2]->setText(QString::number(record.Contest));
}

void PicchettoEntryForm::showForEntry(core::PicchettoFile::Record& record) {
    for (auto& row : record.Values) core::PicchettoFile::DisplayRule(row);
    for (auto& name : record.Home) name = QString::fromStdString(name).toUpper().toStdString();
    for (auto& name : record.Away) name = QString::fromStdString(name).toUpper().toStdString();
    showRecord(record, true);
    for (std::size_t i = 1; i < TexSquadre.size(); ++i) {
        QFont small = TexSquadre[i]->font();
        small.setPointSize(kNameFontPoints);
        TexSquadre[i]->setFont(small);
        TexSquadre[i]->setSelection(0, kShownNameSelection);
    }
    for (int r = 1; r <= rows_; ++r) {
        TexPicche[r]->setSelection(0, kShownPercentSelection);
        TexPicche2[r]->setSelection(0, kShownPercentSelection);
    }
    const auto parts = core::PicchettoFile::SplitDate(PicchettoDate);
    TextNumUsc[0]->setText(Q(parts.Day));
    TextNumUsc[1]->setText(Q(parts.Month));
    TextNumUsc[3]->setText(Q(parts.Year));
}

void PicchettoEntryForm::Import(int kindIndex) {
    const std::string kind = kindIndex == 2 ? "PBa_STT_" : "PBaS_ST_";
    std::filesystem::path file = core::PerTutti::FindNewestSavedFile(program_, program_.settings, kind);
    if (file.empty()) {
        InsePiccVrelcampionato folderForm(program_, this);
        RunModal(folderForm);
        return;
    }
    // The finder hands the name back in lower case: find the file whatever the case of its letters.
    if (file.is_relative()) file = program_.ProgramFolder / file;
    file = core::paths::Resolve(file.parent_path(), file.filename().string());
    std::string problem;
    const auto text = core::files::ReadText(file, core::files::ReadBounds::Import, &problem);
    if (!text) return ReportRefusedFile(this, problem);
    const auto imp = core::Pronostico3::ParseOutsidePicchetto(*text, kindIndex == 2 ? 0 : 1, rows_);
    if (!imp) return;
    if (Avviso::Ask(this, Avviso::YesNoQuestion, {"", "Vuoi inserire il Picchetto di Vrelcampionato", Q("Del concorso N°" + imp->confirmText)}) != Avviso::Yes)
        return;
    TextNumUsc[2]->setText(Q(imp->contest));
    TextNumUsc[0]->setText(Q(imp->day));
    TextNumUsc[1]->setText(Q(imp->month));
    TextNumUsc[3]->setText(Q(imp->year));
    for (std::size_t i = 0; i < imp->rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        setTeamName(TexSquadre[r], Q(imp->rows[i].home));
        setTeamName(TexSquadre[r + rows_], Q(imp->rows[i].away));
        TexPicche[r]->setText(Q(imp->rows[i].one));
        TexPicche2[r]->setText(Q(imp->rows[i].draw));
        TexPicche3[r]->setText(Q(imp->rows[i].two));
    }
}

void PicchettoEntryForm::Delete() {
    const std::string text = core::PicchettoFile::TrimBlanks(CambiaPicchetto->currentText().toStdString());
    if (Avviso::Ask(this, Avviso::YesCancelWarning, {"", "", Q("Eliminare il Picchetto. del: " + text)}, QString("Avviso... ")) != Avviso::Yes) return;
    if (const auto name = core::PicchettoFile::SavedNameFromText(text)) {
        if (const auto gone = core::files::Remove(core::paths::Resolve(folder(), *name)); !gone) {
            // Still listed and shown: the file is still there.
            Avviso::Ask(this, Avviso::OkWarning, {"", "Il picchetto non è stato eliminato:", Q(text), Q(gone.Reason())}, QString("Avviso:"));
            return;
        }
    }
    PicchettoDate.clear();
    FillPicchettoList();
    PicchettoDate.clear();
    LoadChosenPicchetto();
    ShowPicchetto();
}

void PicchettoEntryForm::closeEvent(QCloseEvent* event) {
    if (SaveOnClose && !saveOnClose()) {
        event->ignore();
        return;
    }
    done(SaveOnClose ? QDialog::Accepted : QDialog::Rejected);
    event->accept();
}

}  // namespace ui
