// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Startup.h"
#include "platform/gui/Keyboard.h"
#include "support/LogRecorder.h"
#include "ui/services/CanvasTVX.h"
#include "ui/windows/ContainerTVX.h"
#include "ui/windows/UndoHistoryControl.h"
#include "ui/windows/WindowTVX.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {
// Any class of that name is a help button.
class HelpButtonTVX : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
};
// Its own class name differs from HelpButtonTVX, yet the help button sizes apply to it in
// heightsByKind and widthsOnlyWithTheOptionKey, so the check finds that name among base classes.
class RoundHelp : public HelpButtonTVX
{
    Q_OBJECT
public:
    using HelpButtonTVX::HelpButtonTVX;
};

class wndChecked : public WindowTVX
{
    Q_OBJECT
public:
    // Each test keeps it on the stack, so closing must not delete it; its class name starts every
    // logged path.
    wndChecked() { setAttribute(Qt::WA_DeleteOnClose, false); }
};

class RecordingPane : public ContainerTVX
{
    Q_OBJECT
public:
    using ContainerTVX::ContainerTVX;
    // Names of the pane's hooks in the order they ran.
    QStringList events;

protected:
    void onOpen() override { events.append(QStringLiteral("Open")); }
    // Records isActive as it stands when the hook runs.
    void onActivate() override { events.append(isActive ? QStringLiteral("Activate:on") : QStringLiteral("Activate:off")); }
    void onDeactivate() override { events.append(QStringLiteral("Deactivate")); }
};

// Creates a named control at a given place; the names make up the path after the window's class
// name in each log line.
template<typename Control>
Control *placed(QWidget *parent, const QString &name, const QRect &geometry)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

// Runs the check on one control in debugging mode, with or without the
// Option key, and answers the log lines.
QStringList checked(QWidget *control, bool optionKey = false)
{
    // Captures the log lines written while it lives.
    LogRecorder log;
    Startup::CachedDebugMode = true;
    // The modifier source reports Alt, the Option key, when optionKey is set; the previous source
    // and debug mode are restored afterwards, so later tests see neither.
    fw::Keyboard::ModifierSource previous = fw::Keyboard::setModifierSource(
        [optionKey] { return optionKey ? Qt::KeyboardModifiers(Qt::AltModifier) : Qt::KeyboardModifiers(); });
    WindowTVX::DebugCheckControlHeightsMacTVX(control);
    fw::Keyboard::setModifierSource(previous);
    Startup::CachedDebugMode = false;
    return log.logLines();
}
} // namespace

class TestControlChecks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void heightsByKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("logged");
        // Log lines end with the window class and the object names of the group and the control,
        // joined by dots.
        const QString path = QStringLiteral(") on wndChecked.grpBox.ctl");
        QTest::newRow("checkbox 18") << "checkbox" << "" << QSize(100, 18)
                                     << QStringLiteral("Invalid Control Height (is: 18; should be: 20") + path;
        // 20 pixels passes for a check box; 18 is reported along with 20 as the height it should
        // have.
        QTest::newRow("checkbox 20") << "checkbox" << "" << QSize(100, 20) << "";
        QTest::newRow("combo 19") << "combo" << "" << QSize(100, 19) << "";
        // An editable combo box should be 19 high; a non-editable one, the popup rows, passes at
        // 20 with the default font but should be 19 with SmallSystem.
        QTest::newRow("combo 22") << "combo" << "" << QSize(100, 22)
                                  << QStringLiteral("Invalid Control Height (is: 22; should be: 19") + path;
        QTest::newRow("combo 20 as popup") << "combo" << "" << QSize(100, 20) << "";
        QTest::newRow("popup small 20") << "popup" << "SmallSystem" << QSize(100, 20)
                                        << QStringLiteral("Invalid Control Height (is: 20; should be: 19") + path;
        QTest::newRow("push button any height") << "push" << "" << QSize(80, 31) << "";
        // Push buttons pass at any height with the default font, but with SmallSystem they should
        // be 19.
        QTest::newRow("small push button") << "push" << "SmallSystem" << QSize(80, 20)
                                           << QStringLiteral("Invalid Control Height (is: 20; should be: 19") + path;
        QTest::newRow("label of two lines") << "label" << "System" << QSize(200, 34) << "";
        // A label 34 high passes with the System font; at 30 the logged line carries the label's
        // contents, which is all this row checks.
        QTest::newRow("label off") << "label" << "System" << QSize(200, 30)
                                   << QStringLiteral("; Contents: Label text");
        QTest::newRow("help button") << "help" << "" << QSize(25, 24) << "";
        QTest::newRow("help button too low") << "help" << "" << QSize(25, 20)
                                             << QStringLiteral("Invalid Control Height (is: 20; should be: 24") + path;
        // Canvases are not checked, even at 3 pixels high.
        QTest::newRow("canvas") << "canvas" << "" << QSize(25, 3) << "";
    }

    void heightsByKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, font);
        QFETCH(QSize, size);
        QFETCH(QString, logged);
        wndChecked window;
        auto *group = placed<QGroupBox>(window.contentArea(), QStringLiteral("grpBox"), QRect(0, 0, 400, 300));
        QWidget *control = nullptr;
        if (kind == QLatin1String("checkbox"))
            control = new QCheckBox(group);
        else if (kind == QLatin1String("combo") || kind == QLatin1String("popup")) {
            auto *combo = new QComboBox(group);
            // Editable marks a combo row and non-editable a popup row.
            combo->setEditable(kind == QLatin1String("combo"));
            control = combo;
        } else if (kind == QLatin1String("push"))
            control = new QPushButton(group);
        else if (kind == QLatin1String("label"))
            control = new QLabel(QStringLiteral("Label text"), group);
        else if (kind == QLatin1String("help"))
            control = new RoundHelp(group);
        else
            control = new CanvasTVX(group);
        control->setObjectName(QStringLiteral("ctl"));
        control->setGeometry(QRect(QPoint(10, 10), size));
        if (!font.isEmpty())
            control->setProperty("TextFont", font);
        const QStringList lines = checked(control);
        if (logged.isEmpty()) {
            QCOMPARE(lines, QStringList());
        } else {
            // A wrong height gives exactly one line.
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.first().contains(logged), qPrintable(lines.first()));
        }
    }

    // The help button's height of 24 is right, so nothing is logged until Option is held and the
    // width of 30 is checked against 25.
    void widthsOnlyWithTheOptionKey()
    {
        wndChecked window;
        auto *help = placed<RoundHelp>(window.contentArea(), QStringLiteral("btnHelp"), QRect(0, 0, 30, 24));
        QCOMPARE(checked(help), QStringList());
        QCOMPARE(checked(help, true),
                 QStringList({"Invalid Control Width (is: 30; should be: 25) on wndChecked.btnHelp"}));
    }

    // Debug mode is off here, as checked() restores it, so even a 3 pixel check box logs nothing.
    void nothingWithoutDebugging()
    {
        wndChecked window;
        auto *box = placed<QCheckBox>(window.contentArea(), QStringLiteral("chk"), QRect(0, 0, 30, 3));
        LogRecorder log;
        WindowTVX::DebugCheckControlHeightsMacTVX(box);
        QVERIFY(log.logLines().isEmpty());
    }

    void windowsCheckTheirControlsWhenTheyOpen()
    {
        Startup::CachedDebugMode = true;
        LogRecorder log;
        wndChecked window;
        placed<QCheckBox>(window.contentArea(), QStringLiteral("chkOne"), QRect(0, 0, 30, 3));
        auto *pane = placed<RecordingPane>(window.contentArea(), QStringLiteral("ccPane"), QRect(0, 50, 300, 100));
        placed<QCheckBox>(pane, QStringLiteral("chkInner"), QRect(0, 0, 30, 4));
        // Opening checks every control, including the one inside the pane, and opens and then
        // activates the pane.
        window.ensureOpened();
        Startup::CachedDebugMode = false;
        // The control inside the pane is reported before chkOne.
        QCOMPARE(log.logLines(), QStringList({"Invalid Control Height (is: 4; should be: 20) on wndChecked.ccPane.chkInner",
                                              "Invalid Control Height (is: 3; should be: 20) on wndChecked.chkOne"}));
        QCOMPARE(pane->events, QStringList({"Open", "Activate:on"}));
        QVERIFY(pane->isActive);
    }

    void panesFollowTheirWindow()
    {
        wndChecked window;
        auto *pane = placed<RecordingPane>(window.contentArea(), QStringLiteral("ccPane"), QRect(0, 0, 300, 100));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        pane->events.clear();
        wndChecked other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Activating another window deactivates the pane once, with no other hook.
        QCOMPARE(pane->events, QStringList({"Deactivate"}));
        QVERIFY(!pane->isActive);
        pane->events.clear();
        // PerformActivation sets isActive without calling onActivate, so no event is recorded.
        pane->PerformActivation();
        QVERIFY(pane->isActive);
        QVERIFY(pane->events.isEmpty());
    }
};

QTEST_MAIN(TestControlChecks)
#include "tst_controlchecks.moc"
