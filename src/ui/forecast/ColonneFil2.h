#pragma once
// "Colonne filtro Vrelcampionato:": the choice of an outside export kind, handed back as a two-digit
// code in DialogExchange (empty for a cancel).
#include <QDialog>
#include <map>

class QRadioButton;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class ColonneFil2 : public QDialog {
    Q_OBJECT
public:
    explicit ColonneFil2(core::Program& program, QWidget* parent = nullptr);
    void Option1_Click(int index);

    std::map<int, QRadioButton*> Option1;  // indexes 0..9, 11, 12
    QPushButton* Cancella0 = nullptr;      // "Annulla"
    QPushButton* Cancella1 = nullptr;      // "OK"

protected:
    void done(int result) override;

private:
    core::Program& program_;
    bool okPressed_ = false;
};

}  // namespace ui
