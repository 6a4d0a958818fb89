// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own controls as layout descriptions make them: their
// entries reach the controls, in stored order, and their events reach the
// window's handlers.
#include "platform/gui/Graphics.h"
#include "platform/system/FWErrors.h"
#include "ui/bars/BlueSearchBar.h"
#include "ui/bars/PopupCanvasTVX.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/LayoutBuilder.h"
#include "ui/layout/LayoutDescription.h"
#include "ui/layout/LayoutEvents.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/windows/WindowTVX.h"

#include <QLineEdit>
#include <QTest>

namespace {

using Values = QList<QPair<QString, QVariant>>;
// This index marks a control that stands alone rather than as a member of a set.
constexpr qint32 kNoIndex = ControlRegistry::NoIndex;

// The empty value of each type: false, 0 and black; every other type, strings included, gets an
// empty QString.
QVariant nothingOf(PropertyType type)
{
    switch (type) {
    case PropertyType::Boolean:
        return false;
    case PropertyType::Int32:
        return qint32(0);
    case PropertyType::Color:
        return QColor(Qt::black);
    default:
        return QString();
    }
}

// The description of a control of the class: the given values, the class
// baselines, and nothing (0, false, empty) for what each control gives
// itself.
QByteArray describe(const QString &className, const Values &values)
{
    const PropertyTable &table = LayoutClasses::instance().table(className);
    Values all;
    // Entries are written in the table's stored order, whatever order the values come in, and
    // names are matched without regard to case.
    for (const PropertyDeclaration *property : table.storedOrder()) {
        // find_if takes the first match, so a value the caller gives wins over one that make
        // appends later, such as its Width of 120.
        const auto given = std::find_if(values.begin(), values.end(), [property](const auto &value) {
            return value.first.compare(property->name, Qt::CaseInsensitive) == 0;
        });
        // An entry that has a valid baseline but was not given is left out, so its baseline
        // stands, while an entry without one gets the empty value of its type; a given value that
        // names no entry in the table is dropped.
        if (given != values.end())
            all.append({property->name, given->second});
        else if (!property->baseline.isValid())
            all.append({property->name, nothingOf(property->type)});
    }
    return LayoutDescription::compose(table, all);
}

class Fixture
{
public:
    // Controls are built into the window's content area and registered in the window's own
    // registry, against a design size of 400 x 300; the content is resized to match, so the
    // anchors start from their design.
    Fixture() : builder(window.contentArea(), &window, window.controlRegistry(), QSize(400, 300))
    {
        window.contentArea()->resize(400, 300);
    }

    // Each control is named control1, control2 and so on in the order made, stands alone, and is
    // 120 x 22 unless the caller gives its own width or height.
    template<typename T> T *make(const char *className, const Values &values = {})
    {
        const QString cls = QString::fromLatin1(className);
        const QString name = QStringLiteral("control%1").arg(++m_count);
        Values placed = values;
        placed.append({QStringLiteral("Name"), name});
        placed.append({QStringLiteral("Index"), kNoIndex});
        placed.append({QStringLiteral("Width"), 120});
        placed.append({QStringLiteral("Height"), 22});
        // qobject_cast yields null when the control made is not a T; baselinesMakeControls checks
        // for that.
        return qobject_cast<T *>(builder.createMember(cls, name, kNoIndex, describe(cls, placed)));
    }

    WindowTVX window;
    LayoutBuilder builder;

private:
    int m_count = 0;
};

} // namespace

class TestKitClasses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A description holding only the class baselines makes a control of the
    // class, for every class a window can hold.
    void baselinesMakeControls_data()
    {
        QTest::addColumn<QString>("className");
        // Window is left out because it holds controls rather than being one.
        for (const QString &name : LayoutClasses::instance().classNames()) {
            if (name != QLatin1String("Window"))
                QTest::newRow(qPrintable(name)) << name;
        }
    }

    void baselinesMakeControls()
    {
        QFETCH(QString, className);
        Fixture f;
        QObject *control = f.make<QObject>(qPrintable(className));
        QVERIFY(control);
        // The first control a fixture makes is control1, and the window finds it under that name.
        QCOMPARE(f.window._ControlByName(QStringLiteral("control1")), control);
    }

    void choiceRowsComeBeforeTheChoice()
    {
        Fixture f;
        // Rows in InitialValue are separated by CR, so "A\rB" makes two rows, and ListIndex 1 then
        // finds the second row in place.
        auto *popup = f.make<PopupMenuTVX>("PopupMenuTVX", {{QStringLiteral("InitialValue"), QStringLiteral("A\rB")},
                                                            {QStringLiteral("ListIndex"), 1}});
        QCOMPARE(popup->ListCount(), 2);
        QCOMPARE(popup->ListIndex(), 1);
        // The baseline -1 chooses nothing.
        QCOMPARE(f.make<PopupMenuTVX>("PopupMenuTVX")->ListIndex(), -1);

        auto *combo =
            f.make<ComboBoxUndo>("ComboBoxUndo", {{QStringLiteral("InitialValue"), QStringLiteral("Ready\rSent")},
                                                  {QStringLiteral("ListIndex"), -1}});
        QCOMPARE(combo->ListCount(), 2);
        // -1 leaves the box with no row chosen and no text.
        QCOMPARE(combo->ListIndex(), -1);
        QCOMPARE(combo->Text(), QString());
        QVERIFY(!combo->AutoComplete());
        // ListIndex 0 on a box without rows chooses nothing.
        QCOMPARE(f.make<ComboBoxUndo>("ComboBoxUndo")->ListIndex(), -1);
    }

    void listRowsHeadingsAndChoice()
    {
        Fixture f;
        auto *panes = f.make<SidebarListbox>(
            "SidebarListbox",
            {{QStringLiteral("InitialValue"), QStringLiteral("SMTP Server\rPOP3 Server\rMailing Scope")},
             {QStringLiteral("DefaultRowHeight"), 40},
             {QStringLiteral("BackgroundStyle"), 2},
             {QStringLiteral("RequiresSelection"), true}});
        QCOMPARE(panes->ListCount(), 3);
        // No ListIndex is given, yet the first row is chosen.
        QCOMPARE(panes->ListIndex(), 0);
        QCOMPARE(panes->DefaultRowHeight(), 40);
        QCOMPARE(panes->BackgroundStyle(), 2);
        QVERIFY(panes->RequiresSelection());
        // SearchOnKeydown and CustomRowPictureColumn are not given, and these are the values they
        // come with.
        QVERIFY(panes->SearchOnKeydown);
        QCOMPARE(panes->CustomRowPictureColumn, -1);

        auto *headers =
            f.make<SidebarListbox>("SidebarListbox", {{QStringLiteral("ColumnCount"), 2},
                                                      {QStringLiteral("HasHeading"), true},
                                                      {QStringLiteral("InitialValue"), QStringLiteral("Key\tValue")}});
        // With HasHeading on, the tab-separated InitialValue names the two columns instead of
        // adding a row, so the list has no rows and chooses none.
        QCOMPARE(headers->ListCount(), 0);
        QCOMPARE(headers->ListIndex(), -1);
        QCOMPARE(headers->Heading(1), QStringLiteral("Value"));
        QCOMPARE(headers->TextFont(), QStringLiteral("SmallSystem"));
    }

    void gridLineCodes_data()
    {
        QTest::addColumn<qint32>("code");
        QTest::addColumn<bool>("lines");
        // 0 is the list's own default, which draws none; the record tables
        // store 1 and show no lines either.
        QTest::newRow("0: the default") << 0 << false;
        QTest::newRow("1: none") << 1 << false;
        QTest::newRow("2: lines") << 2 << true;
        QTest::newRow("3: lines") << 3 << true;
    }
    void gridLineCodes()
    {
        QFETCH(qint32, code);
        QFETCH(bool, lines);
        Fixture f;
        auto *list = f.make<SidebarListbox>("SidebarListbox", {{QStringLiteral("GridLinesHorizontal"), code},
                                                               {QStringLiteral("GridLinesVertical"), code}});
        QCOMPARE(list->GridLinesHorizontal(), lines);
        QCOMPARE(list->GridLinesVertical(), lines);
    }

    void textEntrySettings()
    {
        Fixture f;
        auto *port = f.make<TextFieldUndo>("TextFieldUndo", {{QStringLiteral("Mask"), QStringLiteral("#####")},
                                                             {QStringLiteral("LimitText"), 5},
                                                             {QStringLiteral("CueText"), QStringLiteral("port")}});
        QCOMPARE(port->maxLength(), 5);
        QCOMPARE(port->CueText(), QStringLiteral("port"));
        f.window.show();
        port->setFocus();
        QTest::keyClicks(port, QStringLiteral("2a5873"));
        // The a does not get past the mask, and the five digits fill the length limit of 5.
        QCOMPARE(port->text(), QStringLiteral("25873"));
        auto *password = f.make<TextFieldUndo>("TextFieldUndo", {{QStringLiteral("Password"), true}});
        QCOMPARE(password->echoMode(), QLineEdit::Password);

        // The stored spellings of the area's entries reach the declared ones.
        auto *coded = f.make<TextAreaUndo>("TextAreaUndo", {{QStringLiteral("ScrollbarHorizontal"), true},
                                                            {QStringLiteral("KeepSelectionOnLosingFocus"), false}});
        // Turning ScrollbarHorizontal on means lines are not wrapped.
        QCOMPARE(coded->lineWrapMode(), QTextEdit::NoWrap);
        QVERIFY(!coded->KeepSelectionOnLosingFocus());
        // Styled, Border and MultiLine are not given: the first two come as false and MultiLine as
        // true.
        QVERIFY(!coded->Styled());
        QVERIFY(!coded->Border());
        QVERIFY(coded->MultiLine());
        auto *visual = f.make<TextAreaUndo>("TextAreaUndo", {{QStringLiteral("Styled"), true}});
        QVERIFY(visual->Styled());
        // A styled area wraps its lines at the widget's width.
        QCOMPARE(visual->lineWrapMode(), QTextEdit::WidgetWidth);
        QVERIFY(!visual->SelBold());
    }

    void drawnControls()
    {
        Fixture f;
        auto *piece = f.make<UtilityButtonBar>("UtilityButtonBar",
                                               {{QStringLiteral("Caption"), QStringLiteral("Bounces && Replies")},
                                                {QStringLiteral("CaptionAlignment"), 1},
                                                {QStringLiteral("HasLeftBorder"), true},
                                                {QStringLiteral("TextBold"), true}});
        // Unlike fw::CheckBox's Caption, this caption hands back the doubled ampersand as one.
        QCOMPARE(piece->Caption(), QStringLiteral("Bounces & Replies"));
        QCOMPARE(piece->TextFont, QStringLiteral("SmallSystem"));
        QVERIFY(piece->IsButton);
        // Only the left border is given, yet all four come on.
        QVERIFY(piece->HasLeftBorder && piece->HasRightBorder && piece->HasTopBorder && piece->HasBottomBorder);
        QCOMPARE(piece->BorderColor(), QColor(0xB8, 0xB8, 0xB8));
        QCOMPARE(piece->CaptionAlignment(), 1);
        QVERIFY(piece->TextBold());

        auto *button = f.make<TexturedButtonTVX>("TexturedButtonTVX",
                                                 {{QStringLiteral("Caption"), QStringLiteral("Deliver Mail")}});
        QCOMPARE(button->Caption(), QStringLiteral("Deliver Mail"));
        QVERIFY(!button->EraseBackground());

        auto *chooser = f.make<PopupCanvasTVX>("PopupCanvasTVX", {{QStringLiteral("MaximizeWidth"), true}});
        QVERIFY(chooser->MaximizeWidth);
        QCOMPARE(chooser->CurrentText(), QString());

        auto *search =
            f.make<BlueSearchBar>("BlueSearchBar", {{QStringLiteral("HasSearchMenu"), false},
                                                    {QStringLiteral("CurrentSearchProvider"), QStringLiteral("-101")}});
        QVERIFY(!search->HasSearchMenu);
        QCOMPARE(search->CurrentSearchProvider, QStringLiteral("-101"));
        QVERIFY(search->txtSearch());
    }

    // Each way an event comes (a signal, a holder function) reaches the
    // handler with the control first.
    void eventsReachHandlers()
    {
        Fixture f;
        QStringList seen;
        auto *box = f.make<fw::CheckBox>("CheckBox");
        // Events are bound by class name and event name; a Plain handler receives only the
        // control.
        LayoutEvents::bind(u"CheckBox", box, u"Action", LayoutEvents::Plain([&](QObject *control) {
                               // arg(bool) prints 1 for true, so "Action 1" shows that the handler
                               // got the box itself.
                               seen.append(QStringLiteral("Action %1").arg(control == box));
                           }));
        box->setValue(true);

        auto *combo = f.make<ComboBoxUndo>("ComboBoxUndo", {{QStringLiteral("InitialValue"), QStringLiteral("a\rb")}});
        LayoutEvents::bind(u"ComboBoxUndo", combo, u"Change",
                           LayoutEvents::Plain([&](QObject *) { seen.append(QStringLiteral("Change")); }));
        LayoutEvents::bind(u"ComboBoxUndo", combo, u"TextChanged",
                           LayoutEvents::Plain([&](QObject *) { seen.append(QStringLiteral("TextChanged")); }));
        combo->setListIndex(1);

        auto *list = f.make<SidebarListbox>("SidebarListbox");
        // Whatever a Key handler returns is what on.KeyDown returns.
        LayoutEvents::bind(u"SidebarListbox", list, u"KeyDown", LayoutEvents::Key([&](QObject *, const QString &key) {
                               seen.append(QStringLiteral("KeyDown ") + key);
                               return true;
                           }));
        QVERIFY(list->on.KeyDown(QStringLiteral("p")));

        auto *piece = f.make<UtilityButtonBar>("UtilityButtonBar");
        // A Pair handler receives two numbers, and Push gives 0, 0.
        LayoutEvents::bind(u"UtilityButtonBar", piece, u"Action",
                           LayoutEvents::Pair([&](QObject *, qint32 x, qint32 y) {
                               seen.append(QStringLiteral("Action %1,%2").arg(x).arg(y));
                           }));
        piece->Push();

        // The box shows the chosen row's text before it tells of the choice.
        QCOMPARE(seen, (QStringList{"Action 1", "TextChanged", "Change", "KeyDown p", "Action 0,0"}));
    }

    void unknownEventsAndWrongShapesAreRefused()
    {
        Fixture f;
        auto *box = f.make<fw::CheckBox>("CheckBox");
        QVERIFY(LayoutEvents::knows(u"CheckBox", u"Action"));
        // Paint is not an event this class offers.
        QVERIFY(!LayoutEvents::knows(u"CheckBox", u"Paint"));
        QVERIFY_THROWS_EXCEPTION(LayoutDescriptionError,
                                 LayoutEvents::bind(u"CheckBox", box, u"Paint", LayoutEvents::Plain([](QObject *) {})));
        // A Key handler for Action, which takes a Plain one, is refused as the wrong shape.
        QVERIFY_THROWS_EXCEPTION(
            LayoutDescriptionError,
            LayoutEvents::bind(u"CheckBox", box, u"Action",
                               LayoutEvents::Key([](QObject *, const QString &) { return false; })));
    }
};

// QTEST_MAIN makes the application and runs each private slot as a test, once per row of its _data
// function.
QTEST_MAIN(TestKitClasses)
#include "tst_kitclasses.moc"
