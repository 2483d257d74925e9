#include "ui/forecast/InserisciSquPic.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/forecast/PicchettoRankFiles.h"
#include "core/program/Program.h"
#include "core/forecast/Picchetto.h"
#include "core/app/Text.h"
#include "core/forecast/PicchettoDeviation.h"
#include "core/forecast/Forecast.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/app/HelpKey.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/forecast/Pronostico.h"

namespace ui {

namespace {
constexpr int kLightRed = 12632319;
QString Q(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

InserisciSquPic::InserisciSquPic(core::Program& program, Pronostico* forecastWindow, QWidget* parent)
    : PicchettoEntryForm(program, program.system.MatchCount, core::paths::kMaxMatchCount, parent ? parent : forecastWindow),
      forecastWindow_(forecastWindow) {
    setObjectName("InserisciSquPic");
    KeepPlace(this, program_, "InserisciSquPic");
    setWindowTitle("Inserimento Squadre, Picchetto:");
    SetHelpTopic(this, 2094, &program_);
    for (int r = rows(); r < core::paths::kMaxMatchCount; ++r) MSFlPicchetto->hideRow(r);
    for (int r : {3, 4, 5, 9, 10, 11, 12, 13}) MSFlPicchetto->setBackColour(r, 0, kLightRed);
    connect(Cancella[3], &QPushButton::clicked, this, [this] {
        if (SaveSequence()) {
            FillPicchettoList();
            afterSave();
        }
    });
    FillSeasonList();
    FillPicchettoList();
    LoadChosenPicchetto();
    ShowPicchetto();
    ComboAnno->setCurrentText(TextNumUsc[3]->text());
    FillPicchettoList();
    CambiaPicchetto->setCurrentText(Q(ContestPrefix + PicchettoDate));
}

std::filesystem::path InserisciSquPic::folder() const { return program_.PathOf(program_.forecast.DataFolder); }

void InserisciSquPic::LoadChosenPicchetto() {
    auto record = core::PicchettoFile::FromInPlay(program_.picchetto, rows());
    std::filesystem::path file = program_.PathOf(core::PicchettoFile::InPlayFile(program_.forecast.DataFolder));
    if (!core::PicchettoFile::TrimBlanks(PicchettoDate).empty()) {
        const auto name = core::PicchettoFile::SavedNameFromText(PicchettoDate);
        if (!name) return;
        file = core::paths::Resolve(folder(), *name);
        TextNumUsc[4]->setText(PicchettoDate.size() > 14 ? Q(PicchettoDate.substr(14, 1)) : QString());
    }
    ReportRefusedFile(this, core::PicchettoFile::Read(file, record).problem);
    core::PicchettoFile::ToInPlay(record, program_.picchetto);
    PicchettoDate = record.Date;
    ContestPrefix = core::PicchettoFile::ContestPrefix(record.Contest);
}

void InserisciSquPic::ShowPicchetto() {
    auto record = core::PicchettoFile::FromInPlay(program_.picchetto, rows());
    showForEntry(record);
    core::PicchettoFile::ToInPlay(record, program_.picchetto);
}

bool InserisciSquPic::SaveSequence() {
    const auto date = core::InserisciSquPic::CheckContestDate(TextNumUsc[0]->text().toStdString(), TextNumUsc[1]->text().toStdString(),
                                                              TextNumUsc[3]->text().toStdString());
    if (!date) {
        SaveOnClose = false;
        Avviso::Ask(this, Avviso::OkWarning, {"Inserire nel campo data la data", "del Concorso = Esempio 16  6  2002"}, QString("Informazione:"));
        return false;
    }
    SaveOnClose = true;
    PicchettoDate = *date;
    auto record = recordFromBoxes();
    ContestPrefix = core::PicchettoFile::ContestPrefix(record.Contest);
    if (core::InserisciSquPic::SavedPicchettoExists(program_, program_.forecast, record.Contest, *date)) {
        const std::string name = ContestPrefix + *date;
        if (Avviso::Ask(this, Avviso::YesNoQuestion, {"", Q("Picchetto gia esistente con questa Data = " + name), "sostituire il Picchetto?"},
                        Q("Avviso = " + name)) != Avviso::Yes)
            return false;
    }
    const auto out = core::InserisciSquPic::SavePicchetto(program_, program_.forecast, program_.picchetto, record, *date, TextNumUsc[4]->text().toStdString());
    if (!out.saved) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il picchetto non è stato salvato:", Q(out.error)}, QString("Errore:"));
        return true;  // reported; the window may close
    }
    if (forecastWindow_) {
        for (int r = 0; r < rows(); ++r) {
            forecastWindow_->MSFlSquadrea->setText(r, 1, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.HomeTeams[r])));
            forecastWindow_->MSFlSquadrea->setText(r, 2, Q(core::PicchettoFile::TrimBlanks(program_.picchetto.AwayTeams[r])));
        }
        forecastWindow_->Label3->setText(Q(core::PicchettoFile::ContestLabel(program_.picchetto)));
    }
    return true;
}

void InserisciSquPic::afterSave() {
    // The picchetto was just saved: it is there to rank.
    (void)core::MovimDeiForm::RankPicchettoSigns(program_, program_.system, program_.picchetto, program_.tables.PicchettoRanks);
    const std::string label = core::PicchettoFile::LoadInPlay(program_, program_.system, program_.forecast, program_.picchetto);
    // Rank files not written go with the old ones: until the next start builds them, a run that
    // reads them stops with its picchetto message rather than rank by the picchetto before.
    std::string error;
    if (!core::MovimDeiForm::BuildPicchettoRankFiles(program_, program_.picchetto, program_.system.MatchCount, &error))
        Avviso::Ask(this, Avviso::OkWarning, {"", "File delle classifiche del picchetto non salvato:", Q(error)}, QString("Errore:"));
    // The distance condition scales by the new picchetto from the next run on.
    core::Multiuso::ComputePicchettoDeviation(program_, program_.picchetto, program_.system.MatchCount, program_.engine.PicchettoDeviation);
    if (forecastWindow_) forecastWindow_->Label3->setText(Q(label));
}

bool InserisciSquPic::saveOnClose() {
    if (!SaveSequence()) return false;
    afterSave();
    if (!core::Top5Modulo::DeleteTopFiles(program_))
        Avviso::Ask(this, Avviso::OkWarning, {"", "Le classifiche del picchetto precedente non sono state eliminate:", "top5\\*.txt"}, QString("Errore:"));
    // The rankings of the old picchetto are gone: the user elaborates the new ones.
    if (openTopPicchetti) openTopPicchetti();
    return true;
}

}  // namespace ui
