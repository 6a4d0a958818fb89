// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/FWErrors.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/Label.h"
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/layout/RadioButton.h"
#include "ui/layout/ScrollBar.h"
#include "ui/layout/Separator.h"

#include <QButtonGroup>
#include <QSignalSpy>
#include <QTest>

class TestFrameworkControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labelTextsShowAsStored_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");

        // Doubled ampersands show as one and a lone one stays; in a&&&b the first pair becomes one
        // while the third stays, giving a&&b.
        QTest::newRow("doubled ampersand") << "Bounces && Replies" << "Bounces & Replies";
        QTest::newRow("single ampersand") << "Q&A" << "Q&A";
        QTest::newRow("three ampersands") << "a&&&b" << "a&&b";
        // Each CR shows as a newline, and a CR LF pair shows as a single newline.
        QTest::newRow("paragraphs in CRs") << "One.\r\rTwo." << "One.\n\nTwo.";
        QTest::newRow("CR LF") << "One.\r\nTwo." << "One.\nTwo.";
        QTest::newRow("markup stays text") << "<b>bold</b>" << "<b>bold</b>";
    }

    void labelTextsShowAsStored()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        fw::Label label;
        label.setText(stored);
        QCOMPARE(label.Text(), stored);
        // QLabel::text() is the text on screen; Text() hands back what was stored.
        QCOMPARE(label.QLabel::text(), shown);
        // The plain text format keeps markup from being interpreted.
        QCOMPARE(label.textFormat(), Qt::PlainText);
    }

    void labelSettings()
    {
        fw::Label label;
        QCOMPARE(label.alignment(), Qt::AlignLeft | Qt::AlignTop);
        // Codes 0, 1 and 2 mean left, centre and right; the top alignment stays in each case.
        label.setTextAlign(1);
        QCOMPARE(label.alignment(), Qt::AlignHCenter | Qt::AlignTop);
        label.setTextAlign(2);
        QCOMPARE(label.alignment(), Qt::AlignRight | Qt::AlignTop);
        // An unknown code such as 7 reads back as 0.
        label.setTextAlign(7);
        QCOMPARE(label.TextAlign(), 0);
        label.setMultiLine(true);
        QVERIFY(label.wordWrap());
        label.setSelectable(true);
        QVERIFY(label.textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
        label.setTextColor(QColor(0x20, 0x40, 0x60));
        QCOMPARE(label.palette().color(QPalette::Active, QPalette::WindowText), QColor(0x20, 0x40, 0x60));
        // A disabled label still dims.
        QVERIFY(label.palette().color(QPalette::Disabled, QPalette::WindowText) != QColor(0x20, 0x40, 0x60));
    }

    void checkBoxActsOnEveryChangeOfValue()
    {
        fw::CheckBox box;
        box.setCaption(QStringLiteral("Bounces && Replies & more"));
        // A lone ampersand is doubled for display and a doubled one is kept, so nothing becomes a
        // keyboard mnemonic; Caption() returns the text as it was set.
        QCOMPARE(box.text(), QStringLiteral("Bounces && Replies && more")); // no mnemonic
        QCOMPARE(box.Caption(), QStringLiteral("Bounces && Replies & more"));
        QSignalSpy actions(&box, &fw::CheckBox::action);
        box.setValue(true); // by code
        box.setValue(true); // no change
        box.click(); // as the user does
        QVERIFY(!box.Value());
        box.setState(2);
        QCOMPARE(box.State(), 2);
        box.setState(1);
        QCOMPARE(box.State(), 1);
        QVERIFY(box.Value());
        // Four actions in all: the first setValue, the click turning the box off, setState(2) and
        // setState(1); the repeated setValue(true) raises none.
        QCOMPARE(actions.size(), 4);
    }

    void radioSetRaisesActionOnceForTheMemberTurningOn()
    {
        QWidget window;
        fw::RadioButton first(&window), second(&window);
        fw::RadioButton::joinSet(&first, &window, QStringLiteral("radMode"));
        fw::RadioButton::joinSet(&second, &window, QStringLiteral("radMode"));
        QSignalSpy firstActions(&first, &fw::RadioButton::action);
        QSignalSpy secondActions(&second, &fw::RadioButton::action);
        first.setValue(true);
        // Turning second on clears first, and first gets no action for being turned off, so each
        // count is 1.
        second.setValue(true);
        QVERIFY(!first.Value());
        QCOMPARE(firstActions.size(), 1);
        QCOMPARE(secondActions.size(), 1);
        // Joining again changes nothing.
        QCOMPARE(fw::RadioButton::joinSet(&first, &window, QStringLiteral("radMode"))->buttons().size(), 2);
    }

    void pagePanelPages()
    {
        fw::PagePanel panel;
        QCOMPARE(panel.PanelCount(), 0);
        // An empty panel has no page, and its Value reports -1.
        QCOMPARE(panel.Value(), -1);
        panel.resize(300, 200);
        panel.setPanelCount(7);
        QSignalSpy changes(&panel, &fw::PagePanel::change);
        panel.setValue(6);
        QCOMPARE(panel.Value(), 6);
        QCOMPARE(changes.size(), 1);
        // Every page, shown or not, fills the panel.
        QCOMPARE(panel.page(2)->size(), QSize(300, 200));
        panel.setPanelCount(3);
        QCOMPARE(panel.PanelCount(), 3);
        // Cutting the panel to three pages moves the chosen page from 6 to the last one left, 2.
        QCOMPARE(panel.Value(), 2);
        // Each out-of-range value throws and leaves the chosen page as it was.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, panel.setValue(3));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, panel.setValue(-1));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, panel.setPanelCount(-1));
        QCOMPARE(panel.Value(), 2);
    }

    void progressWheelTurnsOnlyWhileOnScreen()
    {
        QWidget window;
        auto *wheel = new fw::ProgressWheel(&window);
        wheel->setVisible(false);
        window.show();
        // The wheel animates only while both it and its window are shown.
        QVERIFY(!wheel->isAnimating());
        wheel->setVisible(true);
        QVERIFY(wheel->isAnimating());
        window.hide(); // the wheel is no longer on screen
        QVERIFY(!wheel->isAnimating());
        window.show();
        QVERIFY(wheel->isAnimating());
        const int step = wheel->step();
        wheel->advance();
        // Steps run from 0 to 11 and wrap, so advancing from 11 gives 0.
        QCOMPARE(wheel->step(), (step + 1) % 12);
        wheel->hide();
        QVERIFY(!wheel->isAnimating());
    }

    void barsAndLinesLieTheWayTheirRectangleDoes()
    {
        QWidget window;
        auto *bar = new fw::ScrollBar(&window);
        auto *line = new fw::Separator(&window);
        window.show();
        bar->setGeometry(0, 0, 640, 16);
        line->setGeometry(0, 0, 2, 117);
        // Orientation follows the rectangle: 640 x 16 is wider than tall, so the bar is
        // horizontal, and the 2 x 117 separator is a vertical line.
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        QCOMPARE(line->frameShape(), QFrame::VLine);
        bar->setGeometry(0, 0, 16, 200);
        line->setGeometry(0, 0, 616, 2);
        // Reshaping flips both: 16 x 200 turns the bar vertical, and 616 x 2 makes the separator a
        // horizontal line.
        QCOMPARE(bar->orientation(), Qt::Vertical);
        QCOMPARE(line->frameShape(), QFrame::HLine);
        bar->setAcceptFocus(false);
        // NoFocus means the bar takes focus neither by tab nor by click.
        QCOMPARE(bar->focusPolicy(), Qt::NoFocus);
    }

    // Every class has a setter for every entry it declares, and a way to be
    // made.
    void everyClassIsBoundInFull_data()
    {
        QTest::addColumn<QString>("className");
        // Every class the descriptions name, the window's own included.
        for (const QString &name : LayoutClasses::instance().classNames())
            QTest::newRow(qPrintable(name)) << name;
    }

    void everyClassIsBoundInFull()
    {
        QFETCH(QString, className);
        const PropertyTable &table = LayoutClasses::instance().table(className);
        // An empty list means every declared entry has a setter.
        QCOMPARE(table.unboundProperties(), QStringList());
        // The window class is checked only for its setters; it is not tested with canCreate.
        if (className != QLatin1String("Window"))
            QVERIFY(LayoutClasses::instance().canCreate(className));
    }
};

QTEST_MAIN(TestFrameworkControls)
#include "tst_frameworkcontrols.moc"
