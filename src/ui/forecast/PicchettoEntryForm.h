#pragma once
// The frame shared by the two picchetto entry windows: per row the two team boxes and the three
// percentage boxes, the contest and date boxes, the season and saved-picchetto lists, and the
// buttons. Pronostico3 works on the 20-row picchetto, InserisciSquPic on the picchetto in play.
#include <QDialog>
#include <array>
#include <vector>

#include "core/forecast/PicchettoEntry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace core { struct Program; }

namespace ui {

class Grid;

class PicchettoEntryForm : public QDialog {
    Q_OBJECT
public:
    int rows() const { return rows_; }

    // Controls, indexed as documented: TexSquadre(1..2R), TexPicche(1..R), TextNumUsc(0..4), Cancella(0..6).
    std::vector<QLineEdit*> TexSquadre, TexPicche, TexPicche2, TexPicche3;
    Grid* MSFlPicchetto = nullptr;
    std::array<QLineEdit*, 5> TextNumUsc{};
    QComboBox* ComboAnno = nullptr;
    QComboBox* CambiaPicchetto = nullptr;
    std::array<QPushButton*, 7> Cancella{};
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QToolButton* ImageHelp = nullptr;  // opens the window's help topic

    // The percentage boxes of a row as they stand after one of them lost the focus.
    void PercentBoxLeft(int row, bool drawBox);
    void CambiaPicchetto_Click();
    void FillPicchettoList();
    void Import(int kindIndex);  // Cancella(2) "PBa_STT_" or Cancella(6) "PBaS_ST_"
    void Delete();

protected:
    PicchettoEntryForm(core::Program& program, int rows, int boxRows, QWidget* parent);
    void FillSeasonList();
    // The boxes' contents as a record of rows() rows.
    core::PicchettoFile::Record recordFromBoxes() const;
    void showRecord(const core::PicchettoFile::Record& record, bool upperCase);
    // `ShowPicchetto` of both entry windows: the display rule on every row and the names upper-cased
    // in `record` itself (the caller keeps them), the boxes filled and the date split into its boxes.
    void showForEntry(core::PicchettoFile::Record& record);
    // A stored name is padded to its 20 characters; the box shows it without the trailing blanks,
    // or a full box would refuse every key typed after them. Saving pads the name again.
    static void setTeamName(QLineEdit* box, const QString& name);
    virtual std::filesystem::path folder() const = 0;
    virtual void LoadChosenPicchetto() = 0;
    virtual void ShowPicchetto() = 0;
    void closeEvent(QCloseEvent* event) override;
    virtual bool saveOnClose() = 0;  // false keeps the window open

    core::Program& program_;
    QLabel* suffixLabel_ = nullptr;  // "P+", beside its box TextNumUsc(4)
    std::string PicchettoDate;
    std::string ContestPrefix;
    bool SaveOnClose = false;

private:
    int rows_;
};

}  // namespace ui
