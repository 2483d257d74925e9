/*
 * Lets the user pick one of four kinds of section file, finds the newest saved file of that kind
 * and turns it into a match ordering for the caller. The dialog and the import talk through
 * program.system.DialogExchange: the dialog leaves a code there, or an empty string when it is
 * left without OK. The import then searches, reads, asks about the contest and parses, in that
 * order. It returns nullopt as soon as one step fails or is declined, so the caller gets a
 * complete layout or nothing to apply.
 */
#include "ui/conditions/FuturoImport.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/app/Files.h"
#include "core/app/Paths.h"
#include "core/app/PerTutti.h"
#include "core/program/Program.h"
#include "core/app/Text.h"
#include "ui/app/Avviso.h"
#include "ui/forecast/InsePiccVrelcampionato.h"

namespace ui {
namespace ct = core::FuturoTre;

ColonneFil3::ColonneFil3(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setWindowTitle("Futuro Vrelcampionato:");
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    auto* frame = new QGroupBox("Condizioni del Programma Vrelcampionato: ", this);
    auto* fl = new QVBoxLayout(frame);
    const char* const captions[4] = {"Sviluppo per sezioni  T T T C", "Sviluppo per sezioni  T T Q Q", "Ordinamento sezioni T T T C",
                                     "Ordinamento sezioni T T Q Q"};
    for (int i = 0; i < 4; ++i) {
        auto* o = new QRadioButton(captions[i], frame);
        o->setObjectName(QString("Option1%1").arg(i));
        fl->addWidget(o);
        Option1_[static_cast<std::size_t>(i)] = o;
        connect(o, &QRadioButton::clicked, this, [this, i] { program_.system.DialogExchange = ct::kOutsideCodes[static_cast<std::size_t>(i)].Code; });
    }
    // setChecked() emits no clicked(), so the handlers above do not run for the preselected option
    // and the exchange string has to be written directly.
    Option1_[0]->setChecked(true);
    program_.system.DialogExchange = "00";
    outer->addWidget(frame);
    auto* row = new QHBoxLayout;
    const char* const buttons[2] = {"Annulla", "OK"};
    for (int i : {0, 1}) {
        auto* b = new QPushButton(buttons[i], this);
        b->setObjectName(QString("Cancella%1").arg(i));
        b->setAutoDefault(false);
        row->addWidget(b);
        Cancella_[static_cast<std::size_t>(i)] = b;
    }
    outer->addLayout(row);
    connect(Cancella_[1], &QPushButton::clicked, this, [this] {
        // ok_ must be set before accept(), because accept() ends in done(), which empties the
        // exchange string while ok_ is still false.
        ok_ = true;
        accept();
    });
    connect(Cancella_[0], &QPushButton::clicked, this, [this] { reject(); });
}

void ColonneFil3::closeEvent(QCloseEvent* event) {
    if (!ok_) program_.system.DialogExchange.clear();
    QDialog::closeEvent(event);
}

// accept() and reject() both end here, Escape included, so leaving the dialog without OK hands
// back an empty string.
void ColonneFil3::done(int result) {
    if (!ok_) program_.system.DialogExchange.clear();
    QDialog::done(result);
}

std::optional<ct::OutsideLayout> ImportOutsideOrdering(core::Program& program, QWidget* owner, const std::function<std::string(QWidget*)>& choose,
                                                       const std::function<void(QWidget*)>& openFolder) {
    // Emptied first, so that a text left by an earlier dialog cannot be taken for a choice made
    // now.
    program.system.DialogExchange.clear();
    if (choose) {
        program.system.DialogExchange = choose(owner);
    } else {
        ColonneFil3 chooser(program, owner);
        chooser.exec();
    }
    const ct::OutsideCode* code = ct::OutsideCodeOf(program.system.DialogExchange);
    if (program.system.DialogExchange.empty()) return std::nullopt;
    // An unknown code gives a null pointer and therefore an empty file name, which takes the
    // folder branch below. Past that branch `code` is known to be non-null and is used without
    // another test.
    const std::string file = code ? core::PerTutti::FindNewestSavedFile(program, program.settings, code->Prefix) : std::string();
    if (file.empty()) {
        if (openFolder) {
            openFolder(owner);
        } else {
            InsePiccVrelcampionato folder(program, owner);
            folder.exec();
        }
        return std::nullopt;
    }
    // From here the exchange string holds the section layout instead of the chosen code: preset 2
    // gives "3335", any other preset "3344".
    program.system.DialogExchange = code->Preset == 2 ? "3335" : "3344";
    // The search hands back the name lower-cased: the file on disk may spell it otherwise.
    const std::filesystem::path found(file);
    std::string refused;
    const auto bytes = core::files::ReadText(core::paths::Resolve(found.parent_path(), found.filename().string()), core::files::ReadBounds::Import, &refused);
    if (!bytes) {
        ReportRefusedFile(owner, refused);
        return std::nullopt;
    }
    const auto contest = ct::OutsideContest(*bytes);
    // Bytes without a readable contest end the import silently, since the question below needs the
    // contest number to name it.
    if (!contest) return std::nullopt;
    const QStringList lines = {"Inserimento ordinamento di Vrelcampionato!", "Attenzione verrà inserito solo l'ordinamento di Vrelcampionato",
                               "Le Ter. Quart. ecc.  le svilupperà il programma. ASSICURARSI CHE IL PICCHETTO",
                               "INSERITO SIA UGUALE AL PICCHETTO DI VRELCAMPIONATO. Del concorso N°" + QString::fromStdString(*contest)};
    if (Avviso::Ask(owner, Avviso::YesNoQuestion, lines) != Avviso::Yes) return std::nullopt;
    std::string problem;
    // The parser checks against the current MatchCount and leaves its reason in `problem`, which
    // the warning puts in brackets.
    auto layout = ct::ReadOutsideOrdering(*bytes, code->Preset, program.system.MatchCount, &problem);
    if (!layout) {
        Avviso::Ask(owner, Avviso::OkWarning,
                    {"Il file di Vrelcampionato non si può usare:", "ogni partita deve avere un numero da 1 a " + QString::number(program.system.MatchCount),
                     "e comparire una sola volta (" + QString::fromStdString(problem) + ").", ""},
                    QString("Avviso:"));
        return std::nullopt;
    }
    return layout;
}

}  // namespace ui
