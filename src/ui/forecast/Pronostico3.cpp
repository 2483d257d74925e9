/*
 * Fills the entry form it derives from with a twenty-row picchetto and writes it back. Opening the
 * window loads the picchetto that PicchettoDate names, shows it, and then reads the twenty-row
 * file over the boxes. The same data lives in the boxes, in record_ and, for the contest number,
 * in the program, so loading and saving update them in a fixed order. Saving works from the boxes
 * and not from record_.
 */
#include "ui/forecast/Pronostico3.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "core/program/Program.h"
#include "core/app/Text.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/StatedSize.h"
#include "ui/common/Twips.h"

namespace ui {

namespace {
// Red sits in the lowest byte: 192 * 65536 + 192 * 256 + 255 = 12632319, which is red 255, green
// 192, blue 192.
constexpr int kLightRed = 12632319;
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

Pronostico3::Pronostico3(core::Program& program, QWidget* parent)
    : PicchettoEntryForm(program, core::PicchettoFile::kTwentyRows, core::PicchettoFile::kTwentyRows, parent) {
    setObjectName("Pronostico3");
    // Only a close that saves keeps the place; the close box leaves the pair as it was.
    KeepPlace(this, program_, "Pronostico3", [this] { return SaveOnClose; });
    setWindowTitle("Inserisci Squadre + Picchetto");
    SetHelpTopic(this, 2094, &program_);
    // The twenty-row picchetto is saved without a suffix: neither the box nor its label shows.
    TextNumUsc[4]->hide();
    suffixLabel_->hide();
    ResizeToStated(this, PxSize(10875, 8265));
    HoldWidth(this, Px(10875));
    for (int r = 0; r < 8; ++r) MSFlPicchetto->setBackColour(r, 0, kLightRed);
    connect(Cancella[3], &QPushButton::clicked, this, [this] { SaveTwentyRowPicchetto(); });
    FillSeasonList();
    FillPicchettoList();
    // Loading has to come before the list entry is selected below, because that entry's text is
    // put together from the ContestPrefix and PicchettoDate set here.
    LoadChosenPicchetto();
    ShowPicchetto();
    ComboAnno->setCurrentText(TextNumUsc[3]->text());
    FillPicchettoList();
    CambiaPicchetto->setCurrentText(Q(ContestPrefix + PicchettoDate));
    // Runs last, so when the twenty-row file opens, its values replace those of the picchetto
    // chosen by date.
    ReloadTwentyRowPicchetto();
}

std::filesystem::path Pronostico3::folder() const { return program_.PathOf("picchetto"); }

// A blank PicchettoDate means the twenty-row file itself. A date that gives no saved name ends the
// load early, with record_ and the program's contest number as they were.
void Pronostico3::LoadChosenPicchetto() {
    std::filesystem::path file = core::Pronostico3::TwentyRowFile(program_);
    if (!core::PicchettoFile::TrimBlanks(PicchettoDate).empty()) {
        const auto name = core::PicchettoFile::SavedNameFromText(PicchettoDate);
        if (!name) return;
        file = core::paths::Resolve(folder(), *name);
    }
    // Contest and date are put into the record before the read and copied back after it, so the
    // program ends up with whatever Read leaves there. A contest text that is not a whole number
    // counts as 0.
    record_.Contest = core::text::WholeNumberOf<long long>(program_.picchetto.PicchettoContestNumber).value_or(0);
    record_.Date = PicchettoDate;
    ReportRefusedFile(this, core::PicchettoFile::Read(file, record_).problem);
    program_.picchetto.PicchettoContestNumber = std::to_string(record_.Contest);
    PicchettoDate = record_.Date;
    ContestPrefix = core::PicchettoFile::ContestPrefix(record_.Contest);
}

void Pronostico3::ShowPicchetto() {
    showForEntry(record_);
}

void Pronostico3::ReloadTwentyRowPicchetto() {
    // Works on a copy, so a file that does not open leaves both record_ and the boxes untouched.
    core::PicchettoFile::Record fresh = record_;
    const auto outcome = core::PicchettoFile::Read(core::Pronostico3::TwentyRowFile(program_), fresh);
    if (!outcome.opened) return ReportRefusedFile(this, outcome.problem);
    for (int r = 1; r <= rows(); ++r) {
        for (int s = 0; s < 3; ++s) {
            QLineEdit* box = s == 0 ? TexPicche[r] : s == 1 ? TexPicche2[r] : TexPicche3[r];
            box->setText(Q(core::text::Str(static_cast<long long>(fresh.Values[r - 1][s]))).trimmed());
        }
        // The boxes count from 1 and the record from 0. Away teams follow all the home teams in
        // TexSquadre: with 20 rows, match 3 has its home team in box 3 and its away team in box
        // 23.
        setTeamName(TexSquadre[r], Q(fresh.Home[r - 1]));
        setTeamName(TexSquadre[r + rows()], Q(fresh.Away[r - 1]));
    }
    // Contest number and date are taken over only from a file read to completion; otherwise the
    // earlier ones stay, while the rows above already show what was read.
    if (outcome.complete) {
        program_.picchetto.PicchettoContestNumber = std::to_string(fresh.Contest);
        PicchettoDate = fresh.Date;
        TextNumUsc[2]->setText(QString::number(fresh.Contest));
        const auto parts = core::PicchettoFile::SplitDatePlain(fresh.Date);
        TextNumUsc[0]->setText(Q(parts.Day));
        TextNumUsc[1]->setText(Q(parts.Month));
        TextNumUsc[3]->setText(Q(parts.Year));
    }
    // Normalised only after the boxes were filled: they show the values as read, record_ keeps the
    // normalised ones.
    for (auto& row : fresh.Values) core::PicchettoFile::NormaliseRow(row);
    record_ = fresh;
}

bool Pronostico3::SaveTwentyRowPicchetto() {
    core::Pronostico3::SaveFields fields{TextNumUsc[2]->text().toStdString(), TextNumUsc[0]->text().toStdString(),
                                         TextNumUsc[1]->text().toStdString(), TextNumUsc[3]->text().toStdString()};
    // The normalised texts go back into the boxes before recordFromBoxes() runs, so that the
    // record is built from what the user now sees. The core save receives the fields as they were
    // typed.
    const auto shown = core::Pronostico3::NormaliseSaveFields(fields);
    TextNumUsc[2]->setText(Q(shown.contest));
    TextNumUsc[0]->setText(Q(shown.day));
    TextNumUsc[1]->setText(Q(shown.month));
    TextNumUsc[3]->setText(Q(shown.year));
    const auto record = recordFromBoxes();
    program_.picchetto.PicchettoContestNumber = std::to_string(record.Contest);
    const std::string error = core::Pronostico3::SaveTwentyRowPicchetto(program_, record, fields);
    // Date and prefix are set before the error is examined, so they follow the boxes whether or
    // not the save succeeded.
    PicchettoDate = shown.day + "-" + shown.month + "-" + shown.year;
    ContestPrefix = core::PicchettoFile::ContestPrefix(record.Contest);
    if (!error.empty()) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il picchetto non è stato salvato:", Q(error)}, QString("Errore:"));
        return false;
    }
    return true;
}

bool Pronostico3::saveOnClose() {
    SaveTwentyRowPicchetto();
    return true;  // a failed save was reported; the window closes as documented
}

}  // namespace ui
