#pragma once
// "Controlla aggiornamento Programma": compares the version the server publishes with the program's.
#include <QDialog>

class QLabel;
class QPushButton;

namespace core { struct Program; }

namespace ui {

class CollegamentoAgg : public QDialog {
    Q_OBJECT
public:
    explicit CollegamentoAgg(core::Program& program, QWidget* parent = nullptr);

    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Fetches the version file and shows the result; runs once when the window first shows.
    void CheckNow();
    bool UpdateAvailable() const { return updateAvailable_; }

    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Command1 = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowUpdateResult(const std::string& versionText);
    core::Program& program_;
    int timeoutMs_;
    bool checked_ = false;
    bool updateAvailable_ = false;
};

}  // namespace ui
