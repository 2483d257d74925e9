/*
 * Copies one saved system between the program's systems folder and a chosen drive or folder. The
 * two radio buttons give the direction; Option1_Click reads them and has the source side's system
 * names put in the grid, so a change of drive or direction refills the list. The grid's current
 * row is the name to copy: Action reads it from there, asks before replacing, copies and reports.
 * While List fills the grid, filling_ mutes the handler that paints the moving cell, and List then
 * paints the first name itself.
 */
#include "ui/system/Importa.h"

#include <algorithm>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStorageInfo>
#include <QVBoxLayout>

#include "core/program/Program.h"
#include "core/system/SystemFolder.h"
#include "ui/app/Avviso.h"
#include "ui/app/StandardBox.h"
#include "ui/common/Grid.h"
#include "ui/common/FormPosition.h"
#include "ui/system/ListColours.h"

namespace ui {
namespace {
const char* kExportText =
    "Se non avete la stampante,in questa finestra potete copiare il sistema in un dischetto, in modo da poterlo portare nella "
    "propria ricevitoria, per farlo stampare e giocarlo.";

// The note above the list takes the room of the longer export text in either direction, so that
// choosing the direction moves nothing below it.
class DirectionNote : public QLabel {
public:
    explicit DirectionNote(QWidget* parent) : QLabel(kExportText, parent), longest_(kExportText) {
        setWordWrap(true);
        setAlignment(Qt::AlignLeft | Qt::AlignTop);
        longest_.setWordWrap(true);
    }
    // The taller of the two texts at this width decides. With the short import text in place, the
    // hidden label still measures the export text, so the layout gets the same height in both
    // directions. The font is copied on each call, so a later font change is measured too.
    int heightForWidth(int width) const override {
        longest_.setFont(font());
        return std::max(QLabel::heightForWidth(width), longest_.heightForWidth(width));
    }
    QSize minimumSizeHint() const override {
        longest_.setFont(font());
        return QLabel::minimumSizeHint().expandedTo(longest_.minimumSizeHint());
    }
    QSize sizeHint() const override {
        longest_.setFont(font());
        return QLabel::sizeHint().expandedTo(longest_.sizeHint());
    }

private:
    mutable QLabel longest_;
};

// Goes by the mount path, not by the hardware: a fixed disk mounted under /mnt/ counts as
// removable too, while a volume mounted at /mnt itself does not.
bool IsRemovable(const QStorageInfo& volume) {
    const QString root = volume.rootPath();
    return root.startsWith("/media/") || root.startsWith("/run/media/") || root.startsWith("/mnt/");
}
}  // namespace

// Collects the removable volumes and the others apart and joins them at the end, so the order in
// which the system reports its mounts counts only within each group. With mounts /, /media/usb and
// /home and a home folder of /home/u, the result is /media/usb, /, /home, /home/u.
QStringList AvailableDrives() {
    QStringList removable, other;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        const QString root = volume.rootPath();
        const QByteArray type = volume.fileSystemType();
        if (type == "proc" || type == "sysfs" || type == "tmpfs" || type == "devtmpfs" || type == "overlay" || root.startsWith("/proc") ||
            root.startsWith("/sys") || root.startsWith("/dev") || root.startsWith("/run/user"))
            continue;
        (IsRemovable(volume) ? removable : other) << root;
    }
    QStringList drives = removable + other;
    drives << QDir::homePath();
    // The home folder may be a mount point of its own. The first occurrence is the one kept, so it
    // then stays in its place among the volumes.
    drives.removeDuplicates();
    return drives;
}

// Binds the drive box and the grid after all the controls exist: addItems already selects the
// first drive, and a handler bound before it would reach for a grid not yet built. The closing
// call to Drive1_Change then fills the list for the first time.
Importa::Importa(core::Program& program, QWidget* parent, const QStringList& drives) : QDialog(parent), program_(program) {
    setObjectName("Importa");
    setWindowTitle("Esporta,   Importa:");
    setModal(true);
    KeepPlace(this, program_, "Importa");
    auto* layout = new QVBoxLayout(this);
    auto* direction = new QHBoxLayout;
    Option1[0] = new QRadioButton("Esporta", this);
    Option1[1] = new QRadioButton("Importa", this);
    for (int i = 0; i < 2; ++i) {
        Option1[i]->setObjectName(QString("Option1_%1").arg(i));
        direction->addWidget(Option1[i]);
        connect(Option1[i], &QRadioButton::clicked, this, &Importa::Option1_Click);
    }
    // Checking a button from code raises no clicked signal, so Option1_Click does not run before
    // the grid exists.
    Option1[0]->setChecked(true);
    layout->addLayout(direction);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    Drive1->addItems(drives);
    layout->addWidget(Drive1);
    Label1 = new DirectionNote(this);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    auto* frame = new QGroupBox("Apertura sistemi:", this);
    auto* fl = new QVBoxLayout(frame);
    MSFGestioneS = new Grid(frame);
    MSFGestioneS->setObjectName("MSFGestioneS");
    MSFGestioneS->setShape(1, 2, 0, 0);
    MSFGestioneS->setColWidthTwips(0, 1000);
    MSFGestioneS->setColWidthTwips(1, 3000);
    MSFGestioneS->setColAlignment(0, Qt::AlignCenter);
    MSFGestioneS->setColAlignment(1, Qt::AlignCenter);
    systemlist::KeepColumnsInView(*MSFGestioneS);
    fl->addWidget(MSFGestioneS);
    Text1 = new QLineEdit(frame);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    fl->addWidget(Text1);
    layout->addWidget(frame, 1);
    CommVisInv = new QPushButton("Attendere Qualche secondo, Grazie .....!!", this);
    CommVisInv->setObjectName("CommVisInv");
    CommVisInv->hide();
    layout->addWidget(CommVisInv);
    auto* buttons = new QHBoxLayout;
    CommApri = new QPushButton("Esporta", this);
    CommApri->setObjectName("CommApri");
    ComChiudi = new QPushButton("Annulla", this);
    ComChiudi->setObjectName("ComChiudi");
    CommChiudi = new QPushButton("OK", this);
    CommChiudi->setObjectName("CommChiudi");
    buttons->addWidget(CommApri);
    buttons->addWidget(ComChiudi);
    buttons->addWidget(CommChiudi);
    layout->addLayout(buttons);

    connect(Drive1, &QComboBox::currentIndexChanged, this, [this](int) { Drive1_Change(); });
    connect(CommApri, &QPushButton::clicked, this, &Importa::Action);
    connect(MSFGestioneS, &QTableWidget::cellDoubleClicked, this, [this](int, int) { Action(); });
    connect(MSFGestioneS, &Grid::keyPressed, this, [this](int key, const QString&) {
        if (key != Qt::Key_F1) Action();
    });
    // The name box follows the row, whichever column the current cell is in. With no current cell
    // (row below 0) the cell left is still repainted, but the box keeps its text.
    connect(MSFGestioneS, &Grid::currentMoved, this, [this](int row, int col, int previousRow, int previousCol) {
        if (filling_) return;
        // The cell left turns black here, where the system manager's list gives it back its own colour.
        if (previousRow >= 0 && previousCol >= 0) MSFGestioneS->setBackColour(previousRow, previousCol, Grid::kBlack);
        if (row < 0) return;
        MSFGestioneS->setBackColour(row, col, systemlist::kCurrent);
        Text1->setText(MSFGestioneS->text(row, 1));
    });
    connect(ComChiudi, &QPushButton::clicked, this, &Importa::reject);
    connect(CommChiudi, &QPushButton::clicked, this, &Importa::accept);

    Drive1_Change();
}

QString Importa::chosenDrive() const { return Drive1->currentText(); }

void Importa::Drive1_Change() { Option1_Click(); }

// Serves both radio buttons, the drive box and the constructor, so it looks at which button is
// checked and not at what called it. Each run reads the folder anew.
void Importa::Option1_Click() {
    if (Option1[0]->isChecked()) {
        Label1->setText(kExportText);
        CommApri->setText("Esporta");
        std::vector<std::string> names = core::Importa::ListSystemNames(program_.PathOf(core::paths::kQmr));
        QStringList list;
        for (const auto& n : names) list << QString::fromStdString(n);
        List(list);
    } else {
        Label1->setText("Importa Sistema da..");
        CommApri->setText("Importa");
        QStringList list;
        if (!chosenDrive().isEmpty())
            for (const auto& n : core::Importa::ListSystemNames(chosenDrive().toStdString())) list << QString::fromStdString(n);
        List(list);
    }
}

void Importa::List(const QStringList& names) {
    // The grid is cleared to one row and filled with no cell painted on the way, so no cell keeps the
    // black of the list before it; then the first name is chosen afresh, light cyan, and the name box
    // shows the name "Esporta" or "Importa" will copy.
    filling_ = true;
    {
        const Grid::Refill hold(*MSFGestioneS);
        MSFGestioneS->setShape(1, 2, 0, 0);
        MSFGestioneS->setBackColour(0, 1, 0);
        // One row remains even for no names, so that cell (0, 1) exists for the painting and
        // reading below and for Action.
        MSFGestioneS->setShape(std::max<int>(1, static_cast<int>(names.size())), 2, 0, 0);
        for (int r = 0; r < names.size(); ++r) {
            MSFGestioneS->setText(r, 0, "Sistema");
            MSFGestioneS->setText(r, 1, names[r]);
            MSFGestioneS->setRowHeightTwips(r, 350);
        }
        // An empty list keeps no name of the list before it.
        if (names.isEmpty())
            for (int c = 0; c < 2; ++c) MSFGestioneS->setText(0, c, {});
        systemlist::StripeFirstColumn(*MSFGestioneS);
        MSFGestioneS->setCurrent(0, 1);
    }
    filling_ = false;
    MSFGestioneS->setBackColour(0, 1, systemlist::kCurrent);
    Text1->setText(MSFGestioneS->text(0, 1));
}

// Copies the system of the current row in the direction of the radio buttons. The first column
// must read "Sistema": that tells a filled row from the blank row of an empty list, for which
// nothing happens.
void Importa::Action() {
    const int row = std::max(0, MSFGestioneS->row());
    if (MSFGestioneS->col() > 1) MSFGestioneS->setCurrent(row, 1);
    const QString name = MSFGestioneS->text(row, 1).trimmed();
    if (name.isEmpty() || MSFGestioneS->text(row, 0) != "Sistema" || chosenDrive().isEmpty()) return;
    const bool exporting = Option1[0]->isChecked();
    const std::filesystem::path qmr = program_.PathOf(core::paths::kQmr);
    const std::filesystem::path drive = chosenDrive().toStdString();
    const auto& from = exporting ? qmr : drive;
    const auto& to = exporting ? drive : qmr;

    // Only the target folder is asked about, and any answer but yes leaves before the copy starts.
    // The question shows the path ending in .sse, whichever of the system's files is already
    // there.
    if (!core::Importa::ExistingTargets(to, name.toStdString()).empty() &&
        Avviso::Ask(this, Avviso::YesNoDanger, {"", "Sostituire il file?", QString::fromStdString((to / (name.toStdString() + ".sse")).string()), ""},
                    QString(" Sistema esistente:")) != Avviso::Yes)
        return;

    CommVisInv->move(60, CommVisInv->y());
    CommVisInv->show();
    // The copy runs on this same thread, so the waiting notice could not be drawn before it ends
    // unless pending events are handled here.
    QApplication::processEvents();
    std::string error;
    const bool copied = core::Importa::CopySystem(from, to, name.toStdString(), &error);
    CommVisInv->hide();
    // Both notices are the desktop's information box with one "OK".
    if (!copied) {
        QString text = "Controllare il dischetto\nPuo darsi che sia protetto da Scrittura.\nho che non sia inserito regolarmente";
        if (!error.empty()) text += "\n" + QString::fromStdString(error);
        AskStandard(this, StandardBox::Information, " Errore Scrittura, lettura:", text);
        return;
    }
    AskStandard(
        this, StandardBox::Information, " Sistema trasferito:",
        "Sistema trasferito\n" + (exporting ? QString::fromUtf8("suli'unità con successo.") : QString("Nella Cartella del programma con successo.")));
}

}  // namespace ui
