// SPDX-License-Identifier: GPL-3.0-or-later
// A window to look at the sidebar list with: a list sidebar in the
// source-list style beside a striped record table with header rows, count
// badges and checkboxes. Built with the tests, run by hand:
//   build/tests/ui/sidebar/sidebar_demo
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>

namespace {

void fillSidebar(SidebarListbox &sidebar)
{
    // The settings here are picked to show the list in the source-list look beside the table; the
    // numbers passed to BackgroundStyle and CustomRowPictureColumn are used as they stand.
    sidebar.BackgroundStyle(2);
    sidebar.HasRightBorder(true);
    sidebar.SkipDefaultIndent = true;
    sidebar.SearchOnKeydown = true;
    sidebar.CustomRowPictureColumn = -1;
    sidebar.Border(false);
    // Each picture is loaded once and then scaled to 16 x 16 for every row that shows it.
    const PictureTVXPtr lists = PictureAssets::Pair(QStringLiteral("picToolbarAddressLists"));
    const PictureTVXPtr variables = PictureAssets::Pair(QStringLiteral("picToolbarVariableLists"));
    // A heading row is added with true as the second argument, a nil tag and no picture, so it has
    // nothing to select by and no icon.
    sidebar.AddRowSmartTVX(QStringLiteral("ADDRESS LISTS"), true, QVariant(), nullptr, 0);
    const QList<QPair<QString, int>> addressLists{
        {QStringLiteral("Customers"), 1284}, {QStringLiteral("Newsletter"), 56}, {QStringLiteral("Staff"), 12}};
    // Each address-list row is tagged with its own name, so a handler can tell the rows apart by
    // tag alone.
    for (const auto &[name, count] : addressLists) {
        sidebar.AddRowSmartTVX(name, false, name, lists->ScaleTVX(16, 16, true, true, true, true), 0);
        // LastIndex is the row just added, so the badge calls have to follow its AddRow directly;
        // added after the loop, they would all land on Staff.
        sidebar.RowShowCount(sidebar.LastIndex(), true);
        sidebar.RowCountBoxValue(sidebar.LastIndex(), count);
    }
    sidebar.AddRowSmartTVX(QStringLiteral("VARIABLE LISTS"), true, QVariant(), nullptr, 0);
    // The variable-list rows carry number tags, 1 and 2, rather than names, to show that a tag can
    // be any QVariant.
    sidebar.AddRowSmartTVX(QStringLiteral("Greetings"), false, 1, variables->ScaleTVX(16, 16, true, true, true, true),
                           0);
    sidebar.AddRowSmartTVX(QStringLiteral("Signatures"), false, 2,
                           variables->ScaleTVX(16, 16, true, true, true, true), 0);
    // Only Signatures gets a badge, and its value is the text "new" rather than a count, so both
    // kinds of badge can be seen side by side.
    sidebar.RowShowCount(sidebar.LastIndex(), true);
    sidebar.RowCountBoxValue(sidebar.LastIndex(), QStringLiteral("new"));
    // Index 1 is Customers, the first row under the heading at index 0, so the window opens with a
    // list selected.
    sidebar.ListIndex(1);
}

void fillRecords(SidebarListbox &records)
{
    records.BackgroundStyle(1);
    records.HasHeading(true);
    // Column 0 holds only checkboxes, and the four person fields fill columns 1 to 4.
    records.ColumnCount(5);
    // With -1, one tab-separated text gives the headings of all five columns at once.
    records.Heading(-1, QStringLiteral("Send\tFirst name\tLast name\tE-mail address\tStatus"));
    records.ColumnWidths(QStringLiteral("50,100,110,*,90"));
    records.SelectionType(1);
    records.EnableDrag(true);
    records.SearchOnKeydown = true;
    // Typed search looks at the first names, because column 0 has no text in any row.
    records.DefaultSearchColumn = 1;
    const QList<QStringList> people{
        {"Ada", "Lovelace", "ada@example.org", "Sent"},
        {"Grace", "Hopper", "grace.hopper@example.org", "Ready"},
        {"Alan", "Turing", "alan@example.net", "Bounced"},
        {"Barbara", "Liskov", "liskov@example.com", "Ready"},
        {"Edsger", "Dijkstra", "ewd@example.org", "Unsubscribe"},
        {"Katherine", "Johnson", "kj@example.org", "Ready"},
        {"Donald", "Knuth", "knuth@example.edu", "Sent"},
        {"Margaret", "Hamilton", "margaret@example.com", "Ready"},
    };
    // The index runs on across both sections, so Europe takes people 0 to 3 and Elsewhere takes
    // people 4 to 7, and people.at never goes past 7.
    int index = 0;
    for (const QString &section : {QStringLiteral("Europe"), QStringLiteral("Elsewhere")}) {
        // A section row leaves column 0 empty, puts its name in column 1, and is then marked as a
        // header with a badge of 4, the number of rows the inner loop adds under it.
        records.AddRow({QString(), section});
        records.RowIsHeader(records.LastIndex(), true);
        records.RowShowCount(records.LastIndex(), true);
        records.RowCountBoxValue(records.LastIndex(), 4);
        for (int i = 0; i < 4; ++i, ++index) {
            const QStringList &person = people.at(index);
            records.AddRow({QString(), person.at(0), person.at(1), person.at(2), person.at(3)});
            const int row = records.LastIndex();
            records.CellHasCheckBoxTVX(row, 0, true);
            // Boxes are left unticked where index % 3 is 1, which is index 1, 4 and 7 (Hopper,
            // Dijkstra and Hamilton); all the others start ticked.
            records.CellCheck(row, 0, index % 3 != 1);
            // Only the Bounced row, Turing, is given the alternate red text.
            if (person.at(3) == QLatin1String("Bounced")) {
                records.UseAltRowTextColor(row, true);
                records.RowTextColor(row, QColor(0xB0, 0x20, 0x20));
            }
        }
    }
    // Heading text is not a row, so row 0 is the Europe header, and rows 2 and 3 are Hopper and
    // Turing.
    records.Selected(2, true);
    records.Selected(3, true);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The highlight colours are loaded before either list is created.
    CoreBasicUI::loadHighlightColors();
    QWidget window;
    window.setWindowTitle(QStringLiteral("Sidebar lists"));
    auto *layout = new QHBoxLayout(&window);
    // With no margins and no spacing, the sidebar's right border meets the table directly.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Both lists are created without a parent; addWidget then reparents them to the window, which
    // deletes them when it goes.
    auto *sidebar = new SidebarListbox;
    // The sidebar keeps 200 pixels, and the table takes the rest of the 820-pixel window.
    sidebar->setFixedWidth(200);
    fillSidebar(*sidebar);
    auto *records = new SidebarListbox;
    fillRecords(*records);
    layout->addWidget(sidebar);
    layout->addWidget(records);
    window.resize(820, 320);
    window.show();
    window.activateWindow();
    // Focus goes to the table, so typing searches its first names at once.
    records->setFocus();
    return app.exec();
}
