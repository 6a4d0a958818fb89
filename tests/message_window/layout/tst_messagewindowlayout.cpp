// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/layout/MessageWindowLayout.h"
#include "platform/system/FWErrors.h"
#include "ui/layout/LayoutBuilder.h"
#include "ui/layout/LayoutDescription.h"
#include "ui/layout/LayoutSetters.h"
#include "ui/layout/PagePanel.h"
#include "ui/services/CanvasTVX.h"
#include "ui/windows/WindowTVX.h"

#include <QTest>

#include <memory>

using MessageWindowLayout::Member;

namespace {

// ControlRegistry::NoIndex marks a member that is not part of a control set. Lookups default to
// it.
constexpr qint32 kPlain = ControlRegistry::NoIndex;

// Scans members() in list order and returns pointers to the matching elements.
QList<const Member *> membersWhere(const std::function<bool(const Member &)> &test)
{
    QList<const Member *> found;
    for (const Member &member : MessageWindowLayout::members()) {
        if (test(member))
            found.append(&member);
    }
    return found;
}

// Position of the first member whose row matches the name and index, or -1 when none matches. The
// ordering checks compare these positions.
qsizetype positionOf(const QString &name, qint32 index = kPlain)
{
    const QList<Member> &all = MessageWindowLayout::members();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all.at(i).row.isMember(name, index))
            return i;
    }
    return -1;
}

// The whole window built on a plain content area. The classes still to come
// are stood in for by plain widgets that keep what their own entries say,
// so every rectangle and lock can be followed.
class BuiltWindow
{
public:
    // The builder is given the same 656 × 643 size that the content is resized to below.
    BuiltWindow()
        : builder(&content, &owner, owner.controlRegistry(), QSize(656, 643))
    {
        LayoutClasses &classes = LayoutClasses::instance();
        for (const QString &className : classes.classNames()) {
            PropertyTable &table = classes.table(className);
            // Every class, including the creatable ones, gets each unbound property bound to
            // LayoutSetters::keep, so values from the descriptions stay readable.
            for (const QString &property : table.unboundProperties())
                table.bind(property, LayoutSetters::keep(property));
            if (classes.canCreate(className))
                continue;
            const bool drawn = className == QLatin1String("PopupCanvasTVX")
                               || className == QLatin1String("UtilityButtonBar")
                               || className == QLatin1String("TexturedButtonTVX");
            // The three named classes become CanvasTVX, and the rest plain QWidgets. All are
            // parented to the builder's content area.
            classes.setFactory(className, [drawn](const LayoutContext &context) -> QObject * {
                if (drawn)
                    return new CanvasTVX(context.contentArea);
                return new QWidget(context.contentArea);
            });
        }
        content.resize(656, 643);
        content.show();
        // Members are created in list order. containersComeBeforeTheirControls makes sure each
        // parent already exists by then.
        for (const Member &member : MessageWindowLayout::members()) {
            try {
                builder.createMember(member.row.className, member.row.name, member.row.index, member.description);
            } catch (const FWException &error) {
                qWarning("%s: %s", qPrintable(member.row.label()), qPrintable(error.message()));
                throw;
            }
        }
    }

    // qobject_cast yields null when the registered object is not a QWidget.
    QWidget *control(const QString &name, qint32 index = kPlain) const
    {
        return qobject_cast<QWidget *>(owner.controlRegistry().byNameIndex(name, index));
    }

    // The control's rectangle in content coordinates.
    QRect inContent(const QString &name, qint32 index = kPlain) const
    {
        // Expects the control to exist and be a widget, since the pointer is used unchecked.
        QWidget *widget = control(name, index);
        // mapTo adds the offsets of every panel in between. The result can be negative, as with
        // the framework toolbar at (-36, -60).
        return QRect(widget->mapTo(&content, QPoint(0, 0)), widget->size());
    }

    WindowTVX owner;
    QWidget content;
    // Members are constructed in declaration order, and the builder takes content, owner and
    // owner's registry. It must therefore stay declared after both of them.
    LayoutBuilder builder;
};

} // namespace

class TestMessageWindowLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void membersByKind()
    {
        // 187 + 3 + 2 + 1 = 193, so the four kinds cover every member.
        QCOMPARE(MessageWindowLayout::members().size(), 193);
        auto count = [](MemberKind kind) {
            return membersWhere([kind](const Member &m) { return m.kind == kind; }).size();
        };
        QCOMPARE(count(MemberKind::Visual), 187);
        QCOMPARE(count(MemberKind::Timer), 3);
        QCOMPARE(count(MemberKind::Pane), 2);
        QCOMPARE(count(MemberKind::Facade), 1);
    }

    void creationSteps()
    {
        QList<qsizetype> sizes;
        for (int step = 0; step < MessageWindowLayout::kCreationSteps; ++step)
            sizes.append(MessageWindowLayout::creationStep(step).size());
        // Six steps of 30 and one of 13 make 193, every member.
        QCOMPARE(sizes, QList<qsizetype>({30, 30, 30, 30, 30, 30, 13}));
        const auto &first = MessageWindowLayout::creationStep(0);
        QCOMPARE(first.at(0)->row.name, QStringLiteral("tmrChangePaneCheck"));
        QCOMPARE(first.at(1)->row.name, QStringLiteral("panMain"));
        const auto &last = MessageWindowLayout::creationStep(6);
        QStringList tail;
        for (qsizetype i = last.size() - 4; i < last.size(); ++i)
            tail.append(last.at(i)->row.name);
        QCOMPARE(tail, QStringList({"xToolbar", "xToolbarFW", "tmrLoadAddressListRecords",
                                    "tmrLoadVariableListRecords"}));
        // Pointer identity shows that steps are consecutive slices of the members list itself:
        // step 1 starts at element 30.
        QCOMPARE(&MessageWindowLayout::members().at(30), MessageWindowLayout::creationStep(1).first());
    }

    // One accessor per name; one handler per handled event, which all
    // members of a set share.
    void namesAndHandledEvents()
    {
        QStringList names;
        qsizetype handlers = 0;
        for (const Member &member : MessageWindowLayout::members()) {
            // Members of a set share a name, so only the first member of each name is counted.
            // That leaves 147 names out of 193 members, and 200 handlers.
            if (names.contains(member.row.name))
                continue;
            names.append(member.row.name);
            handlers += member.row.events.size();
        }
        QCOMPARE(names.size(), 147);
        QCOMPARE(handlers, 200);
    }

    void membersPerClass_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("count");
        // These counts add up to 193, so every member's class appears in the table.
        const QList<QPair<const char *, int>> counts = {
            {"AlertCanvas", 2},     {"BlueSearchBar", 2},      {"CanvasTVX", 11},      {"CheckBox", 9},
            {"ComboBoxUndo", 3},    {"CrossToolbarTVX", 1},    {"Label", 46},          {"PagePanel", 3},
            {"PopupCanvasTVX", 3},  {"PopupMenuTVX", 4},       {"ProgressWheel", 2},   {"FWToolbarTVX", 1},
            {"RadioButton", 5},     {"ScrollBar", 2},          {"Separator", 2},       {"SidebarListbox", 7},
            {"TextAreaUndo", 3},    {"TextFieldUndo", 16},     {"TexturedButtonTVX", 2}, {"Timer", 2},
            {"TimerChangePaneCheck", 1}, {"UtilityButtonBar", 66},
        };
        for (const auto &[name, count] : counts)
            QTest::newRow(name) << QString::fromLatin1(name) << count;
    }

    void membersPerClass()
    {
        QFETCH(QString, className);
        QFETCH(int, count);
        QCOMPARE(membersWhere([&](const Member &m) { return m.row.className == className; }).size(), count);
    }

    // Page 0 means any page. Row pages are one above the index page() takes: page 7 here is the
    // blank page(6), and Advanced (3) is page(2) in builtWindowAsDesigned.
    void childrenOfEachPage_data()
    {
        QTest::addColumn<QString>("parent");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("count");

        // All rows add up to 189, which equals 187 visual members plus 2 panes.
        QTest::newRow("Design") << "panMain" << 1 << 29;
        QTest::newRow("Attachments") << "panMain" << 2 << 12;
        QTest::newRow("Advanced") << "panMain" << 3 << 25;
        QTest::newRow("Deliver") << "panMain" << 4 << 2;
        QTest::newRow("Address Lists") << "panMain" << 5 << 14;
        QTest::newRow("Variable Lists") << "panMain" << 6 << 13;
        QTest::newRow("resize page") << "panMain" << 7 << 0;
        QTest::newRow("body editors") << "panViewMode" << 0 << 42;
        QTest::newRow("deliver panes") << "panDeliver" << 0 << 48;
        QTest::newRow("address status bar") << "cvsBookStatusBar" << 5 << 1;
        QTest::newRow("variable status bar") << "cvsVariableStatusBar" << 6 << 1;
        QTest::newRow("window") << "" << 0 << 2; // panMain and the framework toolbar
    }

    void childrenOfEachPage()
    {
        QFETCH(QString, parent);
        QFETCH(int, page);
        QFETCH(int, count);
        const auto children = membersWhere([&](const Member &m) {
            // Members without a rectangle, such as those of the timer kind, are never counted.
            return m.row.hasRect && m.row.parent == parent && (page == 0 || m.row.page == page);
        });
        QCOMPARE(children.size(), count);
    }

    void controlSets()
    {
        auto indexes = [](const QString &name) {
            QList<qint32> found;
            for (const Member *m : membersWhere([&](const Member &member) { return member.row.name == name; }))
                found.append(m->row.index);
            std::sort(found.begin(), found.end());
            return found;
        };
        QList<qint32> bigInfo;
        // 0 to 42 without 29, 31 and 32 leaves 40 indexes. The size check on its own gives a short
        // failure message.
        for (qint32 i = 0; i <= 42; ++i) {
            if (i != 29 && i != 31 && i != 32)
                bigInfo.append(i);
        }
        QCOMPARE(indexes(QStringLiteral("lblBigInfo")).size(), 40);
        QCOMPARE(indexes(QStringLiteral("lblBigInfo")), bigInfo);
        QCOMPARE(indexes(QStringLiteral("lblSmallInfo")), QList<qint32>({0, 1, 3, 4}));
        QCOMPARE(indexes(QStringLiteral("radStyledMode")), QList<qint32>({0, 1}));
        QCOMPARE(indexes(QStringLiteral("radAttachmentMode")), QList<qint32>({0, 1, 2}));
        QCOMPARE(indexes(QStringLiteral("sepMain")), QList<qint32>({0, 1}));
        // Within a set the list is not ordered by index: index 1 comes before index 0.
        QVERIFY(positionOf(QStringLiteral("lblBigInfo"), 1) < positionOf(QStringLiteral("lblBigInfo"), 0));
        QVERIFY(positionOf(QStringLiteral("radAttachmentMode"), 1) < positionOf(QStringLiteral("radAttachmentMode"), 0));
    }

    void containersComeBeforeTheirControls()
    {
        const QList<Member> &all = MessageWindowLayout::members();
        for (qsizetype i = 0; i < all.size(); ++i) {
            const QString parent = all.at(i).row.parent;
            // positionOf uses the default index, so a parent is looked up as a plain member.
            if (!parent.isEmpty())
                QVERIFY2(positionOf(parent) >= 0 && positionOf(parent) < i, qPrintable(all.at(i).row.label()));
        }
    }

    void everyDescriptionDecodesAndRoundTrips()
    {
        for (const Member &member : MessageWindowLayout::members()) {
            const PropertyTable &table = LayoutClasses::instance().table(member.row.className);
            // Entries must come in the table's stored order, one for each stored property, matched
            // by pointer.
            const auto entries = LayoutDescription::decode(member.description, table);
            const auto stored = table.storedOrder();
            QCOMPARE(entries.size(), stored.size());
            QList<LayoutDescription::Entry> again;
            for (qsizetype i = 0; i < entries.size(); ++i) {
                QCOMPARE(entries.at(i).property, stored.at(i));
                again.append({entries.at(i).storedName, entries.at(i).property->type, entries.at(i).value});
            }
            // Re-encoding the decoded names, types and values must reproduce the description byte
            // for byte.
            QVERIFY2(LayoutDescription::encode(again) == member.description, qPrintable(member.row.label()));
        }
    }

    void designedDescriptions()
    {
        const Member *load = MessageWindowLayout::member(QStringLiteral("tmrLoadAddressListRecords"));
        QCOMPARE(load->description.size(), 20);
        QCOMPARE(MessageWindowLayout::member(QStringLiteral("tmrLoadVariableListRecords"))->description,
                 load->description);
        QCOMPARE(MessageWindowLayout::member(QStringLiteral("tmrChangePaneCheck"))->description.size(), 72);

        const QByteArray &window = MessageWindowLayout::windowDescription();
        // An explicit length is needed because the literals hold NUL bytes. "Width " is 6
        // characters plus 4 bytes, making 10, and "MinHeight " and "MacProcID " are 10 plus 4,
        // making 14.
        QVERIFY(window.contains(QByteArray("Width \x00\x00\x02\x90", 10)));
        QVERIFY(window.contains(QByteArray("MinHeight \x00\x00\x01\xC2", 14)));
        QVERIFY(window.endsWith(QByteArray("MacProcID \x00\x00\x00\x00", 14)));

        // The stray caption of the align-right pieces, and the other texts
        // the design stores.
        auto textOf = [](const QString &name, qint32 index, const char *property) {
            // Returns the first entry's value whose property has that name. A missing property
            // gives an invalid QVariant, which fails the comparison.
            const Member *m = MessageWindowLayout::member(name, index);
            for (const auto &entry :
                 LayoutDescription::decode(m->description, LayoutClasses::instance().table(m->row.className))) {
                if (entry.property->name == QLatin1String(property))
                    return entry.value;
            }
            return QVariant();
        };
        QCOMPARE(textOf(QStringLiteral("btnStyleAlignRight"), kPlain, "Caption"), QVariant(QStringLiteral("z")));
        QCOMPARE(textOf(QStringLiteral("btnStyleAlignRightHTML"), kPlain, "CaptionAlignment"), QVariant(0));
        QCOMPARE(textOf(QStringLiteral("lblBigInfo"), 13, "Text"), QVariant(QStringLiteral("Bounces && Replies")));
        QCOMPARE(textOf(QStringLiteral("txtSMTPPort"), kPlain, "Mask"), QVariant(QStringLiteral("#####")));
        QCOMPARE(textOf(QStringLiteral("txtMailScopeRangeEnd"), kPlain, "LimitText"), QVariant(8));
        QCOMPARE(textOf(QStringLiteral("txtMailingPauseBeforeNextConnection"), kPlain, "Mask"),
                 QVariant(QStringLiteral("#########")));
        // The stored list is separated by carriage returns, giving 17 items.
        QCOMPARE(textOf(QStringLiteral("cmbMailScopeStatusFilter"), kPlain, "InitialValue").toString().split(u'\r').size(),
                 17);
        QCOMPARE(textOf(QStringLiteral("lstDeliver"), kPlain, "ListIndex"), QVariant(0));
        QCOMPARE(textOf(QStringLiteral("xToolbar"), kPlain, "Index"), QVariant(kPlain));
        QCOMPARE(textOf(QStringLiteral("txtCC"), kPlain, "CueText"),
                 QVariant(QStringLiteral("\"First Last\" <first.last@example.com>")));
    }

    void theWholeWindowFollowsItsAnchors_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint32>("index");
        QTest::addColumn<QRect>("expected"); // in content coordinates

        // wider adds 100 to the width, tall adds 100 both ways, and least keeps the width but is
        // 193 lower.
        const QSize wider(756, 643), tall(756, 743), least(656, 450);
        // The main panel keeps its overhang of 20.
        QTest::newRow("panMain wider and taller") << tall << "panMain" << kPlain << QRect(0, 0, 756, 763);
        QTest::newRow("panMain least") << least << "panMain" << kPlain << QRect(0, 0, 656, 470);
        // Page 1: the growing fields and the moving groups.
        QTest::newRow("subject") << wider << "txtSubject" << kPlain << QRect(20, 181, 488, 22);
        QTest::newRow("priority moves") << wider << "popPriority" << kPlain << QRect(520, 181, 94, 22);
        QTest::newRow("view chooser") << wider << "popViewMode" << kPlain << QRect(641, 215, 95, 18);
        QTest::newRow("recipients chooser") << wider << "popRecipientList" << kPlain << QRect(307, 39, 429, 18);
        // The bars: dividers take up the difference, insert pieces move.
        QTest::newRow("page 1 divider") << wider << "btnStyleDivider" << kPlain << QRect(288, 244, 100, 23);
        QTest::newRow("page 1 recipient") << wider << "btnStyleInsertAddressDataTo" << kPlain
                                          << QRect(388, 244, 32, 23);
        QTest::newRow("page 3 divider") << wider << "btnStyleDividerPlain" << kPlain << QRect(0, 244, 628, 23);
        QTest::newRow("page 3 date") << wider << "btnStyleInsertDateObjectPlain" << kPlain << QRect(724, 244, 32, 23);
        // The least width equals the design width, so this divider is already 0 wide at design
        // size.
        QTest::newRow("page 2 divider at least width") << least << "btnStyleDividerHTML" << kPlain
                                                       << QRect(288, 244, 0, 23);
        // The editors at the least height.
        QTest::newRow("visual editor") << least << "txtMessageVisualHTML" << kPlain << QRect(0, 267, 656, 167);
        QTest::newRow("its scroll bar") << least << "scrollHorizVisualHTML" << kPlain << QRect(0, 434, 640, 16);
        QTest::newRow("coded editor") << least << "txtMessageCodedHTML" << kPlain << QRect(0, 267, 656, 183);
        QTest::newRow("plain scroll bar wider") << tall << "scrollHorizPlainText" << kPlain << QRect(0, 727, 740, 16);
        // Attachments, 100 larger both ways.
        QTest::newRow("attachment list") << tall << "lstMessageAttachments" << kPlain << QRect(20, 142, 716, 523);
        QTest::newRow("attachment strip") << tall << "cvsAttachmentsBar" << kPlain << QRect(117, 665, 619, 23);
        QTest::newRow("remove broken") << tall << "btnAttachmentsRemoveBroken" << kPlain << QRect(534, 700, 202, 23);
        QTest::newRow("drag hint") << tall << "lblSmallInfo" << 1 << QRect(397, 122, 339, 14);
        // Advanced: the left column keeps its width, the list its width.
        QTest::newRow("Cc") << tall << "txtCC" << kPlain << QRect(20, 55, 299, 22);
        QTest::newRow("Bcc") << tall << "txtBCC" << kPlain << QRect(337, 55, 399, 22);
        QTest::newRow("headers") << tall << "lstAdditionalHeaders" << kPlain << QRect(20, 345, 299, 364);
        QTest::newRow("header add") << tall << "btnHeaderAdd" << kPlain << QRect(20, 709, 33, 23);
        // Lists: the sidebar keeps its width; the wheel stays at the bar's end.
        QTest::newRow("sidebar least") << least << "lstAddressLists" << kPlain << QRect(0, 0, 168, 427);
        QTest::newRow("status bar") << tall << "cvsBookStatusBar" << kPlain << QRect(361, 720, 395, 23);
        QTest::newRow("address wheel") << tall << "arwAddressListLoading" << kPlain << QRect(735, 724, 16, 16);
        QTest::newRow("variable wheel") << least << "arwVariableListLoading" << kPlain << QRect(635, 431, 16, 16);
        // Deliver: the pane panel and its controls keep their places.
        QTest::newRow("pane list") << tall << "lstDeliver" << kPlain << QRect(0, 0, 167, 370);
        QTest::newRow("pane panel") << tall << "panDeliver" << kPlain << QRect(167, 0, 489, 370);
        QTest::newRow("SMTP title") << tall << "lblBigInfo" << 42 << QRect(203, 13, 441, 17);
        QTest::newRow("deliver button") << tall << "btnDeliverMail" << kPlain << QRect(536, 318, 100, 23);
        // The framework toolbar lies outside the content.
        QTest::newRow("framework toolbar") << tall << "xToolbarFW" << kPlain << QRect(-36, -60, 32, 32);
    }

    void theWholeWindowFollowsItsAnchors()
    {
        QFETCH(QSize, size);
        QFETCH(QString, name);
        QFETCH(qint32, index);
        QFETCH(QRect, expected);

        // One window serves every row, since building all members is costly.
        if (!m_window)
            m_window = std::make_unique<BuiltWindow>();
        m_window->content.resize(size);
        QCOMPARE(m_window->inContent(name, index), expected);
        // Restores the design size so each row starts from the same layout, whatever row came
        // before.
        m_window->content.resize(656, 643);
    }

    void cleanupTestCase() { m_window.reset(); }

    void builtWindowAsDesigned()
    {
        // A fresh window, apart from m_window, so the table's resizes cannot affect these checks.
        BuiltWindow window;
        // Every visual member and pane stands where its row puts it.
        for (const Member &member : MessageWindowLayout::members()) {
            if (!member.row.hasRect)
                continue;
            // At design size each rectangle must equal the one stored in its row.
            QCOMPARE(window.inContent(member.row.name, member.row.index), member.row.rect);
        }
        auto *panMain = qobject_cast<fw::PagePanel *>(window.control(QStringLiteral("panMain")));
        QCOMPARE(panMain->Value(), 0);
        QCOMPARE(panMain->PanelCount(), 7);
        QVERIFY(panMain->page(6)->children().isEmpty()); // the blank page
        QVERIFY(window.control(QStringLiteral("arwAddressListLoading"))->isHidden());
        QVERIFY(window.control(QStringLiteral("xToolbarFW"))->isHidden());
        QVERIFY(!window.control(QStringLiteral("scrollHorizPlainText"))->isEnabled());
        QVERIFY(!window.control(QStringLiteral("txtMailingScopeMsgsPerSMTPConnection"))->isEnabled());
        QVERIFY(!window.control(QStringLiteral("lblBigInfo"), 11)->isEnabled()); // an explanation, dimmed
        // The timers are found by the names they were made under.
        QVERIFY(window.owner._ControlByName(QStringLiteral("tmrLoadVariableListRecords")));

        // The focus order of the Advanced page moves across each pair of
        // fields before going down.
        QList<QWidget *> advanced;
        for (QWidget *widget : window.builder.tabOrder()) {
            // page(2) is the Advanced page. Its 25 widgets match the Advanced row of
            // childrenOfEachPage.
            if (widget->parentWidget() == panMain->page(2))
                advanced.append(widget);
        }
        // Cc and Bcc share a row (both at y 55 in the size table), so Bcc must directly follow Cc.
        QCOMPARE(advanced.indexOf(window.control(QStringLiteral("txtBCC"))),
                 advanced.indexOf(window.control(QStringLiteral("txtCC"))) + 1);
        QCOMPARE(advanced.size(), 25);
    }

private:
    // Built once for the table of sizes.
    std::unique_ptr<BuiltWindow> m_window;
};

QTEST_MAIN(TestMessageWindowLayout)
#include "tst_messagewindowlayout.moc"
