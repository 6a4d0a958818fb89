// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/ListboxHeaderModel.h"

namespace fw {

ListboxHeaderModel::ListboxHeaderModel(QObject *parent) : QAbstractTableModel(parent)
{
}

// With an unchanged count, each heading is updated in place and a change is emitted only for a
// heading that differs. A new count resets the model so the heading view rebuilds its sections.
void ListboxHeaderModel::setHeadings(const QStringList &headings)
{
    if (headings.size() == m_headings.size()) {
        for (qsizetype column = 0; column < headings.size(); ++column)
            setHeading(int(column), headings.at(column));
        return;
    }
    beginResetModel();
    m_headings = headings;
    endResetModel();
}

// An out-of-range column or unchanged text is ignored, and no signal is sent for it.
void ListboxHeaderModel::setHeading(int column, const QString &text)
{
    if (column < 0 || column >= m_headings.size() || m_headings.at(column) == text)
        return;
    m_headings[column] = text;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

// The model has no rows. The heading view reads only the horizontal header data.
int ListboxHeaderModel::rowCount(const QModelIndex &) const
{
    return 0;
}

int ListboxHeaderModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant ListboxHeaderModel::data(const QModelIndex &, int) const
{
    return {};
}

QVariant ListboxHeaderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headings.size())
        return m_headings.at(section);
    return {};
}

} // namespace fw
