// SPDX-License-Identifier: GPL-3.0-or-later
#include "sidebartest_helper.h"

#include "platform/gui/Clock.h"
#include "platform/gui/Keyboard.h"

// The widest row sets the column count. In source form the lambdas share ownership of the holder,
// so the texts they read stay alive for as long as the source keeps them, and a test can change
// holder->texts through the returned pointer. Both forms give row n the tag "t" followed by n.
HolderRowsPtr fillSidebar(SidebarListbox &list, const QList<QStringList> &rows, bool fromSource)
{
    auto holder = std::make_shared<HolderRows>();
    holder->texts = rows;
    // Starting at 1 means an empty row list still gets one column.
    int columns = 1;
    for (const QStringList &row : rows)
        columns = qMax(columns, int(row.size()));
    list.ColumnCount(columns);
    if (fromSource) {
        fw::ListboxRowSource source;
        source.RowCount = [holder] { return int(holder->texts.size()); };
        // value(column) gives an empty string where a row is shorter than the widest one.
        source.CellText = [holder](int row, int column) { return holder->texts.at(row).value(column); };
        source.RowTag = [](int row) { return QVariant(QStringLiteral("t%1").arg(row)); };
        list.setRowSource(source);
        return holder;
    }
    for (qsizetype row = 0; row < rows.size(); ++row) {
        list.AddRow(rows.at(row));
        list.RowTag(list.LastIndex(), QStringLiteral("t%1").arg(row));
    }
    return holder;
}

void addBothForms()
{
    QTest::addColumn<bool>("fromSource");
    QTest::newRow("rows") << false;
    QTest::newRow("source") << true;
}

void showActive(SidebarListbox &list, int width, int height)
{
    list.Border(false);
    list.ScrollBarVertical(false);
    list.ScrollbarHorizontal(false);
    list.DefaultRowHeight(20);
    list.resize(width, height);
    list.show();
    list.activateWindow();
    // The wait and the polled focus check make sure that clicks and keys sent afterwards reach a
    // window that is active and focused.
    QVERIFY(QTest::qWaitForWindowActive(&list));
    list.setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(list.HasFocus);
}

QImage rendered(SidebarListbox &list)
{
    // Converting to one fixed format lets two grabs be compared pixel for pixel, whatever format
    // the grab returns.
    return list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QStringList columnTexts(SidebarListbox &list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.ListCount(); ++row)
        texts << list.Cell(row, column);
    return texts;
}

// The source that was installed before is kept and put back by the destructor, so nested HeldKeys
// unwind in reverse order.
HeldKeys::HeldKeys(Qt::KeyboardModifiers keys)
    : m_previous(fw::Keyboard::setModifierSource([keys] { return keys; }))
{
}

HeldKeys::~HeldKeys()
{
    fw::Keyboard::setModifierSource(m_previous);
}

// The installed lambda reads m_microseconds through this, so the clock starts at 1e9 µs;
// advanceTicks(1) adds about 16667 µs, and the time moves only when a test advances it.
ManualClock::ManualClock() : m_previous(Clock::setSource([this] { return m_microseconds; }))
{
}

ManualClock::~ManualClock()
{
    Clock::setSource(m_previous);
}
