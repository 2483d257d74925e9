// The column-file windows of the File menu, driven from the main window as a user drives them.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/program/StartUp.h"
#include "core/app/Text.h"
#include "core/system/SystemFile.h"
#include "ui/columns/ColumnFileWindows.h"
#include "ui/common/ElidedLabel.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"

namespace {

using Menu = ui::QMRPelvano::Menu;

class ColumnFileWindows : public test::ShellFixture {
protected:
    std::string Qmr(const std::string& f) const { return core::files::ReadBytes(program.ProgramFolder / "qmr" / f, core::files::ReadBounds::PlayedRegister).value_or("<missing>"); }
    void PutQmr(const std::string& f, const std::string& bytes) { ASSERT_TRUE(core::files::WriteAtomic(program.ProgramFolder / "qmr" / f, bytes)); }
    // "qmr7", one column of 3 matches: enough for an export to write a file.
    void OneColumnSystem() {
        auto& s = program.system;
        s.MatchCount = 3;
        s.SystemName = "qmr7";
        s.SystemColumns.Redim(3, 0);
        s.SystemColumns.AppendColumn(std::vector<uint8_t>{1, 2, 4});
        s.SystemColumnCount = 1;
    }
    template <class Dialog> void WhenShown(std::function<void(Dialog&)> action) {
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            if (dialog->isVisible()) dialog->close();
        });
    }
    static void Choose(ui::FolderLists& lists, const QString& file) {
        const auto found = lists.File1->findItems(file, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << file.toStdString();
        lists.File1->setCurrentItem(found[0]);
        emit lists.File1->itemClicked(found[0]);
    }
};

// Where each visible button of a window stands, in the window's own coordinates.
std::map<QString, QRect> ButtonPlaces(const QWidget& window) {
    QApplication::processEvents();
    std::map<QString, QRect> places;
    for (const QPushButton* b : window.findChildren<QPushButton*>())
        if (b->isVisible()) places[b->objectName()] = QRect(b->mapTo(&window, QPoint(0, 0)), b->size());
    return places;
}

// The buttons seen in both stand in the same place.
void ExpectSamePlaces(const std::map<QString, QRect>& before, const std::map<QString, QRect>& after) {
    int compared = 0;
    for (const auto& [name, rect] : before)
        if (const auto it = after.find(name); it != after.end()) {
            EXPECT_EQ(it->second, rect) << name.toStdString();
            ++compared;
        }
    EXPECT_GT(compared, 0);
}

// Choosing a file and importing it keep the window's size and its buttons where they stand.
TEST_F(ColumnFileWindows, ImportWindowKeepsItsSizeAndButtonsInPlace) {
    program.system.MatchCount = 3;
    PutQmr("prima.txt", "1X2\r\n1X2\r\n211\r\n");
    ui::ImportaDaTesto w(program, nullptr);
    w.show();
    const auto opened = ButtonPlaces(w);
    const QSize size = w.size();
    Choose(*w.lists, "prima.txt");
    const auto chosen = ButtonPlaces(w);
    ASSERT_TRUE(chosen.contains("ComApriTesto"));
    EXPECT_EQ(w.size(), size);
    ExpectSamePlaces(opened, chosen);
    // The question at the end of the import comes while the import's own buttons still show.
    std::map<QString, QRect> importing;
    QSize sizeImporting;
    ui::Avviso::SetAnswerProvider([&](ui::Avviso& box) {
        importing = ButtonPlaces(w);
        sizeImporting = w.size();
        box.press(ui::Avviso::Yes);
    });
    w.ComApriTesto->click();
    ASSERT_TRUE(importing.contains("Command2")) << "\"Annulla\" shows while the import runs";
    EXPECT_EQ(sizeImporting, size);
    ExpectSamePlaces(chosen, importing);
    EXPECT_EQ(w.size(), size);
    ExpectSamePlaces(chosen, ButtonPlaces(w));
    EXPECT_EQ(program.system.SystemColumnCount, 2);  // the repeated column once
}

// A save and its report keep the window's size and its buttons where they stand.
TEST_F(ColumnFileWindows, ExportWindowKeepsItsSizeAndButtonsInPlace) {
    OneColumnSystem();
    ui::ImportaDaTesto2 w(program, nullptr, {dir.path()});
    w.show();
    const auto opened = ButtonPlaces(w);
    const QSize size = w.size();
    w.ComApriTesto->click();
    ASSERT_TRUE(w.Label2->text().startsWith("Colonne Sistema salvate regolarmente"));
    EXPECT_EQ(w.size(), size);
    ExpectSamePlaces(opened, ButtonPlaces(w));
    ASSERT_TRUE(opened.contains("Command1"));
}

TEST_F(ColumnFileWindows, ImportIntoANewSystemSavesItForReprocessing) {
    ui::QMRPelvano window(program);
    window.startUp();
    program.system.MatchCount = 3;
    program.settings.SaveColumnsWithSystem = 0;
    PutQmr("prima.txt", "1X2\r\n1X2\r\n211\r\n");
    PutQmr("altre.col", std::string("\x0e") + "711" + "\x0e" + "  1" + "\x0e" + "0             ");
    const std::string name = core::StartUp::DefaultSystemName(program.ProgramFolder);
    answers = {1};  // "Sì": one more file
    WhenShown<ui::ImportaDaTesto>([&](ui::ImportaDaTesto& w) {
        EXPECT_EQ(program.settings.SaveColumnsWithSystem, 1);
        EXPECT_FALSE(w.ComApriTesto->isVisible());
        w.CheckRical[1]->click();
        EXPECT_TRUE(w.CheckRical[1]->isChecked());
        Choose(*w.lists, "prima.txt");
        EXPECT_TRUE(w.ComApriTesto->isVisible());
        w.ComApriTesto->click();
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.Text1->text(), "1");
        // NTP shows the .col files; added to the system, its 1X2 cell brings three columns, one held.
        w.OptiTestoNTP[2]->click();
        EXPECT_FALSE(w.ComApriTesto->isVisible());
        Choose(*w.lists, "altre.col");
        w.OptAggiungi[0]->click();
        answers = {2};  // "No": the window closes
        w.ComApriTesto->click();
        EXPECT_FALSE(w.isVisible());
    });
    window.menuItem(Menu::MenuFile, 8)->trigger();
    EXPECT_EQ(program.settings.SaveColumnsWithSystem, 0);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].lines, (QStringList{"", "Colonne caricate e salvate", QString::fromStdString("Col Nome.. " + name + ".cna"),
                                           "Vuoi aggiugere o caricare altro Sistema??"}));
    EXPECT_EQ(boxes[1].lines[1], "Colonne aggiunte al sistema");
    EXPECT_EQ(program.system.SystemName, name);
    EXPECT_EQ(program.system.SystemColumnCount, 4);
    EXPECT_EQ(program.systemRun.ExpandFromColumnFile, 1);
    EXPECT_EQ(Qmr(name + ".cna"), "124\r\n411\r\n111\r\n211\r\n");
    const auto summary = core::SystemFile::ReadSummary(core::text::DecodeFileText(Qmr(name + ".sse")));
    EXPECT_EQ(summary.header[8], 4);
    EXPECT_EQ(summary.description, "Sistema Caricato");
    EXPECT_TRUE(window.forecastWindow()->LabRicalcolo->isVisibleTo(window.forecastWindow()));
}

TEST_F(ColumnFileWindows, ARefusedImportAsksNothingAndKeepsTheWindowReady) {
    program.system.MatchCount = 3;
    PutQmr("bad.txt", "1A2\r\n");
    ui::ImportaDaTesto w(program, nullptr);
    w.show();
    Choose(*w.lists, "bad.txt");
    w.ComApriTesto->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Sistema non Idoneo:");
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.Frame1->isEnabled());
    EXPECT_FALSE(program.system.ColumnsPresent);
}

TEST_F(ColumnFileWindows, ExportWritesTheChosenLayoutAndRefusesNamesThatLeaveTheFolder) {
    auto& s = program.system;
    s.MatchCount = 3;
    s.SystemName = "qmr7";
    s.SystemColumns.Redim(3, 0);
    s.SystemColumns.AppendColumn(std::vector<uint8_t>{1, 2, 4});
    s.SystemColumns.AppendColumn(std::vector<uint8_t>{4, 4, 1});
    s.SystemColumnCount = 2;
    ui::ImportaDaTesto2 w(program, nullptr, {dir.path()});
    w.show();
    EXPECT_EQ(w.TexNome->text(), "qmr7.txt");
    w.OptiTestoNTP[2]->click();
    EXPECT_EQ(w.TexNome->text(), "qmr7.col");
    w.ComApriTesto->click();
    EXPECT_TRUE(w.Label2->text().startsWith("Colonne Sistema salvate regolarmente nella cartella="));
    EXPECT_EQ(core::files::ReadBytes(program.ProgramFolder / "qmr7.col", core::files::ReadBounds::PlayedRegister).value_or(""),
              std::string("\x0e" "124" "\x0e" "441" "\x0e" "  2" "\x0e" "0             "));
    w.OptiTestoNTP[1]->click();
    EXPECT_EQ(w.TexNome->text(), "qmr7.asc");
    w.ComApriTesto->click();
    EXPECT_EQ(core::files::ReadBytes(program.ProgramFolder / "qmr7.asc", core::files::ReadBounds::PlayedRegister).value_or(""), "1X2\r\n221\r\n");
    w.TexNome->clear();
    QApplication::clipboard()->setText("../fuori.txt");
    w.TexNome->paste();
    EXPECT_FALSE(w.TexNome->text().contains('/'));
    w.TexNome->setText("");
    w.ComApriTesto->click();
    EXPECT_TRUE(w.Label2->text().startsWith("Non e stato possibile salvare il sistema nella cartella="));
}

// The report of a save shows its folder as the user reads it: on one line with the words when both
// fit, else from its root at the start of a line of its own, broken at its separators where that fits
// the lines, anywhere where a folder's name is longer than a line, and, when it is too deep for the
// lines, over every line the label has with its middle left out; no line runs past the label's edge.
TEST_F(ColumnFileWindows, ExportReportShowsTheFolderFromItsRootWithinItsLines) {
    OneColumnSystem();
    // A folder's name a little longer than the label is wide: it cannot break at a separator.
    QString longName = "cartella_dei_sistemi_del_totocalcio_";
    {
        ui::ImportaDaTesto2 w(program, nullptr, {dir.path()});
        w.show();
        QApplication::processEvents();
        while (w.Label2->fontMetrics().horizontalAdvance(longName) <= w.Label2->contentsRect().width()) longName += "x";
    }
    struct Case {
        QString under;      // the folders under the test's own
        bool atSeparators;  // whole and broken only at its separators
    };
    QString deep;
    for (int i = 0; i < 100; ++i) deep += QString("/cartella%1").arg(i);
    const Case cases[] = {{"", true}, {"/cartella0/cartella1/cartella2", true}, {"/" + longName, false}, {deep, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.under.left(40).toStdString());
        const QString folder = dir.path() + c.under;
        ASSERT_TRUE(QDir().mkpath(folder));
        ui::ImportaDaTesto2 w(program, nullptr, {dir.path()});
        w.show();
        QApplication::processEvents();
        const QSize size = w.size();
        w.lists->setFolder(folder);
        QApplication::processEvents();
        EXPECT_EQ(w.size(), size) << "the folder shown does not widen the window";
        w.ComApriTesto->click();
        QApplication::processEvents();
        EXPECT_EQ(w.size(), size);
        const QString path = QDir(folder).filePath("qmr7.txt");
        ASSERT_TRUE(QFile::exists(path));
        const QString report = "Colonne Sistema salvate regolarmente nella cartella=  ";
        // The lines the label shows, as laid out at its width, and the lines it has room for.
        const int width = w.Label2->contentsRect().width() - 2 * w.Label2->margin();
        const int room = (w.Label2->contentsRect().height() - 2 * w.Label2->margin()) / w.Label2->fontMetrics().lineSpacing();
        ASSERT_EQ(room, 3);
        QString text = w.Label2->text();
        text.replace('\n', QChar::LineSeparator);
        QTextLayout layout(text, w.Label2->font());
        QTextOption wrap;
        wrap.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(wrap);
        QStringList lines;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            EXPECT_LE(line.naturalTextWidth(), width) << text.toStdString();
            lines << text.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator);
        }
        layout.endLayout();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_LE(lines.size(), room);
        EXPECT_TRUE(lines[0].startsWith(report.trimmed()));
        const QString root = path.left(path.indexOf('/', 1) + 1);  // the folder's first step, e.g. "/tmp/"
        if (lines.size() == 1) {
            EXPECT_EQ(lines[0], report + path) << "words and folder on one line";
            continue;
        }
        EXPECT_EQ(lines[0].trimmed(), report.trimmed()) << "the folder does not start at the end of the words";
        EXPECT_TRUE(lines[1].startsWith(root)) << lines[1].toStdString();
        const QString shown = lines.mid(1).join("");
        if (c.under != deep) {
            EXPECT_EQ(shown, path) << "a folder that fits reads whole";
            if (c.atSeparators) {
                for (int i = 2; i < lines.size(); ++i) EXPECT_TRUE(lines[i - 1].endsWith('/')) << "broken only at a separator";
            }
        } else {
            // The lines read below stop the case here when they are not there.
            ASSERT_EQ(lines.size(), room) << "every line in use before the middle is left out";
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(shown.count(QChar(0x2026)), 1);
            EXPECT_TRUE(path.startsWith(lines[1] + lines[2].left(lines[2].indexOf(QChar(0x2026))))) << "from the root on";
            EXPECT_TRUE(path.endsWith(shown.mid(shown.indexOf(QChar(0x2026)) + 1))) << "to the file's name";
            EXPECT_TRUE(shown.endsWith("qmr7.txt"));
        }
        EXPECT_EQ(w.Label2->toolTip(), report + path);
    }
}

// The folder line shows a folder that fits whole from the window's opening, and a deep one with its
// middle left out at the width the label has, whole in its tooltip; the window that opens on the
// program folder and the one that opens on its systems' folder alike.
TEST_F(ColumnFileWindows, FolderLineFitsTheFolderToTheLabelFromTheOpening) {
    QString deep = dir.path();
    for (int i = 0; i < 60; ++i) deep += QString("/cartella%1").arg(i);
    ASSERT_TRUE(QDir().mkpath(deep + "/qmr"));
    const std::filesystem::path shallow = program.ProgramFolder;
    for (const bool deepFolder : {false, true}) {
        program.ProgramFolder = deepFolder ? std::filesystem::path(deep.toStdString()) : shallow;
        const std::vector<std::pair<const char*, std::function<std::unique_ptr<QDialog>()>>> windows = {
            {"export", [this] { return std::make_unique<ui::ImportaDaTesto2>(program, nullptr, QStringList{dir.path()}); }},
            {"import", [this] { return std::make_unique<ui::ImportaDaTesto>(program, nullptr, nullptr, QStringList{dir.path()}); }},
        };
        for (const auto& [name, open] : windows) {
            SCOPED_TRACE(std::string(name) + (deepFolder ? ", deep folder" : ", folder that fits"));
            auto w = open();
            w->show();
            QApplication::processEvents();
            ui::FolderLists* lists = w->findChild<ui::FolderLists*>();
            ASSERT_NE(lists, nullptr);
            const QLabel& line = *lists->DirPath;
            const QString folder = lists->folder();
            EXPECT_EQ(line.toolTip(), folder);
            const int room = line.contentsRect().width();
            EXPECT_LE(line.fontMetrics().horizontalAdvance(line.text()), room);
            if (!deepFolder) {
                ASSERT_LT(line.fontMetrics().horizontalAdvance(folder), room) << "the fixture's folder fits";
                EXPECT_EQ(line.text().toStdString(), folder.toStdString());
            } else {
                EXPECT_TRUE(line.text().contains(QChar(0x2026))) << line.text().toStdString();
                EXPECT_GT(line.fontMetrics().horizontalAdvance(line.text()), room / 2) << "elided to the label's width, not less";
            }
        }
    }
    program.ProgramFolder = shallow;
}

TEST_F(ColumnFileWindows, BookmakerExportRefusesAnUnexpandedSystemThenWritesItsLines) {
    auto& s = program.system;
    s.MatchCount = 3;
    ui::Unibet w(program, nullptr, {dir.path()});
    w.show();
    w.lists->setFolder(dir.path());
    EXPECT_FALSE(w.Command1[0]->isEnabled());
    QTest::keyClicks(w.Text2, "sche. /dina");
    EXPECT_EQ(w.Text2->text(), "schedina");
    EXPECT_TRUE(w.Command1[0]->isEnabled());
    w.Command1[0]->click();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Il sistema in coso");
    EXPECT_FALSE(std::filesystem::exists(program.ProgramFolder / "schedina.txt"));
    s.SystemColumns.Redim(3, 0);
    s.SystemColumns.AppendColumn(std::vector<uint8_t>{1, 2, 4});
    s.SystemColumns.AppendColumn(std::vector<uint8_t>{4, 4, 1});
    s.SystemColumnCount = 2;
    w.Command1[0]->click();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].title, "Conversione effettuata: ");
    EXPECT_EQ(core::files::ReadBytes(program.ProgramFolder / "schedina.txt", core::files::ReadBounds::PlayedRegister).value_or(""), "1,x,2\r\n2,2,1\r\n");
    QTest::keyClick(w.Text2, Qt::Key_End);
    for (int i = 0; i < 8; ++i) QTest::keyClick(w.Text2, Qt::Key_Backspace);
    EXPECT_FALSE(w.Command1[0]->isEnabled());
}

}  // namespace
