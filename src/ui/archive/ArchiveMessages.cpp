#include "ui/archive/ArchiveMessages.h"

#include <QMessageBox>
#include <QPushButton>

namespace ui::archive_ui {
namespace {
AnswerProvider& Provider() {
    static AnswerProvider provider;
    return provider;
}
}  // namespace

QString Message::Text() const {
    QStringList shown;
    for (const auto& l : lines)
        if (!l.isEmpty()) shown << l;
    return shown.join(QLatin1Char('\n'));
}

void SetAnswerProvider(AnswerProvider provider) { Provider() = std::move(provider); }

int Show(QWidget* parent, const Message& message) {
    if (Provider()) return Provider()(message);
    QMessageBox box(parent);
    box.setWindowTitle(message.caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(message.Text());
    QPushButton* yes = nullptr;
    QPushButton* no = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* ok = nullptr;
    if (message.style == kYesNoCancel || message.style == kYesNo) {
        yes = box.addButton(QStringLiteral("Sì"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        if (message.style == kYesNoCancel) cancel = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
        box.setDefaultButton(yes);
    } else {
        ok = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        box.setDefaultButton(ok);
    }
    box.exec();
    const auto* clicked = box.clickedButton();
    if (clicked == yes && yes) return 1;
    if (clicked == no && no) return 2;
    if (clicked == cancel && cancel) return 3;
    if (ok) return 2;
    return message.style == kYesNoCancel ? 3 : 2;
}

}  // namespace ui::archive_ui
