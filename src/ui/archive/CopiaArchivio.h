#pragma once
// Backup of the archive in use to a folder the user picks, and restore from such a copy.
#include <QDialog>
#include <QHash>
#include <QString>

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace core { struct Program; }

namespace ui {

class CopiaArchivio : public QDialog {
    Q_OBJECT
public:
    CopiaArchivio(core::Program& program, bool backup, QWidget* parent = nullptr);

    // Points the folder list and the file list at `folder`.
    void SetFolder(const QString& folder);
    QString Folder() const { return folder_; }
    void Copy();  // "Copia"
    // The drive list's choice: the folder list, the file list and the copy's target move to the
    // drive's current folder; a drive that cannot be reached is told and the drive list set back.
    void ChangeDrive(const QString& root);

    QComboBox* Drive1 = nullptr;
    QTreeView* Dir1 = nullptr;
    QListWidget* File1 = nullptr;
    QPushButton* CommEseg = nullptr;
    QPushButton* Command1 = nullptr;

private:
    void RefreshFiles();
    QString DriveOf(const QString& folder) const;
    core::Program& program_;
    bool backup_;
    QString folder_;
    QFileSystemModel* model_ = nullptr;
    QHash<QString, QString> folderOnDrive_;
};

}  // namespace ui
