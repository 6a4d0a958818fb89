// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The export window's field list without its widget: one row per field, in
// export order, each checked or not, and each tagged "-1" for a standard
// field or with its own name for an extra field of a list. Every change the
// user makes is saved at once (names and checks of every row); the window's
// own filling saves nothing.
class ExportFieldList
{
public:
    struct Row
    {
        QString name;
        QString tag;
        bool checked = false;

        bool operator==(const Row &other) const = default;
    };

    // Receives every row's name and check, top to bottom.
    using Saver = std::function<void(const QStringList &names, const QList<bool> &checks)>;

    static inline const QString kStandardTag = QStringLiteral("-1");

    // "Company", "First Name", "Last Name", "Full Name", "E-Mail Address",
    // "Status".
    static QStringList standardFields();

    // An empty saver stores through ExportSettings for the mode.
    explicit ExportFieldList(bool addressListMode, Saver saver = {});

    // Fills the rows as the window opens (and as a later configuration of
    // the same window refills them): fields new to the saved order first,
    // standard ones before the list's extra fields, then the saved order
    // whole, names the list no longer has included. A variable list has the
    // one row "Value". The first filling takes the checks from the saved
    // ones (by a name's first place in the saved order); a later one keeps
    // the checks the rows had, by name.
    void configure(const QStringList &savedNames, const QStringList &savedChecks,
                   const QStringList &extraFieldNames);

    const QList<Row> &rows() const { return m_rows; }
    // The checked names, top to bottom: the fields the writer exports.
    QStringList checkedNames() const;

    // The user's changes, each saved once.
    void setChecked(qsizetype row, bool checked);
    void setAllChecked(bool checked);
    // A dragged row dropped at to (its index after the move).
    void move(qsizetype from, qsizetype to);

    void save() const;

private:
    void addRow(const QString &name, const QString &tag);

    bool m_addressListMode;
    Saver m_saver;
    QList<Row> m_rows;
    // The checks by name, kept from one filling to the next.
    std::optional<QHash<QString, bool>> m_selection;
};
