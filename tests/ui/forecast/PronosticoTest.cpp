#include "ui/forecast/Pronostico.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <map>

#include "ForecastFixture.h"
#include "core/program/Program.h"
#include "platform/Music.h"
#include "ui/common/Grid.h"
#include "ui/common/Twips.h"

using core::ForecastCode;

namespace {

class PronosticoWindow : public test::ForecastFixture {
protected:
    std::unique_ptr<ui::Pronostico> Open(ui::Pronostico::Hooks hooks = {}) {
        auto w = std::make_unique<ui::Pronostico>(program, std::move(hooks));
        w->show();
        return w;
    }
    static QString Text(QLabel* l) { return l->text(); }
    static void ClickCell(ui::Grid* g, int row, int col) {
        const QRect r = g->visualRect(g->model()->index(row, col));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(PronosticoWindow, SignsByClickAndKeyGiveTheCountersAndTheCost) {
    auto w = Open();
    EXPECT_EQ(w->MSFlPicchetto->rowCount(), 14);
    EXPECT_EQ(w->MSFlPicchetto->text(0, 1), "x");
    // A fresh forecast is all triples: 3^14 columns. The first paint shows the cost of the columns
    // held, none yet; editing a sign shows the forecast's.
    EXPECT_EQ(Text(w->Labba[1]), " 4782969");
    EXPECT_EQ(Text(w->Labba[2]), "0");
    EXPECT_TRUE(w->FramIL9->isVisible());

    // Clicking the green "x" and "2" of match 1 leaves the fixed "1".
    ClickCell(w->MSFlPicchetto, 0, 1);
    ClickCell(w->MSFlPicchetto, 0, 2);
    EXPECT_EQ(program.system.Forecast[0], ForecastCode::One);
    EXPECT_EQ(Text(w->Labba[0]), " 1");
    EXPECT_EQ(Text(w->Labba[5]), " 13");
    EXPECT_EQ(Text(w->Labba[1]), " 1594323");
    EXPECT_EQ(Text(w->Labba[2]), "797.161,50");
    EXPECT_TRUE(program.system.SystemModified);

    // Clearing the last sign leaves the match empty: incomplete, counted as a triple. The notice
    // shows in the room kept for it: the window keeps its size.
    QApplication::processEvents();
    const QSize before = w->size();
    ClickCell(w->MSFlPicchetto, 0, 0);
    EXPECT_TRUE(w->Label2->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(w->size(), before);
    EXPECT_EQ(program.flags.ForecastComplete, 0);
    EXPECT_EQ(Text(w->Labba[5]), " 14");

    // The key "2" over the "1" cell toggles that cell, not the "2".
    w->MSFlPicchetto->setCurrent(0, 0);
    QTest::keyClick(w->MSFlPicchetto, Qt::Key_2);
    EXPECT_EQ(program.system.Forecast[0], ForecastCode::One);
    EXPECT_FALSE(w->Label2->isVisible());
    // The key leaves the current cell where it was, so the next key toggles the same cell; the
    // digits of the numeric pad do nothing.
    EXPECT_EQ(w->MSFlPicchetto->row(), 0);
    EXPECT_EQ(w->MSFlPicchetto->col(), 0);
    QTest::keyClick(w->MSFlPicchetto, Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(program.system.Forecast[0], ForecastCode::One);
    QTest::keyClick(w->MSFlPicchetto, Qt::Key_1);
    EXPECT_TRUE(w->Label2->isVisible());
    QTest::keyClick(w->MSFlPicchetto, Qt::Key_Space);
    EXPECT_EQ(program.system.Forecast[0], ForecastCode::One);
}

TEST_F(PronosticoWindow, DragsPaintAndClearAndEndInOneRecalculation) {
    int marks = 0;  // the conditions marked as changed repaint the conditions list
    program.engine.Hooks.RefreshConditionsGrid = [&] { ++marks; };
    auto w = Open();
    // Clear match 2 with the right button dragged over its cells.
    auto* vp = w->MSFlPicchetto->viewport();
    for (int c = 0; c < 3; ++c) {
        QMouseEvent move(QEvent::MouseMove, w->MSFlPicchetto->visualRect(w->MSFlPicchetto->model()->index(1, c)).center(),
                         vp->mapToGlobal(QPoint()), Qt::NoButton, Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
    }
    EXPECT_TRUE(w->Label2->isVisible());
    EXPECT_EQ(marks, 0);  // nothing recalculated while the drag lasts
    // Paint "x" back with the left button, then move with no button: the drag ends once.
    QMouseEvent paint(QEvent::MouseMove, w->MSFlPicchetto->visualRect(w->MSFlPicchetto->model()->index(1, 1)).center(),
                      vp->mapToGlobal(QPoint()), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &paint);
    QMouseEvent release(QEvent::MouseMove, w->MSFlPicchetto->visualRect(w->MSFlPicchetto->model()->index(1, 1)).center(),
                        vp->mapToGlobal(QPoint()), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
    EXPECT_EQ(program.system.Forecast[1], ForecastCode::Draw);
    EXPECT_EQ(marks, 1);  // immediate calculation off: the conditions are marked as changed instead
    EXPECT_EQ(program.flags.StopCalculation, 1);
}

TEST_F(PronosticoWindow, LockFreezesTheGridsOnly) {
    auto w = Open();
    w->ComRossoNero->click();
    EXPECT_FALSE(w->Frame2[1]->isEnabled());
    EXPECT_FALSE(w->CalcSviluppo[1]->isEnabled());
    EXPECT_TRUE(w->CalcSviluppo[8]->isEnabled());
    w->MSFlPicchetto_Click();
    EXPECT_EQ(program.system.Forecast[0], ForecastCode::Triple);
    w->ComRossoNero->click();
    EXPECT_TRUE(w->Frame2[1]->isEnabled());
}

TEST_F(PronosticoWindow, MatchCountSwitchesToThirteenAndBack) {
    core::PicchettoFile::Record thirteen(13);
    for (auto& row : thirteen.Values) row = {50, 30, 20};
    thirteen.Home[0] = core::PicchettoFile::FitName("MILAN");
    thirteen.Contest = 12;
    thirteen.Date = "05-05-2024";
    WritePicchetto("Picchetto13/picchetto.qmg", thirteen);
    program.system.ConditionTable[3][17] = 14;
    QString status;
    ui::Pronostico::Hooks hooks;
    hooks.showFinalColumns = [&](const QString& text) { status = text; };
    auto w = Open(std::move(hooks));
    program.system.Forecast[13] = ForecastCode::Two;
    // An expansion at 14 left its columns.
    program.system.ColumnsPresent = true;
    program.system.AcceptedColumnCount = program.system.SystemColumnCount = 4782969;
    w->ShowColumnCounts();
    ASSERT_EQ(w->Labba[4]->text(), " 4782969");

    // The user picks 13 in the list: columns of 14 signs have no place in a system of 13.
    const int index = w->CombInGioco->findText(" 13");
    w->CombInGioco->setCurrentIndex(index);
    emit w->CombInGioco->activated(index);
    EXPECT_EQ(program.system.MatchCount, 13);
    EXPECT_FALSE(program.system.ColumnsPresent);
    EXPECT_EQ(w->Labba[4]->text().trimmed(), "0");
    EXPECT_EQ(status.simplified(), "Colonne finali = 0 + 0");
    EXPECT_EQ(program.forecast.DataFolder, "Picchetto13\\");
    EXPECT_EQ(w->MSFlPicchetto->rowCount(), 13);
    EXPECT_EQ(w->MSFlSquadrea->text(0, 1).trimmed(), "MILAN");
    EXPECT_EQ(w->Label3->text(), QString::fromUtf8("Schedina del: 05-05-2024  N° 12"));
    EXPECT_EQ(w->Labba[1]->text(), " 1594323");
    EXPECT_TRUE(std::filesystem::exists(program.PathOf("Picchetto13/ter.ter")));

    // Back to 14 from code: the list's text set from code runs the switch too.
    w->SetMatchCountText(14);
    EXPECT_EQ(program.system.MatchCount, 14);
    EXPECT_EQ(w->MSFlPicchetto->rowCount(), 14);
    EXPECT_EQ(program.system.Forecast[13], ForecastCode::Two);  // entries beyond a count keep their codes
    EXPECT_EQ(program.system.ConditionTable[3][17], 14);  // followed the count to 13 and back
    // Every count from 3 up works.
    w->SetMatchCountText(3);
    EXPECT_EQ(w->MSFlSquadrea->rowCount(), 3);
    EXPECT_EQ(w->Labba[1]->text(), " 27");
}

// Choosing a count changes the grids' rows and leaves every control where it stands, at the
// window's opening height: slip rows numbered from 1 to 20 take one column width.
TEST_F(PronosticoWindow, MatchCountChoiceMovesNothing) {
    auto w = Open();
    QApplication::processEvents();
    const QSize size = w->size();
    const auto places = [&] {
        std::map<const QWidget*, QRect> r;
        for (const QWidget* c : w->findChildren<QWidget*>())
            if (c->isVisibleTo(w.get()) && !qobject_cast<const QAbstractItemView*>(c->parentWidget()))
                r[c] = QRect(c->mapTo(w.get(), QPoint(0, 0)), c->size());
        return r;
    };
    const auto opening = places();
    for (const char* count : {" 13", " 3", " 10", " 9", " 14"}) {
        SCOPED_TRACE(count);
        const int index = w->CombInGioco->findText(count);
        w->CombInGioco->setCurrentIndex(index);
        emit w->CombInGioco->activated(index);
        QApplication::processEvents();
        EXPECT_EQ(w->size(), size);
        for (const auto& [c, place] : places()) {
            const auto was = opening.find(c);
            if (was != opening.end()) { EXPECT_EQ(place, was->second) << c->metaObject()->className() << " " << c->objectName().toStdString(); }
        }
        for (int r = 0; r < w->MSFlSquadrea->rowCount(); ++r)
            EXPECT_LE(w->MSFlSquadrea->widthToShow(w->MSFlSquadrea->text(r, 0)), w->MSFlSquadrea->columnWidth(0)) << r;
    }
}

// The guarantee label after a switch shows the guarantee chosen, counted at the new count; a
// system opened at another count shows the guarantee it was saved with.
TEST_F(PronosticoWindow, GuaranteeFollowsASwitchButNotAnOpenedSystem) {
    auto& s = program.system;
    s.ExpansionMode = 2;  // one point less than the count
    s.GuaranteePoints = 13;
    auto w = Open();
    w->SetMatchCountText(13);
    EXPECT_EQ(w->Labba[7]->text(), "12");
    w->SetMatchCountText(9);
    EXPECT_EQ(w->Labba[7]->text(), "8");

    // Read from a file saved at 11 matches with a column distance of 2.
    s.MatchCount = 11;
    s.ExpansionMode = 0;
    s.GuaranteePoints = 11 + 6 + 2;
    w->SystemLoaded();
    EXPECT_EQ(s.GuaranteePoints, 19);
    EXPECT_EQ(w->Labba[7]->text(), "0");
    w->SetMatchCountText(3);
    EXPECT_EQ(s.GuaranteePoints, 3 + 6 + 2);  // the same distance at 3 matches
}

TEST_F(PronosticoWindow, RefusesToCloseUntilTheExit) {
    auto w = Open();
    w->close();
    EXPECT_TRUE(w->isVisible());
    program.flags.AbortRequest = core::kAbortClosing;
    w->close();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(PronosticoWindow, TeamGridMenuOffersOnlyTheTeamAndPicchettoEntry) {
    auto w = Open();
    QMenu menu;
    w->FillTeamGridMenu(menu);
    QStringList items;
    for (QAction* a : menu.actions()) items << a->text();
    // The picchetto sum distribution window is not reachable from here.
    EXPECT_EQ(items, QStringList{"Inserimento Squadre, Picchetto..."});
}

TEST_F(PronosticoWindow, MusicPanelListsMidiFilesAndSaysWhenNothingCanPlay) {
    Touch("midi/Song One.MID");
    Touch("midi/notes.txt");
    Touch("midi/b.mid");
    bool menuEnabled = true;
    ui::Pronostico::Hooks hooks;
    hooks.setMusicMenuEnabled = [&](bool e) { menuEnabled = e; };
    auto w = Open(std::move(hooks));
    EXPECT_FALSE(w->Frame3->isVisible());
    const int closedHeight = w->height();
    w->CalcSviluppo[11]->click();
    EXPECT_TRUE(w->Frame3->isVisible());
    EXPECT_GT(w->height(), closedHeight);  // the window grows by the panel
    EXPECT_FALSE(menuEnabled);
    ASSERT_EQ(w->MSFGestioneS->rowCount(), 2);
    EXPECT_EQ(w->MSFGestioneS->text(0, 0), "b");
    EXPECT_EQ(w->MSFGestioneS->text(1, 0), "song one");
    EXPECT_EQ(w->LabMusica->isVisible(), !w->music().available());
    w->Slider1->setValue(40);
    EXPECT_EQ(w->Text1->text(), "40");
    EXPECT_EQ(w->music().volume(), 40);
    // The pad's plus and minus step the volume by 10, never past the slider's ends.
    QTest::keyClick(w->Slider1, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(w->Text1->text(), "50");
    QTest::keyClick(w->Slider1, Qt::Key_Minus, Qt::KeypadModifier);
    QTest::keyClick(w->Slider1, Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(w->music().volume(), 30);
    w->Slider1->setValue(w->Slider1->maximum() - 5);
    QTest::keyClick(w->Slider1, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(w->Slider1->value(), w->Slider1->maximum());
    w->CalcSviluppo[11]->click();
    EXPECT_EQ(w->height(), closedHeight);
    EXPECT_FALSE(w->Frame3->isVisible());
    EXPECT_TRUE(menuEnabled);
    EXPECT_FALSE(w->music().isPlaying());
}

// Closed, the window is 8000 twips high: its contents need no more. With the panel open it is 8800
// twips high, or the closed window and the panel's row where that is more, never above 800 px; closed
// it is back at 8000 twips, and no button outside the panel moves either way.
// The notice is shown whatever is installed, as the tallest panel there is.
TEST_F(PronosticoWindow, MusicPanelKeepsTheWindowHeightAndTheButtonsInPlace) {
    for (int i = 0; i < 8; ++i) Touch("midi/song " + std::to_string(i) + ".mid");
    auto w = Open();
    w->LabMusica->setText(platform::Music::UnavailableText());
    w->LabMusica->show();
    QApplication::processEvents();
    const int closedNeed = w->minimumSizeHint().height();
    const int closedHeight = w->height();
    EXPECT_LE(closedNeed, ui::Px(8000));
    EXPECT_EQ(closedHeight, ui::Px(8000));
    const auto places = [&] {
        std::vector<QRect> out;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->parentWidget() != w->Frame3) out.push_back(QRect(b->mapTo(w.get(), QPoint()), b->size()));
        return out;
    };
    const auto closedPlaces = places();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        w->CalcSviluppo[11]->click();
        QApplication::processEvents();
        ASSERT_TRUE(w->Frame3->isVisible());
        // 8800 twips: the panel's row is all the window gains.
        EXPECT_EQ(w->height(), ui::Px(8800));
        EXPECT_EQ(w->Frame3->geometry().bottom(), w->height() - 1 - w->layout()->contentsMargins().bottom());
        EXPECT_LE(w->height(), 800);
        EXPECT_EQ(places(), closedPlaces);
        EXPECT_GE(w->LabMusica->height(), w->LabMusica->heightForWidth(w->LabMusica->width()));
        // A few rows in sight, the rest a scroll away.
        EXPECT_LT(w->MSFGestioneS->viewport()->height(), w->MSFGestioneS->rowCount() * ui::Px(225));
        w->CalcSviluppo[11]->click();
        QApplication::processEvents();
        EXPECT_EQ(w->height(), closedHeight);
        EXPECT_EQ(places(), closedPlaces);
    }
}

// With a speakers' volume control (a stand-in mixer that writes down its commands) the slider takes
// its range, starts at 1 without setting anything, and sets the control, not the player.
TEST_F(PronosticoWindow, VolumeSliderSetsTheSpeakersVolumeControl) {
    const QString record = dir.filePath("mixer-commands");
    const QString mixer = dir.filePath("mixer");
    {
        QFile f(mixer);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QString("#!/bin/sh\necho \"$@\" >> '%1'\n").arg(record).toUtf8());
    }
    QFile::setPermissions(mixer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    platform::Midi::SetMixerProgram(mixer);
    auto w = Open();
    EXPECT_EQ(w->Slider1->minimum(), 0);
    EXPECT_EQ(w->Slider1->maximum(), 65536);
    EXPECT_EQ(w->Slider1->value(), 1);
    EXPECT_EQ(w->Text1->text(), "1");
    const int playerVolume = w->music().volume();
    const auto commands = [&] {
        QFile f(record);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    };
    ASSERT_EQ(commands().size(), 1);
    EXPECT_TRUE(commands()[0].startsWith("get-sink-volume")) << "the load only reads the control";
    w->Slider1->setValue(30000);
    EXPECT_EQ(w->Text1->text(), "30000");
    ASSERT_EQ(commands().size(), 2);
    EXPECT_EQ(commands()[1], "set-sink-volume @DEFAULT_SINK@ 30000");
    EXPECT_EQ(w->music().volume(), playerVolume);
}

TEST_F(PronosticoWindow, PersonalReducedSystemOfTheSameShapeIsInserted) {
    ui::Pronostico::Hooks hooks;
    hooks.chooseReducedSystem = [] { return QString("mio.cnp"); };
    auto w = Open(std::move(hooks));
    w->SetMatchCountText(3);
    // Match 1 fixed "1", match 2 double "1X", match 3 triple.
    program.system.Forecast = {};
    program.system.Forecast[0] = ForecastCode::One;
    program.system.Forecast[1] = ForecastCode::OneDraw;
    w->ShowForecast();
    Touch("Ridotti/x");
    std::ofstream(program.PathOf("Ridotti") / "mio.cnp") << "1\r\n1\r\n1\r\n3\r\n12x\r\n1xx\r\n";
    w->CalcSviluppo[5]->click();
    const auto& s = program.system;
    ASSERT_EQ(s.SystemColumnCount, 3);
    EXPECT_EQ(s.SystemColumns.at(3, 3), 2);  // column 3, match 3: "x"
    EXPECT_EQ(s.SystemColumns.at(2, 2), 2);
    EXPECT_EQ(s.SystemColumns.at(1, 1), 1);
    EXPECT_TRUE(s.ColumnsPresent);
    EXPECT_TRUE(s.ColumnsUnsaved);
    EXPECT_EQ(s.SystemCostText, "1,50");
    EXPECT_EQ(w->Labba[3]->text(), " 3");
    EXPECT_EQ(w->Labba[4]->text(), " 3");
    EXPECT_EQ(program.system.SystemDescription, "Ridotto Personale");

    // Another shape is refused with the desktop's own box.
    program.system.Forecast[1] = ForecastCode::One;
    w->ShowForecast();
    w->CalcSviluppo[5]->click();
    EXPECT_EQ(program.system.SystemColumnCount, 3);  // refused: the columns stay
    ASSERT_FALSE(standardBoxes.empty());
    EXPECT_EQ(standardBoxes.back().title, "Ridotto inesistente:");
}

}  // namespace
