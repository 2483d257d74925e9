#pragma once
// "Archivio:": the archive in use, contest by contest; the latest contest is typed in sign by sign
// beside the teams of the picchetto, evaluated against it and appended; the last one can be deleted.
#include <QDialog>

#include <array>
#include <functional>

class QComboBox;
class QPushButton;

namespace core { struct Program; }

namespace ui {
class Grid;

class ColonneUscite : public QDialog {
    Q_OBJECT
public:
    // `openSelection` shows the contest selection after a save (the window handed it the marker
    // that puts every contest in play when it is cancelled).
    ColonneUscite(core::Program& program, std::function<void()> openSelection, QWidget* parent = nullptr);

    void LoadArchive();
    bool SaveArchive();
    void InsertContest();
    void DeleteLastContest();
    void ShowEnteredSign();
    // Changes the sign of the current match by a key of the sign-entry grid; false for other keys.
    bool EnterKey(int key, const QString& text);

    int RowCount() const { return rowCount_; }
    bool ArchiveModified() const { return archiveModified_; }

    Grid* MSFlColVinc = nullptr;     // row 0 captions, column 0 the row numbers
    Grid* MSFlSquadrea = nullptr;
    Grid* MSFlPicchetto = nullptr;
    QComboBox* CombConcorso = nullptr;
    QComboBox* CombGiorno = nullptr;
    QComboBox* CombMese = nullptr;
    QComboBox* CombAnno = nullptr;
    std::array<QPushButton*, 4> TastiColViveo{};  // 0 "Elimina", 1 "OK", 2 "Annulla", 3 "Inserisci"

    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SetUpEntryGrids();
    void FillDateBoxes();
    void AppendRow(const QString& date, const QString& number, const uint8_t* signs, int sign14, const QString& block);
    void PresetContestBox(int number);
    // The question on closing; false keeps the window open.
    bool ConfirmClose();

    core::Program& program_;
    std::function<void()> openSelection_;
    int rowCount_ = 0;
    // The archive file is there but was refused (larger than any archive, or damaged): saving
    // the empty editor over it would lose it, so it stays untouched.
    bool archiveRefused_ = false;
    bool archiveModified_ = false;
    int saveOnClose_ = 0;
    bool closing_ = false;
    std::array<int, 13> enteredSigns_{};
};

}  // namespace ui
