#pragma once
// The Top Picchetti frame of the condition editors: the ranking of the shown slot's values among
// columns drawn from the picchetto, read from the elaboration's files, and the button that
// elaborates the ranking of a window of positions of its own. Read-only towards the rules.
#include <QGroupBox>
#include <functional>
#include <vector>

#include "core/conditions/TopPicchetti.h"

class QProgressBar;
class QPushButton;

namespace core {
struct Program;
}

namespace ui {
class Grid;

class TopPicchettiPanel : public QGroupBox {
    Q_OBJECT
public:
    explicit TopPicchettiPanel(core::Program& program, QWidget* parent = nullptr);

    // The kinds whose default rankings the window loads (slots first .. first + count - 1), and the
    // slot on display.
    void setKinds(int firstSlot, int count);
    void setSlot(int slot) { slot_ = slot; }
    int slot() const { return slot_; }

    // The opening: the default rankings (without the "not elaborated" notice) when `always` or the
    // shown slot keeps the default window, then the ranking of the shown slot.
    void Open(bool always);
    // `ShowTopPicchetti`: 1 the default ranking of the shown kind, 2 the ranking of its window.
    void ShowTopPicchetti(int mode);
    // `RefreshTopPicchetti`: brings the panel up to the shown slot and its window; nothing while busy.
    void RefreshTopPicchetti();
    // `Cancella(7)`: elaborates the ranking of the shown slot's window, yielding at the engine's
    // rhythm; a change of the window (TopPicchettiState above 0) stops it.
    void Compute();
    // `Cancella(8)`: the Top Picchetti window, then the default rankings again.
    void OpenTopPicchettiWindow();

    // `TopPicchettiBusy`: the window refuses to close meanwhile.
    bool busy() const { return busy_; }
    void setBusy(bool busy) { busy_ = busy; }
    // Thin sides round the ranking and its buttons: for the windows whose height is made with the
    // statistics under this frame.
    void setThinSides();

    Grid* grid() const { return MSFToPicc_; }
    QPushButton* computeButton() const { return compute_; }   // `Cancella(7)`
    QPushButton* windowButton() const { return window_; }     // `Cancella(8)`
    QPushButton* waitNotice() const { return ComAttesa_; }
    QPushButton* changedNotice() const { return ComAttesa2_; }
    QProgressBar* progress() const { return progress_; }

    // The Top Picchetti selection window, where the program has one; without it `Cancella(8)` is
    // not offered.
    void setTopPicchettiWindow(std::function<void()> open);

private:
    void loadDefaults(bool quiet);
    void showChangedNotice(bool withCompute);
    void setButtonsEnabled(bool on);
    bool defaultWindow() const;

    core::Program& program_;
    Grid* MSFToPicc_ = nullptr;
    QPushButton* compute_ = nullptr;
    QPushButton* window_ = nullptr;
    QPushButton* ComAttesa_ = nullptr;
    QPushButton* ComAttesa2_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::function<void()> openWindow_;
    int firstSlot_ = 0;
    int count_ = 1;
    int slot_ = 0;
    bool busy_ = false;
    std::vector<core::conditions::TopRankingTexts> defaults_;
    core::conditions::TopRankingTexts current_;
};

}  // namespace ui
