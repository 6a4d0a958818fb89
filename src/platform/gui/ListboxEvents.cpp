// SPDX-License-Identifier: GPL-3.0-or-later
// The list box's events as a list without a subclass answers them: nothing
// handled, so the list does its own part.
#include "platform/gui/Listbox.h"

namespace fw {

// The bool hooks here answer false, meaning not handled, so the list paints, sorts, scrolls and
// handles input itself. sortsByRanks is the exception and answers true. A subclass overrides only
// the hooks it needs.
bool Listbox::CellBackgroundPaint(Graphics &, int, int)
{
    return false;
}

bool Listbox::CellTextPaint(Graphics &, int, int, int, int)
{
    return false;
}

void Listbox::Change() {}

bool Listbox::CellClick(int, int, int, int)
{
    return false;
}

void Listbox::CellAction(int, int) {}

// With false, Sort compares the case-folded cell texts itself.
bool Listbox::CompareRows(int, int, int, int &)
{
    return false;
}

bool Listbox::SortColumn(int)
{
    return false;
}

bool Listbox::HeaderPressed(int)
{
    return false;
}

void Listbox::ExpandRow(int) {}

void Listbox::CollapseRow(int) {}

void Listbox::DoubleClick() {}

bool Listbox::MouseDown(int, int)
{
    return false;
}

void Listbox::MouseUp(int, int) {}

void Listbox::MouseDrag(int, int) {}

void Listbox::MouseMove(int, int) {}

void Listbox::MouseEnter() {}

void Listbox::MouseExit() {}

bool Listbox::MouseWheel(int, int, int, int)
{
    return false;
}

bool Listbox::KeyDown(const QString &)
{
    return false;
}

void Listbox::KeyUp(const QString &) {}

void Listbox::GotFocus() {}

void Listbox::LostFocus() {}

bool Listbox::ConstructContextualMenu(QMenu &, int, int)
{
    return false;
}

bool Listbox::ContextualMenuAction(QAction *)
{
    return false;
}

bool Listbox::DragRow(DragItem &, int)
{
    return false;
}

bool Listbox::DragReorderRows(int, int)
{
    return false;
}

void Listbox::DropObject(const QStringList &) {}

void Listbox::Open() {}

void Listbox::sortStarting(int) {}

void Listbox::sortFinished() {}

// True lets Sort ask the source for ranks on every column. A subclass can refuse a column to force
// sorting by comparing rows.
bool Listbox::sortsByRanks(int)
{
    return true;
}

// Open reaches the holder once, on the first show, and m_opened stops it on later shows.
void Listbox::raiseOpen()
{
    if (m_opened)
        return;
    m_opened = true;
    Open();
}

} // namespace fw
