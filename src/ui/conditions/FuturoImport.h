#pragma once
// The match ordering of the outside championship-pools program: the chooser of its section files
// ("Futuro Vrelcampionato:") and the import that reads the newest file of the chosen kind.
#include <QDialog>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/conditions/FuturoTre.h"

class QPushButton;
class QRadioButton;

namespace core {
struct Program;
}

namespace ui {

class ColonneFil3 : public QDialog {
    Q_OBJECT
public:
    explicit ColonneFil3(core::Program& program, QWidget* parent = nullptr);
    QRadioButton* option(int i) const { return Option1_[static_cast<std::size_t>(i)]; }
    // `Cancella`: 0 Annulla, 1 OK.
    QPushButton* button(int i) const { return Cancella_[static_cast<std::size_t>(i)]; }

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent* event) override;

private:
    core::Program& program_;
    bool ok_ = false;
    std::array<QRadioButton*, 4> Option1_{};
    std::array<QPushButton*, 2> Cancella_{};
};

// The whole import: the chooser (or `choose`, which returns the code or ""), the newest file, the
// question with its contest, the reading. nullopt when nothing is to change; a file whose match
// numbers do not fit says so.
std::optional<core::FuturoTre::OutsideLayout> ImportOutsideOrdering(core::Program& program, QWidget* owner,
                                                                    const std::function<std::string(QWidget*)>& choose,
                                                                    const std::function<void(QWidget*)>& openFolder);

}  // namespace ui
