#pragma once
// "Somma punti uguali:": for every value, the least and greatest number of filter columns that may
// score exactly that many "Punti" or "Consecutivi" on a column. The limits are live while the
// dialog is open (each key recounts or re-expands with immediate calculation on); "OK" checks them
// against what the filter columns can reach, anything else puts back the limits found at opening.
// Inside the dialog an unset maximum reads 0; outside it is 11111.
#include <QDialog>
#include <array>

class QLineEdit;
class QLabel;

namespace core {
struct Program;
}

namespace ui {
class ProgressFrame;

class ColonneFiltroUguali : public QDialog {
    Q_OBJECT
public:
    explicit ColonneFiltroUguali(core::Program& program, QWidget* parent = nullptr);

    // table 1..4 (minimum/maximum of "Punti", minimum/maximum of "Consecutivi"), value 0..14.
    QLineEdit* box(int table, int value) const;
    QLabel* reachable(int measure, int value) const;
    // A key released in box (table, value) holding `text`: stored, shown as stored, calculated.
    void typed(int table, int value, const QString& text);
    void pressOk();
    void pressCancel();
    void clear(int measure);
    // An immediate run of this dialog expanded the system.
    bool expanded() const { return expanded_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunImmediateCalculation();
    bool tryClose();

    core::Program& program_;
    std::array<std::array<QLineEdit*, 15>, 5> boxes_{};
    std::array<std::array<QLabel*, 15>, 2> reach_{};
    std::array<std::array<int32_t, 15>, 5> opening_{};
    std::array<std::array<int32_t, 15>, 2> reachable_{};
    ProgressFrame* FramSviluppo_ = nullptr;
    int n_ = 13;
    bool confirmed_ = false;
    bool expanded_ = false;
};

}  // namespace ui
