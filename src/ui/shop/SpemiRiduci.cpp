#include "ui/shop/SpemiRiduci.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/app/FileSteps.h"
#include "core/app/CostText.h"
#include "core/program/Program.h"
#include "core/printing/SlipOrder.h"
#include "core/app/Text.h"
#include "core/printing/Tabulato.h"
#include "core/runs/Runs.h"
#include "core/system/CaricaSistema.h"
#include "ui/app/Avviso.h"
#include "ui/analysis/Comfronto.h"
#include "ui/analysis/Comfronto2.h"
#include "ui/app/Shell.h"
#include "ui/check/Spoglio.h"
#include "ui/common/FormPosition.h"
#include "ui/common/Grid.h"
#include "ui/common/RowsInLine.h"
#include "ui/forecast/Pronostico.h"
#include "ui/printing/ImpostaStampa.h"
#include "ui/printing/SlipPrinting.h"
#include "ui/printing/StampaTabulato.h"
#include "ui/shop/SlipHandOver.h"
#include "ui/common/DigitBox.h"

namespace ui {
namespace {

namespace S = core::SpemiRiduci;

constexpr int kLightCyan = 0xFFFF00;
constexpr int kPink = 0xC0C0FF;  // red 255, green 192, blue 192

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// A pick holds the signs "1", "2" and "x"; a capital X enters as x.
QChar PickSign(QChar c) { return c == u'X' ? QChar(u'x') : c == u'1' || c == u'2' || c == u'x' ? c : QChar(); }

}  // namespace

SpemiRiduci::SpemiRiduci(core::Program& program, QWidget* parent) : QDialog(parent), program_(program) {
    setObjectName("SpemiRiduci");
    setWindowTitle("Ridotti immediati:");
    n_ = std::clamp(static_cast<int>(program_.system.MatchCount), 3, S::kPickRows);
    auto* root = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* nameFrame = new QGroupBox("Nome Sistema:", this);
    auto* nameRow = new QHBoxLayout(nameFrame);
    nameRow->addWidget(new QLabel("Nome:", nameFrame));
    HScrNome = new QScrollBar(Qt::Horizontal, nameFrame);
    HScrNome->setObjectName("HScrNome");
    HScrNome->setRange(1, 32760);
    LabNome = new QLabel(nameFrame);
    LabNome->setObjectName("LabNome");
    nameRow->addWidget(HScrNome, 1);
    nameRow->addWidget(LabNome);
    connect(HScrNome, &QScrollBar::valueChanged, this, [this](int v) { LabNome->setText("N" + QString::number(v)); });
    left->addWidget(nameFrame);

    auto* quoteFrame = new QGroupBox("Dividi in Quote:", this);
    auto* quoteRow = new QHBoxLayout(quoteFrame);
    quoteRow->addWidget(new QLabel("Quote:", quoteFrame));
    HScrQuoteS = new QScrollBar(Qt::Horizontal, quoteFrame);
    HScrQuoteS->setObjectName("HScrQuoteS");
    HScrQuoteS->setRange(1, 1000);
    Quotes = new QLabel("1", quoteFrame);
    Quotes->setObjectName("Quotes");
    quoteRow->addWidget(HScrQuoteS, 1);
    quoteRow->addWidget(Quotes);
    connect(HScrQuoteS, &QScrollBar::valueChanged, this, [this](int v) {
        Quotes->setText(QString::number(v));
        program_.tables.QuoteCount = v;
    });
    left->addWidget(quoteFrame);

    auto* picksFrame = new QGroupBox("Pronostico per ridotto:", this);
    auto* picksRow = new QHBoxLayout(picksFrame);
    // The picks stand in a strip of their own, one row of the strip to each team row.
    auto* picksStrip = new QWidget(picksFrame);
    picksStrip->setObjectName("picks");
    auto* picks = new QGridLayout(picksStrip);
    picks->setContentsMargins(0, 0, 0, 0);
    for (int m = 1; m <= S::kPickRows; ++m) {
        TexPicche[static_cast<std::size_t>(m)] = new QLineEdit("1", picksStrip);
        TexPicche[static_cast<std::size_t>(m)]->setObjectName(QString("TexPicche_%1").arg(m));
        TexPicche[static_cast<std::size_t>(m)]->setMaxLength(3);
        TexPicche[static_cast<std::size_t>(m)]->setFixedWidth(44);
        TexPicche[static_cast<std::size_t>(m)]->installEventFilter(this);
        HoldRule(TexPicche[static_cast<std::size_t>(m)], PickSign, true);
        CheckFisso[static_cast<std::size_t>(m)] = new QCheckBox(picksStrip);
        CheckFisso[static_cast<std::size_t>(m)]->setObjectName(QString("CheckFisso_%1").arg(m));
        picks->addWidget(new QLabel(QString::number(m), picksStrip), m - 1, 0);
        picks->addWidget(TexPicche[static_cast<std::size_t>(m)], m - 1, 1);
        picks->addWidget(CheckFisso[static_cast<std::size_t>(m)], m - 1, 2);
        const bool shown = m <= n_;
        TexPicche[static_cast<std::size_t>(m)]->setVisible(shown);
        CheckFisso[static_cast<std::size_t>(m)]->setVisible(shown);
        picks->itemAtPosition(m - 1, 0)->widget()->setVisible(shown);
        connect(TexPicche[static_cast<std::size_t>(m)], &QLineEdit::textEdited, this, [this, m] { pickEdited(m); });
        connect(CheckFisso[static_cast<std::size_t>(m)], &QCheckBox::clicked, this, [this] { ListMatchingSystems(); });
    }
    MSFlSquadrea = new Grid(picksFrame);
    MSFlSquadrea->setObjectName("MSFlSquadrea");
    picksRow->addWidget(picksStrip);
    picksRow->addWidget(MSFlSquadrea);
    left->addWidget(picksFrame);
    root->addLayout(left);

    auto* right = new QVBoxLayout;
    MSFlexRid2 = new Grid(this);
    MSFlexRid2->setObjectName("MSFlexRid2");
    right->addWidget(MSFlexRid2, 1);
    auto* costFrame = new QGroupBox("Costo Sistema:", this);
    auto* cost = new QHBoxLayout(costFrame);
    const std::pair<const char*, int> counters[] = {{"F:", 0}, {"D:", 6}, {"T:", 5}, {"Col:", 1}, {"Costo:", 2}};
    for (const auto& [caption, index] : counters) {
        cost->addWidget(new QLabel(caption, costFrame));
        Labba[static_cast<std::size_t>(index)] = new QLabel("0", costFrame);
        Labba[static_cast<std::size_t>(index)]->setObjectName(QString("Labba_%1").arg(index));
        cost->addWidget(Labba[static_cast<std::size_t>(index)]);
    }
    Labba[3] = new QLabel(costFrame);  // no counter of its own
    Labba[4] = new QLabel(costFrame);
    Labba[3]->hide();
    Labba[4]->hide();
    right->addWidget(costFrame);
    buttons_ = new QFrame(this);
    auto* row = new QHBoxLayout(buttons_);
    const char* captions[5] = {"Stampa", "&Adatta al Pronostico", "Spoglio", "Grafico", "Distribuzione"};
    const char* tips[5] = {"  Imposta Per Stampa  ", "", "  Spoglio  ", "  Spoglio  ", "  Spoglio  "};
    for (int i = 0; i < 5; ++i) {
        CommRid[static_cast<std::size_t>(i)] = new QPushButton(captions[i], buttons_);
        CommRid[static_cast<std::size_t>(i)]->setObjectName(QString("CommRid_%1").arg(i));
        if (*tips[i]) CommRid[static_cast<std::size_t>(i)]->setToolTip(tips[i]);
        row->addWidget(CommRid[static_cast<std::size_t>(i)]);
        connect(CommRid[static_cast<std::size_t>(i)], &QPushButton::clicked, this, [this, i] { CommRid_Click(i); });
    }
    ComTabulato = new QPushButton("Visualizza", buttons_);
    ComTabulato->setObjectName("ComTabulato");
    ComTabulato->setToolTip("  Visualizza Ridotto  ");
    row->addWidget(ComTabulato);
    connect(ComTabulato, &QPushButton::clicked, this, [this] { ComTabulato_Click(); });
    ComChiudi = new QPushButton("&Chiudi", buttons_);
    ComChiudi->setObjectName("ComChiudi");
    row->addWidget(ComChiudi);
    connect(ComChiudi, &QPushButton::clicked, this, &QDialog::close);
    right->addWidget(buttons_);
    root->addLayout(right, 1);

    // The list grid.
    MSFlexRid2->setShape(3, 7, 1, 0);
    const int widths[7] = {900, 900, 900, 900, 900, 1100, 2800};
    const char* headings[6] = {"Garanzia", "Doppie", "Triple", "Errori", "Colonne", "Euro"};
    for (int c = 0; c < 7; ++c) {
        MSFlexRid2->setColWidthTwips(c, widths[c]);
        MSFlexRid2->setColAlignment(c, c < 6 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignTop));
        if (c < 6) MSFlexRid2->setText(0, c, headings[c]);
    }
    MSFlexRid2->fitColumnsToFixedRows();
    connect(MSFlexRid2, &Grid::currentMoved, this, &SpemiRiduci::rowChosen);

    KeepPlace(this, program_, "SpemiRiduci");
    // The picks of the last opening; a match never entered keeps its box's "1".
    std::string problem;
    const auto stored = S::LoadForecastSettings(program_.ProgramFolder, &problem);
    ReportRefusedFile(this, problem);
    for (int m = 1; m <= S::kPickRows; ++m) {
        CheckFisso[static_cast<std::size_t>(m)]->setChecked(stored.Fixed[static_cast<std::size_t>(m - 1)] != 0);
        if (const auto text = S::PickText(stored.Codes[static_cast<std::size_t>(m - 1)]); !text.empty())
            TexPicche[static_cast<std::size_t>(m)]->setText(Q(text));
    }
    // Teams of the picchetto; matches 4-6 and 10 on tinted.
    MSFlSquadrea->setShape(n_, 2, 0, 0);
    for (int r = 0; r < n_; ++r) {
        MSFlSquadrea->setText(r, 0, Q(program_.picchetto.HomeTeams[static_cast<std::size_t>(r)]).trimmed());
        MSFlSquadrea->setText(r, 1, Q(program_.picchetto.AwayTeams[static_cast<std::size_t>(r)]).trimmed());
        MSFlSquadrea->setRowHeightTwips(r, 390);
        if ((r >= 3 && r <= 5) || (r >= 9 && r <= n_ - 1))
            for (int c = 0; c < 2; ++c) MSFlSquadrea->setBackColour(r, c, kPink);
    }
    for (int c = 0; c < 2; ++c) MSFlSquadrea->setColWidthTwips(c, 1440);
    // Every team in sight, each beside its pick.
    ShowEveryColumn(MSFlSquadrea);
    KeepRowsBeside(MSFlSquadrea, picksStrip);
    // The name the next hand-over will take.
    std::string counterProblem;
    const int counter = core::MovimDeiForm::LoadSlipCounter(program_.ProgramFolder, contestNumber(), &counterProblem);
    ReportRefusedFile(this, counterProblem);
    HScrNome->setValue(counter > 32758 ? 1 : counter + 1);
    LabNome->setText("N" + QString::number(HScrNome->value()));
    CountForecastSigns();
    if (program_.tables.QuoteCount < 1) program_.tables.QuoteCount = 1;
    HScrQuoteS->setValue(std::clamp(static_cast<int>(program_.tables.QuoteCount), 1, 1000));
    setActionsEnabled(false);
}

SpemiRiduci::~SpemiRiduci() { saveSettings(); }

void SpemiRiduci::done(int result) {
    saveSettings();
    QDialog::done(result);
}

long long SpemiRiduci::contestNumber() const { return core::text::WholeNumberOf<long long>(program_.picchetto.PicchettoContestNumber).value_or(0); }

S::Picks SpemiRiduci::CurrentPicks() const {
    S::Picks p;
    for (int m = 1; m <= S::kPickRows; ++m) {
        p.Codes[static_cast<std::size_t>(m - 1)] = S::PickCodeOf(TexPicche[static_cast<std::size_t>(m)]->text().trimmed().toStdString());
        p.Fixed[static_cast<std::size_t>(m - 1)] = CheckFisso[static_cast<std::size_t>(m)]->isChecked() ? 1 : 0;
    }
    return p;
}

bool SpemiRiduci::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return QDialog::eventFilter(watched, event);
    int m = 0;
    for (int i = 1; i <= S::kPickRows; ++i)
        if (watched == TexPicche[static_cast<std::size_t>(i)]) m = i;
    if (m == 0) return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyRelease) {
        // Any key that comes up in a pick box, one that changed nothing or brought the focus here
        // included, takes the picks afresh: the actions wait for a row to be chosen again.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat()) pickEdited(m);
        return false;
    }
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down) {
        const int next = key->key() == Qt::Key_Up ? (m == 1 ? n_ : m - 1) : (m == n_ ? 1 : m + 1);
        TexPicche[static_cast<std::size_t>(next)]->setFocus();
        return true;
    }
    if (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete || key->key() == Qt::Key_Left ||
        key->key() == Qt::Key_Right || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
        return false;
    // Only what a key types is judged: Home, End and the other keys that type nothing keep their own meaning.
    if (key->text().isEmpty()) return false;
    QString t = key->text().toLower();
    if (t != "1" && t != "2" && t != "x") return true;
    auto* box = TexPicche[static_cast<std::size_t>(m)];
    if (box->text().trimmed().contains(t)) return true;
    if (key->text() == "X") {
        // The typed capital becomes the pick's lower-case x.
        box->insert("x");
        pickEdited(m);
        return true;
    }
    return false;
}

void SpemiRiduci::pickEdited(int) {
    bool all = true;
    for (int m = 1; m <= n_; ++m) all = all && !TexPicche[static_cast<std::size_t>(m)]->text().trimmed().isEmpty();
    // New picks leave no row chosen: the actions wait for a click, which any row of the list,
    // the one current before included, then is.
    MSFlexRid2->setCurrent(-1, -1);
    MSFlexRid2->setEnabled(all);
    if (all) CountForecastSigns();
    setActionsEnabled(false);
}

void SpemiRiduci::setActionsEnabled(bool on) {
    for (int i = 0; i < 5; ++i) CommRid[static_cast<std::size_t>(i)]->setEnabled(on);
    ComTabulato->setEnabled(on);
    // Windows the program does not have yet leave their buttons off.
    CommRid[2]->setEnabled(on && static_cast<bool>(OpenResultCheck));
    CommRid[3]->setEnabled(on && static_cast<bool>(OpenWinGraph));
    CommRid[4]->setEnabled(on && static_cast<bool>(OpenWinDistribution));
    ComTabulato->setEnabled(on && static_cast<bool>(OpenListing));
}

void SpemiRiduci::CountForecastSigns() {
    const auto counts = S::CountForecastSigns(CurrentPicks(), n_);
    program_.system.FullColumnCount = static_cast<int32_t>(counts.fullColumns);
    Labba[0]->setText(QString::number(counts.singles));
    Labba[6]->setText(QString::number(counts.doubles));
    Labba[5]->setText(QString::number(counts.triples));
    ListMatchingSystems();
}

void SpemiRiduci::ListMatchingSystems() {
    const auto rows = S::FillSystemList(program_.ProgramFolder, S::CatalogueKey(CurrentPicks(), n_), n_, program_.settings.ColumnPrice);
    readyColumns_ = 0;
    fitted_.clear();
    // A current row that now holds another entry is chosen afresh: the counters, the guarantee and
    // the buttons follow the entry that the actions will print, list or adopt.
    const Grid::Refill hold(*MSFlexRid2);
    MSFlexRid2->setRowCount(std::max<int>(2, static_cast<int>(rows.size()) + 1));
    for (int c = 0; c < 7; ++c) MSFlexRid2->setText(1, c, "");
    for (std::size_t r = 0; r < rows.size(); ++r) {
        MSFlexRid2->setRowHeightTwips(static_cast<int>(r) + 1, 300);
        for (int c = 0; c < 7; ++c) MSFlexRid2->setText(static_cast<int>(r) + 1, c, Q(rows[r][static_cast<std::size_t>(c)]));
    }
}

void SpemiRiduci::rowChosen(int row, int col, int previousRow, int previousCol) {
    if (previousRow >= 1 && previousCol >= 0) MSFlexRid2->setBackColour(previousRow, previousCol, 0);
    if (row < 1 || col < 0) return;
    MSFlexRid2->setBackColour(row, col, kLightCyan);
    guaranteeCode_ = S::GuaranteeCodeOf({MSFlexRid2->text(row, 0).toStdString()}, n_);
    setActionsEnabled(!MSFlexRid2->text(1, 0).isEmpty());
    ShowSelectedSystem();
}

bool SpemiRiduci::loadSelectedSystem() {
    fitted_.clear();
    readyColumns_ = 0;
    const int row = MSFlexRid2->row();
    if (row < 1) return false;
    QString name = MSFlexRid2->text(row, 6);
    if (name.size() <= 4) return false;
    name.chop(4);
    guaranteeCode_ = S::GuaranteeCodeOf({MSFlexRid2->text(row, 0).toStdString()}, n_);
    program_.readyReduced.Clear();
    readyColumns_ = core::Multiuso::ReadReducedSystemFile(program_.ProgramFolder, name.toStdString(),
                                                           TypedNumber<int>(MSFlexRid2->text(row, 2)).value_or(0),
                                                           program_.readyReduced);
    fitted_ = S::FitToForecast(program_.readyReduced, readyColumns_, CurrentPicks(), n_);
    expandedCount_ = S::ExpandedCount(fitted_, n_);
    return readyColumns_ > 0;
}

void SpemiRiduci::ShowSelectedSystem() {
    if (MSFlexRid2->row() < 1 || MSFlexRid2->text(MSFlexRid2->row(), 6).isEmpty()) return;
    if (!loadSelectedSystem()) return;
    // A fitted system plays no "il 9" columns.
    const long long columns = expandedCount_;
    Labba[1]->setText(QString::number(columns));
    Labba[2]->setText(Q(core::Midi::FormatCost(columns, program_.settings.ColumnPrice)));
}

int SpemiRiduci::takeFreeNameNumber() {
    // A name whose system or rows are on disk keeps its files: that number is passed over.
    int k = 0;
    for (int tries = 0; tries < 1000; ++tries) {
        std::string error;
        k = core::MovimDeiForm::TakeNextSlipNumber(program_.ProgramFolder, contestNumber(), 1, &error);
        if (k <= 0) {
            // Without a stored counter the next hand-over would reuse this name and its files.
            Avviso::Ask(this, Avviso::OkWarning, {"", "Il contatore dei nomi non e stato salvato:", QString::fromStdString(error)}, QString("Avviso:"));
            return 0;
        }
        if (!S::NameNumberTaken(program_.ProgramFolder, k)) break;
    }
    return k;
}

int SpemiRiduci::viewNameNumber() const {
    // Looking at the fitted system plays nothing, so it takes no number: the counter is only read.
    return S::ViewNameNumber(program_.ProgramFolder, contestNumber());
}

bool SpemiRiduci::mayDiscardColumns() { return MayDiscardCurrentColumns(program_, this, "Ridotti immediati:", ConfirmDiscard); }

void SpemiRiduci::tellRowsNotSaved(const std::string& error) {
    Avviso::Ask(this, Avviso::OkWarning, {"", "Le righe del sistema non sono state salvate:", Q(error)}, QString("Ridotti immediati:"));
}

bool SpemiRiduci::standIn(int nameNumber) {
    auto& s = program_.system;
    if (S::ExpandedCount(fitted_, n_) > S::kMaxExpandedColumns) {
        Avviso::Ask(this, Avviso::OkWarning,
                    {"", "Il ridotto adattato al pronostico supera", "518.101 colonne: non puo essere sviluppato.", ""},
                    QString("Ridotti immediati:"));
        return false;
    }
    core::CaricaSistema::ClearFinalColumns(program_, program_.system);
    keptName_ = s.SystemName;
    keptDescription_ = s.SystemDescription;
    keptLayoutMode_ = program_.settings.ReceiptLayoutMode;
    s.SystemDescription = "Sistema Ridotto";
    s.SystemName = "N" + std::to_string(nameNumber);
    program_.settings.ReceiptLayoutMode = 100;
    // The slip print reads these rows: without them it would print nothing.
    std::string error;
    if (!core::PerTutti::SaveSystemColumns15(core::PerTutti::StoreFile(program_.ProgramFolder, s.SystemName), fitted_, true, &error)) {
        tellRowsNotSaved(error);
        endStandIn(false);
        return false;
    }
    s.MergedRowCount = s.StoredMergedRowCount = readyColumns_;
    // The count was bounded above.
    (void)S::ExpandFittedRows(fitted_, n_, s.SystemColumns);
    s.SystemColumnCount = static_cast<int32_t>(s.SystemColumns.Count());
    return true;
}

void SpemiRiduci::endStandIn(bool keepRows) {
    auto& s = program_.system;
    program_.settings.ReceiptLayoutMode = static_cast<uint8_t>(keptLayoutMode_);
    // The stand-in's columns go with it: a later "Salva" must not store them under the user's name.
    core::CaricaSistema::ClearFinalColumns(program_, program_.system);
    const auto rows = core::PerTutti::StoreFile(program_.ProgramFolder, s.SystemName);
    if (keepRows) {
        // A print's rows stay under its name, beside the register entry that names it; clearing
        // emptied the file, so the fitted rows go back in.
        std::string error;
        if (!core::PerTutti::SaveSystemColumns15(rows, fitted_, true, &error)) tellRowsNotSaved(error);
    } else {
        // A look took no name: clearing left its merged-row file empty, and no empty file stays
        // behind. One that stays only keeps its number from being given again.
        std::error_code ec;
        if (std::filesystem::is_regular_file(rows, ec) && std::filesystem::file_size(rows, ec) == 0) (void)core::files::Remove(rows);
    }
    s.SystemName = keptName_;
    s.SystemDescription = keptDescription_;
    s.ReducedColumnCount = 0;
    if (SystemAdopted) SystemAdopted();
}

S::PlayedSystem SpemiRiduci::playedSystem(int nameNumber) const {
    S::PlayedSystem p;
    std::vector<std::string> texts;
    for (int m = 1; m <= S::kPickRows; ++m) texts.push_back(TexPicche[static_cast<std::size_t>(m)]->text().trimmed().toStdString());
    p.Digits = S::SlipDigitsOfPicks(std::span(texts).first(static_cast<std::size_t>(n_)));
    p.Description = std::string(S::DescriptionOf(guaranteeCode_));
    p.Doubles = TypedNumber<long long>(Labba[6]->text()).value_or(0);
    p.Triples = TypedNumber<long long>(Labba[5]->text()).value_or(0);
    // The played columns are the expanded ones, fixed doubles and triples included.
    p.Columns = expandedCount_;
    p.CostText = core::Midi::FormatCost(expandedCount_, program_.settings.ColumnPrice);
    p.NameNumber = nameNumber;
    p.Shares = HScrQuoteS->value();
    return p;
}

void SpemiRiduci::CommRid_Click(int index) {
    if (index < 0 || index > 4 || !CommRid[static_cast<std::size_t>(index)]->isEnabled()) return;
    if (!loadSelectedSystem()) return;
    if (index == 0) {
        if (!mayDiscardColumns()) return;
        const int k = takeFreeNameNumber();
        if (k <= 0) return;
        HScrNome->setValue(std::clamp(k, 1, 32760));
        auto played = playedSystem(k);
        played.GuaranteeNumber = guaranteeCode_ == 12 ? 13 : 12;
        if (!S::WriteSlipOrderFile(program_.ProgramFolder, played)) {
            // The receipt would be drawn from another play's order: nothing is printed.
            Avviso::Ask(this, Avviso::OkWarning, {"", "Impossibile scrivere il file della schedina:", "giocate\\cedolina.txt", ""},
                        QString("Ridotti immediati:"));
            return;
        }
        if (!standIn(k)) return;
        auto& s = program_.system;
        const int keptGuarantee = s.GuaranteePoints;
        s.GuaranteePoints = guaranteeCode_ == 12 ? n_ - 1 : n_ - 2;
        s.ReducedColumnCount = s.SystemColumnCount;
        program_.tables.OpeningMode = "Cedolina";
        const int row = MSFlexRid2->row();
        const std::string errors = MSFlexRid2->text(row, 3).toStdString();
        std::array<std::string, 14> picks{};
        for (int m = 1; m <= n_; ++m) picks[static_cast<std::size_t>(m - 1)] = TexPicche[static_cast<std::size_t>(m)]->text().trimmed().toStdString();
        buttons_->setEnabled(false);
        QApplication::processEvents();
        OpenSlipPrintingDialog(this, program_, [this, errors, picks](ImpostaStampa& dialog) {
            dialog.AdjustReceipt = [errors, picks](core::ImpostaStampa::ReceiptInputs& in) {
                in.ReducedSystem = true;
                in.ReducedPicks = picks;
                in.CorrectionText = errors;
            };
            if (PrepareSlipPrinting) PrepareSlipPrinting(dialog);
        });
        buttons_->setEnabled(true);
        if (program_.tables.OpeningMode == "Stampato") {
            played.GuaranteeNumber = guaranteeCode_;
            std::string error;
            // The slips went out: a play the register could not take must not pass unnoticed.
            if (!S::AppendToPlayedRegister(program_.ProgramFolder, contestNumber(), played, s.SystemColumns, n_, &error))
                Avviso::Ask(this, Avviso::OkWarning, {"", "La giocata non e stata registrata:", QString::fromStdString(error)}, QString("Ridotti immediati:"));
        }
        program_.tables.OpeningMode.clear();
        s.GuaranteePoints = keptGuarantee;
        endStandIn(true);
        HScrNome->setValue(std::clamp(k + 1, 1, 32760));
        return;
    }
    if (index == 1) {
        if (!mayDiscardColumns()) return;
        if (S::ExpandedCount(fitted_, n_) > S::kMaxExpandedColumns) {
            Avviso::Ask(this, Avviso::OkWarning, {"", "Il ridotto adattato al pronostico supera", "518.101 colonne: non puo essere sviluppato.", ""},
                        QString("Ridotti immediati:"));
            return;
        }
        auto& s = program_.system;
        core::CaricaSistema::ClearFinalColumns(program_, program_.system);
        auto played = playedSystem(HScrNome->value());
        played.GuaranteeNumber = guaranteeCode_ == 12 ? 13 : 12;
        // Only a print reads the order, and "Stampa schedine" writes its own before printing.
        (void)S::WriteSlipOrderFile(program_.ProgramFolder, played);
        // The adopted system holds its columns in memory, but its slips and its save read the fitted
        // rows from this file.
        std::string error;
        if (!core::PerTutti::SaveSystemColumns15(core::PerTutti::StoreFile(program_.ProgramFolder, s.SystemName), fitted_, true, &error)) {
            tellRowsNotSaved(error);
            return;
        }
        s.MergedRowCount = s.StoredMergedRowCount = readyColumns_;
        // The count was bounded above.
        (void)S::ExpandFittedRows(fitted_, n_, s.SystemColumns);
        s.SystemColumnCount = static_cast<int32_t>(s.SystemColumns.Count());
        const std::string status = S::AdoptAsCurrentSystem(program_, CurrentPicks(), guaranteeCode_, HScrQuoteS->value());
        program_.engine.Interface.StatusPanel4 = status;
        if (SystemAdopted) SystemAdopted();
        saveSettings();
        close();
        return;
    }
    if (index >= 2) {
        if (!mayDiscardColumns()) return;
        const int k = viewNameNumber();
        if (k <= 0) return;
        if (!standIn(k)) return;
        auto& s = program_.system;
        const auto keptForecast = s.Forecast;
        const auto picks = CurrentPicks();
        for (int m = 0; m < S::kPickRows; ++m) s.Forecast[static_cast<std::size_t>(m)] = S::ForecastOfPick(picks.Codes[static_cast<std::size_t>(m)]);
        if (index == 2) {
            program_.tables.OpeningMode = "CedolinaNo";
            if (program_.flags.CancelRequested != 1 && OpenResultCheck) OpenResultCheck();
            program_.tables.OpeningMode.clear();
        } else if (index == 3) {
            // The cached results belong to the system before the hand-over.
            s.WinGraphBars = {};
            if (OpenWinGraph) OpenWinGraph();
        } else {
            s.WinDistributionTable = {};
            if (OpenWinDistribution) OpenWinDistribution();
        }
        s.Forecast = keptForecast;
        endStandIn();
    }
}

void SpemiRiduci::ComTabulato_Click() {
    if (!OpenListing || !loadSelectedSystem() || !mayDiscardColumns()) return;
    const int k = viewNameNumber();
    if (k <= 0) return;
    if (!standIn(k)) return;
    OpenListing();
    program_.tables.OpeningMode.clear();
    // The listed rows stay on disk under the name the listing printed, as a print's do; the next
    // print passes that name over.
    endStandIn(true);
}

void SpemiRiduci::saveSettings() {
    S::StoredPicks p;
    const auto picks = CurrentPicks();
    p.Codes = picks.Codes;
    p.Fixed = picks.Fixed;
    // Only the next opening's picks are lost.
    (void)S::SaveForecastSettings(program_.ProgramFolder, p);
}

void SpemiRiduci::closeEvent(QCloseEvent* event) {
    saveSettings();
    QDialog::closeEvent(event);
}

void ShowCurrentSystemOnMain(Shell& main, core::Program& program) {
    if (Pronostico* forecast = main.forecastWindow()) {
        forecast->ShowForecast();
        forecast->ShowColumnCounts();
    }
    const auto& s = program.system;
    const int32_t count = s.ReducedColumnCount > 0 ? s.ReducedColumnCount : s.SystemColumnCount;
    if (QLabel* panel = main.statusPanel(4))
        panel->setText(count > 0 ? Q("Colonne finali = " + core::text::Str(static_cast<long long>(count)) + " +" +
                                     core::text::Str(static_cast<long long>(s.Il9ColumnCount)))
                                 : QString("Colonne finali = 0"));
}

namespace {
// The listing header of a ready-made reduced system: the guarantee and errors of the grid's row and
// the forecast as the boxes hold it.
void FillReducedListingHeader(const SpemiRiduci& window, core::StampaTabulato::ListingHeaderInput& h) {
    const int row = window.MSFlexRid2->row();
    h.Guarantee = TypedNumber<int>(window.MSFlexRid2->text(row, 0)).value_or(0);
    const QString errors = window.MSFlexRid2->text(row, 3).trimmed();
    h.ErrorsText = errors.isEmpty() ? std::string() : " Errori Ammessi " + errors.toStdString();
    h.Doubles = h.Triples = 0;
    h.FullColumnCount = 1;
    for (int m = 1; m <= std::min(h.MatchCount, core::SpemiRiduci::kPickRows); ++m) {
        const auto i = static_cast<std::size_t>(m);
        const QString picks = window.TexPicche[i]->text().trimmed();
        if (picks.size() == 2) ++h.Doubles, h.FullColumnCount *= 2;
        if (picks.size() == 3) ++h.Triples, h.FullColumnCount *= 3;
        h.MatchNotes[i] = window.TexPicche[i]->text().toStdString() + (window.CheckFisso[i]->isChecked() ? "  Integrale" : "");
    }
    h.Fixed = h.MatchCount - h.Doubles - h.Triples;
}
}  // namespace

void InstallReducedSystemsWindow(Shell& main, core::Program& program) {
    main.setMenuHandler(Shell::Menu::Ricevitoria, 1, [&main, &program] {
        {
            SpemiRiduci window(program, &main);
            window.SystemAdopted = [&main, &program] { ShowCurrentSystemOnMain(main, program); };
            window.OpenListing = [&program, &window] {
                OpenListingWindow(&window, program, 99, [&window](StampaTabulato& listing) {
                    listing.FillListingHeader = [&window](core::StampaTabulato::ListingHeaderInput& h) {
                        FillReducedListingHeader(window, h);
                    };
                });
            };
            window.OpenResultCheck = [&program, &window] {
                Spoglio check(program, &window);
                check.exec();
            };
            window.OpenWinGraph = [&program, &window] {
                Comfronto graph(program, &window);
                graph.exec();
            };
            window.OpenWinDistribution = [&program, &window] {
                Comfronto2 distribution(program, &window);
                distribution.exec();
            };
            window.exec();
        }
        if (program.settings.RecalcMode == 1) {
            QApplication::processEvents();
            core::Multiuso::RunColumnForecast(program);
        }
    });
}

}  // namespace ui
