// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/MailboxRule.h"

#include <QList>
#include <QObject>

#include <functional>

class Graphics;
class SidebarListbox;
class UtilityButtonBar;

// One rule editor of the Unsubscribe Manager: a list of rules ("Find", an
// editable text, and "Where", chosen from a menu drawn as a pop-up button),
// an add and a remove button. Every add, delete, end of an edit and choice
// of "Where", and every drop of rows dragged to a new place, stores the
// whole rule set at once.
class MailboxRuleEditor : public QObject
{
    Q_OBJECT

public:
    MailboxRuleEditor(SidebarListbox *list, UtilityButtonBar *add, UtilityButtonBar *remove,
                      QList<MailboxRule> &rules, std::function<void()> save, QObject *parent = nullptr);

    // Appends one row per stored rule, in order, each "Find" editable.
    void fill();

    void Commit();
    void Add();
    void DeleteSelected();

    // The list's events.
    void Change();
    bool KeyDown(const QString &key);
    bool CellClick(qint32 row, qint32 column, qint32 x, qint32 y);
    void CellAction(qint32 row, qint32 column);
    bool SortColumn(qint32 column);
    bool CellBackgroundPaint(Graphics &g, qint32 row, qint32 column);
    bool CellTextPaint(Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y);

private:
    void appendRow(const MailboxRule &rule);

    SidebarListbox *m_list;
    UtilityButtonBar *m_remove;
    QList<MailboxRule> &m_rules;
    std::function<void()> m_save;
};
