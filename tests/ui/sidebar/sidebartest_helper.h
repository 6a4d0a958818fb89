// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/sidebar/SidebarListbox.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QTest>

#include <memory>

// The rows of a test list as its holder keeps them. Each row's holder tag
// is "t" and the row's number in this table.
struct HolderRows
{
    QList<QStringList> texts;
};
using HolderRowsPtr = std::shared_ptr<HolderRows>;

// Fills the list with the rows, kept by the list (AddRow and RowTag) or read
// from a row source, so that every case can run against both forms.
HolderRowsPtr fillSidebar(SidebarListbox &list, const QList<QStringList> &rows, bool fromSource);

// The two forms as a _data() column named "fromSource".
void addBothForms();

// A window-sized list shown, active and focused, with rows 20 pixels high,
// no frame and no scroll bars, so its pixels are those the painters draw.
void showActive(SidebarListbox &list, int width, int height);

// The rows area as it is painted now.
QImage rendered(SidebarListbox &list);

QStringList columnTexts(SidebarListbox &list, int column);

// Holds the modifier keys down for as long as it lives.
class HeldKeys
{
public:
    explicit HeldKeys(Qt::KeyboardModifiers keys);
    ~HeldKeys();

private:
    std::function<Qt::KeyboardModifiers()> m_previous;
};

// Drives the program's clock by hand in ticks of 1/60 s.
class ManualClock
{
public:
    ManualClock();
    ~ManualClock();
    void advanceTicks(double ticks) { m_microseconds += ticks * 1e6 / 60.0; }

private:
    double m_microseconds = 1e9;
    std::function<double()> m_previous;
};
