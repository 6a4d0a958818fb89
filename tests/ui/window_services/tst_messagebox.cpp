// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/WindowRegistry.h"
#include "ui/services/ApplicationIconCanvas.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/window_services/MessageBoxWindows.h"
#include "ui/windows/WindowMenu.h"

#include <QLabel>
#include <QDebug>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QPushButton>
#include <QTest>

using CoreBasicUI::MsgBoxTVX;

namespace {
// What the observer saw of the last box, and whether the call had returned.
struct Seen
{
    // Guarded pointer that turns null once the box is destroyed, which the tests poll to learn
    // that the queued click closed it.
    QPointer<WindowTVX> box;
    QString className;
    // Copy of g_callReturned taken inside observe; false means the observer ran before the
    // MsgBoxTVX call came back.
    bool callReturned = false;
    bool visible = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    // -1 marks that no box was seen yet; observe overwrites it with the box's AnimationStyle.
    int animation = -1;
    QRect frame;
};
Seen g_seen;
// Set by each test around its MsgBoxTVX call and sampled by observe.
bool g_callReturned = false;

// Installed once as the message box observer; it records the box's state at that moment and then
// answers it with a queued click, delivered by the event loop after observe returns, so no test
// waits on a user.
void observe(WindowTVX *box, ccMsgBox *pane)
{
    Q_UNUSED(pane);
    g_seen.box = box;
    g_seen.className = QString::fromLatin1(box->metaObject()->className());
    g_seen.callReturned = g_callReturned;
    g_seen.visible = box->isVisible();
    g_seen.modality = box->windowModality();
    g_seen.parent = box->parentWidget();
    g_seen.animation = box->AnimationStyle();
    g_seen.frame = box->geometry();
    // Answers the box the way a user would.
    QMetaObject::invokeMethod(pane->btnDismiss, &QPushButton::click, Qt::QueuedConnection);
}

// The first pixel row below the widget in its parent's coordinates, which the layout checks use as
// the next free y.
int bottomOf(const QWidget *widget)
{
    return widget->y() + widget->height();
}

// Whether the box stands in the middle of the main screen, side to side,
// and below its top edge.
bool centredOnTheScreen(const QRect &frame)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // One pixel of slack allows for rounding when the box and screen widths differ by an odd
    // amount.
    return qAbs(frame.center().x() - screen.center().x()) <= 1 && frame.top() > screen.top();
}
} // namespace

class TestMessageBox : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before all tests, so the Window menu exists and the observer is in place before
    // any box is shown.
    void initTestCase()
    {
        CoreBasicUI::buildWindowMenu();
        CoreBasicUI::setMsgBoxObserver(observe);
    }

    // Runs before each test, so a record left by an earlier box can't satisfy a later check.
    void init() { g_seen = Seen(); }

    // Only the first pair of line ends splits; CR LF and a lone CR count as line ends, and with
    // quote set each apostrophe in both parts becomes a double quote.
    void textSplitsAtTheFirstBlankLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("quote");
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("header and explanation") << "Saved.\n\nAll is well." << false << "Saved." << "All is well.";
        QTest::newRow("CR LF") << "Saved.\r\n\r\nAll is well." << false << "Saved." << "All is well.";
        QTest::newRow("lone CR") << "Saved.\r\rAll is well." << false << "Saved." << "All is well.";
        QTest::newRow("no blank line") << "One line\nand another" << false << "One line\nand another" << "";
        QTest::newRow("leading blank line") << "\n\nOnly explanation" << false << "" << "Only explanation";
        // Of three line ends the first two split, the third opens the explanation, and the
        // trailing space is kept, so nothing is trimmed.
        QTest::newRow("third line end stays") << "Head\n\n\nBody " << false << "Head" << "\nBody ";
        QTest::newRow("quotes") << "Can't open\n\nThe file 'a'." << true << "Can\"t open" << "The file \"a\".";
        QTest::newRow("apostrophes kept") << "Can't\n\n'a'" << false << "Can't" << "'a'";
    }

    void textSplitsAtTheFirstBlankLine()
    {
        QFETCH(QString, text);
        QFETCH(bool, quote);
        const CoreBasicUI::MessageParts parts = CoreBasicUI::SplitMessageText(text, quote);
        QTEST(parts.header, "header");
        QTEST(parts.explanation, "explanation");
    }

    void layoutFollowsTheText()
    {
        wndMsgBox box;
        ccMsgBox *pane = box.ctnMsgBox;
        CoreBasicUI::MsgBoxTVX_Setup(pane, QStringLiteral("Could not save.\n\nThe disk is full."), false);
        QCOMPARE(pane->lblHeader->text(), QStringLiteral("Could not save."));
        QVERIFY(pane->lblHeader->font().bold());
        // The header's top is 15 and the description starts 8 pixels below the header's bottom.
        QCOMPARE(pane->lblHeader->y(), 15);
        QCOMPARE(pane->lblDescription->y(), bottomOf(pane->lblHeader) + 8);
        QVERIFY(pane->lblDescription->font().pointSizeF() < pane->lblHeader->font().pointSizeF());
        // The icon decides: the smallest box.
        QCOMPARE(pane->btnDismiss->y(), 91);
        // The icon spans 15 to 79, the button sits 12 below at 91, and the 40 pixels up to 131
        // hold the button and the 20 pixel bottom margin checked in aLongExplanationGrowsTheBox.
        QCOMPARE(box.Height(), 131);
        QCOMPARE(box.Width(), 475);
        QCOMPARE(pane->cvsAppIcon->geometry(), QRect(24, 15, 64, 64));
    }

    void aLeadingBlankLineHidesTheHeader()
    {
        wndMsgBox box;
        CoreBasicUI::MsgBoxTVX_Setup(box.ctnMsgBox, QStringLiteral("\n\nJust this."), false);
        QVERIFY(box.ctnMsgBox->lblHeader->isHidden());
        // With the header hidden, the description takes the header's top of 15.
        QCOMPARE(box.ctnMsgBox->lblDescription->y(), 15);
    }

    void aLongExplanationGrowsTheBox()
    {
        wndMsgBox box;
        ccMsgBox *pane = box.ctnMsgBox;
        QString explanation;
        // Twelve copies wrap to enough lines that the description, not the icon, sets the button's
        // place.
        for (int i = 0; i < 12; ++i)
            explanation += QStringLiteral("A sentence long enough to wrap within the label's width. ");
        CoreBasicUI::MsgBoxTVX_Setup(pane, QStringLiteral("Header\n\n") + explanation, false);
        QCOMPARE(pane->lblDescription->height(), ExtensionRectControl::GetBestHeightTVX(pane->lblDescription));
        QVERIFY(bottomOf(pane->lblDescription) + 12 > 91);
        QCOMPARE(pane->btnDismiss->y(), bottomOf(pane->lblDescription) + 12);
        QCOMPARE(box.Height(), bottomOf(pane->btnDismiss) + 20);
        QCOMPARE(box.Width(), 475);
        // The width stays 475 however long the text, so extra text only adds height.
        QCOMPARE(pane->lblDescription->width(), 347);
    }

    void modalBoxReturnsOnlyWhenClosed()
    {
        g_callReturned = false;
        // The third argument asks for a modal box and the fourth for a sheet; with no parent this
        // gives the application-modal box.
        MsgBoxTVX(QStringLiteral("Modal\n\nbox"), false, true, false, nullptr);
        g_callReturned = true;
        QCOMPARE(g_seen.className, QStringLiteral("wndMsgBoxModal"));
        // The observer ran before the call returned, so the call was still blocked while the box
        // was up.
        QVERIFY(!g_seen.callReturned);
        QVERIFY(g_seen.visible);
        QCOMPARE(g_seen.modality, Qt::ApplicationModal);
        QCOMPARE(g_seen.animation, 5);
        QVERIFY2(centredOnTheScreen(g_seen.frame), qPrintable(QDebug::toString(g_seen.frame)));
        // QTRY_VERIFY runs the event loop until the queued click has closed the box and the
        // guarded pointer is null.
        QTRY_VERIFY(!g_seen.box); // closed and gone
    }

    void freeBoxReturnsAtOnce()
    {
        // The shown, titled window gives the Window menu one document entry.
        WindowTVX parent;
        parent.setWindowTitle(QStringLiteral("Document"));
        parent.show();
        g_callReturned = false;
        // A sheet without a parent is a free box.
        MsgBoxTVX(QStringLiteral("Free"), false, false, true, nullptr);
        QCOMPARE(g_seen.className, QStringLiteral("wndMsgBox"));
        QVERIFY(g_seen.visible);
        QCOMPARE(g_seen.animation, 5);
        QVERIFY2(centredOnTheScreen(g_seen.frame), qPrintable(QDebug::toString(g_seen.frame)));
        // The box is still alive right after the call, so the call came back without waiting for
        // it to close.
        QVERIFY(g_seen.box);
        // The registry's window 0 is the box itself.
        QCOMPARE(fw::WindowRegistry::instance().window(0), g_seen.box.data());
        // Never in the Window menu, though a document window.
        CoreBasicUI::WindowMenuCreate();
        // Exactly one MenuItem_Window action exists, which leaves no entry for the box.
        const QList<QAction *> entries = CoreBasicUI::WindowMenu()->actions();
        QCOMPARE(std::count_if(entries.begin(), entries.end(),
                               [](QAction *a) { return qobject_cast<MenuItem_Window *>(a) != nullptr; }),
                 1);
        QTRY_VERIFY(!g_seen.box);
    }

    // Both rows ask for a sheet with a parent; only the modal flag differs.
    void sheetsAttachToTheirParent_data()
    {
        QTest::addColumn<bool>("modal");
        QTest::newRow("modal sheet") << true;
        QTest::newRow("sheet") << false;
    }

    void sheetsAttachToTheirParent()
    {
        QFETCH(bool, modal);
        WindowTVX parent;
        parent.show();
        g_callReturned = false;
        MsgBoxTVX(QStringLiteral("Sheet"), false, modal, true, &parent);
        g_callReturned = true;
        // Modal or not, a sheet uses the same class, is window-modal on its parent, uses animation
        // 0 rather than 5, and is seen by the observer before the call returns.
        QCOMPARE(g_seen.className, QStringLiteral("wndMsgBoxSheet"));
        QCOMPARE(g_seen.parent, &parent);
        QCOMPARE(g_seen.modality, Qt::WindowModal);
        QCOMPARE(g_seen.animation, 0);
        QVERIFY(!g_seen.callReturned);
        QTRY_VERIFY(!g_seen.box);
    }
};

// A full application is needed, as these tests show real windows.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"
