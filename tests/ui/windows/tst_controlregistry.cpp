// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Timer.h"
#include "platform/system/FWErrors.h"
#include "ui/windows/WindowTVX.h"

#include <QLabel>
#include <QTest>

namespace {
// The index is set before _AddControl, so the label is filed under lblInfo with that index.
QLabel *member(WindowTVX &window, qint32 index)
{
    auto *label = new QLabel(window.contentArea());
    ControlRegistry::setControlIndex(label, index);
    window._AddControl(QStringLiteral("lblInfo"), label);
    return label;
}
} // namespace

class TestControlRegistry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plainControlsAndSetMembersAreFoundAgain()
    {
        WindowTVX window;
        // _AddControl gives the timer the registered name, as the later objectName check shows.
        auto *timer = new Timer(&window); // no name of its own
        window._AddControl(QStringLiteral("tmrLoad"), timer);
        // Members come in any index order and with gaps.
        QLabel *one = member(window, 1);
        QLabel *zero = member(window, 0);
        QLabel *forty = member(window, 40);

        QCOMPARE(window._ControlByName(QStringLiteral("tmrLoad")), timer);
        QCOMPARE(timer->objectName(), QStringLiteral("tmrLoad"));
        // A plain control has NoIndex, so it is found with NoIndex and not with 0.
        QCOMPARE(ControlRegistry::controlIndex(timer), ControlRegistry::NoIndex);
        QCOMPARE(window._ControlByNameIndex(QStringLiteral("tmrLoad"), ControlRegistry::NoIndex), timer);
        QCOMPARE(window._ControlByNameIndex(QStringLiteral("tmrLoad"), 0), nullptr);

        QCOMPARE(window._ControlByNameIndex(QStringLiteral("lblInfo"), 0), zero);
        QCOMPARE(window._ControlByNameIndex(QStringLiteral("lblInfo"), 1), one);
        QCOMPARE(window._ControlByNameIndex(QStringLiteral("lblInfo"), 40), forty);
        // Index 29 lies in the gap between 1 and 40 and finds nothing.
        QCOMPARE(window._ControlByNameIndex(QStringLiteral("lblInfo"), 29), nullptr);
        // By name alone a set answers the member registered first.
        QCOMPARE(window._ControlByName(QStringLiteral("lblInfo")), one);
        // The set is listed in registration order, not index order.
        QCOMPARE(window.controlRegistry().members(QStringLiteral("lblInfo")),
                 QList<QObject *>({one, zero, forty}));
        QCOMPARE(window._ControlByName(QStringLiteral("lblinfo")), nullptr); // names are exact
        // Four entries: the timer and the three labels.
        QCOMPARE(window.controlRegistry().count(), 4);

        // A control that is gone is no longer found.
        delete one;
        // With index 1 deleted, name alone answers zero, the next one registered.
        QCOMPARE(window._ControlByName(QStringLiteral("lblInfo")), zero);
        QCOMPARE(window._ControlByNameIndex(QStringLiteral("lblInfo"), 1), nullptr);
        QCOMPARE(window.controlRegistry().count(), 3);
    }

    // Each refused call throws and leaves the registry unchanged, so only the first index 3 label
    // and the first panMain count, and the refused widgets stay children of the content area.
    void aSecondControlUnderOneNameAndIndexIsRefused()
    {
        WindowTVX window;
        member(window, 3);
        // A second label under the same name and index throws, and so does a second plain control
        // under a name already used.
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException, member(window, 3));
        window._AddControl(QStringLiteral("panMain"), new QWidget(window.contentArea()));
        QVERIFY_THROWS_EXCEPTION(OutOfBoundsException,
                                 window._AddControl(QStringLiteral("panMain"), new QWidget(window.contentArea())));
        // A null control and an empty name each throw their own exception.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, window._AddControl(QStringLiteral("x"), nullptr));
        QVERIFY_THROWS_EXCEPTION(UnsupportedFormatException,
                                 window._AddControl(QString(), new QWidget(window.contentArea())));
        QCOMPARE(window.controlRegistry().count(), 2);
    }
};

QTEST_MAIN(TestControlRegistry)
#include "tst_controlregistry.moc"
