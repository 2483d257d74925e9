/*
 * Runs the modal windows that bring columns in from a text file, write the system's columns to
 * one, or convert them to a bookmaker's text, and hooks them into the main window's menus. They
 * share FolderLists, which holds the current folder, refills its lists when that changes and tells
 * the window through signals. A run locks its window first, by disabling Frame1 or setting
 * ConversionRunning, and closeEvent and reject refuse to close while that lock holds. The import
 * replaces or extends the system held in core::Program and then saves it; the two exports only
 * read its columns. StopCalculation carries a cancel from the button to the running import.
 */
#include "ui/columns/ColumnFileWindows.h"
#include "ui/columns/ConfrontaColonne.h"

#include <QApplication>
#include <array>
#include <optional>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/program/Program.h"
#include "core/program/StartUp.h"
#include "core/columns/ColumnFiles.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Addresses.h"
#include "ui/app/Avviso.h"
#include "ui/app/Shell.h"
#include "ui/app/ShellOpen.h"
#include "ui/common/ElidedLabel.h"
#include "ui/common/RunReporter.h"
#include "ui/forecast/Pronostico.h"
#include "ui/system/Importa.h"
#include "ui/system/SystemCommands.h"

namespace ui {
namespace {

// The longest start of `text` that fits in `width`: ending after a folder separator where
// `atSeparator` asks for one and there is one, else anywhere; never empty.
int LineBreak(const QFontMetrics& fm, const QString& text, int width, bool atSeparator) {
    // Counts the characters that fit by adding one at a time and measuring the whole start again,
    // so the spacing between letters is part of the measure.
    int fits = 0;
    while (fits < text.size() && fm.horizontalAdvance(text.left(fits + 1)) <= width) ++fits;
    // A text that fits whole needs no separator to end on. Taking at least one character makes
    // sure that every line TakeLines builds removes something from the text.
    if (fits >= text.size() || !atSeparator) return std::max(fits, 1);
    // Searches back from the last character that fits and keeps the separator on this line. If 8
    // characters of "/data/columns" fit, the last separator within "/data/co" is at 5, so 6
    // characters are taken and "columns" starts the next line.
    const int slash = text.lastIndexOf('/', fits - 1);
    return slash >= 0 ? slash + 1 : std::max(fits, 1);
}

// Up to `lines` lines of `width` from the start of `text`, each as long as it can be; what is left
// stays in `text`.
QStringList TakeLines(const QFontMetrics& fm, QString& text, int width, int lines, bool atSeparators) {
    QStringList out;
    // Zero lines give an empty list and leave the text untouched, which the last resort of
    // ReportWithPath relies on when the label has a single line for the path.
    while (!text.isEmpty() && static_cast<int>(out.size()) < lines) {
        const int take = LineBreak(fm, text, width, atSeparators);
        out << text.left(take);
        text.remove(0, take);
    }
    return out;
}

// The report of a save and its path. A path that does not fit after the words starts a line of its
// own, so it is read from its root, broken at its folder separators over the label's lines, or
// anywhere where the separators leave it too long for them. One too deep even so fills every line
// the label has: its start, then on the last line its end with the file name, the middle left out.
QString ReportWithPath(const QLabel& label, const QString& report, const QString& path) {
    const QFontMetrics fm(label.font());
    const int width = label.contentsRect().width() - 2 * label.margin();
    const int height = label.contentsRect().height() - 2 * label.margin();
    const QString whole = report + path;
    // A label without any width yet cannot be measured against, so the text goes back unbroken, as
    // does one that fits on a single line.
    if (width <= 0 || fm.horizontalAdvance(whole) <= width) return whole;
    // The label lays its text out in fractional widths, which may run a hair past the whole pixels
    // measured here; a character's room to spare keeps each line whole.
    const int room = width - fm.averageCharWidth();
    // Takes off one line spacing for the words and the bare height of the last line, then counts
    // the spacings left. With a height of 51, a spacing of 17 and a font height of 16, (51 - 17 -
    // 16) / 17 + 1 gives 2 lines for the path.
    const int lines = std::max(1, (height - fm.lineSpacing() - fm.height()) / fm.lineSpacing() + 1);  // under the words
    for (const bool atSeparators : {true, false}) {
        // Each attempt starts from a fresh copy of the path, because TakeLines eats the text it is
        // given. An empty rest means that the whole path found room.
        QString rest = path;
        const QStringList broken = TakeLines(fm, rest, room, lines, atSeparators);
        if (rest.isEmpty()) return report.trimmed() + "\n" + broken.join("\n");
    }
    QString rest = path;
    QStringList shown = TakeLines(fm, rest, room, lines - 1, false);
    // Eliding on the left drops the start of what remains, so the end of the path with the file
    // name stays readable.
    shown << fm.elidedText(rest, Qt::ElideLeft, room);
    return report.trimmed() + "\n" + shown.join("\n");
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

void Tell(QWidget* owner, const core::ComDialog::Message& m) {
    // The empty first entry matches the other messages in these windows, whose lines also begin
    // with an empty one.
    QStringList lines{""};
    for (const auto& l : m.lines) lines << Q(l);
    Avviso::Ask(owner, Avviso::OkWarning, lines, Q(m.caption));
}

// A list handed in by the caller wins; the machine's own drives are looked up only when it is
// empty.
QStringList DrivesOr(const QStringList& drives) { return drives.isEmpty() ? AvailableDrives() : drives; }

// A name typed for a file: letters, digits and the few marks a file name may carry here; a
// pasted text is held to the same, so no name reaches another folder.
QValidator* FileNameValidator(QObject* parent, bool withDot) {
    // With a dot, a name needs at least one character and may end in an extension of up to three:
    // "prova.txt" passes, "a.b.c" and anything with a slash do not. Without a dot, spaces are
    // refused as well and the field may be empty; the conversion window uses that form and adds
    // ".txt" itself.
    return new QRegularExpressionValidator(QRegularExpression(withDot ? "[A-Za-z0-9%'_\\- ]+(\\.[A-Za-z0-9]{0,3})?" : "[A-Za-z0-9%'_\\-]*"),
                                           parent);
}

// A button that comes and goes keeps its room while hidden: the other buttons never move for it.
void KeepRoomWhenHidden(QWidget* w) {
    // sizePolicy() returns a copy, so the changed policy has to be set back on the widget.
    QSizePolicy policy = w->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

}  // namespace

// ---- the folder lists ---------------------------------------------------------------------

FolderLists::FolderLists(QWidget* owner, const QStringList& drives, bool withFiles) : QObject(owner), owner_(owner) {
    // The widgets belong to the owner window and this object is its child too, but no layout is
    // made here: the window places each list itself. File1 is created only when files are wanted,
    // so other code must test it before use.
    Drive1 = new QComboBox(owner);
    Drive1->setObjectName("Drive1");
    Drive1->addItems(drives);
    Dir1 = new QListWidget(owner);
    Dir1->setObjectName("Dir1");
    // A deep folder never widens the window: it shows with its middle left out, whole in its tooltip.
    DirPath = new ElidedLabel(owner);
    DirPath->setObjectName("DirPath");
    if (withFiles) {
        File1 = new QListWidget(owner);
        File1->setObjectName("File1");
        connect(File1, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
            // The signal carries the full path, built from the folder shown at the time of the
            // click.
            if (item) emit fileChosen(QDir(folder_).filePath(item->text()));
        });
    }
    // Connected after the drives were added, since filling an empty combo box selects its first
    // entry and would otherwise call driveChanged while the window is still being built.
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this](int) { driveChanged(); });
    connect(Dir1, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (!item) return;
        // The entry ".." needs cleaning: "/data/sistemi" joined with it gives "/data/sistemi/..",
        // which becomes "/data". The path is complete before setFolder clears the list and deletes
        // the clicked item.
        setFolder(QDir::cleanPath(QDir(folder_).filePath(item->text())));
    });
}

void FolderLists::driveChanged() {
    const QString drive = Drive1->currentText();
    // A drive that cannot be read is reported and the lists stay on the former folder.
    if (!QDir(drive).isReadable()) {
        Avviso::Ask(owner_, Avviso::OkWarning, {"", "Unita non Valida: = " + drive}, QString("Unita non Valida:"));
        return;
    }
    setFolder(drive);
}

void FolderLists::setFolder(const QString& folder) {
    QDir dir(folder);
    // A folder that is missing or unreadable is passed over without a message, and folder, label
    // and lists keep their state.
    if (!dir.exists() || !dir.isReadable()) return;
    // The folder is stored before the lists are filled, because setPattern reads it. folderChanged
    // comes last, so its listeners find the new contents in place.
    folder_ = dir.absolutePath();
    DirPath->setFullText(folder_);
    Dir1->clear();
    if (!dir.isRoot()) Dir1->addItem("..");
    Dir1->addItems(dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    setPattern(pattern_);
    emit folderChanged();
}

void FolderLists::setPattern(const QString& pattern) {
    // The pattern is remembered even without a file list, and setFolder applies it again to every
    // folder opened later.
    pattern_ = pattern;
    if (!File1) return;
    File1->clear();
    // Patterns match whatever the case of the letters, as the names that users' files carry.
    QStringList names;
    for (const QString& name : QDir(folder_).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (QDir::match(pattern_, name)) names << name;
    File1->addItems(names);
}

// ---- ImportaDaTesto --------------------------------------------------------------------------

namespace {
const QString kOpeningText =
    "Le colonne caricate Verranno salvate con un nuovo nome. Verrà inserito un nome di default dal programma per le colonne caricate.";
const QString kSavedText = "Le colonne verranno salvate automaticamente.";
const QString kAddSavedText = "Il sistema e le colonne verranno salvate automaticamente";
const QString kNotMergedText = "I sistemi che si vogliono caricare non devono essere ACCORPATI";
const QString kAddText =
    "Le colonne verranno aggiunte al sistema in corso.. il pronostico del sistema non potrà essere modificato perché il sistema sarà "
    "convertito alla rielaborazione.";
}  // namespace

ImportaDaTesto::ImportaDaTesto(core::Program& program, Shell* main, QWidget* parent, const QStringList& drives)
    : QDialog(parent), program_(program), main_(main) {
    // The main window may be null: the import then works on the program's data alone and skips the
    // save question and the refreshing of other windows. ComApriTesto_Click tests for this at each
    // use.
    setObjectName("ImportaDaTesto");
    setWindowTitle("Importa da testo..");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* f1 = new QVBoxLayout(Frame1);
    lists = new FolderLists(Frame1, DrivesOr(drives), true);
    f1->addWidget(lists->Drive1);
    f1->addWidget(lists->DirPath);
    auto* listsRow = new QHBoxLayout;
    listsRow->addWidget(lists->Dir1);
    listsRow->addWidget(lists->File1);
    f1->addLayout(listsRow, 1);
    auto* frame4 = new QGroupBox("Apri File Formato:", Frame1);
    auto* f4 = new QHBoxLayout(frame4);
    // The place in this list is also the value cast to core::ColumnFileFormat and the index of the
    // file pattern in ApplyFormatFilter, so the three orders must agree.
    const char* formats[] = {"TXT", "ASC", "NTP", "TXT 2"};
    for (int i = 0; i < 4; ++i) {
        OptiTestoNTP[i] = new QRadioButton(formats[i], frame4);
        OptiTestoNTP[i]->setObjectName(QString("OptiTestoNTP_%1").arg(i));
        f4->addWidget(OptiTestoNTP[i]);
        connect(OptiTestoNTP[i], &QRadioButton::clicked, this, [this, i] {
            FormatChoice = i;
            ApplyFormatFilter();
        });
    }
    OptiTestoNTP[0]->setChecked(true);
    f1->addWidget(frame4);
    CheckRical[1] = new QCheckBox("Elimina colonne uguali:", Frame1);
    CheckRical[0] = new QCheckBox("Rielaborazione Sistema:", Frame1);
    // Index 1 is placed before index 0, here and for the two modes below; the object names keep
    // the index, not the place on screen.
    for (int i : {1, 0}) {
        CheckRical[i]->setObjectName(QString("CheckRical_%1").arg(i));
        CheckRical[i]->setChecked(true);
        // Both say what every import does: a click cannot take them back.
        connect(CheckRical[i], &QCheckBox::clicked, CheckRical[i], [box = CheckRical[i]] { box->setChecked(true); });
        f1->addWidget(CheckRical[i]);
    }
    OptAggiungi[1] = new QRadioButton("Nuovo Sistema:", Frame1);
    OptAggiungi[0] = new QRadioButton("Aggiungi al Sistema:", Frame1);
    auto* modes = new QHBoxLayout;
    for (int i : {1, 0}) {
        OptAggiungi[i]->setObjectName(QString("OptAggiungi_%1").arg(i));
        modes->addWidget(OptAggiungi[i]);
    }
    OptAggiungi[1]->setChecked(true);
    // Label1 is created further down. The lambda reads the member when it is clicked, by which
    // time the constructor has finished.
    connect(OptAggiungi[1], &QRadioButton::clicked, this, [this] { Label1->setText(kOpeningText + "\n" + kSavedText + "\n"); });
    connect(OptAggiungi[0], &QRadioButton::clicked, this,
            [this] { Label1->setText(kAddText + "\n" + kAddSavedText); });
    f1->addLayout(modes);
    auto* buttons = new QHBoxLayout;
    ComApriTesto = new QPushButton("Apri sistema", Frame1);
    ComApriTesto->setObjectName("ComApriTesto");
    // Stays hidden until a file has been clicked, so an import cannot start without a chosen path.
    ComApriTesto->hide();
    Command1 = new QPushButton("Chiudi", Frame1);
    Command1->setObjectName("Command1");
    buttons->addWidget(ComApriTesto);
    buttons->addWidget(Command1);
    f1->addLayout(buttons);
    layout->addWidget(Frame1, 1);

    auto* frame2 = new QGroupBox(this);
    auto* f2 = new QVBoxLayout(frame2);
    Label1 = new QLabel(kOpeningText + "\n" + kSavedText + "\n" + kNotMergedText, frame2);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    // The notice's texts take turns as the options change; the frame is as tall as the longest of
    // them from the start, so nothing below or beside it moves.
    auto* notices = new QStackedLayout;
    notices->addWidget(Label1);
    // These two labels are never made current. They only add their height to the stack, which
    // takes its size from the largest of its pages.
    for (const QString& other : {kOpeningText + "\n" + kSavedText + "\n", kAddText + "\n" + kAddSavedText}) {
        auto* room = new QLabel(other, frame2);
        room->setWordWrap(true);
        notices->addWidget(room);
    }
    notices->setCurrentWidget(Label1);
    f2->addLayout(notices);
    layout->addWidget(frame2);

    auto* frame3 = new QGroupBox(this);
    auto* f3 = new QHBoxLayout(frame3);
    ProgrBar = new QProgressBar(frame3);
    ProgrBar->setObjectName("ProgrBar");
    f3->addWidget(ProgrBar, 1);
    f3->addWidget(new QLabel("Colonne Sistema:", frame3));
    Text2 = new QLineEdit(frame3);
    Text2->setObjectName("Text2");
    Text2->setReadOnly(true);
    f3->addWidget(Text2);
    f3->addWidget(new QLabel("Colonne Uguali Eliminate:", frame3));
    Text1 = new QLineEdit(frame3);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    f3->addWidget(Text1);
    Command2 = new QPushButton("Annulla", frame3);
    Command2->setObjectName("Command2");
    Command2->hide();
    f3->addWidget(Command2);
    layout->addWidget(frame3);
    ComAttesa = new QPushButton("Attendi:", this);
    ComAttesa->setObjectName("ComAttesa");
    ComAttesa->setEnabled(false);
    ComAttesa->hide();
    layout->addWidget(ComAttesa);

    for (QWidget* w : {static_cast<QWidget*>(ComApriTesto), static_cast<QWidget*>(Command2), static_cast<QWidget*>(ComAttesa)}) KeepRoomWhenHidden(w);

    // A new folder hides the open button again, because the file clicked before is no longer in
    // the list shown.
    connect(lists, &FolderLists::folderChanged, this, [this] { ComApriTesto->hide(); });
    connect(lists, &FolderLists::fileChosen, this, [this](const QString& path) {
        TransferFileName = path;
        ComApriTesto->setVisible(lists->File1->count() > 0);
    });
    // 5 is the value that the import's reporter looks for. The button lies outside Frame1, so it
    // still answers while that frame is disabled.
    connect(Command2, &QPushButton::clicked, this, [this] { program_.flags.StopCalculation = 5; });
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    connect(ComApriTesto, &QPushButton::clicked, this, &ImportaDaTesto::ComApriTesto_Click);

    // While this window exists the setting is forced to 1, so the save after an import runs with
    // it on. The user's own value is kept here and put back by the destructor, however the window
    // ends.
    savedColumnsSetting_ = program_.settings.SaveColumnsWithSystem;
    program_.settings.SaveColumnsWithSystem = 1;
    // Done last, when the lists and their connections are complete, as it fills them and emits
    // folderChanged.
    lists->setFolder(Q(program_.PathOf(core::paths::kQmr).string()));
}

ImportaDaTesto::~ImportaDaTesto() { program_.settings.SaveColumnsWithSystem = savedColumnsSetting_; }

// There is no separate flag: a disabled Frame1 is what marks a running import. Disabling it for
// another reason would also stop the window from closing.
bool ImportaDaTesto::importing() const { return !Frame1->isEnabled(); }

void ImportaDaTesto::ApplyFormatFilter() {
    static const char* kPatterns[] = {"*.txt", "*.asc", "*.col", "*.txt"};
    // The first and the last format share "*.txt" and differ only in how the file is read.
    // Clamping keeps the index inside the table.
    lists->setPattern(kPatterns[std::clamp(FormatChoice, 0, 3)]);
    // Refilling the list loses the clicked file, so a new click is needed before the import can
    // start.
    ComApriTesto->hide();
}

void ImportaDaTesto::ComApriTesto_Click() {
    // Clears a cancel left over from an earlier run, which would otherwise stop this one at once.
    program_.flags.StopCalculation = 0;
    ComAttesa->show();
    Command2->show();
    Frame1->setEnabled(false);
    // Lets the window draw its waiting button and disabled frame before the long work begins.
    QApplication::processEvents();
    const bool add = OptAggiungi[0]->isChecked();
    core::ComDialog::ImportResult result;
    bool proceed = true;
    bool saved = false;
    if (!add && main_) {
        // A new system: the old one is offered for saving, then emptied under the next free name.
        if (main_->SalvareIlFile() == 1) {
            // An answer of 1 drops the import before anything is emptied, so the present system
            // stays as it is.
            proceed = false;
        } else {
            main_->CeilFileSi();
            // The data is emptied first and the windows are refreshed after it, so they show the
            // new state. Rework mode is switched off here and comes back on only if the import
            // brings columns.
            core::StartUp::ResetSystem(program_);
            ShowSystemReset(*main_);
            main_->CapitoloNome();
            program_.systemRun.ExpandFromColumnFile = 0;
            if (Pronostico* f = main_->forecastWindow()) f->ShowReworkMode(false);
        }
    } else if (!add) {
        // Without a main window the reset is done on the data alone, and the new system gets its
        // default name directly. When adding, neither branch runs and the system in progress is
        // kept.
        core::StartUp::ResetSystem(program_);
        program_.system.SystemName = core::StartUp::DefaultSystemName(program_.ProgramFolder);
        program_.systemRun.ExpandFromColumnFile = 0;
    }
    if (proceed) {
        core::ComDialog::ImportHooks hooks;
        hooks.tell = [this](const core::ComDialog::Message& m) { Tell(this, m); };
        RunReporter reporter(QStringLiteral("ImportaDaTesto"), [this] { return program_.flags.StopCalculation == 5; });
        std::optional<std::array<int64_t, 4>> counts;  // read, total, columns, dropped: the latest
        const auto showCounts = [&] {
            if (!counts) return;
            const auto [read, total, columns, dropped] = *counts;
            // The range never ends at 0, since a progress bar from 0 to 0 shows a busy animation
            // instead of a share. The value is held to the total for the same reason of range: a
            // progress bar ignores a value outside it.
            ProgrBar->setRange(0, static_cast<int>(std::max<int64_t>(total, 1)));
            ProgrBar->setValue(static_cast<int>(std::min(read, total)));
            Text2->setText(QString::number(columns));
            Text1->setText(QString::number(dropped));
        };
        hooks.progress = [&](int64_t read, int64_t total, int64_t columns, int64_t dropped) {
            // Each call keeps the latest counts, whether or not the reporter draws them, and hands
            // the reporter's answer back to the import.
            counts = {read, total, columns, dropped};
            return reporter.Report(showCounts);
        };
        result = core::ComDialog::ImportColumnsFromText(program_, TransferFileName.toStdString(),
                                                        static_cast<core::ColumnFileFormat>(FormatChoice), add, hooks);
        // Draws the last counts once more, so the bar and the fields end on the final numbers even
        // if the reporter left out the last update. If no progress was ever reported, it does
        // nothing.
        showCounts();
        if (result.count > 0) {
            // From here the field shows the size of the whole system, which after adding includes
            // the columns it had before. An import that brought nothing skips this block and is
            // not saved.
            Text2->setText(QString::number(program_.system.SystemColumnCount));
            Text1->setText(QString::number(result.equalDropped));
            if (main_) {
                if (Pronostico* f = main_->forecastWindow()) {
                    f->ShowReworkMode(true);
                    f->Frame2[1]->setTitle("Nella Rielaborazione non e possibile modificare il pronostico:");
                    f->ShowForecast();
                    f->ShowColumnCounts();
                }
                main_->CapitoloNome();
            }
            // A refused save has told the user why: nothing then claims the columns saved.
            saved = SaveCurrentSystem(this, program_);
        }
    }
    if (saved) {
        const QString name = Q(program_.system.SystemName) + ".cna";
        // The file name shown is the system's name with ".cna", read after the save.
        const QStringList lines = add ? QStringList{"", "Colonne aggiunte al sistema", "In corso.. " + name, "Vuoi aggiugere o caricare altro Sistema??"}
                                      : QStringList{"", "Colonne caricate e salvate", "Col Nome.. " + name, "Vuoi aggiugere o caricare altro Sistema??"};
        if (Avviso::Ask(this, Avviso::YesNoQuestion, lines, QString("Avviso = ")) == Avviso::No) {
            // The frame must be enabled again before close(), because closeEvent refuses while
            // importing() is true.
            Frame1->setEnabled(true);
            ComAttesa->hide();
            Command2->hide();
            close();
            return;
        }
    }
    // Reached when the user wants another import, and after a refused, empty or unsaved one: the
    // lock is lifted and the window stays open.
    Frame1->setEnabled(true);
    Command2->hide();
    ComAttesa->hide();
}

void ImportaDaTesto::closeEvent(QCloseEvent* event) {
    if (importing()) {
        event->ignore();
        return;
    }
    // Clears a cancel on the way out, so that the flag does not reach a later calculation.
    program_.flags.StopCalculation = 0;
    QDialog::closeEvent(event);
}

void ImportaDaTesto::reject() {
    // Escape arrives here and not as a close event, so the same refusal is needed in both places.
    if (!importing()) QDialog::reject();
}

// ---- ImportaDaTesto2 -------------------------------------------------------------------------

ImportaDaTesto2::ImportaDaTesto2(core::Program& program, QWidget* parent, const QStringList& drives) : QDialog(parent), program_(program) {
    setObjectName("ImportaDaTesto2");
    setWindowTitle("Salva le colonne in  formato....");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName("Frame1");
    auto* f1 = new QVBoxLayout(Frame1);
    auto* frame2 = new QGroupBox("Salva nella Cartella:", Frame1);
    auto* f2 = new QVBoxLayout(frame2);
    // Only folders are listed here, so File1 stays null.
    lists = new FolderLists(frame2, DrivesOr(drives), false);
    f2->addWidget(lists->Drive1);
    f2->addWidget(lists->DirPath);
    f2->addWidget(lists->Dir1, 1);
    f2->addWidget(new QLabel("Salva Sistema col nome:", frame2));
    TexNome = new QLineEdit(frame2);
    TexNome->setObjectName("TexNome");
    TexNome->setValidator(FileNameValidator(TexNome, true));
    f2->addWidget(TexNome);
    ComAttesa = new QPushButton("Attendi:", frame2);
    ComAttesa->setObjectName("ComAttesa");
    ComAttesa->setEnabled(false);
    ComAttesa->hide();
    f2->addWidget(ComAttesa);
    f1->addWidget(frame2, 1);
    auto* frame4 = new QGroupBox("Salva in Formato..?", Frame1);
    auto* f4 = new QHBoxLayout(frame4);
    const char* formats[] = {"TXT", "ASC", "NTP"};
    // In the same order as the captions, with ".col" for the third. Being static, the table can be
    // used by the click lambdas after the constructor has returned.
    static const char* kExtensions[] = {".txt", ".asc", ".col"};
    for (int i = 0; i < 3; ++i) {
        OptiTestoNTP[i] = new QRadioButton(formats[i], frame4);
        OptiTestoNTP[i]->setObjectName(QString("OptiTestoNTP_%1").arg(i));
        f4->addWidget(OptiTestoNTP[i]);
        connect(OptiTestoNTP[i], &QRadioButton::clicked, this, [this, i] {
            FormatChoice = i;
            // Choosing a format replaces whatever name was typed with the system's name and the
            // matching extension.
            TexNome->setText(Q(program_.system.SystemName) + kExtensions[i]);
        });
    }
    OptiTestoNTP[0]->setChecked(true);
    f1->addWidget(frame4);
    auto* buttons = new QHBoxLayout;
    ComApriTesto = new QPushButton("Salva Sistema Colonnare:", Frame1);
    ComApriTesto->setObjectName("ComApriTesto");
    Command1 = new QPushButton("Chiudi", Frame1);
    Command1->setObjectName("Command1");
    buttons->addWidget(ComApriTesto);
    buttons->addWidget(Command1);
    f1->addLayout(buttons);
    layout->addWidget(Frame1, 1);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The report of a save has its lines kept from the start, so the buttons above stay put.
    Label2->setFixedHeight(3 * Label2->fontMetrics().lineSpacing() + 2 * Label2->margin());
    // Nor does a long folder widen the window: the report fits its text to the label's width.
    Label2->setSizePolicy(QSizePolicy::Ignored, Label2->sizePolicy().verticalPolicy());
    // The report is measured against this label while it is hidden, so it also has to keep its
    // room for ReportWithPath to find the true width.
    KeepRoomWhenHidden(Label2);
    KeepRoomWhenHidden(ComAttesa);
    layout->addWidget(Label2);
    connect(ComApriTesto, &QPushButton::clicked, this, &ImportaDaTesto2::ComApriTesto_Click);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    // The extension belongs to the first format, which is the one ticked above.
    TexNome->setText(Q(program_.system.SystemName) + ".txt");
    lists->setFolder(Q(program_.ProgramFolder.string()));
}

void ImportaDaTesto2::ComApriTesto_Click() {
    program_.flags.StopCalculation = 0;
    ComAttesa->show();
    // As in the import, the disabled frame is the lock that closeEvent and reject look at.
    Frame1->setEnabled(false);
    QApplication::processEvents();
    const QString name = TexNome->text().trimmed();
    const QString path = QDir(lists->folder()).filePath(name);
    Label2->hide();
    bool written = false;
    // The whole name is checked again before writing, because the field's validator restrains
    // typing and pasting but not text set by code. A refused name writes nothing and ends in the
    // failure report.
    if (core::paths::IsSafeFileName(name.toStdString())) {
        const auto& s = program_.system;
        program_.systemRun.ProgressBusy = -1;
        // The complete file is built in memory before the disk is touched; ProgressBusy is -1 for
        // the time of building and writing.
        const std::string bytes = core::ComDialog::WriteColumns(s.SystemColumns, s.SystemColumnCount, s.MatchCount,
                                                                static_cast<core::ColumnFileFormat>(FormatChoice));
        // The file is complete and in place before the window says so.
        written = core::files::WriteAtomic(path.toStdString(), bytes);
        program_.systemRun.ProgressBusy = 0;
    }
    const QString report = written ? "Colonne Sistema salvate regolarmente nella cartella=  " : "Non e stato possibile salvare il sistema nella cartella=  ";
    // The same report serves success and failure and names the full path in both cases.
    Label2->setText(ReportWithPath(*Label2, report, path));
    Label2->setToolTip(report + path);  // a folder too deep for the report's lines reads whole here
    Label2->show();
    Frame1->setEnabled(true);
    ComAttesa->hide();
}

void ImportaDaTesto2::closeEvent(QCloseEvent* event) {
    if (!Frame1->isEnabled()) {
        event->ignore();
        return;
    }
    program_.flags.StopCalculation = 0;
    QDialog::closeEvent(event);
}

void ImportaDaTesto2::reject() {
    // Keeps Escape from closing the window during a save, as closeEvent does for the close button.
    if (Frame1->isEnabled()) QDialog::reject();
}

// ---- Unibet ----------------------------------------------------------------------------------

Unibet::Unibet(core::Program& program, QWidget* parent, const QStringList& drives) : QDialog(parent), program_(program) {
    setObjectName("Unibet");
    setWindowTitle("Converti il sistema in formato SuperVrel:");
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    // There are no drive letters here: the file goes to the folder chosen below.
    Label1 = new QLabel("Il sistema convertito in SuperVrel verrà salvato nella cartella:", this);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    lists = new FolderLists(this, DrivesOr(drives), false);
    layout->addWidget(lists->Drive1);
    layout->addWidget(lists->DirPath);
    layout->addWidget(lists->Dir1, 1);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel("Nome Sistema SuperVrel:", this));
    Text2 = new QLineEdit(this);
    Text2->setObjectName("Text2");
    Text2->setValidator(FileNameValidator(Text2, false));
    nameRow->addWidget(Text2);
    layout->addLayout(nameRow);
    auto* buttons = new QHBoxLayout;
    Command1[0] = new QPushButton("Avvia Conversione", this);
    Command1[1] = new QPushButton("Chiudi", this);
    for (int i = 0; i < 2; ++i) {
        Command1[i]->setObjectName(QString("Command1_%1").arg(i));
        buttons->addWidget(Command1[i]);
    }
    // Starts disabled because the name is empty; the textChanged connection below enables it as
    // soon as there is a character and disables it again when the field is cleared.
    Command1[0]->setEnabled(false);
    layout->addLayout(buttons);
    auto* label3 = new QLabel("Per sapere come si gioca al SuperVrel andare in questa pagiana:\n" + kBookmakerPage + "\no pemere l'apposito pulsante:",
                              this);
    label3->setObjectName("Label3");
    // As plain text the label shows the address and the line breaks exactly as written, with
    // nothing taken for markup.
    label3->setTextFormat(Qt::PlainText);
    layout->addWidget(label3);
    Command2 = new QPushButton("SuperVrel", this);
    Command2->setObjectName("Command2");
    layout->addWidget(Command2);
    connect(Text2, &QLineEdit::textChanged, this, [this](const QString& t) { Command1[0]->setEnabled(!t.isEmpty()); });
    connect(Command1[0], &QPushButton::clicked, this, [this] {
        // The flag covers the whole export, including the messages it shows, so the window cannot
        // be closed from underneath them.
        ConversionRunning = 1;
        ExportBookmakerText();
        ConversionRunning = 0;
    });
    connect(Command1[1], &QPushButton::clicked, this, &QDialog::close);
    connect(Command2, &QPushButton::clicked, this, [this] { OpenAddress(this, kBookmakerPage); });
    lists->setFolder(QDir::homePath());
}

void Unibet::ExportBookmakerText() {
    const auto& s = program_.system;
    // A system that has not been expanded has no columns to convert: the user is told so and no
    // file is created.
    if (s.SystemColumnCount == 0) {
        Avviso::Ask(this, Avviso::OkWarning, {"", "Il sistema in coso", "non e stato sviluppato", "sviluppare il sistema prima.."},
                    QString("Impossibile effettuare la Conversione"));
        return;
    }
    const std::string name = Text2->text().toStdString();
    bool written = false;
    // The check is made on the name with its extension, since that is the name written. An empty
    // or refused name leaves written false and leads to the same message as a failed write.
    if (!name.empty() && core::paths::IsSafeFileName(name + ".txt")) {
        const auto path = std::filesystem::path(lists->folder().toStdString()) / (name + ".txt");
        written = core::files::WriteAtomic(path, core::ComDialog::BookmakerText(s.SystemColumns, s.SystemColumnCount, s.MatchCount));
    }
    if (written)
        Avviso::Ask(this, Avviso::OkWarning, {"", "Conversione effettuata con successo!", "il file txt SuperVrel,", "e stato salvato nella cartella scelta"},
                    QString("Conversione effettuata: "));
    else
        Avviso::Ask(this, Avviso::OkWarning,
                    {"", "La Conversione non e stata effettuata!!", "un errore nella conversione!! ", "non e stato possibile effettuare la conversione."},
                    QString("Conversione non effettuata: "));
}

void Unibet::closeEvent(QCloseEvent* event) {
    // This window has no frame to disable, so its own flag takes the part that Frame1 plays in the
    // other two.
    if (ConversionRunning == 1) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void Unibet::reject() {
    if (ConversionRunning == 0) QDialog::reject();
}

// ---- the menu entries --------------------------------------------------------------------------

void InstallColumnFileCommands(Shell& window, core::Program& program) {
    using Menu = Shell::Menu;
    // The handlers keep references to the window and the program, so both must outlive the menu.
    // Each dialog lives on the stack and exec() waits for it to end, so every opening starts
    // afresh.
    window.setMenuHandler(Menu::MenuFile, 7, [&window, &program] {
        ImportaDaTesto2 dialog(program, &window);
        dialog.exec();
    });
    window.setMenuHandler(Menu::MenuFile, 8, [&window, &program] {
        // The main window is passed twice: once as the Shell whose system is saved, reset and
        // renamed, once as the dialog's parent. Leaving the handler runs the destructor, which
        // puts the saving setting back.
        ImportaDaTesto dialog(program, &window, &window);
        dialog.exec();
    });
    window.setMenuHandler(Menu::MenuFile, 9, [&window, &program] {
        Unibet dialog(program, &window);
        dialog.exec();
    });
    // The comparison window goes into the menu of the winning columns, not the file menu like the
    // other three.
    window.setMenuHandler(Menu::MenuColVincenti, 7, [&window, &program] {
        ConfrontaColonne dialog(program, &window);
        dialog.exec();
    });
}

}  // namespace ui
