// SPDX-License-Identifier: GPL-3.0-or-later
#include "barstest_helper.h"

#include "ui/bars/PopupCanvasTVX.h"
#include "ui/bars/ProgressBarTVX.h"
#include "ui/bars/TexturedButtonTVX.h"

#include <QCursor>
#include <QSignalSpy>
#include <QTest>

// Covers the textured button's face, size class, caption and input, the popup canvas's menu
// position and face state, and the progress bar's change signal.
class TestButtons : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // ---- textured button

    void theFaceTakesItsVariantAndState_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("pressed");
        QTest::addColumn<int>("row");
        QTest::addColumn<QColor>("color");
        // Pixels are sampled at column 40 of an 80 by 23 button: row 0 is the frame or outline,
        // row 1 the top row, and row 22 the last row.
        QTest::newRow("light frame") << false << false << 0 << QColor(0x6A, 0x6A, 0x6A);
        QTest::newRow("light top row") << false << false << 1 << QColor(0xFD, 0xFE, 0xFD);
        QTest::newRow("light pressed top row") << false << true << 1 << QColor(0x7A, 0x78, 0x7A);
        QTest::newRow("dark highlight") << true << false << 1 << QColor(0x62, 0x62, 0x62);
        QTest::newRow("dark pressed highlight") << true << true << 1 << QColor(0x13, 0x13, 0x13);
        QTest::newRow("dark outline") << true << false << 0 << QColor(0, 0, 0);
        // Under the face a faint white line lets the background show through.
        QTest::newRow("dark line under the face") << true << false << 22 << QColor(255, 255, 255, 17);
        QTest::newRow("dark pressed line under the face") << true << true << 22 << QColor(255, 255, 255, 17);
    }

    void theFaceTakesItsVariantAndState()
    {
        QFETCH(bool, dark);
        QFETCH(bool, pressed);
        QFETCH(int, row);
        QFETCH(QColor, color);
        TexturedButtonTVX button;
        button.resize(80, 23);
        button.setDarkButton(dark);
        button.setDrawPressed(pressed);
        const QImage image = paintedImage(button);
        // rgba is compared, so the alpha of the faint line must match as well.
        QCOMPARE(pixel(image, 40, row).rgba(), color.rgba());
    }

    void theSizeClassIsFixedAtTheFirstPaint_data()
    {
        QTest::addColumn<int>("firstHeight");
        QTest::addColumn<int>("laterHeight");
        QTest::addColumn<bool>("dynamic");
        QTest::addColumn<int>("frameRow");
        // firstHeight fixes the size class at the first paint, laterHeight is applied before the
        // second paint, and frameRow is where the frame is expected then; for example, 22 high
        // stays small and keeps its frame at row 18 even after growing to 30.
        QTest::newRow("18 high") << 18 << 18 << false << 17;
        QTest::newRow("17 high draws 19") << 17 << 20 << false << 18;
        QTest::newRow("22 stays small") << 22 << 30 << false << 18;
        QTest::newRow("23 is regular") << 23 << 30 << false << 22;
        QTest::newRow("40 without dynamic height") << 40 << 40 << false << 22;
        // With dynamic height the face fills all 40 rows, so the frame reaches row 39; without it,
        // the face stays at the regular 23 rows.
        QTest::newRow("40 with dynamic height") << 40 << 40 << true << 39;
    }

    void theSizeClassIsFixedAtTheFirstPaint()
    {
        QFETCH(int, firstHeight);
        QFETCH(int, laterHeight);
        QFETCH(bool, dynamic);
        QFETCH(int, frameRow);
        TexturedButtonTVX button;
        button.setDynamicHeight(dynamic);
        button.resize(80, firstHeight);
        // This first paint only fixes the size class; its image is discarded.
        paintedImage(button);
        button.resize(80, laterHeight);
        const QImage image = paintedImage(button);
        // The small version is chosen only when the first height is under 23.
        QCOMPARE(button.isSmallVersion(), firstHeight < 23);
        QCOMPARE(pixel(image, 40, frameRow).rgb(), QColor(0x6A, 0x6A, 0x6A).rgb());
        // Below the face the control shows what lies behind it.
        if (frameRow + 1 < laterHeight)
            QCOMPARE(pixel(image, 40, frameRow + 1).alpha(), 0);
    }

    void theCaptionNeedsRoomBesideTheCorners()
    {
        TexturedButtonTVX narrow;
        narrow.resize(16, 23);
        narrow.setCaption(QStringLiteral("OK"));
        TexturedButtonTVX bare;
        bare.resize(16, 23);
        // At 16 wide there is no room for the caption beside the corners, so the captioned and
        // bare images match pixel for pixel; at 60 wide they differ.
        QCOMPARE(paintedImage(narrow), paintedImage(bare));
        TexturedButtonTVX wide;
        wide.resize(60, 23);
        wide.setCaption(QStringLiteral("OK"));
        TexturedButtonTVX wideBare;
        wideBare.resize(60, 23);
        QVERIFY(paintedImage(wide) != paintedImage(wideBare));
    }

    void anInactiveCaptionIsGreyWithoutShadow()
    {
        TexturedButtonTVX button;
        button.resize(120, 23);
        button.setCaption(QStringLiteral("MMMMMM"));
        button.setTextSize(16);
        // Painted outside an active window: the disabled look.
        const QImage image = paintedImage(button);
        // The search covers rows 2 to 20 across the full width: the first colour must appear
        // somewhere, and the second must not appear anywhere.
        QVERIFY(holdsColor(image, QRect(0, 2, 120, 19), QColor(0x60, 0x60, 0x60)));
        QVERIFY(!holdsColor(image, QRect(0, 2, 120, 19), QColor(0xDC, 0xDC, 0xDC)));
    }

    void aReleaseInsideRaisesAction_data()
    {
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<bool>("raised");
        // drag is where the mouse moves before the release. The right edge, x 80, still counts and
        // x 81 does not; dragging off to x 200 and releasing back at 40 still acts, so only the
        // release point decides.
        QTest::newRow("inside") << QPoint(10, 10) << QPoint(12, 10) << true;
        QTest::newRow("on the right edge") << QPoint(10, 10) << QPoint(80, 10) << true;
        QTest::newRow("one past the edge") << QPoint(10, 10) << QPoint(81, 10) << false;
        QTest::newRow("dragged off and back") << QPoint(200, 10) << QPoint(40, 10) << true;
        QTest::newRow("dragged off") << QPoint(200, 10) << QPoint(200, 10) << false;
    }

    void aReleaseInsideRaisesAction()
    {
        QFETCH(QPoint, drag);
        QFETCH(QPoint, release);
        QFETCH(bool, raised);
        TexturedButtonTVX button;
        button.resize(80, 23);
        button.setDrawPressed(true);
        QSignalSpy actions(&button, &TexturedButtonTVX::Action);
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseMove(&button, drag);
        QTest::mouseRelease(&button, Qt::LeftButton, {}, release);
        QCOMPARE(actions.size(), raised ? 1 : 0);
        if (raised)
            QCOMPARE(actions.first(), (QVariantList{release.x(), release.y()}));
    }

    void keysPushAFocusedButton_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pushes");
        // Return, Enter and space push the button and a letter does not; a push from the keyboard
        // reports the point (0, 0).
        QTest::newRow("Return") << int(Qt::Key_Return) << true;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << true;
        QTest::newRow("space") << int(Qt::Key_Space) << true;
        QTest::newRow("a letter") << int(Qt::Key_A) << false;
    }

    void keysPushAFocusedButton()
    {
        QFETCH(int, key);
        QFETCH(bool, pushes);
        TexturedButtonTVX button;
        QSignalSpy actions(&button, &TexturedButtonTVX::Action);
        // The button is never shown or given focus; keyClick delivers the key event to the widget
        // directly.
        QTest::keyClick(&button, Qt::Key(key));
        QCOMPARE(actions.size(), pushes ? 1 : 0);
        if (pushes)
            QCOMPARE(actions.first(), (QVariantList{0, 0}));
    }

    // ---- popup canvas

    void thePopupTellsWhereItsMenuGoes()
    {
        // The popup sits in a shown, active window, so mapToGlobal and the cursor position give
        // real screen coordinates.
        QWidget window;
        window.resize(300, 100);
        auto *popup = new PopupCanvasTVX(&window);
        popup->setGeometry(20, 30, 120, 18);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QPoint asked;
        int stateWhileOpen = -1;
        // The holder's callback is called during the press itself, so faceState can be read while
        // the menu is open.
        popup->HandlePopupMenu = [&](qint32 x, qint32 y) {
            asked = QPoint(x, y);
            stateWhileOpen = popup->faceState();
        };
        QCursor::setPos(popup->mapToGlobal(QPoint(7, 4)));
        QTest::mousePress(popup, Qt::LeftButton, {}, QPoint(7, 4));
        // The popup's global top-left is the cursor minus the local press point, moved down by the
        // popup's height of 18, so the menu goes just under it; for example, a popup at global
        // (100, 200) expects (100, 218).
        const QPoint expected = QCursor::pos() - QPoint(7, 4) + QPoint(0, 18);
        QCOMPARE(asked, expected);
        // The pressed look is on while the holder's menu is open, and ends
        // when it returns: the menu takes the release.
        QCOMPARE(stateWhileOpen, 1);
        QCOMPARE(popup->faceState(), 0);
        QTest::mouseRelease(popup, Qt::LeftButton, {}, QPoint(7, 4));
        QCOMPARE(popup->faceState(), 0);
        // Disabling the popup moves its face state to 2.
        popup->setEnabled(false);
        QCOMPARE(popup->faceState(), 2);
    }

    void thePopupFaceFitsItsTextOrTheCanvas()
    {
        PopupCanvasTVX fitted;
        // Both canvases are 200 by 18 and show the same text; only MaximizeWidth differs between
        // them.
        fitted.resize(200, 18);
        fitted.setCurrentText(QStringLiteral("Plain Text"));
        const QImage fittedImage = paintedImage(fitted);
        PopupCanvasTVX full;
        full.resize(200, 18);
        full.MaximizeWidth = true;
        full.setCurrentText(QStringLiteral("Plain Text"));
        const QImage fullImage = paintedImage(full);
        // The fitted face ends well before the canvas does; the full one
        // reaches its right edge.
        QCOMPARE(pixel(fittedImage, 195, 9).alpha(), 0);
        QVERIFY(pixel(fullImage, 199, 9).alpha() > 0);
    }

    // ---- progress bar

    void everyValueIsReported()
    {
        // ValueChanged fires on every setValue, even when the value is unchanged; setMaximum alone
        // does not fire it.
        ProgressBarTVX bar;
        bar.setMaximum(100);
        int reports = 0;
        qint32 seen = -1;
        // The handler reads Value() when the signal fires, so the new value must already be stored
        // by then.
        connect(&bar, &ProgressBarTVX::ValueChanged, &bar, [&] {
            ++reports;
            seen = bar.Value();
        });
        bar.setValue(40);
        bar.setValue(40);
        QCOMPARE(reports, 2);
        QCOMPARE(seen, 40);
        bar.setMaximum(200);
        QCOMPARE(reports, 2);
    }
};

// QTEST_MAIN builds the application object and runs every private slot as a test.
QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
