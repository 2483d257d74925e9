/*
 * Builds the window that decides which contests the statistics use, from a range of archive
 * positions and ticks for months, monthly contests and weekdays. On opening it reads the archive
 * and the saved choices. After that, each edit gathers the controls into one settings object, runs
 * the selection over the records and shows only its count and dates. The selection in play is
 * replaced when the user confirms, opens another archive, or leaves with the marker set or with no
 * contest in play. Leaving goes through done, which settles that last case once, before the dialog
 * closes.
 */
#include "ui/archive/Ricerca.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>

#include "core/archive/SelectionTables.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "core/archive/ArchiveFiles.h"
#include "ui/app/Avviso.h"
#include "ui/archive/ArchiveMessages.h"
#include "ui/archive/Ricercapersonale.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Twips.h"
#include "ui/common/DigitBox.h"
#include "ui/common/Handlers.h"

namespace ui {
namespace {
QString Str(long long v) { return QString::fromStdString(core::text::Str(v)); }
// Bounds the list of years alone; the records and the range of the bars are not cut by it.
constexpr std::size_t kMaxYears = 20000;
}  // namespace

// Makes and connects the controls first, then loads the values, so that restored values run the
// same handlers as the user's own changes. With `fromEditor` the marker starts set, and leaving
// without a choice puts every contest in play.
Ricerca::Ricerca(core::Program& program, bool fromEditor, QWidget* parent)
    : QDialog(parent), program_(program), marker_(fromEditor) {
    setObjectName("Ricerca");
    setWindowTitle("Impostazione di Ricerca  -  Sull'archivio delle colonne vincenti:");
    setModal(true);

    auto* esaminare = new QGroupBox("Concorsi da Esaminare:", this);
    OptEsaminare[1] = new QRadioButton("Tutti i concorsi in Archivio", esaminare);
    OptEsaminare[2] = new QRadioButton("Selezione dei concorsi", esaminare);
    // Labels 0 and 1 describe the two ends of the range, 2 the contests between them and 3 the
    // number the selection would put in play; 4 holds a fixed notice.
    for (int i = 0; i < 5; ++i) {
        LabelEstrazioni[static_cast<std::size_t>(i)] = new QLabel(esaminare);
        LabelEstrazioni[static_cast<std::size_t>(i)]->setObjectName(QString("LabelEstrazioni_%1").arg(i));
    }
    LabelEstrazioni[4]->setText("In automatico verranno esclusi tutti i concorsi con pronostico mancanti");
    auto* range = new QGroupBox("Confronta colonne vincenti N°:", esaminare);
    frames_[0] = range;
    auto* rl = new QGridLayout(range);
    for (int i = 0; i < 2; ++i) {
        TextColUsc[static_cast<std::size_t>(i)] = new QLineEdit("0", range);
        TextColUsc[static_cast<std::size_t>(i)]->setObjectName(QString("TextColUsc_%1").arg(i));
        // Spaces can be typed as well as digits; BoxEdited turns a text with a space in it into 0.
        TextColUsc[static_cast<std::size_t>(i)]->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9 ]*"), this));
        // A position in the archive: seven digits, as the other range boxes take.
        TextColUsc[static_cast<std::size_t>(i)]->setMaxLength(7);
        Scrol1[static_cast<std::size_t>(i)] = new QScrollBar(Qt::Horizontal, range);
        Scrol1[static_cast<std::size_t>(i)]->setObjectName(QString("Scrol1_%1").arg(i));
        Label1[static_cast<std::size_t>(i)] = new QLabel(range);
        Label1[static_cast<std::size_t>(i)]->setObjectName(QString("Label1_%1").arg(i));
        rl->addWidget(new QLabel(i == 0 ? "Da:" : "A:", range), i, 0);
        rl->addWidget(TextColUsc[static_cast<std::size_t>(i)], i, 1);
        rl->addWidget(Scrol1[static_cast<std::size_t>(i)], i, 2);
        rl->addWidget(Label1[static_cast<std::size_t>(i)], i, 3);
    }
    auto* el = new QGridLayout(esaminare);
    el->addWidget(OptEsaminare[1], 0, 0);
    el->addWidget(OptEsaminare[2], 0, 1);
    el->addWidget(LabelEstrazioni[4], 1, 0, 1, 2);
    el->addWidget(LabelEstrazioni[3], 2, 0, 1, 2);
    el->addWidget(new QLabel("Estrazione iniziale Anno:", esaminare), 3, 0);
    el->addWidget(LabelEstrazioni[0], 3, 1);
    el->addWidget(new QLabel("Estrazione finale   Anno:", esaminare), 4, 0);
    el->addWidget(LabelEstrazioni[1], 4, 1);
    el->addWidget(new QLabel("Estrazioni  Nell'intervallo:", esaminare), 5, 0);
    el->addWidget(LabelEstrazioni[2], 5, 1);
    el->addWidget(range, 6, 0, 1, 2);

    const char* months[12] = {"gennaio", "Febbraio", "Marzo", "Aprile", "Maggio", "Giugno", "Luglio", "Agosto", "Settembre", "Ottobre", "Novembre", "Dicembre"};
    const char* days[7] = {"Lunedi", "Martedi", "Mercoledi", "Giovedi", "Venerdi", "Sabato", "Domenica"};
    frames_[1] = new QGroupBox("Estrazioni del mese:", this);
    frames_[2] = new QGroupBox("Concorso mesile:", this);
    frames_[3] = new QGroupBox("Giorni della settimana", this);
    auto* ml = new QGridLayout(frames_[1]);
    auto* sl = new QGridLayout(frames_[2]);
    auto* gl = new QGridLayout(frames_[3]);
    // The tick is set before the connection, so building the window starts no preview.
    // `limitsFirst` is true for the boxes that UpdateFirstMinimum looks at, the months and the
    // monthly contests; the weekdays only renew the preview.
    auto hook = [this](QCheckBox* box, bool limitsFirst) {
        box->setChecked(true);
        connect(box, &QCheckBox::toggled, this, [this, limitsFirst] {
            if (limitsFirst) UpdateFirstMinimum();
            PreviewSelection();
        });
    };
    // These arrays are filled from 1, to match the numbers in the object names, while captions and
    // settings count from 0. The boxes run down the columns: month 8 goes to row 7 % 6 = 1, column
    // 7 / 6 = 1.
    for (int i = 1; i <= 12; ++i) {
        CheMese[static_cast<std::size_t>(i)] = new QCheckBox(months[i - 1], frames_[1]);
        CheMese[static_cast<std::size_t>(i)]->setObjectName(QString("CheMese_%1").arg(i));
        ml->addWidget(CheMese[static_cast<std::size_t>(i)], (i - 1) % 6, (i - 1) / 6);
        hook(CheMese[static_cast<std::size_t>(i)], true);
    }
    for (int i = 1; i <= 14; ++i) {
        CheSettimane[static_cast<std::size_t>(i)] = new QCheckBox(QString("%1° Concorso Mensile").arg(i), frames_[2]);
        CheSettimane[static_cast<std::size_t>(i)]->setObjectName(QString("CheSettimane_%1").arg(i));
        sl->addWidget(CheSettimane[static_cast<std::size_t>(i)], (i - 1) % 7, (i - 1) / 7);
        hook(CheSettimane[static_cast<std::size_t>(i)], true);
    }
    for (int i = 1; i <= 7; ++i) {
        CheGiorno[static_cast<std::size_t>(i)] = new QCheckBox(days[i - 1], frames_[3]);
        CheGiorno[static_cast<std::size_t>(i)]->setObjectName(QString("CheGiorno_%1").arg(i));
        gl->addWidget(CheGiorno[static_cast<std::size_t>(i)], i - 1, 0);
        hook(CheGiorno[static_cast<std::size_t>(i)], false);
    }
    CommApri[0] = new QPushButton("Seleziona Tutto", this);
    CommApri[1] = new QPushButton("Deseleziona Tutto", this);
    auto* personal = new QGroupBox("Archivi Personali::", this);
    DataSchede = new QComboBox(personal);
    DataSchede->setObjectName("DataSchede");
    const char* captions[4] = {"OK", "Annulla", "Aprimi questo Archivio", "Crea Archivio Personale"};
    for (int i = 0; i < 4; ++i) {
        Cancella[static_cast<std::size_t>(i)] = new QPushButton(captions[i], i >= 2 ? static_cast<QWidget*>(personal) : this);
        Cancella[static_cast<std::size_t>(i)]->setObjectName(QString("Cancella_%1").arg(i));
    }
    auto* pl = new QGridLayout(personal);
    pl->addWidget(new QLabel("Seleziona Archivio:", personal), 0, 0);
    pl->addWidget(DataSchede, 0, 1);
    pl->addWidget(Cancella[2], 1, 0);
    pl->addWidget(Cancella[3], 1, 1);

    auto* layout = new QGridLayout(this);
    layout->addWidget(esaminare, 0, 0, 1, 3);
    layout->addWidget(frames_[1], 1, 0);
    layout->addWidget(frames_[2], 1, 1);
    layout->addWidget(frames_[3], 1, 2);
    layout->addWidget(CommApri[0], 2, 0);
    layout->addWidget(CommApri[1], 2, 1);
    layout->addWidget(personal, 3, 0, 1, 3);
    layout->addWidget(Cancella[0], 4, 1);
    layout->addWidget(Cancella[1], 4, 2);

    // A bar reports every change of its value, whether by hand or by code, but textEdited comes
    // from typing alone. A handler can therefore write into a box without starting BoxEdited
    // again.
    for (int i = 0; i < 2; ++i) {
        connect(Scrol1[static_cast<std::size_t>(i)], &QScrollBar::valueChanged, this, [this, i] { ScrollChanged(i); });
        connect(TextColUsc[static_cast<std::size_t>(i)], &QLineEdit::textEdited, this, [this, i] { BoxEdited(i); });
    }
    // Leaving a box or its bar, however the focus goes, puts the range in order: the comparison is of
    // the bars, which the boxes drive.
    KeepRangeInOrder(Scrol1[0], Scrol1[1], TextColUsc[0], TextColUsc[1]);
    connect(OptEsaminare[1], &QRadioButton::toggled, this, &Ricerca::ApplyOption);
    // Element 0 of each array has no box, hence the null test. Only a box whose state really
    // changes sends toggled and runs its hook.
    connect(CommApri[0], &QPushButton::clicked, this, [this] {
        for (auto* b : CheMese) if (b) b->setChecked(true);
        for (auto* b : CheSettimane) if (b) b->setChecked(true);
        for (auto* b : CheGiorno) if (b) b->setChecked(true);
    });
    connect(CommApri[1], &QPushButton::clicked, this, [this] {
        for (auto* b : CheMese) if (b) b->setChecked(false);
        for (auto* b : CheSettimane) if (b) b->setChecked(false);
        for (auto* b : CheGiorno) if (b) b->setChecked(false);
    });
    connect(Cancella[0], &QPushButton::clicked, this, &Ricerca::Ok);
    connect(Cancella[1], &QPushButton::clicked, this, &QDialog::close);
    connect(Cancella[2], &QPushButton::clicked, this, &Ricerca::OpenOtherArchive);
    connect(Cancella[3], &QPushButton::clicked, this, [this] {
        Ricercapersonale window(program_, this);
        window.exec();
        // The window just closed may have added an archive, so the list is read again.
        ListPersonalArchives();
    });

    // Noted before anything else can change it: Finish puts this count back when the window is
    // left without a confirmed choice.
    countAtOpening_ = program_.tables.ArchiveContestCount;
    if (!core::archive::ArchiveExists(program_, program_.settings.ArchiveName)) {
        // Nothing to select from, and the message says nothing was changed: the window stays closed,
        // so the selection in play and its count are left exactly as they were.
        archive_ui::Show(this, archive_ui::MissingArchive(QString::fromStdString(program_.settings.ArchiveName)));
        archiveMissing_ = true;
        // Counts as finished from the start, so that a later done leaves the selection alone.
        finished_ = true;
        return;
    }
    // Restoring up to 33 ticks and the range would otherwise read the archive again for each
    // change. The flag holds back the previews alone; the first bar's minimum and the range labels
    // still follow, and one preview is made at the end.
    loading_ = true;
    LoadArchiveYears();
    LoadSearchSettings();
    loading_ = false;
    PreviewSelection();
    // Saved settings may name neither option; all the contests is then the choice.
    if (!OptEsaminare[1]->isChecked() && !OptEsaminare[2]->isChecked()) OptEsaminare[1]->setChecked(true);
    ApplyOption();
    ListPersonalArchives();
    // The place is kept only from a window wide enough to be the window the user arranged.
    KeepPlace(this, program_, "Ricerca", [this] { return Twips(width()) > 2400; });
}

// Fills the records, their years and the span of the two bars, and sets the range to end at the
// last record. An archive that cannot be read counts as empty, with both bars held at 0.
void Ricerca::LoadArchiveYears() {
    std::string problem;
    records_ = core::archive::ReadArchive(core::archive::ArchivePath(program_, program_.settings.ArchiveName), &problem).value_or(std::vector<std::string>{});
    // A refused archive is told once, here; the previews that read it again stay quiet.
    ReportRefusedFile(this, problem);
    years_.clear();
    // A record carries its date in ten characters from position 4, so the year is the last four,
    // positions 10 to 13. The length test keeps substr from throwing on a short record, which gets
    // an empty year so that the later years keep their positions.
    for (std::size_t i = 0; i < records_.size() && i < kMaxYears; ++i)
        years_.push_back(records_[i].size() > 10 ? records_[i].substr(10, 4) : std::string());
    if (!records_.empty()) Label1[1]->setText("Anno " + QString::fromLatin1(records_.back().size() >= 14 ? records_.back().substr(4, 10) : std::string()));
    const int n = static_cast<int>(std::min<std::size_t>(records_.size(), 2'000'000'000));
    for (auto* bar : Scrol1) bar->setRange(0, n);
    // Moving this bar runs ScrollChanged, whose labels look into years_, so the years must be
    // filled by now.
    Scrol1[1]->setValue(n);
    TextColUsc[1]->setText(QString::number(n));
}

// Brings back the choices saved for the archive in use. Called after LoadArchiveYears, because a
// saved initial number can only be placed on a bar that already spans the records.
void Ricerca::LoadSearchSettings() {
    core::Ricerca::SearchSettings s;
    // The months go in with their present ticks, which they keep if the load leaves them alone.
    for (int i = 1; i <= 12; ++i) s.Months[static_cast<std::size_t>(i - 1)] = CheMese[static_cast<std::size_t>(i)]->isChecked();
    std::string problem;
    core::Ricerca::LoadSearchSettings(core::Ricerca::SettingsPath(program_, program_.settings), s, &problem);
    ReportRefusedFile(this, problem);
    if (!core::archive::IsValidArchiveName(program_.settings.ArchiveName)) return;
    // The ticks come before the range: through their hooks they settle whether the first bar may
    // stand at 0, and raising its minimum can move the bar and rewrite its box.
    for (int i = 1; i <= 12; ++i) CheMese[static_cast<std::size_t>(i)]->setChecked(s.Months[static_cast<std::size_t>(i - 1)] != 0);
    for (int i = 1; i <= 14; ++i) CheSettimane[static_cast<std::size_t>(i)]->setChecked(s.Nth[static_cast<std::size_t>(i - 1)] != 0);
    for (int i = 1; i <= 7; ++i) CheGiorno[static_cast<std::size_t>(i)]->setChecked(s.Weekdays[static_cast<std::size_t>(i - 1)] != 0);
    // With neither option saved, the saved range is passed over too and the full one from
    // LoadArchiveYears stays. If both are set, the second wins, as the two buttons exclude each
    // other.
    if (s.AllContests != 0 || s.SelectedContests != 0) {
        if (s.AllContests != 0) OptEsaminare[1]->setChecked(true);
        if (s.SelectedContests != 0) OptEsaminare[2]->setChecked(true);
        TextColUsc[0]->setText(Str(s.From));
        TextColUsc[1]->setText(Str(s.To));
        // The bar limits the number to its own span and its handler writes the result in the box.
        // A saved 5000 on an archive of 3000 records becomes 3000.
        Scrol1[0]->setValue(static_cast<int>(s.From));
    }
}

// Reads the window into the form that the preview, the confirmed selection and the saved file
// share. Ticks are 1 or 0 and the two options -1 or 0, so readers should test against zero. The
// range comes from the boxes and not the bars, because a box can hold a 0 that its bar cannot
// take.
core::Ricerca::SearchSettings Ricerca::CurrentSettings() const {
    core::Ricerca::SearchSettings s;
    for (int i = 1; i <= 12; ++i) s.Months[static_cast<std::size_t>(i - 1)] = CheMese[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0;
    for (int i = 1; i <= 14; ++i) s.Nth[static_cast<std::size_t>(i - 1)] = CheSettimane[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0;
    for (int i = 1; i <= 7; ++i) s.Weekdays[static_cast<std::size_t>(i - 1)] = CheGiorno[static_cast<std::size_t>(i)]->isChecked() ? 1 : 0;
    s.AllContests = OptEsaminare[1]->isChecked() ? -1 : 0;
    s.SelectedContests = OptEsaminare[2]->isChecked() ? -1 : 0;
    s.From = TypedNumber<long long>(TextColUsc[0]->text()).value_or(0);
    s.To = TypedNumber<long long>(TextColUsc[1]->text()).value_or(0);
    return s;
}

void Ricerca::PreviewSelection() {
    if (loading_) return;
    // The archive is read again each time: the editor may just have changed it.
    records_ = core::archive::ReadArchive(core::archive::ArchivePath(program_, program_.settings.ArchiveName)).value_or(std::vector<std::string>{});
    // The result serves the labels only; nothing in the program's tables changes here. The records
    // just read also set the upper limit that BoxEdited applies.
    const auto sel = core::Ricerca::Select(records_, CurrentSettings());
    LabelEstrazioni[3]->setText("Concorsi in Gioco = " + Str(static_cast<long long>(sel.Indices.size())));
    Label1[0]->setText("Anno " + QString::fromLatin1(sel.FirstDate));
    Label1[1]->setText("Anno " + QString::fromLatin1(sel.LastDate));
}

// Shows the year and position at each end of the range and how many records lie between, before
// any month or weekday filter.
void Ricerca::ShowRangeLabels() {
    const auto s = CurrentSettings();
    // An initial number of 0 starts, as 1 does, at the first record: the labels name that record
    // and count it once, not a record 0 that the selection never reads.
    const long long from = std::max(s.From, 1LL);
    for (int i = 0; i < 2; ++i) {
        const auto end = core::Ricerca::RangeLabel(years_, i == 0 ? from : s.To);
        LabelEstrazioni[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(end.Year) + "  Concorso  " + Str(end.Position));
    }
    // Both ends count: 5 to 10 gives 6. A typed 0 to 10 gives 10, and an empty archive, 0 to 0,
    // gives 0 because the start was raised to 1.
    LabelEstrazioni[2]->setText(Str(s.To - from + 1));
}

// Takes the bar's value into its box, then renews labels and preview in that order, since both
// read the box.
void Ricerca::ScrollChanged(int index) {
    TextColUsc[static_cast<std::size_t>(index)]->setText(QString::number(Scrol1[static_cast<std::size_t>(index)]->value()));
    ShowRangeLabels();
    PreviewSelection();
}

// Brings a typed number within the archive and passes it to the bar, whose handler does the rest.
// With 3000 records, 5000 becomes 3000, and a text that gives no number becomes 0.
void Ricerca::BoxEdited(int index) {
    QLineEdit* box = TextColUsc[static_cast<std::size_t>(index)];
    if (box->text().contains(' ')) box->setText("0");
    long long v = TypedNumber<long long>(box->text()).value_or(0);
    const long long n = static_cast<long long>(records_.size());
    if (v > n) v = n;
    if (v < 1) v = 0;
    QScrollBar* bar = Scrol1[static_cast<std::size_t>(index)];
    // A value the scroll bar cannot take (0 under a minimum of 1) stays in the box alone.
    if (v < bar->minimum()) {
        box->setText(QString::number(v));
        ShowRangeLabels();
        PreviewSelection();
        return;
    }
    // A bar set to the value it already has sends no signal. If 5000 is typed while the bar stands
    // at 3000, the handler must be called directly or the box would keep 5000.
    if (bar->value() == v) ScrollChanged(index);
    else bar->setValue(static_cast<int>(v));
}

// The first bar may stand at 0 only while all months and all monthly contests are ticked.
// Unticking one raises the minimum to 1, and a bar at 0 moves to 1 and takes its box along;
// ticking it again lowers the minimum but does not move the bar back.
void Ricerca::UpdateFirstMinimum() {
    bool allTicked = true;
    for (int i = 1; i <= 14; ++i) allTicked = allTicked && CheSettimane[static_cast<std::size_t>(i)]->isChecked();
    for (int i = 1; i <= 12; ++i) allTicked = allTicked && CheMese[static_cast<std::size_t>(i)]->isChecked();
    Scrol1[0]->setMinimum(allTicked ? 0 : 1);
}

// Connected to the first button alone, which is enough: the two exclude each other, so choosing
// either one toggles it. The range and all the tick boxes work only for a selection.
void Ricerca::ApplyOption() {
    const bool selecting = OptEsaminare[2]->isChecked();
    for (auto* f : frames_) f->setEnabled(selecting);
    for (auto* b : CommApri) b->setEnabled(selecting);
}

// Starts on the first name, not on the archive in use. An empty list leaves no name, which
// OpenOtherArchive accepts.
void Ricerca::ListPersonalArchives() {
    DataSchede->clear();
    for (const auto& name : core::archive::ListArchives(program_)) DataSchede->addItem(QString::fromStdString(name));
    if (DataSchede->count() > 0) DataSchede->setCurrentIndex(0);
}

// Puts the chosen contests in play, saves the window's values and closes. The close goes through
// reject, so exec gives Rejected even after a confirmed choice and its result cannot tell the two
// apart.
void Ricerca::Ok() {
    // Cleared before the early exit below as well, so that the Finish started by close() does not
    // put every contest in play on the marker's account.
    marker_ = false;
    if (!core::archive::ArchiveExists(program_, program_.settings.ArchiveName)) {
        // Nothing to select from: the selection in play stays as it is.
        archive_ui::Show(this, archive_ui::MissingArchive(QString::fromStdString(program_.settings.ArchiveName)));
        close();
        return;
    }
    const auto s = CurrentSettings();
    std::string problem, writeError;
    // A refused archive is told below; a selection not made leaves the one in play. All the contests
    // are put in one write, so a failed write is told here and never leaves a filtered selection behind.
    const bool made = OptEsaminare[1]->isChecked()
                          ? core::Ricerca::CopyAllContests(program_, program_.settings, program_.tables, &problem, &writeError)
                          : core::Ricerca::SelectContests(program_, program_.settings, program_.tables, s, &problem, &writeError);
    // Only a failed write keeps the window open. An archive that was refused has no write error:
    // it is reported next, and the window closes.
    if (!made && !writeError.empty()) {
        // Nothing was selected: the window stays open on the selection in play, its values kept.
        archive_ui::Show(this, {"Avviso:", {"", "La selezione non e stata cambiata:", QString::fromStdString(writeError), ""}, archive_ui::kOk});
        return;
    }
    ReportRefusedFile(this, problem);
    // The selection is made; only the window's next starting values are lost.
    if (core::archive::IsValidArchiveName(program_.settings.ArchiveName)) (void)core::Ricerca::SaveSearchSettings(core::Ricerca::SettingsPath(program_, program_.settings), s);
    core::PerTutti::ComputeArchiveSignDelays(program_, program_.tables.SignDelays);
    // Tells Finish to keep the count now in the tables instead of the one noted at opening; it
    // must be set before close(), which runs Finish.
    keepSelection_ = true;
    close();
}

// Makes the listed archive the one in use and closes the window. With no name in the list nothing
// is changed and no message is shown, but the window still closes; the marker then stays as it
// was, so Finish may yet put every contest in play.
void Ricerca::OpenOtherArchive() {
    const QString name = DataSchede->currentText();
    if (!name.isEmpty()) {
        std::string problem, writeError;
        if (!core::Ricerca::ChangeArchive(program_, program_.tables, name.toStdString(), &problem, &writeError)) {
            // Nothing changed: the window stays open on the selection in play, for another choice.
            ReportRefusedFile(this, problem);
            if (!writeError.empty())
                archive_ui::Show(this, {"Avviso:", {"", "L'archivio non e stato cambiato:", QString::fromStdString(writeError), ""},
                                        archive_ui::kOk});
            return;
        }
        marker_ = false;
        archive_ui::Show(this, {"Archivio Cambiato:",
                                {"", "Archivio cambiato.", "da questo momento il programma usera ",
                                 "questo archivio per fare Statistiche =  " + name},
                                archive_ui::kOk});
    }
    core::PerTutti::ComputeArchiveSignDelays(program_, program_.tables.SignDelays);
    keepSelection_ = true;
    close();
}

// Settles the selection when the window goes. A count of 120 without the marker stands as it is; a
// count of 0, or the marker still set, calls for all the contests of the archive in use.
void Ricerca::Finish() {
    // Closing can come this way more than once, and a second pass must not copy again or repeat a
    // message.
    if (finished_) return;
    finished_ = true;
    if (!keepSelection_) program_.tables.ArchiveContestCount = countAtOpening_;
    // An empty selection is never left in place.
    if (program_.tables.ArchiveContestCount != 0 && !marker_) return;
    // An archive refused, or a selection not written, leaves the selection as it stands, its count
    // with it: the window is going, so the statistics read that selection, and the user is told.
    std::string problem, writeError;
    if (core::Ricerca::CopyAllContests(program_, program_.settings, program_.tables, &problem, &writeError)) return;
    ReportRefusedFile(this, problem);
    if (!writeError.empty())
        archive_ui::Show(this, {"Avviso:", {"", "La selezione non e stata cambiata:", QString::fromStdString(writeError), ""}, archive_ui::kOk});
}

// The missing archive was already reported in the constructor, so the caller gets a plain Rejected
// without entering an event loop.
int Ricerca::exec() { return archiveMissing_ ? Rejected : QDialog::exec(); }

// Covers show() and open() too, which do not pass through exec. Hiding is still let through.
void Ricerca::setVisible(bool visible) {
    if (visible && archiveMissing_) return;
    QDialog::setVisible(visible);
}

// OK, cancel, Escape and the window's close button all end here. Finish comes first, so the
// selection is settled before exec returns to the caller, and its messages appear while the window
// is still there.
void Ricerca::done(int result) {
    Finish();
    QDialog::done(result);
}

}  // namespace ui
