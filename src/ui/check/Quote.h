#pragma once
// The shares window "Quote:": the system's cost and the cost of one share, the number of shares
// being the system's ShareCount.
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

namespace core { struct Program; }

namespace ui {

class Quote : public QWidget {
    Q_OBJECT
public:
    explicit Quote(core::Program& program, QWidget* parent = nullptr);

    void ShowShareCost();
    void ClickCommQuote(int index);

    QLineEdit* Quotes = nullptr;
    QScrollBar* HScrSequele2 = nullptr;
    std::array<QLabel*, 5> Labba{};
    std::array<QPushButton*, 2> CommQuote{};

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    core::Program& program_;
    int64_t systemCostUnits_ = 0;  // the cost in ten-thousandths, fixed at loading
    bool loading_ = true;
};

// Closes the shares window if it is open. Its cost is fixed when it opens, so the column file's
// writer and reader close it before they start rather than leave the cost of other columns on show.
void UnloadQuote();

}  // namespace ui
