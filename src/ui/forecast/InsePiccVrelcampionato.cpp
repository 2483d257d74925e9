#include "ui/forecast/InsePiccVrelcampionato.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

#include "core/program/Program.h"
#include "core/forecast/ExportFolder.h"
#include "ui/app/Avviso.h"

namespace ui {

InsePiccVrelcampionato::InsePiccVrelcampionato(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("InsePiccVrelcampionato");
    setWindowTitle("Vrelcampionato:");
    auto* root = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setTextFormat(Qt::PlainText);
    Label1->setWordWrap(true);
    Label1->setText(QString::fromStdString(core::InsePiccVrelcampionato::Instructions()));
    root->addWidget(Label1);
    const std::pair<const char*, const char*> notes[] = {
        {"Label2", "Tasto di conversione del programma vrelcampionato -->"},
        {"Label3", "Controllare dove Vrelcampionato salva il file che dobbiamo importare -------->"},
        {"Label11", "Attenzione... la Conversione si deve eseguire sempre con il primo sistema."},
    };
    for (auto [name, caption] : notes) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(name);
        root->addWidget(label);
    }
    Drive1 = new QComboBox(this);
    Drive1->setObjectName("Drive1");
    for (const QFileInfo& drive : QDir::drives()) Drive1->addItem(drive.absolutePath());
    root->addWidget(Drive1);
    model_ = new QFileSystemModel(this);
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    model_->setRootPath(QDir::rootPath());
    Dir1 = new QTreeView(this);
    Dir1->setObjectName("Dir1");
    Dir1->setModel(model_);
    for (int c = 1; c < model_->columnCount(); ++c) Dir1->hideColumn(c);
    // A folder's name reads whole however long: the column takes the names' width, and the tree scrolls.
    Dir1->header()->setStretchLastSection(false);
    Dir1->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    Dir1->header()->hide();
    root->addWidget(Dir1, 1);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    root->addWidget(Text1);
    auto* buttons = new QHBoxLayout;
    Cancella[0] = new QPushButton("OK", this);
    Cancella[1] = new QPushButton(" Annulla ", this);
    for (int i = 0; i < 2; ++i) {
        Cancella[i]->setObjectName(QString("Cancella_%1").arg(i));
        buttons->addWidget(Cancella[i]);
    }
    root->addLayout(buttons);
    connect(Cancella[0], &QPushButton::clicked, this, [this] {
        SaveExportFolder();
        accept();
    });
    connect(Cancella[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(Drive1, &QComboBox::activated, this, [this](int) { Drive1_Change(); });
    connect(Dir1->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex&, const QModelIndex&) { Dir1_Change(); });

    Text1->setText(QString::fromStdString(program_.settings.SavedFilesFolder));
    ShowFolderInList();
}

void InsePiccVrelcampionato::ShowFolderInList() {
    QString path = Text1->text().trimmed();
    path.replace('\\', '/');
    if (!QDir(path).exists()) return;  // the folder list stays where it was
    const QModelIndex at = model_->index(path);
    if (!at.isValid()) return;
    // The move runs Dir1_Change, so the text box then shows the list's folder.
    Dir1->setCurrentIndex(at);
    Dir1->scrollTo(at);
}

void InsePiccVrelcampionato::Drive1_Change() {
    const QString drive = Drive1->currentText();
    if (!QDir(drive).isReadable()) {
        const auto notice = core::InsePiccVrelcampionato::InvalidDriveNotice(drive.toStdString());
        QStringList lines{""};
        for (const auto& line : notice.lines) lines << QString::fromStdString(line);
        Avviso::Ask(this, Avviso::OkWarning, lines, QString::fromStdString(notice.caption));
        // Back to the drive of the folder list.
        const QString folder = Dir1->currentIndex().isValid() ? model_->filePath(Dir1->currentIndex()) : QDir::rootPath();
        for (int i = 0; i < Drive1->count(); ++i)
            if (folder.startsWith(Drive1->itemText(i), Qt::CaseInsensitive)) {
                Drive1->setCurrentIndex(i);
                break;
            }
        return;
    }
    const QModelIndex at = model_->index(drive);
    if (at.isValid()) Dir1->setCurrentIndex(at);
}

void InsePiccVrelcampionato::Dir1_Change() {
    const QModelIndex at = Dir1->currentIndex();
    if (!at.isValid()) return;
    QString path = model_->filePath(at);
    if (!path.endsWith('/')) path += '/';
    Text1->setText(path);
}

bool InsePiccVrelcampionato::SaveExportFolder() {
    std::string error;
    if (core::InsePiccVrelcampionato::SaveExportFolder(program_, program_.settings, Text1->text().toStdString(), &error)) return true;
    Avviso::Ask(this, Avviso::OkWarning, {"", "La cartella non è stata salvata:", QString::fromStdString(error)}, QString("Errore:"));
    return false;
}

}  // namespace ui
