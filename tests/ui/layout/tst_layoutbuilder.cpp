// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/Timer.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/Label.h"
#include "ui/layout/LayoutBuilder.h"
#include "ui/layout/LayoutDescription.h"
#include "ui/layout/LayoutSetters.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/layout/RadioButton.h"
#include "ui/layout/ScrollBar.h"
#include "ui/windows/ControlRegistry.h"

#include <QButtonGroup>
#include <QTest>

#include <memory>

namespace {

using Values = QList<QPair<QString, QVariant>>;

// The values every visual control gives itself.
Values placed(const QString &name, qint32 index, const QString &parent, qint32 page, QRect rect,
              const QString &locks, qint32 tabIndex)
{
    // Left and Top are given in the window's coordinates, and the builder moves each control into
    // its parent's; TabPanelIndex counts pages from 1, and the locks are the letters L, T, R and
    // B.
    return {{QStringLiteral("Name"), name},
            {QStringLiteral("Index"), index},
            {QStringLiteral("Left"), rect.x()},
            {QStringLiteral("Top"), rect.y()},
            {QStringLiteral("Width"), rect.width()},
            {QStringLiteral("Height"), rect.height()},
            {QStringLiteral("LockLeft"), locks.contains(u'L')},
            {QStringLiteral("LockTop"), locks.contains(u'T')},
            {QStringLiteral("LockRight"), locks.contains(u'R')},
            {QStringLiteral("LockBottom"), locks.contains(u'B')},
            {QStringLiteral("TabPanelIndex"), page},
            {QStringLiteral("TabIndex"), tabIndex},
            {QStringLiteral("InitialParent"), parent}};
}

constexpr qint32 kNoIndex = ControlRegistry::NoIndex;

// A window of 656 x 643 built the way the message window is: a main page
// panel overhanging the bottom by 20, a page panel on its first page, a
// fixed-size panel on its fourth, a status bar holding a wheel on its fifth.
class Fixture
{
public:
    // The content widget is both parent and holder of the top-level controls and is given the
    // design size of 656 x 643 as well.
    Fixture()
        : builder(&content, &content, registry, QSize(656, 643))
    {
        content.resize(656, 643);
        content.show();
    }

    // Unlike the kit test's descriptions, no entries are filled in with empty values here;
    // whatever is not given is left to the class.
    QObject *make(const char *className, const QString &name, qint32 index, const Values &values)
    {
        const QString cls = QString::fromLatin1(className);
        const QByteArray bytes = LayoutDescription::compose(LayoutClasses::instance().table(cls), values);
        return builder.createMember(cls, name, index, bytes);
    }

    template<typename T>
    T *make(const char *className, const QString &name, qint32 index, const Values &values)
    {
        // Yields null if the control made is not a T.
        return qobject_cast<T *>(make(className, name, index, values));
    }

    void buildFrame()
    {
        // The timer is made from an empty description, with no rectangle and no parent entry.
        timer = make<Timer>("Timer", QStringLiteral("tmrLoad"), kNoIndex, {});
        // panMain is 663 high in a 643 window, 20 below the bottom, and it is locked on all sides,
        // so it keeps that overhang.
        panMain = make<fw::PagePanel>("PagePanel", QStringLiteral("panMain"), kNoIndex,
                                      placed(QStringLiteral("panMain"), kNoIndex, {}, 0, {0, 0, 656, 663},
                                             QStringLiteral("LTRB"), 0));
        // Page 1 of panMain, which is its page(0); the view panel itself has three pages.
        Values views = placed(QStringLiteral("panViewMode"), kNoIndex, QStringLiteral("panMain"), 1,
                              {0, 244, 656, 399}, QStringLiteral("LTRB"), 28);
        views.append({QStringLiteral("PanelCount"), 3});
        panViewMode = make<fw::PagePanel>("PagePanel", QStringLiteral("panViewMode"), kNoIndex, views);
        // scrollHoriz lies on panViewMode's first page, at 627 in the window, which is 627 - 244 =
        // 383 within the panel.
        scroll = make<fw::ScrollBar>("ScrollBar", QStringLiteral("scrollHoriz"), kNoIndex,
                                     placed(QStringLiteral("scrollHoriz"), kNoIndex, QStringLiteral("panViewMode"), 1,
                                            {0, 627, 640, 16}, QStringLiteral("LRB"), 17));
        // panDeliver is on page 4 of panMain and locked only left and top, so it keeps its 489 x
        // 370 whatever the window does.
        Values deliver = placed(QStringLiteral("panDeliver"), kNoIndex, QStringLiteral("panMain"), 4,
                                {167, 0, 489, 370}, QStringLiteral("LT"), 1);
        deliver.append({QStringLiteral("PanelCount"), 5});
        panDeliver = make<fw::PagePanel>("PagePanel", QStringLiteral("panDeliver"), kNoIndex, deliver);
        // This lblBigInfo has set index 42; at 203 in the window it stands 203 - 167 = 36 into the
        // deliver panel's page.
        Values title = placed(QStringLiteral("lblBigInfo"), 42, QStringLiteral("panDeliver"), 1, {203, 13, 441, 17},
                              QStringLiteral("LTR"), 1);
        title.append({QStringLiteral("Text"), QStringLiteral("SMTP Server (Outgoing)")});
        deliverTitle = make<fw::Label>("Label", QStringLiteral("lblBigInfo"), 42, title);
        // The status bar is a canvas on page 5 of panMain, locked left, right and bottom.
        statusBar = make<QWidget>("CanvasTVX", QStringLiteral("cvsBookStatusBar"), kNoIndex,
                                  placed(QStringLiteral("cvsBookStatusBar"), kNoIndex, QStringLiteral("panMain"), 5,
                                         {361, 620, 295, 23}, QStringLiteral("LRB"), 13));
        // The wheel names the canvas as its parent; since the canvas is no page panel, the wheel
        // sits in it directly, at 635 - 361 = 274 and 624 - 620 = 4.
        wheel = make<fw::ProgressWheel>("ProgressWheel", QStringLiteral("arwLoading"), kNoIndex,
                                        placed(QStringLiteral("arwLoading"), kNoIndex,
                                               QStringLiteral("cvsBookStatusBar"), 5, {635, 624, 16, 16},
                                               QStringLiteral("TR"), 0));
    }

    QWidget content;
    ControlRegistry registry;
    LayoutBuilder builder;
    Timer *timer = nullptr;
    fw::PagePanel *panMain = nullptr;
    fw::PagePanel *panViewMode = nullptr;
    fw::ScrollBar *scroll = nullptr;
    fw::PagePanel *panDeliver = nullptr;
    fw::Label *deliverTitle = nullptr;
    QWidget *statusBar = nullptr;
    fw::ProgressWheel *wheel = nullptr;
};

} // namespace

class TestLayoutBuilder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void membersStandInTheirParentsCoordinates()
    {
        Fixture window;
        window.buildFrame();

        QCOMPARE(window.panMain->parentWidget(), &window.content);
        QCOMPARE(window.panMain->geometry(), QRect(0, 0, 656, 663));
        QCOMPARE(window.panViewMode->parentWidget(), window.panMain->page(0));
        // The children of the view panel begin at its top, those of the
        // deliver panel 12 points right of its left edge.
        QCOMPARE(window.panViewMode->geometry(), QRect(0, 244, 656, 399));
        QCOMPARE(window.scroll->parentWidget(), window.panViewMode->page(0));
        QCOMPARE(window.scroll->geometry(), QRect(0, 383, 640, 16));
        QCOMPARE(window.scroll->mapTo(&window.content, QPoint(0, 0)), QPoint(0, 627));
        QCOMPARE(window.panDeliver->parentWidget(), window.panMain->page(3));
        QCOMPARE(window.deliverTitle->parentWidget(), window.panDeliver->page(0));
        QCOMPARE(window.deliverTitle->geometry(), QRect(36, 13, 441, 17));
        QCOMPARE(window.wheel->parentWidget(), window.statusBar);
        QCOMPARE(window.wheel->geometry(), QRect(274, 4, 16, 16));
        // The wheel is hidden by its class baseline; a timer has no place.
        QVERIFY(window.wheel->isHidden());
        // The timer's period of 10 is what an empty description leaves it with.
        QCOMPARE(window.timer->parent(), &window.content);
        QCOMPARE(window.timer->period(), 10);
    }

    void resizingFollowsTheLocksThroughEveryLevel_data()
    {
        QTest::addColumn<QSize>("contentSize");
        QTest::addColumn<QRect>("panMain");
        QTest::addColumn<QRect>("scrollInContent");
        QTest::addColumn<QRect>("wheel");

        QTest::newRow("as designed") << QSize(656, 643) << QRect(0, 0, 656, 663) << QRect(0, 627, 640, 16)
                                     << QRect(274, 4, 16, 16);
        // 100 larger both ways: panMain grows to 763 high, and the scroll bar keeps a bottom
        // distance of 0 and a right distance of 16, giving y = 743 - 16 = 727 and width 740; the
        // status bar widens to 395, so the wheel, 5 from its right end, moves to 395 - 5 - 16 =
        // 374.
        QTest::newRow("100 larger both ways") << QSize(756, 743) << QRect(0, 0, 756, 763) << QRect(0, 727, 740, 16)
                                              << QRect(374, 4, 16, 16);
        // At 450 high, panMain is 470 and the scroll bar sits at 450 - 16 = 434; the widths are
        // unchanged.
        QTest::newRow("least height") << QSize(656, 450) << QRect(0, 0, 656, 470) << QRect(0, 434, 640, 16)
                                      << QRect(274, 4, 16, 16);
    }

    void resizingFollowsTheLocksThroughEveryLevel()
    {
        QFETCH(QSize, contentSize);
        QFETCH(QRect, panMain);
        QFETCH(QRect, scrollInContent);
        QFETCH(QRect, wheel);

        Fixture window;
        window.buildFrame();
        // Only the content is resized; the anchors carry each change down through the panels and
        // their pages.
        window.content.resize(contentSize);

        // The main panel keeps its overhang of 20 below the content.
        QCOMPARE(window.panMain->geometry(), panMain);
        QCOMPARE(QRect(window.scroll->mapTo(&window.content, QPoint(0, 0)), window.scroll->size()), scrollInContent);
        // The wheel keeps its place at the status bar's right end.
        QCOMPARE(window.wheel->geometry(), wheel);
        // The deliver panel and its controls keep their size.
        QCOMPARE(window.panDeliver->geometry(), QRect(167, 0, 489, 370));
        QCOMPARE(window.deliverTitle->geometry(), QRect(36, 13, 441, 17));
    }

    void setMembersAreRegisteredUnderTheSetsName()
    {
        Fixture window;
        window.buildFrame();
        // Two members of the set lblBigInfo, made in the order 1 then 0, both on page 1 of
        // panMain.
        Values first = placed(QStringLiteral("lblBigInfo"), 1, QStringLiteral("panMain"), 1, {44, 13, 133, 17},
                              QStringLiteral("LT"), 1);
        first.append({QStringLiteral("Text"), QStringLiteral("Message Format")});
        first.append({QStringLiteral("TextFont"), QStringLiteral("System")});
        Values zero = placed(QStringLiteral("lblBigInfo"), 0, QStringLiteral("panMain"), 1, {227, 13, 364, 17},
                             QStringLiteral("LTR"), 4);
        zero.append({QStringLiteral("Text"), QStringLiteral("Addressing")});
        auto *one = window.make<fw::Label>("Label", QStringLiteral("lblBigInfo"), 1, first);
        auto *member0 = window.make<fw::Label>("Label", QStringLiteral("lblBigInfo"), 0, zero);

        // Set members are found by name and index together.
        QCOMPARE(window.registry.byNameIndex(QStringLiteral("lblBigInfo"), 0), member0);
        QCOMPARE(window.registry.byNameIndex(QStringLiteral("lblBigInfo"), 1), one);
        // By name alone the registry gives deliverTitle, the lblBigInfo with index 42 that
        // buildFrame made before these.
        QCOMPARE(window.registry.byName(QStringLiteral("lblBigInfo")), window.deliverTitle);
        QCOMPARE(window.registry.byNameIndex(QStringLiteral("tmrLoad"), kNoIndex), window.timer);
        QCOMPARE(one->Text(), QStringLiteral("Message Format"));
        QVERIFY(one->font().bold()); // the label baseline
        // The settings made in code come before the description.
        QCOMPARE(LayoutSetters::kept(one, "TextUnit"), QVariant(0));
    }

    void radioSetsAreOneExclusiveGroup()
    {
        Fixture window;
        window.buildFrame();
        QList<fw::RadioButton *> members;
        // Members are made out of index order, each placed 24 lower per index: tops of 61, 37 and
        // 85.
        for (qint32 index : {1, 0, 2}) {
            Values values = placed(QStringLiteral("radMode"), index, QStringLiteral("panMain"), 2,
                                   {20, 37 + 24 * index, 616, 20}, QStringLiteral("LTR"), index + 1);
            values.append({QStringLiteral("Caption"), QStringLiteral("Mode %1").arg(index)});
            members.append(window.make<fw::RadioButton>("RadioButton", QStringLiteral("radMode"), index, values));
        }
        // All three share one exclusive group, looked up by the set's name under the content
        // widget.
        QButtonGroup *group = fw::RadioButton::setGroup(&window.content, QStringLiteral("radMode"));
        QVERIFY(group);
        QVERIFY(group->exclusive());
        QCOMPARE(group->buttons().size(), 3);
        QVERIFY(!members.at(0)->isChecked() && !members.at(1)->isChecked() && !members.at(2)->isChecked());
        members.at(1)->setValue(true);
        members.at(0)->setValue(true);
        // Turning member 0 on turns member 1 off.
        QVERIFY(!members.at(1)->isChecked());
    }

    void focusGoesByTabIndexWithinEachParentAndPage()
    {
        Fixture window;
        // Each check box goes on the given page of panMain, 20 from the left at the given top,
        // with the given tab index and its own name as caption.
        auto box = [&window](const QString &name, qint32 page, qint32 top, qint32 tab) {
            Values values = placed(name, kNoIndex, QStringLiteral("panMain"), page, {20, top, 100, 20},
                                   QStringLiteral("LT"), tab);
            values.append({QStringLiteral("Caption"), name});
            return window.make<fw::CheckBox>("CheckBox", name, kNoIndex, values);
        };
        // Only panMain is made here, not the rest of the frame.
        window.panMain = window.make<fw::PagePanel>("PagePanel", QStringLiteral("panMain"), kNoIndex,
                                                    placed(QStringLiteral("panMain"), kNoIndex, {}, 0,
                                                           {0, 0, 656, 663}, QStringLiteral("LTRB"), 0));
        // Made out of focus order, as the creation steps do.
        fw::CheckBox *c = box(QStringLiteral("c"), 1, 60, 12);
        // A label between two boxes takes no focus, yet the chain runs on.
        Values title = placed(QStringLiteral("title"), kNoIndex, QStringLiteral("panMain"), 1, {20, 50, 100, 17},
                              QStringLiteral("LT"), 10);
        title.append({QStringLiteral("Text"), QStringLiteral("Title")});
        auto *label = window.make<fw::Label>("Label", QStringLiteral("title"), kNoIndex, title);
        fw::CheckBox *a = box(QStringLiteral("a"), 1, 20, 5);
        fw::CheckBox *other = box(QStringLiteral("other"), 2, 20, 0);
        fw::CheckBox *b = box(QStringLiteral("b"), 1, 40, 8);
        // The order goes by parent and page, then by tab index within each: panMain first, then
        // page 1 by 5, 8, 10 and 12, then page 2's other, whatever order they were made in.
        QCOMPARE(window.builder.tabOrder(), QList<QWidget *>({window.panMain, a, b, label, c, other}));
        window.builder.applyTabOrder();
        // Along the focus chain from a (widgets that are no control, such as
        // the pages, may lie between).
        const QList<QWidget *> controls = {a, b, label, c, other};
        QList<QWidget *> chain = {a};
        // The walk stops when it comes back to a, and only controls are kept, so the pages in
        // between drop out.
        for (QWidget *next = a->nextInFocusChain(); next != a; next = next->nextInFocusChain()) {
            if (controls.contains(next))
                chain.append(next);
        }
        QCOMPARE(chain, controls);
        // The label holds a place in the order yet takes no focus.
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    }

    void aMemberThatCannotBeBuiltEndsTheBuild_data()
    {
        QTest::addColumn<QByteArray>("className");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<qint32>("page");

        // No container is named panNowhere.
        QTest::newRow("unknown container") << QByteArray("Separator") << "panNowhere" << 1;
        // panMain has no page 8.
        QTest::newRow("page the panel lacks") << QByteArray("Separator") << "panMain" << 8;
        // This builder refuses UtilityButtonBar.
        QTest::newRow("class still to come") << QByteArray("UtilityButtonBar") << "panMain" << 1;
    }

    void aMemberThatCannotBeBuiltEndsTheBuild()
    {
        QFETCH(QByteArray, className);
        QFETCH(QString, parent);
        QFETCH(qint32, page);

        Fixture window;
        window.buildFrame();
        // Each row makes createMember throw LayoutDescriptionError.
        QVERIFY_THROWS_EXCEPTION(LayoutDescriptionError,
                                 window.make(className.constData(), QStringLiteral("x"), kNoIndex,
                                             placed(QStringLiteral("x"), kNoIndex, parent, page, {0, 0, 2, 2},
                                                    QStringLiteral("LT"), 0)));
    }

    void aDescriptionNamingAnUnboundPropertyIsNotApplied()
    {
        // A class whose own entry has no setter yet: its common entries
        // apply, a description naming its own entry applies nothing.
        PropertyTable probe(QStringLiteral("Probe"));
        // HelpTag comes from the common visual entries bound below, while Pending gets no setter.
        probe.add(QStringLiteral("HelpTag"), PropertyType::String, QString())
            .add(QStringLiteral("Pending"), PropertyType::Boolean, false);
        LayoutSetters::bindVisualCommon(probe);
        QWidget piece;
        const QByteArray common = LayoutDescription::encode({{QStringLiteral("HelpTag"), PropertyType::String,
                                                              QStringLiteral("Insert a variable")}});
        // A description holding only HelpTag applies, and it sets the tooltip.
        probe.apply(&piece, common);
        QCOMPARE(piece.toolTip(), QStringLiteral("Insert a variable"));
        const QByteArray own = LayoutDescription::encode(
            {{QStringLiteral("HelpTag"), PropertyType::String, QStringLiteral("changed")},
             {QStringLiteral("Pending"), PropertyType::Boolean, false}});
        // HelpTag comes first in this description, yet the tooltip stays as it was, so the unbound
        // Pending is refused before any entry is applied.
        QVERIFY_THROWS_EXCEPTION(LayoutDescriptionError, probe.apply(&piece, own));
        QCOMPARE(piece.toolTip(), QStringLiteral("Insert a variable")); // nothing applied
    }
};

QTEST_MAIN(TestLayoutBuilder)
#include "tst_layoutbuilder.moc"
