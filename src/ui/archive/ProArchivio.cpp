/*
 * Lays out three framed rows, each with a control, a caption and a confirm button, for changing,
 * creating and deleting an archive, plus a button that closes the window. Each action takes the
 * name from its control, asks for a yes, hands the work to the core function of the same purpose
 * and shows the reason if that fails. The two lists are read again from the archives present after
 * a creation or a deletion, so what they show comes from there and not from the outcome. A
 * completed change also runs the callback given at construction.
 */
#include "ui/archive/ProArchivio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/program/Program.h"
#include "core/archive/ArchiveFiles.h"
#include "core/archive/ProArchivio.h"
#include "ui/archive/ArchiveMessages.h"

namespace ui {
namespace {
// Groups the two outcomes that owe the user a message. The others pass in silence, so a caller
// that needs real success, as Change does, must still test for Done.
bool Failed(core::ProArchivio::Outcome outcome) {
    return outcome == core::ProArchivio::Outcome::Refused || outcome == core::ProArchivio::Outcome::Failed;
}
}  // namespace

ProArchivio::ProArchivio(core::Program& program, std::function<void()> openSelection, QWidget* parent)
    : QDialog(parent), program_(program), openSelection_(std::move(openSelection)) {
    setObjectName("ProArchivio");
    setWindowTitle("Impostazione Archivio:");
    setModal(true);
    ComboS1 = new QComboBox(this);
    ComboS1->setObjectName("ComboS1");
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    ComboS2 = new QComboBox(this);
    ComboS2->setObjectName("ComboS2");
    const char* captions[4] = {"OK", "OK", "Chiudi", "OK"};
    for (int i = 0; i < 4; ++i) {
        Cancella[static_cast<std::size_t>(i)] = new QPushButton(captions[i], this);
        Cancella[static_cast<std::size_t>(i)]->setObjectName(QString("Cancella_%1").arg(i));
    }
    // The control and the button are made as children of the window; adding them to the box's
    // layout moves them under the box, which then owns them with its label.
    auto frame = [this](const char* caption, QWidget* control, const char* label, QPushButton* button) {
        auto* box = new QGroupBox(caption, this);
        auto* l = new QGridLayout(box);
        l->addWidget(control, 0, 0);
        l->addWidget(new QLabel(label, box), 0, 1);
        l->addWidget(button, 0, 2);
        return box;
    };
    auto* layout = new QGridLayout(this);
    layout->addWidget(frame("Quale archivio usare per le statistiche:", ComboS1, "Conferma cambio archivio---->", Cancella[1]), 0, 0);
    layout->addWidget(frame("Crea Archivio:", Text1, "Conferma creazione                    Archivio---->", Cancella[0]), 1, 0);
    layout->addWidget(frame("Elimina Archivio", ComboS2, "Conferma eliminazione                     archivio---->", Cancella[3]), 2, 0);
    layout->addWidget(Cancella[2], 3, 0, Qt::AlignRight);

    connect(Cancella[0], &QPushButton::clicked, this, &ProArchivio::Create);
    connect(Cancella[1], &QPushButton::clicked, this, &ProArchivio::Change);
    connect(Cancella[2], &QPushButton::clicked, this, &QDialog::close);
    connect(Cancella[3], &QPushButton::clicked, this, &ProArchivio::Delete);
    Refill();
}

// Selects the archive in use without regard to case. If its name is not in the list, findText
// gives -1 and nothing is selected, so currentText is empty; Change and Delete both allow for
// that.
void ProArchivio::FillArchiveList(QComboBox* list) {
    list->clear();
    for (const auto& name : core::archive::ListArchives(program_)) list->addItem(QString::fromStdString(name));
    list->setCurrentIndex(list->findText(QString::fromStdString(program_.settings.ArchiveName), Qt::MatchFixedString));
}

void ProArchivio::Refill() {
    FillArchiveList(ComboS1);
    FillArchiveList(ComboS2);
}

void ProArchivio::Create() {
    const QString name = Text1->text().trimmed();
    // The trimmed name goes back into the box, so the user sees exactly what the question names
    // and what will be created.
    Text1->setText(name);
    if (name.isEmpty()) return;
    if (archive_ui::Show(this, {"Creazione Archivio = ", {"", "", "Creare l'archivio..? " + name, ""}, archive_ui::kYesNo}) != archive_ui::Yes) return;
    std::string why;
    if (Failed(core::ProArchivio::CreateArchive(program_, program_.archive, name.toStdString(), &why)))
        archive_ui::Show(this, {"Creazione Archivio = ", {"", QString::fromStdString(why), name, ""}, archive_ui::kOk});
    Refill();
}

void ProArchivio::Change() {
    const QString chosen = ComboS1->currentText();
    const QString current = QString::fromStdString(program_.settings.ArchiveName);
    // An empty choice or the name already in use ends here, before any question is asked.
    if (chosen.isEmpty() || chosen == current) return;
    if (archive_ui::Show(this, {"Cambio Archivio " + current, {"", "", "Cambiare l'archivio " + current + " con l'archivio " + chosen, ""},
                                archive_ui::kYesNo}) != archive_ui::Yes)
        return;
    std::string why;
    const auto outcome = core::ProArchivio::ChangeArchive(program_, program_.settings, chosen.toStdString(), &why);
    if (Failed(outcome)) {
        // The archive in use is still the old one: the list shows it again.
        FillArchiveList(ComboS1);
        archive_ui::Show(this, {"Cambio Archivio " + current, {"", "L'archivio non e stato cambiato:", QString::fromStdString(why), ""}, archive_ui::kOk});
        return;
    }
    // Runs only for Done, since other outcomes can get past the failure test. The callback may be
    // empty, and calling an empty std::function would throw.
    if (outcome == core::ProArchivio::Outcome::Done && openSelection_) openSelection_();
}

void ProArchivio::Delete() {
    const QString name = ComboS2->currentText();
    // Any archive may go, the one in use too: its name stays until another is chosen. With no archive chosen (an empty list) the question still comes, and a "Sì" deletes nothing.
    if (archive_ui::Show(this, {"Elimina Archivio = ", {"", "", "Eliminare l'archivio..? " + name, ""}, archive_ui::kYesNo}) != archive_ui::Yes) return;
    if (name.isEmpty()) return;
    std::string why;
    if (Failed(core::ProArchivio::DeleteArchive(program_, name.toStdString(), &why)))
        archive_ui::Show(this, {"Elimina Archivio = ", {"", "L'archivio non e stato eliminato:", name, QString::fromStdString(why)}, archive_ui::kOk});
    // The list is read again from the folder: an archive not deleted stays in it.
    Refill();
}

}  // namespace ui
