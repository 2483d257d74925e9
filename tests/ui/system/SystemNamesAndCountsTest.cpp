// What a new user meets around saving: a system saved without its columns comes back with its
// counts told as a record, never as columns in memory; a name too long for the file system is
// refused with its real cause, in a box that stays on the screen.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

#include "../../core/system/SystemFixture.h"
#include "../app/ShellFixture.h"
#include "core/app/CostText.h"
#include "ui/app/GestioneSalva.h"
#include "ui/forecast/Pronostico.h"
#include "ui/main/QMRPelvano.h"
#include "ui/system/GestioneSistemi.h"

namespace {

using MainMenu = ui::QMRPelvano::Menu;

class SystemNamesAndCounts : public test::ShellFixture {
protected:
    // Runs `action` once the next modal dialog is up.
    template <class Dialog> void WhenShown(std::function<void(Dialog&)> action) {
        QTimer::singleShot(0, [action] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            action(*dialog);
            if (dialog->isVisible()) dialog->close();
        });
    }
    void SaveAs(ui::QMRPelvano& window, const QString& typed) {
        WhenShown<ui::GestioneSalva>([typed](ui::GestioneSalva& d) {
            d.TextNome->setText(typed);
            d.CommChiudi[0]->click();
        });
        window.menuItem(MainMenu::MenuFile, 4)->trigger();
    }
};

TEST_F(SystemNamesAndCounts, ASystemSavedWithoutColumnsNeverClaimsThem) {
    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    ui::Pronostico* forecast = window.forecastWindow();
    ASSERT_NE(forecast, nullptr);
    auto& s = program.system;
    // A fresh start: 14 triples and no columns, so nothing to pay.
    const QString noCost = QString::fromStdString(core::Midi::FormatCost(0, program.settings.ColumnPrice));
    EXPECT_EQ(forecast->Labba[2]->text(), noCost);
    EXPECT_FALSE(forecast->LabNonSalvate->isVisible());

    // 1248 conditioned columns in memory, saved under a name without them (the default).
    ASSERT_EQ(program.settings.SaveColumnsWithSystem, 0);
    systemtest::FillColumns(s, 1248);
    s.AcceptedColumnCount = 1248;
    s.SystemModified = true;
    SaveAs(window, "prova");
    ASSERT_EQ(s.SystemName, "prova");
    window.menuItem(MainMenu::MenuFile, 1)->trigger();  // "Nuovo"
    answers = {2};
    WhenShown<ui::GestioneSistemi>([](ui::GestioneSistemi& manager) {
        manager.Text1->setText("prova");
        if (!manager.CheckAprChiudi->isChecked()) manager.CheckAprChiudi->click();
        manager.CommApri->click();
    });
    window.menuItem(MainMenu::MenuFile, 2)->trigger();  // F3 "Apri"
    ASSERT_EQ(s.SystemName, "prova");
    EXPECT_EQ(s.SystemColumnCount, 0);
    EXPECT_EQ(s.AcceptedColumnCount, 1248) << "the system's record stays";

    EXPECT_EQ(forecast->Labba[4]->text().trimmed(), "0") << "no conditioned column is in memory";
    const QString status = window.statusPanel(4)->text();
    EXPECT_TRUE(status.startsWith("Colonne finali =  0 + 0")) << status.toStdString();
    EXPECT_TRUE(status.contains("non salvate")) << status.toStdString();
    EXPECT_TRUE(forecast->LabNonSalvate->isVisible());
    EXPECT_TRUE(forecast->LabNonSalvate->text().contains("1248"));
    EXPECT_TRUE(forecast->LabNonSalvate->text().contains("Sviluppo"));
    EXPECT_EQ(forecast->Labba[2]->text(), noCost) << "the columns not in memory cost nothing";

    // A change of the forecast discards the record with the columns: the notice goes.
    forecast->ClearFinalColumns();
    EXPECT_FALSE(forecast->LabNonSalvate->isVisible());
}

TEST_F(SystemNamesAndCounts, ALongNameIsHeldToItsLimitAndRefusedWithItsCause) {
    ui::GestioneSalva dialog("proposta");
    dialog.TextNome->setText(QString(306, 'a'));
    EXPECT_EQ(dialog.TextNome->text().size(), core::paths::kMaxSavedNameLength);

    ui::QMRPelvano window(program);
    window.show();
    window.startUp();
    program.system.SystemModified = true;
    const std::string before = program.system.SystemName;
    answers = {2};
    window.saveUnderAnotherName(QString(306, 'a'));
    EXPECT_EQ(program.system.SystemName, before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Nome di sistema troppo lungo:");
    EXPECT_FALSE(boxes[0].lines.join(" ").contains("colonne")) << "nothing about columns that were never saved";
    // The box stays on the screen whatever it says.
    const int screenTwips = 15 * window.screen()->availableGeometry().width();
    EXPECT_LE(boxes[0].boxWidth, screenTwips);
}

}  // namespace
