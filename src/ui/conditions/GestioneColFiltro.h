#pragma once
// "Gestione matrici   ...colonne filtro:": the chooser of a stored matrix, personal reduced
// system or saved system for the filter-column editors; it deletes matrices and personal reduced
// systems too. The caller gets the chosen name back (lower case), or the empty text for cancel.
#include <QDialog>
#include <string>
#include <vector>

#include "core/conditions/GestioneColFiltro.h"

class QLineEdit;
class QPushButton;

namespace core {
struct Program;
}

namespace ui {
class Grid;

class GestioneColFiltro : public QDialog {
    Q_OBJECT
public:
    // `mode` ".cac", ".car", ".cnp" or ".cna".
    GestioneColFiltro(core::Program& program, const QString& mode, QWidget* parent = nullptr);
    // Shows the dialog modally and hands back the chosen name ("" when cancelled).
    static QString Choose(core::Program& program, const QString& mode, QWidget* parent);

    QString chosen() const { return DialogExchange_; }
    Grid* list() const { return MSFGestioneS_; }
    QPushButton* deleteButton() const { return CommGestione_; }
    int entries() const { return static_cast<int>(entries_.size()); }
    void selectRow(int row);
    void open();
    void deleteCurrent();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    void fill();

    core::Program& program_;
    std::string mode_;
    std::vector<core::GestioneColFiltro::Entry> entries_;
    Grid* MSFGestioneS_ = nullptr;
    QLineEdit* Text1_ = nullptr;
    QPushButton* CommApri_ = nullptr;
    QPushButton* CommGestione_ = nullptr;
    QString DialogExchange_;
    bool entryOpened_ = false;
};

}  // namespace ui
