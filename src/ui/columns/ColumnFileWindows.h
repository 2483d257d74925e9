#pragma once
// The File menu's column files: "Importa da testo.." (ImportaDaTesto), "Salva le colonne in
// formato...." (ImportaDaTesto2) and "Converti il sistema in formato SuperVrel:" (Unibet).
// The drives are the mounted volumes and the home folder; the folder list walks their folders.
#include <QDialog>
#include <QStringList>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace core { struct Program; }

namespace ui {

class ElidedLabel;
class Shell;

// The drive, folder and file lists that the column-file windows share.
class FolderLists : public QObject {
    Q_OBJECT
public:
    FolderLists(QWidget* owner, const QStringList& drives, bool withFiles);
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    void setPattern(const QString& pattern);
    QComboBox* Drive1 = nullptr;
    QListWidget* Dir1 = nullptr;
    ElidedLabel* DirPath = nullptr;
    QListWidget* File1 = nullptr;  // null without files
signals:
    void folderChanged();
    void fileChosen(const QString& path);

private:
    void driveChanged();
    QWidget* owner_;
    QString folder_;
    QString pattern_ = "*.txt";
};

class ImportaDaTesto : public QDialog {
    Q_OBJECT
public:
    ImportaDaTesto(core::Program& program, Shell* main, QWidget* parent = nullptr, const QStringList& drives = {});
    ~ImportaDaTesto() override;

    void ComApriTesto_Click();
    void ApplyFormatFilter();

    FolderLists* lists = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 4> OptiTestoNTP{};
    std::array<QCheckBox*, 2> CheckRical{};
    std::array<QRadioButton*, 2> OptAggiungi{};
    QPushButton* ComApriTesto = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* ComAttesa = nullptr;
    QLabel* Label1 = nullptr;
    QProgressBar* ProgrBar = nullptr;
    QLineEdit* Text1 = nullptr;
    QLineEdit* Text2 = nullptr;
    int FormatChoice = 0;
    QString TransferFileName;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool importing() const;
    core::Program& program_;
    Shell* main_;
    int savedColumnsSetting_ = 0;
};

class ImportaDaTesto2 : public QDialog {
    Q_OBJECT
public:
    ImportaDaTesto2(core::Program& program, QWidget* parent = nullptr, const QStringList& drives = {});
    void ComApriTesto_Click();

    FolderLists* lists = nullptr;
    QGroupBox* Frame1 = nullptr;
    std::array<QRadioButton*, 3> OptiTestoNTP{};
    QLineEdit* TexNome = nullptr;
    QPushButton* ComApriTesto = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* ComAttesa = nullptr;
    QLabel* Label2 = nullptr;
    int FormatChoice = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    core::Program& program_;
};

class Unibet : public QDialog {
    Q_OBJECT
public:
    Unibet(core::Program& program, QWidget* parent = nullptr, const QStringList& drives = {});
    void ExportBookmakerText();

    FolderLists* lists = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Text2 = nullptr;
    std::array<QPushButton*, 2> Command1{};
    QPushButton* Command2 = nullptr;
    int ConversionRunning = 0;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    core::Program& program_;
};


// Wires File items 7, 8 and 9 and "Confronta Colonne" of the Utilità menu.
void InstallColumnFileCommands(Shell& window, core::Program& program);

}  // namespace ui
