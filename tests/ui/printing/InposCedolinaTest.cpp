// "Anteprima Cedolina:" on the shipped pictures: the receipt's texts from the hand-over file, the
// fourteenth match, categories and their catalogues, colours, and the print through the preview.
#include <filesystem>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "../app/ShellFixture.h"
#include "core/app/Files.h"
#include "core/printing/SlipOrder.h"
#include "ui/printing/InposCedolina.h"

namespace {

class ReceiptWindow : public test::ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        EXPECT_TRUE(core::paths::EnsureProgramFolder(program.ProgramFolder, program.ShippedDataFolder));
        auto& sys = program.system;
        sys.MatchCount = 14;
        sys.SystemName = "qmr7";
        sys.Forecast.fill(core::ForecastCode::One);
        sys.Forecast[13] = core::ForecastCode::Triple;
        sys.SystemColumnCount = 20;
        sys.ShareCount = 2;
        sys.SystemDescription = "Sistema di prova";
        program.picchetto.HomeTeams[13] = "Quattordicesima";
        EXPECT_TRUE(core::SlipHandOver::WriteSlipOrderFile(program));
        printer = PdfPrinter("receipt.pdf");
    }
    std::unique_ptr<platform::printing::Printer> printer;
};

TEST_F(ReceiptWindow, ShowsTheSystemWithAllFourteenMatchesAndItsShares) {
    ui::InposCedolina w(program, printer.get());
    EXPECT_TRUE(w.LabSqadraPro[14]->isVisibleTo(&w));
    EXPECT_EQ(w.LabSqadraPro[14]->text(), " 1x2");
    EXPECT_EQ(w.LabSqadraPro[1]->text(), " 1  ");
    EXPECT_EQ(w.LabSqadra1[14]->text(), " Quattordic");
    EXPECT_EQ(w.LabCondiz2X[3]->text(), "Colonne =20");
    EXPECT_EQ(w.LabCondiz2X[1]->text(), "Sistema di prova");
    EXPECT_EQ(w.LabCondiz2X[7]->text(), "Nome      = qmr7");
    EXPECT_TRUE(w.Frame4X->isVisibleTo(&w));
    EXPECT_EQ(w.LabCostoX->text(), "Euro5,00");
    EXPECT_EQ(w.CombFoto->count(), 1) << "no category chosen yet: the picture folder itself has none";
    EXPECT_FALSE(w.Image1[0]->pixmap().isNull()) << "the shipped line pictures load";
    EXPECT_FALSE(w.Image1[1]->pixmap().isNull());
}

// "Partecipo a ''il 9" stands on the receipt of a system that plays "il 9", at a count that plays it.
TEST_F(ReceiptWindow, TheIl9LineShowsOnlyWhereIl9IsPlayed) {
    for (const int n : {12, 13, 14})
        for (const int participation : {0, 2}) {
            SCOPED_TRACE(n);
            SCOPED_TRACE(participation);
            program.system.MatchCount = n;
            program.system.Il9Participation = participation;
            ASSERT_TRUE(core::SlipHandOver::WriteSlipOrderFile(program));
            ui::InposCedolina w(program, printer.get());
            EXPECT_EQ(w.LabCondiz2X[8]->isVisibleTo(&w), participation == 2 && n >= 13);
        }
}

// Without a picchetto and a slip order the rows keep their labels' caption, and every caption of
// the receipt reads whole in this platform's font: the labels of a row stand one after the other,
// the system block beside the signs makes way inside its frame, and the drawing options stay
// inside theirs.
TEST_F(ReceiptWindow, CaptionsReadWholeAndTheSignsClearTheSystemBlock) {
    std::filesystem::remove(program.PathOf("giocate/cedolina.txt"));
    program.picchetto = {};
    ui::InposCedolina w(program, printer.get());
    w.show();
    QApplication::processEvents();
    const QRect block = w.Frame22X->geometry();
    for (int r = 1; r <= 14; ++r) {
        SCOPED_TRACE(r);
        int rowRight = -1;
        for (QLabel* l : {w.LabSqadra1[r], w.LabSqadra2[r], w.LabSqadraPro[r]}) {
            EXPECT_EQ(l->text().trimmed(), "QMR-Pelvanor");
            EXPECT_GE(l->width(), l->sizeHint().width());
            EXPECT_GT(l->x(), rowRight) << "a label runs into the one before it";
            rowRight = l->geometry().right();
        }
        EXPECT_LT(rowRight, block.left()) << "the signs run into the system block";
    }
    EXPECT_LE(block.right(), w.Frame12X->width()) << "the system block stays inside its frame";
    QLabel* validation = nullptr;
    for (QLabel* l : w.findChildren<QLabel*>())
        if (l->text() == "Convalida:") validation = l;
    ASSERT_NE(validation, nullptr);
    EXPECT_GE(validation->width(), validation->sizeHint().width());
    for (QRadioButton* option : w.OptionDis) {
        EXPECT_GE(option->width(), option->sizeHint().width()) << option->text().toStdString();
        EXPECT_LE(option->geometry().right(), w.Frame3->width()) << option->text().toStdString();
    }
    // The colour frame: its targets whole before the palette, the frame inside the window.
    w.ComChiudi[3]->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.Frame1->isVisible());
    for (QRadioButton* target : w.OptColora) {
        EXPECT_GE(target->width(), target->sizeHint().width()) << target->text().toStdString();
        EXPECT_LT(target->geometry().right(), w.MSFlexColore->x()) << target->text().toStdString();
    }
    EXPECT_LE(w.MSFlexColore->geometry().right(), w.Frame1->width());
    // Every colour of the palette in view, none a scroll away.
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 5; ++c)
            EXPECT_TRUE(w.MSFlexColore->viewport()->rect().contains(w.MSFlexColore->visualItemRect(w.MSFlexColore->item(r, c)))) << r << "," << c;
    EXPECT_GE(w.Frame1->x(), 0);
    EXPECT_LE(w.Frame1->geometry().right(), w.width());
}

// "Cambia Colori" shows the colour frame over the category list and the picture number: nothing
// of what lies under it shows in the frame, so taking those controls away changes none of its pixels.
TEST_F(ReceiptWindow, TheColourFrameHidesWhatLiesUnderIt) {
    ui::InposCedolina w(program, printer.get());
    w.show();
    w.ComChiudi[3]->click();
    QApplication::processEvents();
    ASSERT_TRUE(w.Frame1->isVisible());
    const QRect frame = w.Frame1->geometry();
    for (QWidget* under : std::initializer_list<QWidget*>{w.List3, w.CombFoto}) ASSERT_TRUE(under->geometry().intersects(frame));
    const QImage over = w.grab(frame).toImage();
    w.List3->hide();
    w.CombFoto->hide();
    EXPECT_EQ(w.grab(frame).toImage(), over);
}

// The share block covers the total, which shows only while the block is hidden: nothing of the
// total shows through it. The personal text's box and the forecast frame, which reach into the
// block's empty left end, stay whole above it.
TEST_F(ReceiptWindow, TheShareBlockHidesTheTotalUnderIt) {
    ui::InposCedolina w(program, printer.get());
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.Frame4X->isVisible());
    ASSERT_FALSE(w.LabCondCostoX->text().isEmpty());
    const QRect block = w.Frame4X->geometry();
    ASSERT_TRUE(w.LabCondCostoX->geometry().intersects(block));
    const QImage over = w.FramSchedinaX->grab(block).toImage();
    w.LabCondCostoX->hide();
    EXPECT_EQ(w.FramSchedinaX->grab(block).toImage(), over);
    const QRect text = w.TexScrittaX->geometry();
    ASSERT_TRUE(text.intersects(block));
    EXPECT_EQ(w.FramSchedinaX->childAt(text.right() - 1, text.center().y()), w.TexScrittaX);
    const QRect forecast = w.Frame12X->geometry();
    ASSERT_TRUE(forecast.intersects(block));
    EXPECT_EQ(w.FramSchedinaX->childAt(forecast.right() - 1, forecast.top() + 1), w.Frame12X);
}

// The figures a customer reads (the share's cost, the total, the number of shares) read whole at
// every amount: inside the receipt, clear of the personal text and the contest number beside them,
// in a smaller type only as far as the room across asks.
TEST_F(ReceiptWindow, FiguresReadWholeAtEveryAmount) {
    const struct {
        int columns, shares;
        const char* share;  // the share's cost; none: the total alone
        double leastPoints;  // of the share's cost
    } cases[] = {
        {10, 3, "Euro1,66", 46},
        {20, 2, "Euro5,00", 46},
        {20000, 3, "Euro3333,33", 30},
        {2000000, 7, "Euro142857,14", 20},
        {20000, 1, nullptr, 0},
        {2000000, 1, nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.columns);
        SCOPED_TRACE(c.shares);
        program.system.SystemColumnCount = c.columns;
        program.system.ShareCount = c.shares;
        ASSERT_TRUE(core::SlipHandOver::WriteSlipOrderFile(program));
        ui::InposCedolina w(program, printer.get());
        w.show();
        QApplication::processEvents();
        ASSERT_EQ(w.Frame4X->isVisible(), c.share != nullptr);
        if (c.share) {
            EXPECT_EQ(w.LabCostoX->text(), c.share);
            EXPECT_GE(w.LabCostoX->font().pointSizeF(), c.leastPoints);
            // The fraction's bar stands over the share count, and covers none of its ink.
            const QImage count = w.LabQuota2X->grab().toImage();
            int inkTop = -1;
            for (int y = 0; y < count.height() && inkTop < 0; ++y)
                for (int x = 0; x < count.width(); ++x)
                    if (qGray(count.pixel(x, y)) < 128) {
                        inkTop = y;
                        break;
                    }
            ASSERT_GE(inkTop, 0);
            EXPECT_LT(w.Line1X->geometry().bottom(), w.LabQuota2X->y() + inkTop) << w.LabQuota2X->text().toStdString();
        }
        for (QLabel* figure : {w.LabCostoX, w.LabCondCostoX, w.LabQSanaX, w.LabQuota2X}) {
            if (!figure->isVisible()) continue;
            SCOPED_TRACE(figure->text().toStdString());
            const QRect at(figure->mapTo(w.FramSchedinaX, QPoint(0, 0)), figure->size());
            EXPECT_GE(figure->width(), figure->sizeHint().width());
            EXPECT_GE(at.left(), 0);
            EXPECT_LE(at.right(), w.FramSchedinaX->width() - 1);
            for (QWidget* beside : {static_cast<QWidget*>(w.TexScrittaX), static_cast<QWidget*>(w.LabConcorsoX)}) EXPECT_FALSE(at.intersects(beside->geometry()));
        }
    }
}

TEST_F(ReceiptWindow, CategoriesCataloguesColoursAndPrint) {
    {
        ui::InposCedolina w(program, printer.get());
        w.ChangeCategory("Natale");
        EXPECT_EQ(w.ReceiptCategory, "Natale\\");
        EXPECT_EQ(w.CombFoto->count(), 2);
        EXPECT_FALSE(w.ImagCheVoglio->pixmap().isNull());
        // 120 x 90 pixels grown past 2940 twips high, then held to 3600 wide.
        EXPECT_LE(w.ImagCheVoglio->height() * 15, 3200);
        EXPECT_LE(w.ImagCheVoglio->width() * 15, 3620);
        EXPECT_GT(w.ImagCheVoglio->width() * 15, 3000);
        w.OptionDis[1]->click();
        w.CombFoto_Click(1);
        EXPECT_EQ(w.TexScrittaX->text(), "In bocca al lupo!");
        // "Quota Linea:" recolours the fraction bar only; "Squadre:" both team columns.
        w.OptColora_Click(1);
        w.ApplyChosenColour(1, 2);
        EXPECT_EQ(w.GroupColour(2), 0x0000FFu);
        EXPECT_EQ(w.GroupColour(9), 0u);
        w.TextPublicita[0]->setText("Ricevitoria, da Mario");
        int previewPages = 0;
        w.ShowPreview = [&](platform::printing::EasyPrint& ep) { previewPages = ep.PagineTotAnteprima(); };
        w.StampaCedolaSistema();
        EXPECT_GE(previewPages, 1);
        EXPECT_TRUE(w.StampaSinglSistemi->isVisibleTo(&w)) << "the working controls come back";
        EXPECT_TRUE(program.system.PrintingMarker.empty());
        w.ComChiudi_Click(0);
    }
    EXPECT_EQ(core::InposCedolina::ReadCurrentCategory(program), "Natale\\");
    const auto settings = core::InposCedolina::LoadReceiptSettings(program);
    EXPECT_EQ(settings.Colours[2], 0x0000FFu);
    EXPECT_EQ(settings.Adverts[0], "Ricevitoria, da Mario") << "a comma stays in the line";
    core::InposCedolina::PictureCatalogue c;
    ASSERT_TRUE(core::InposCedolina::ReadPictureCatalogue(program.PathOf("Immagini/Natale/cartac.txt"), c));
    EXPECT_EQ(c.DrawingOption, 1);
    EXPECT_EQ(c.ChosenPicture, 1);

    // Reopened: the same category and picture; "Annulla" after a colour change writes nothing.
    ui::InposCedolina again(program, printer.get());
    EXPECT_EQ(again.ReceiptCategory, "Natale\\");
    EXPECT_EQ(again.PictureIndex, 1);
    again.OptColora_Click(0);
    again.ApplyChosenColour(5, 2);
    again.ComChiudi_Click(1);
    EXPECT_EQ(core::InposCedolina::LoadReceiptSettings(program).Colours[1], settings.Colours[1]);
}

// The category follows the list at every key or mouse-button release, the arrow keys included, and
// "Chiudi" stores the category the list shows.
TEST_F(ReceiptWindow, TheCategoryFollowsTheListByMouseAndKeys) {
    {
        ui::InposCedolina w(program, printer.get());
        w.show();
        const auto rowOf = [&](const char* name) { return w.List3->findItems(name, Qt::MatchExactly).front(); };
        w.List3->scrollToItem(rowOf("Compleanno"));
        QTest::mouseClick(w.List3->viewport(), Qt::LeftButton, {}, w.List3->visualItemRect(rowOf("Compleanno")).center());
        EXPECT_EQ(w.ReceiptCategory, "Compleanno\\");
        w.List3->setFocus();
        QTest::keyClick(w.List3, Qt::Key_Down);
        EXPECT_EQ(w.List3->currentItem()->text(), "Epifania");
        EXPECT_EQ(w.ReceiptCategory, "Epifania\\");
        EXPECT_EQ(w.CombFoto->count(), 2) << "the new category's pictures are listed";
        // A release with the selection unchanged reads the category again: a picture added since shows.
        QFile::copy(QString::fromStdString(program.PathOf("Immagini/Epifania/disegno1.bmp").string()),
                    QString::fromStdString(program.PathOf("Immagini/Epifania/disegno3.bmp").string()));
        QTest::keyClick(w.List3, Qt::Key_Shift);
        EXPECT_EQ(w.CombFoto->count(), 3);
        w.ComChiudi[0]->click();
    }
    EXPECT_EQ(core::InposCedolina::ReadCurrentCategory(program), "Epifania\\");
}

TEST_F(ReceiptWindow, PictureWithCapitalsInItsNameLoads) {
    // The catalogue lists the names lower-cased; the files on disk keep their capitals.
    const auto folder = program.PathOf("Immagini/Natale");
    std::filesystem::rename(folder / "disegno1.bmp", folder / "Disegno1.BMP");
    std::filesystem::rename(folder / "disegno2.bmp", folder / "DISEGNO2.bmp");
    ui::InposCedolina w(program, printer.get());
    w.ChangeCategory("Natale");
    ASSERT_EQ(w.CombFoto->count(), 2);
    EXPECT_EQ(w.Catalogue.Files[1], "disegno2.bmp");
    EXPECT_FALSE(w.ImagCheVoglio->pixmap().isNull());
}

// A small state file grown past its bound (here megabytes of line ends) is refused when read, and the
// window says so instead of opening as if it were missing.
TEST_F(ReceiptWindow, AStateFileTooLargeToReadIsReported) {
    ASSERT_TRUE(core::files::WriteAtomic(program.PathOf("Immagini/Cartella.txt"), std::string(2 << 20, '\n')));
    ui::InposCedolina w(program, printer.get());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].lines[1], "Il file non e stato letto:");
    EXPECT_NE(boxes[0].lines[2].indexOf("Cartella.txt"), -1) << boxes[0].lines[2].toStdString();
}

// "Chiudi" whose settings cannot be written says so and keeps the window open with the user's
// choices; a catalogue file that cannot be written holds nothing back: the settings are saved, the
// window closes, and nothing is told.
TEST_F(ReceiptWindow, OnlyAFailedSettingsWriteIsToldAndKeepsTheWindow) {
    struct Case { const char* blocked; bool told; };
    for (const Case c : {Case{"Immagini/Natale/cartac.txt", false}, Case{"Immagini/Cartella.txt", false},
                         Case{"piramide/cedolag.txt", true}}) {
        // A folder where the file belongs: no file can be renamed over it.
        const auto path = program.PathOf(c.blocked);
        const auto kept = core::files::ReadBytes(path, core::files::ReadBounds::SmallState);
        std::filesystem::remove(path);
        std::filesystem::create_directories(path);
        const auto settingsBefore = core::InposCedolina::LoadReceiptSettings(program);
        ui::InposCedolina w(program, printer.get());
        w.show();
        w.ChangeCategory("Natale");
        w.TextPublicita[0]->setText(QString("Ricevitoria ") + c.blocked);
        boxes.clear();
        w.ComChiudi[0]->click();
        EXPECT_EQ(boxes.size(), c.told ? 1u : 0u) << c.blocked;
        if (c.told) {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].lines[1], "Le impostazioni della cedolina non sono state salvate:") << c.blocked;
            EXPECT_TRUE(w.isVisible()) << c.blocked;
            EXPECT_EQ(w.TextPublicita[0]->text(), QString("Ricevitoria ") + c.blocked);
            EXPECT_EQ(core::InposCedolina::LoadReceiptSettings(program).Adverts, settingsBefore.Adverts);
            w.ComChiudi[1]->click();
        } else {
            EXPECT_EQ(w.result(), QDialog::Accepted) << c.blocked;
            EXPECT_EQ(core::InposCedolina::LoadReceiptSettings(program).Adverts[0], std::string("Ricevitoria ") + c.blocked);
        }
        EXPECT_TRUE(std::filesystem::is_directory(path)) << c.blocked;
        std::filesystem::remove_all(path);
        if (kept) {
            ASSERT_TRUE(core::files::WriteAtomic(path, *kept));
        }
    }
}

// The current category's folder is gone: its catalogue has nowhere to go, and the colours and
// advertising lines are saved all the same, with the category still remembered.
TEST_F(ReceiptWindow, AMissingCategoryFolderHoldsBackNoSettings) {
    std::filesystem::remove_all(program.PathOf("Immagini/Calcio"));
    ASSERT_TRUE(core::files::WriteAtomic(program.PathOf("Immagini/Cartella.txt"), "Calcio/\r\n"));
    {
        ui::InposCedolina w(program, printer.get());
        w.show();
        EXPECT_EQ(w.ReceiptCategory, "Calcio\\");
        EXPECT_EQ(w.CombFoto->count(), 1);
        w.OptColora_Click(1);
        w.ApplyChosenColour(1, 2);
        w.TextPublicita[1]->setText("Aperto la domenica");
        w.ComChiudi[0]->click();
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(w.result(), QDialog::Accepted);
    }
    const auto settings = core::InposCedolina::LoadReceiptSettings(program);
    EXPECT_EQ(settings.Colours[2], 0x0000FFu);
    EXPECT_EQ(settings.Adverts[1], "Aperto la domenica");
    EXPECT_EQ(core::InposCedolina::ReadCurrentCategory(program), "Calcio\\");
    EXPECT_FALSE(std::filesystem::exists(program.PathOf("Immagini/Calcio")));
}

TEST(ReceiptCatalogue, FolderScanFittingAndSafeNames) {
    EXPECT_TRUE(core::InposCedolina::IsSafePictureName("disegno1.bmp"));
    EXPECT_FALSE(core::InposCedolina::IsSafePictureName("../x.bmp"));
    EXPECT_FALSE(core::InposCedolina::IsSafePictureName("a\\b.gif"));
    const auto tall = core::InposCedolina::FitPicture(2000, 2000);
    EXPECT_GE(tall.Height, 2940);
    EXPECT_LE(tall.Height, 3175);
    EXPECT_LE(core::InposCedolina::FitPicture(1000, 4000).Width, 3600);
    const auto tiny = core::InposCedolina::FitPicture(3, 3);
    EXPECT_EQ(tiny.Height, 3) << "too small to grow: no endless loop";
    QTemporaryDir dir;
    for (const char* name : {"B.GIF", "a.bmp", "note.txt", "un_nome_molto_lungo_x.gif"}) QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    EXPECT_EQ(core::InposCedolina::ScanPictureFolder(dir.path().toStdString()), (std::vector<std::string>{"a.bmp", "b.gif"}));
    EXPECT_EQ(core::InposCedolina::SignTextOfDigit('4'), "2 ");
    EXPECT_EQ(core::InposCedolina::SignTextOfDigit('0'), "0");
}

}  // namespace
