#include "ui/app/GestioneSalva.h"
#include "ui/common/DefaultButton.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/app/Paths.h"
#include "ui/common/TextRule.h"

namespace ui {

GestioneSalva::GestioneSalva(const QString& proposed, QWidget* parent) : QDialog(parent), PendingName(proposed) {
    setObjectName("GestioneSalva");
    setWindowTitle("Salva col nome:");
    setModal(true);
    auto* layout = new QGridLayout(this);
    Command1 = new QPushButton(this);
    Command1->setObjectName("Command1");
    Command1->setEnabled(false);
    layout->addWidget(Command1, 0, 0, 2, 2);
    TextNome = new QLineEdit(proposed, this);
    TextNome->setObjectName("TextNome");
    TextNome->setMaxLength(core::paths::kMaxSavedNameLength);
    TextNome->installEventFilter(this);
    TextNome->setContextMenuPolicy(Qt::NoContextMenu);
    TextNome->setDragEnabled(false);
    TextNome->setAcceptDrops(false);
    // The proposed name stands as given; what enters it after (an input method's text too) is held
    // to the characters the key filter lets in.
    HoldRule(TextNome, [](QChar c) {
        const QChar small = c.toLower();
        return small == u' ' || (small >= u'a' && small <= u'z') ? small : DigitOnly(c);
    });
    layout->addWidget(TextNome, 0, 0, 1, 2);
    CommChiudi[0] = new QPushButton("OK", this);
    CommChiudi[1] = new QPushButton("Annulla", this);
    for (int i = 0; i < 2; ++i) {
        CommChiudi[i]->setObjectName(QString("CommChiudi%1").arg(i));
        layout->addWidget(CommChiudi[i], 1, i);
    }
    NameDefault(CommChiudi[0]);
    connect(CommChiudi[0], &QPushButton::clicked, this, [this] {
        PendingName = TextNome->text().trimmed();
        accept();
    });
    connect(CommChiudi[1], &QPushButton::clicked, this, [this] {
        PendingName.clear();
        QDialog::reject();
    });
}

// Esc is "Annulla"; the close box leaves the proposed name (closeEvent does not come through here).
void GestioneSalva::reject() {
    if (closingByBox_) QDialog::reject();
    else CommChiudi[1]->click();
}

void GestioneSalva::closeEvent(QCloseEvent* event) {
    closingByBox_ = true;
    QDialog::closeEvent(event);
    closingByBox_ = false;
}

// Only digits, small letters (capitals enter as small ones), blanks and backspace enter the name.
// Keys that type no character (movement, Delete, Enter, Esc, Tab) and the standard selection, cursor
// and copy combinations keep their roles; the control characters of other key combinations, Ctrl+V
// among them, and every other way of pasting are dropped, so the box holds only what passes the
// filter.
bool GestioneSalva::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TextNome && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Paste)) return true;
        // Ctrl+A and its kin carry a control character as their text, which the filter below would
        // swallow; none of them can bring a character into the box.
        static constexpr QKeySequence::StandardKey kEditing[] = {
            QKeySequence::SelectAll, QKeySequence::Deselect, QKeySequence::Copy,
            QKeySequence::MoveToNextChar, QKeySequence::MoveToPreviousChar, QKeySequence::MoveToNextWord,
            QKeySequence::MoveToPreviousWord, QKeySequence::MoveToStartOfLine, QKeySequence::MoveToEndOfLine,
            QKeySequence::MoveToStartOfBlock, QKeySequence::MoveToEndOfBlock, QKeySequence::MoveToStartOfDocument,
            QKeySequence::MoveToEndOfDocument, QKeySequence::SelectNextChar, QKeySequence::SelectPreviousChar,
            QKeySequence::SelectNextWord, QKeySequence::SelectPreviousWord, QKeySequence::SelectStartOfLine,
            QKeySequence::SelectEndOfLine, QKeySequence::SelectStartOfBlock, QKeySequence::SelectEndOfBlock,
            QKeySequence::SelectStartOfDocument, QKeySequence::SelectEndOfDocument,
            QKeySequence::DeleteStartOfWord, QKeySequence::DeleteEndOfWord,
        };
        for (const auto standard : kEditing)
            if (key->matches(standard)) return false;
        switch (key->key()) {
        case Qt::Key_Backspace: case Qt::Key_Delete: case Qt::Key_Return: case Qt::Key_Enter: case Qt::Key_Escape:
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Home: case Qt::Key_End: case Qt::Key_Tab: case Qt::Key_Backtab:
            return false;
        default: break;
        }
        const QString text = key->text();
        if (text.isEmpty()) return false;
        const QChar c = text.at(0).toLower();
        const bool accepted = text.size() == 1 && c.unicode() < 128 && (c.isDigit() || (c >= 'a' && c <= 'z') || c == ' ');
        if (accepted) TextNome->insert(QString(c));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString GestioneSalva::Ask(QWidget* parent, const QString& proposed) {
    GestioneSalva dialog(proposed, parent);
    dialog.exec();
    return dialog.pendingName();
}

}  // namespace ui
