#pragma once
// The program's own modal message box. A caller gives a style code, up to four lines and, when it
// wants one, a title (the box keeps the previous title otherwise, until one is closed from its title
// bar), and gets back the index of the pressed button (1, 2 or 3), or the style code itself when the
// box was closed without a button.
//
// Tests answer the box through an answer provider: it receives the laid-out box instead of a modal
// loop and presses a button (or a key, or nothing).
#include <QDialog>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <string>

#include "core/app/MessageBox.h"

class QLabel;
class QPushButton;

namespace ui {

class Avviso : public QDialog {
    Q_OBJECT
public:
    using AnswerProvider = std::function<void(Avviso&)>;
    // The style codes and answers by name, for callers: `Avviso::OkWarning`, `Avviso::Yes`.
    using StyleCode = core::Avviso::StyleCode;
    using Answer = core::Avviso::Answer;
    using enum core::Avviso::StyleCode;
    using enum core::Avviso::Answer;

    // Shows the box modally (or hands it to the answer provider) and returns `MessageBoxCode`: an
    // `Answer`, or the style code when the box was closed without a button.
    static int Ask(QWidget* owner, StyleCode style, const QStringList& lines, std::optional<QString> title = std::nullopt);
    // For a style code that comes computed from the rules (a notice's code).
    static int Ask(QWidget* owner, int style, const QStringList& lines, std::optional<QString> title = std::nullopt);
    // The unexpected-error box: the error number and the lines asking to report it, with "OK".
    // `lead` is the first line before the number; the report window writes it with a capital I.
    static void ShowUnexpectedError(QWidget* owner, int errorNumber, const QString& lead = QStringLiteral("Errore  imprevisto  N° = "));

    // Set by tests; an empty function restores the modal box.
    static void SetAnswerProvider(AnswerProvider provider);
    // The size of the four lines' font for this and every later box, until one is closed from its
    // title bar (which gives the lines back their design size, and the box no title).
    static void SetLinePointSize(double points);
    // Lets the box go, as the title bar's close button does: the next box starts from the design.
    static void Unload();

    // What the provider sees and does.
    int code() const { return code_; }
    int boxWidthTwips() const { return boxWidth_; }
    QString lineText(int line) const;          // line 1..4
    int lineLeftTwips(int line) const;         // line 1..4
    double lineWidthTwips(int line) const;     // line 1..4
    QPushButton* button(int index) const;      // 1..3, `CommAvv(index)`
    int focusButton() const { return focus_; }  // 1..3 or 0
    int escButton() const { return esc_; }
    int visibleIcon() const;                   // 0 question, 1 warning, 2 danger, -1 none
    void press(int index);                     // as a click on `CommAvv(index)`

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    explicit Avviso(QWidget* owner);
    // `screenWidthPx` bounds the box's width; 0 leaves it unbounded.
    void layOut(int style, const QStringList& lines, int screenWidthPx);

    std::array<QLabel*, 4> LabAvviso1{};
    std::array<QPushButton*, 3> CommAvv{};
    std::array<QLabel*, 3> ImagAvv{};
    std::array<double, 4> lineWidths_{};
    std::array<QString, 4> texts_;  // the lines as given, before any wrapping
    int code_ = 0;
    int boxWidth_ = 0;
    int esc_ = 0;
    int focus_ = 0;
    bool answered_ = false;
};

// Where a box of `box` size opens: centred on its owner's window `owner`, yet whole on `screen`
// (an empty screen rectangle leaves it centred).
QPoint BoxPlace(const QRect& owner, const QSize& box, const QRect& screen);

// Tells the user that a file which is there was refused when read (too large or unreadable), with the
// reader's reason; says nothing when `problem` is empty (a missing file is no news).
void ReportRefusedFile(QWidget* owner, const std::string& problem);

// Runs a menu or button handler; an exception shows the unexpected-error box and the program goes on.
void RunGuarded(QWidget* owner, const QString& where, const std::function<void()>& handler);
// The number the error box shows for an exception.
int ErrorNumberOf(std::exception_ptr error);

}  // namespace ui
