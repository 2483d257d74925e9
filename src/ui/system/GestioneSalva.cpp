#include "ui/system/GestioneSalva.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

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
    TextNome->installEventFilter(this);
    layout->addWidget(TextNome, 0, 0, 1, 2);
    CommChiudi[0] = new QPushButton("OK", this);
    CommChiudi[1] = new QPushButton("Annulla", this);
    for (int i = 0; i < 2; ++i) {
        CommChiudi[i]->setObjectName(QString("CommChiudi%1").arg(i));
        layout->addWidget(CommChiudi[i], 1, i);
    }
    CommChiudi[0]->setDefault(true);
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
bool GestioneSalva::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TextNome && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            key->key() == Qt::Key_Escape || key->key() == Qt::Key_Left || key->key() == Qt::Key_Right)
            return false;  // movement, backspace, Enter and Esc keep their roles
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
