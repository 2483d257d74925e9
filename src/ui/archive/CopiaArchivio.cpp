#include "ui/archive/CopiaArchivio.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QHeaderView>
#include <QTreeView>

#include "core/program/Program.h"
#include "core/archive/CopiaArchivio.h"
#include "ui/app/Avviso.h"
#include "ui/archive/ArchiveMessages.h"

namespace ui {

CopiaArchivio::CopiaArchivio(core::Program& program, bool backup, QWidget* parent)
    : QDialog(parent), program_(program), backup_(backup) {
    setObjectName("CopiaArchivio");
    setWindowTitle(backup ? "Copia di riserva Dell'archivio:" : "Ripristina Archivio:");
    setModal(true);
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady()) Drive1->addItem(volume.rootPath());
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath("/");
    Dir1 = new QTreeView(this);
    Dir1->setObjectName("Dir1");
    Dir1->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c) Dir1->hideColumn(c);
    // A folder's name reads whole however long: the column takes the names' width, and the tree scrolls.
    Dir1->header()->setStretchLastSection(false);
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    File1 = new QListWidget(this);
    File1->setObjectName("File1");
    CommEseg = new QPushButton("Copia", this);
    CommEseg->setObjectName("CommEseg");
    QFont bold = CommEseg->font();
    bold.setBold(true);
    CommEseg->setFont(bold);
    Command1 = new QPushButton("Chiudi", this);
    Command1->setObjectName("Command1");
    auto* layout = new QGridLayout(this);
    layout->addWidget(Drive1, 0, 0);
    layout->addWidget(Dir1, 1, 0);
    layout->addWidget(File1, 0, 1, 2, 1);
    layout->addWidget(CommEseg, 2, 0);
    layout->addWidget(Command1, 2, 1);

    connect(Drive1, &QComboBox::currentTextChanged, this, &CopiaArchivio::ChangeDrive);
    connect(Dir1, &QTreeView::clicked, this, [this](const QModelIndex& index) { SetFolder(model_->filePath(index)); });
    // The folders load in the background: once the chosen folder's branch is there, bring it into view,
    // so that the user sees where the copy goes rather than the top of the drive.
    // The model sorts a loaded folder a moment later, which moves the rows again.
    const auto bringIntoView = [this] {
        const QModelIndex at = model_->index(folder_);
        if (at.isValid()) Dir1->scrollTo(at, QAbstractItemView::PositionAtCenter);
    };
    connect(model_, &QFileSystemModel::directoryLoaded, this, bringIntoView);
    connect(model_, &QAbstractItemModel::layoutChanged, this, bringIntoView);
    connect(CommEseg, &QPushButton::clicked, this, &CopiaArchivio::Copy);
    connect(Command1, &QPushButton::clicked, this, &QDialog::close);
    // The lists start on the program folder.
    SetFolder(QString::fromStdString(program_.ProgramFolder.string()));
}

void CopiaArchivio::ChangeDrive(const QString& root) {
    if (root.isEmpty()) return;
    if (!QDir(root).exists()) {
        archive_ui::Show(this, {"Unita non Valida:", {"", "Unita non Valida: = " + root, "", ""}, archive_ui::kOk});
        // The lists stay where they were, and the drive list says so again.
        const QSignalBlocker block(Drive1);
        Drive1->setCurrentIndex(Drive1->findText(DriveOf(folder_)));
        return;
    }
    // Each drive keeps the folder last chosen on it, as its current folder; a drive not yet visited
    // opens at its root. The file list and the copy's target go there with the folder list.
    const QString there = folderOnDrive_.value(root);
    Dir1->setRootIndex(model_->index(root));
    SetFolder(!there.isEmpty() && QDir(there).exists() ? there : root);
}

QString CopiaArchivio::DriveOf(const QString& folder) const {
    // The drive list holds the roots of the mounted volumes: a folder lies on the longest one above it.
    QString best;
    for (int i = 0; i < Drive1->count(); ++i) {
        const QString root = Drive1->itemText(i);
        const QString prefix = root.endsWith('/') ? root : root + '/';
        if ((folder == root || folder.startsWith(prefix)) && root.size() > best.size()) best = root;
    }
    return best;
}

void CopiaArchivio::SetFolder(const QString& folder) {
    folder_ = folder;
    const QString drive = DriveOf(folder);
    if (!drive.isEmpty()) {
        folderOnDrive_[drive] = folder;
        const QSignalBlocker block(Drive1);
        Drive1->setCurrentIndex(Drive1->findText(drive));
    }
    Dir1->setCurrentIndex(model_->index(folder));
    Dir1->scrollTo(Dir1->currentIndex(), QAbstractItemView::PositionAtCenter);
    RefreshFiles();
}

void CopiaArchivio::RefreshFiles() {
    File1->clear();
    const QDir dir(folder_);
    const QString wanted = QString::fromStdString(program_.settings.ArchiveName) + ".cna";
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase))
        if (backup_ || name.compare(wanted, Qt::CaseInsensitive) == 0) File1->addItem(name);
    CommEseg->setVisible(backup_ || File1->count() > 0);
}

void CopiaArchivio::Copy() {
    namespace CA = core::CopiaArchivio;
    const CA::Result r = backup_ ? CA::Backup(program_, program_.settings, folder_.toStdString())
                                 : CA::Restore(program_, program_.settings, folder_.toStdString());
    RefreshFiles();
    const QString path = QString::fromStdString(r.path.string());
    switch (r.outcome) {
        case CA::Outcome::Done:
            archive_ui::Show(this, backup_ ? archive_ui::Message{"Copia:", {"", "Copia effettuata con successo:", path, ""}, archive_ui::kOk}
                                           : archive_ui::Message{"Ripristino:", {"", "Ripristino effettuato con successo:", path, ""}, archive_ui::kOk});
            close();
            return;
        case CA::Outcome::Empty:
            return;
        case CA::Outcome::Refused:
            archive_ui::Show(this, {"Errore:", {"", "Ripristino non effettuato:", "L'archivio in questione non è del Morvellina.", ""}, archive_ui::kOk});
            return;
        case CA::Outcome::Missing:
            archive_ui::Show(this, archive_ui::MissingArchive(QString::fromStdString(program_.settings.ArchiveName)));
            return;
        case CA::Outcome::Failed:
            if (!r.problem.empty()) return ReportRefusedFile(this, r.problem);
            archive_ui::Show(this, {"Copia Fallita", {"", "Copia Non effettuata:", "Riprova:", ""}, archive_ui::kOk});
            return;
    }
}

}  // namespace ui
