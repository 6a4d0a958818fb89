// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QStringList>

namespace fw {

// The headings of a list box as the header view reads them: a model of no
// rows whose columns are the list's columns.
class ListboxHeaderModel : public QAbstractTableModel
{
public:
    explicit ListboxHeaderModel(QObject *parent = nullptr);

    void setHeadings(const QStringList &headings);
    void setHeading(int column, const QString &text);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headings;
};

} // namespace fw
