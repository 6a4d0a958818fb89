// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/ControlAnchors.h"
#include "ui/layout/PagePanel.h"

#include <QTest>
#include <QWidget>

#include <memory>

namespace {
// Each letter found in the string locks that edge, in the order left, top, right, bottom; other
// letters are ignored, so "TR" gives {false, true, true, false}.
AnchorLocks locksFrom(const QString &edges)
{
    return {edges.contains(u'L'), edges.contains(u'T'), edges.contains(u'R'), edges.contains(u'B')};
}

// A shown parent of 200 x 100 points, as designed.
std::unique_ptr<QWidget> shownParent()
{
    // The unique_ptr owns the parent, and Qt deletes every child widget along with it.
    auto parent = std::make_unique<QWidget>();
    parent->resize(200, 100);
    parent->show();
    return parent;
}
} // namespace

class TestControlAnchors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lockedEdgesKeepTheirDistance_data()
    {
        QTest::addColumn<QString>("locks");
        QTest::addColumn<QSize>("parentSize");
        QTest::addColumn<QRect>("expected");

        // The child stands at 20, 10, 60 x 30 in a parent of 200 x 100.
        QTest::newRow("none, wider and taller") << "" << QSize(300, 150) << QRect(20, 10, 60, 30);
        QTest::newRow("left top") << "LT" << QSize(300, 150) << QRect(20, 10, 60, 30);
        // A locked right edge keeps its distance of 200 - 80 = 120, so at 300 wide the child
        // stands at 300 - 120 - 60 = 120.
        QTest::newRow("right moves") << "TR" << QSize(300, 150) << QRect(120, 10, 60, 30);
        // With left and right both locked, the width takes the whole gain: 300 - 20 - 120 = 160.
        QTest::newRow("left right stretches") << "LTR" << QSize(300, 150) << QRect(20, 10, 160, 30);
        // The bottom distance is 100 - 40 = 60, so the top becomes 150 - 60 - 30 = 60.
        QTest::newRow("bottom moves") << "LB" << QSize(300, 150) << QRect(20, 60, 60, 30);
        QTest::newRow("top bottom stretches") << "LTB" << QSize(300, 150) << QRect(20, 10, 60, 80);
        QTest::newRow("all four") << "LTRB" << QSize(300, 150) << QRect(20, 10, 160, 80);
        // Width 150 - 20 - 120 = 10 and height 60 - 10 - 60 = -10; the test clamps the negative
        // height to zero.
        QTest::newRow("all four, smaller") << "LTRB" << QSize(150, 60) << QRect(20, 10, 10, -10);
        // x = 150 - 120 - 60 = -30 and y = 60 - 60 - 30 = -30; the child keeps its size and moves
        // past the parent's top left corner.
        QTest::newRow("right and bottom, smaller") << "RB" << QSize(150, 60) << QRect(-30, -30, 60, 30);
    }

    void lockedEdgesKeepTheirDistance()
    {
        QFETCH(QString, locks);
        QFETCH(QSize, parentSize);
        QFETCH(QRect, expected);

        auto parent = shownParent();
        auto *child = new QWidget(parent.get());
        ControlAnchors::of(parent.get())->add(child, QRect(20, 10, 60, 30), locksFrom(locks));
        // Adding the child places it at its rectangle at once, before any resize happens.
        QCOMPARE(child->geometry(), QRect(20, 10, 60, 30));

        parent->resize(parentSize);
        // A size below nothing is nothing on screen.
        QCOMPARE(child->geometry(),
                 QRect(expected.topLeft(), QSize(qMax(0, expected.width()), qMax(0, expected.height()))));
    }

    void aSqueezedChildGetsItsSizeBackExactly()
    {
        auto parent = shownParent();
        auto *child = new QWidget(parent.get());
        ControlAnchors::of(parent.get())->add(child, QRect(20, 10, 60, 30), locksFrom(QStringLiteral("LTRB")));
        parent->resize(100, 50); // 40 less than nothing wide, 10 less high
        QCOMPARE(child->size(), QSize(0, 0));
        parent->resize(200, 100);
        // Back at 200 x 100 the child must be 60 x 30 again, so the zero size it was clamped to is
        // not what later resizes start from.
        QCOMPARE(child->geometry(), QRect(20, 10, 60, 30));
    }

    void aChildMovedByCodeKeepsItsNewDistances()
    {
        auto parent = shownParent();
        auto *child = new QWidget(parent.get());
        ControlAnchors::of(parent.get())->add(child, QRect(20, 10, 60, 30), locksFrom(QStringLiteral("TR")));
        child->setGeometry(50, 10, 16, 16); // as a canvas that sizes itself does
        parent->resize(300, 100);
        // The new right distance is 200 - 50 - 16 = 134, so at 300 wide the child's x is 300 - 134
        // - 16 = 150.
        QCOMPARE(child->geometry(), QRect(150, 10, 16, 16));
    }

    void theDesignSizeIsWhatRectanglesAreGivenAgainst()
    {
        // The parent is not at its design size when its children come.
        auto parent = shownParent();
        parent->resize(250, 100);
        ControlAnchors *anchors = ControlAnchors::of(parent.get());
        anchors->setDesignSize(QSize(200, 100));
        auto *child = new QWidget(parent.get());
        anchors->add(child, QRect(20, 10, 60, 30), locksFrom(QStringLiteral("LTR")));
        // The right distance is measured against the design width of 200: 200 - 80 = 120, so in a
        // parent 250 wide the width is 250 - 20 - 120 = 110.
        QCOMPARE(child->geometry(), QRect(20, 10, 110, 30));
    }

    void hiddenPagesFollowAtOnce()
    {
        auto parent = shownParent();
        auto *panel = new fw::PagePanel(parent.get());
        panel->setPanelCount(2);
        ControlAnchors::of(parent.get())->add(panel, QRect(0, 0, 200, 100), locksFrom(QStringLiteral("LTRB")));
        QWidget *hiddenPage = panel->page(1);
        QVERIFY(!hiddenPage->isVisible());
        QCOMPARE(hiddenPage->size(), QSize(200, 100));
        auto *child = new QWidget(hiddenPage);
        ControlAnchors *anchors = ControlAnchors::of(hiddenPage);
        anchors->setDesignSize(QSize(200, 100));
        anchors->add(child, QRect(0, 80, 200, 20), locksFrom(QStringLiteral("LRB")));

        parent->resize(300, 150);
        QCOMPARE(hiddenPage->size(), QSize(300, 150));
        // The child has a bottom distance of 0 and spans the width, so on the still hidden page
        // its top is 150 - 20 = 130.
        QCOMPARE(child->geometry(), QRect(0, 130, 300, 20));
        panel->setValue(1);
        // Showing the page leaves the geometry unchanged, so no layout was waiting for the page to
        // appear.
        QCOMPARE(child->geometry(), QRect(0, 130, 300, 20));
    }

    void aChildThatLeftIsNoLongerAnchored()
    {
        auto parent = shownParent();
        auto *child = new QWidget(parent.get());
        ControlAnchors *anchors = ControlAnchors::of(parent.get());
        anchors->add(child, QRect(20, 10, 60, 30), locksFrom(QStringLiteral("LTRB")));
        auto *elsewhere = new QWidget(parent.get());
        child->setParent(elsewhere);
        parent->resize(300, 150);
        // Once moved under another parent, the child is dropped from the anchors, and the resize
        // leaves it where it was.
        QVERIFY(!anchors->contains(child));
        QCOMPARE(child->geometry(), QRect(20, 10, 60, 30));
        delete elsewhere; // a deleted child drops out too
        // This resize runs after the child was deleted along with its new parent; no check
        // follows, so the resize only has to run.
        parent->resize(200, 100);
    }
};

QTEST_MAIN(TestControlAnchors)
#include "tst_controlanchors.moc"
