// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/AppInfo.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/system/FWErrors.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/window_services/AboutWindow.h"
#include "ui/windows/ContainerTVX.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStyleHints>
#include <QTest>

using namespace CoreBasicUI;
using namespace ExtensionRectControl;

namespace {
// Turning off WA_DeleteOnClose stops Qt from deleting these stack-allocated windows when they
// close, for example when the Escape test closes windows. Its class name also begins each path
// built by PathToControlTVX.
class wndSample : public WindowTVX
{
    Q_OBJECT
public:
    wndSample() { setAttribute(Qt::WA_DeleteOnClose, false); }
};

// The control is created as a child of parent, so Qt deletes it with its parent. Only the object
// name is set.
template<typename Control>
Control *named(QWidget *parent, const QString &name)
{
    auto *control = new Control(parent);
    control->setObjectName(name);
    return control;
}
} // namespace

class TestBasicServices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The result is false when the control itself or any enclosing widget is disabled. A null
    // control throws NilObjectException.
    void parentsEnabled()
    {
        wndSample window;
        auto *pane = named<ContainerTVX>(window.contentArea(), QStringLiteral("ccPane"));
        auto *field = named<QLineEdit>(pane, QStringLiteral("txtName"));
        QVERIFY(ParentsEnabledTVX(field));
        pane->setEnabled(false);
        QVERIFY(!ParentsEnabledTVX(field));
        pane->setEnabled(true);
        field->setEnabled(false);
        QVERIFY(!ParentsEnabledTVX(field));
        QVERIFY_THROWS_EXCEPTION(NilObjectException, ParentsEnabledTVX(nullptr));
    }

    // Only the nearest containers are found. The search passes through widgets that are not
    // containers, as with the QGroupBox, but does not look inside a container, so inner is found
    // only from outer.
    void containersOneLevelDeep()
    {
        wndSample window;
        auto *outer = named<ContainerTVX>(window.contentArea(), QStringLiteral("ccOuter"));
        auto *group = new QGroupBox(outer);
        auto *inner = named<ContainerTVX>(group, QStringLiteral("ccInner"));
        QCOMPARE(FindContainers(&window), QList<ContainerTVX *>({outer}));
        QCOMPARE(FindContainers(outer), QList<ContainerTVX *>({inner}));
        QVERIFY(FindContainers(inner).isEmpty());
    }

    // The result follows the application-wide tab focus setting. That setting is restored
    // afterwards so later tests see it unchanged.
    void buttonsFollowTheKeyboardAccessSetting()
    {
        QStyleHints *hints = QGuiApplication::styleHints();
        const Qt::TabFocusBehavior before = hints->tabFocusBehavior();
        hints->setTabFocusBehavior(Qt::TabFocusAllControls);
        QVERIFY(ButtonsAcceptFocus());
        hints->setTabFocusBehavior(Qt::TabFocusTextControls);
        QVERIFY(!ButtonsAcceptFocus());
        hints->setTabFocusBehavior(before);
    }

    // Showing the About window twice must reuse the first one, even after another window was
    // shown, so the registry holds exactly one wndAbout. Escape closes it, and QTRY_COMPARE waits
    // because it leaves the registry only after the close is processed.
    void oneAboutWindow()
    {
        ShowAboutWindow();
        fw::WindowRegistry &registry = fw::WindowRegistry::instance();
        auto *about = qobject_cast<wndAbout *>(registry.window(0));
        QVERIFY(about);
        QVERIFY(!about->IncludeInWindowMenu);
        QCOMPARE(about->AnimationStyle(), 4);
        QCOMPARE(about->findChild<QLabel *>(QStringLiteral("lblAppVersion"))->text(),
                 QStringLiteral("Version ") + AppInfo::ShortVersion());
        wndSample other;
        other.show();
        ShowAboutWindow();
        QCOMPARE(registry.window(0), about);
        int abouts = 0;
        for (QWidget *window : registry.windows())
            abouts += qobject_cast<wndAbout *>(window) ? 1 : 0;
        QCOMPARE(abouts, 1);
        QTest::keyClick(about, Qt::Key_Escape);
        QTRY_COMPARE(qobject_cast<wndAbout *>(registry.window(0)), nullptr);
    }

    // The filter records the name of each window that receives a ZOrderChange event and lets every
    // event through.
    void activatingBringsEveryWindowForward()
    {
        // Raising a window tells it that its place in the stack changed.
        struct Raises : QObject
        {
            QStringList order;
            bool eventFilter(QObject *watched, QEvent *event) override
            {
                if (event->type() == QEvent::ZOrderChange)
                    order.append(watched->objectName());
                return false;
            }
        } raises;
        wndSample back;
        back.setObjectName(QStringLiteral("back"));
        wndSample hidden;
        hidden.setObjectName(QStringLiteral("hidden"));
        wndSample front;
        front.setObjectName(QStringLiteral("front"));
        back.show();
        hidden.show();
        front.show();
        // The hidden window stays registered but must not be raised.
        hidden.hide();
        for (QWidget *window : {&back, &hidden, &front}) {
            QVERIFY(fw::WindowRegistry::instance().windows().contains(window));
            window->installEventFilter(&raises);
        }
        ActivateApplication();
        // Every window on screen comes forward, the back one first, so they
        // keep their order among themselves.
        QCOMPARE(raises.order, (QStringList{"back", "front"}));
    }

    // The name matches the control's own class or any base class, ignoring letter case.
    void classNamesMatchUpTheChain_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("own class") << "QLineEdit" << true;
        QTest::newRow("base class") << "QWidget" << true;
        QTest::newRow("letter case ignored") << "qlineedit" << true;
        QTest::newRow("unrelated") << "QLabel" << false;
    }

    void classNamesMatchUpTheChain()
    {
        QLineEdit field;
        QFETCH(QString, name);
        QTEST(ControlClassMatchesTVX(&field, name), "matches");
    }

    // The path is the window's class name followed by each named control down to the target; the
    // content area does not appear in it. A control with no window throws.
    void pathsNameTheWindowAndTheEnclosingControls()
    {
        wndSample window;
        auto *group = named<QGroupBox>(window.contentArea(), QStringLiteral("grpServer"));
        auto *pane = named<ContainerTVX>(group, QStringLiteral("ccPane"));
        QCOMPARE(PathToControlTVX(named<QLineEdit>(pane, QStringLiteral("txtPort"))),
                 QStringLiteral("wndSample.grpServer.ccPane.txtPort"));
        QCOMPARE(PathToControlTVX(named<QLineEdit>(window.contentArea(), QStringLiteral("txtName"))),
                 QStringLiteral("wndSample.txtName"));
        QLineEdit loose;
        QVERIFY_THROWS_EXCEPTION(NilObjectException, PathToControlTVX(&loose));
    }

    // An empty label's result is taken as one line. Long text wrapped at the 100-pixel width must
    // need at least three lines, and the label's own height must stay 10.
    void labelsMeasureTheirWrappedText()
    {
        QLabel label;
        label.resize(100, 10);
        const int line = GetBestHeightTVX(&label);
        QVERIFY(line > 0);
        label.setText(QStringLiteral("one"));
        QCOMPARE(GetBestHeightTVX(&label), line);
        label.setText(QStringLiteral("several words that cannot fit on one line of a hundred pixels"));
        QVERIFY(GetBestHeightTVX(&label) >= 3 * line);
        QCOMPARE(label.height(), 10); // measured, not changed
        QVERIFY_THROWS_EXCEPTION(NilObjectException, GetBestHeightTVX(nullptr));
    }

    void backingScaleIsOneForNothing()
    {
        // A null window gives a scale of 1.0 instead of an exception.
        QCOMPARE(BackingScaleFactorTVX(nullptr), 1.0f);
        wndSample window;
        QCOMPARE(BackingScaleFactorTVX(&window), float(window.devicePixelRatioF()));
    }

    void highlightColours()
    {
        // The colour is black until loadHighlightColors runs. After it runs, both colours come
        // from the application palette's active and inactive highlight.
        QCOMPARE(DarkHighlightColor(), QColor(0, 0, 0));
        loadHighlightColors();
        QCOMPARE(DarkHighlightColor(), QApplication::palette().color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(InactiveHighlightColor(), QApplication::palette().color(QPalette::Inactive, QPalette::Highlight));
        QVERIFY(!xUpdateChecker());
    }
};

// The .moc include is needed because the Q_OBJECT classes are declared in this .cpp.
QTEST_MAIN(TestBasicServices)
#include "tst_basicservices.moc"
