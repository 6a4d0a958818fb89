// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/services/PictureTVX.h"

#include <QComboBox>
#include <QVariant>

// The program's popup menu: a button showing one of its rows, each row
// carrying a tag and optionally a 16 by 16 icon. A stored choice comes back
// by tag or by text, with a fallback. The toolkit's signals (a new row
// chosen, say) reach holders directly.
class PopupMenuTVX : public QComboBox
{
    Q_OBJECT

public:
    explicit PopupMenuTVX(QWidget *parent = nullptr);

    qint32 ListIndex() const { return currentIndex(); }
    void setListIndex(qint32 index) { setCurrentIndex(index); }
    qint32 ListCount() const { return count(); }
    QString List(qint32 row) const { return itemText(row); }
    QVariant RowTag(qint32 row) const { return itemData(row); }
    void setRowTag(qint32 row, const QVariant &tag) { setItemData(row, tag); }
    // The rows a layout gives, one a line, each without a tag; they follow
    // the rows there are, and choose none.
    QString InitialValue() const { return m_initialValue; }
    void setInitialValue(const QString &rows);

    // A row with the text ("&" doubled when escapeAmpersands), the tag and
    // the icon (none when nullptr), drawn from the 2x picture on screens of
    // scale 1.5 and more. It is not chosen: ListIndex stays as it was.
    virtual void AddRowWithTagTVX(const QString &text, const QVariant &tag, const PictureTVXPtr &icon,
                                  bool escapeAmpersands);
    // Selects the first row whose tag (byTag) or text matches the value.
    // Tags match as numbers when either side is numeric, else as values;
    // texts match ignoring letter case. With no match: searchFallback looks
    // for the fallback the same way (as numbers only when both sides are
    // numeric), selecting nothing when that fails too; otherwise the
    // fallback is the row to select, -2 meaning none.
    virtual void SetPopupSelectionTVX(const QVariant &value, bool byTag, const QVariant &fallback,
                                      bool searchFallback);
    // Gives the row an icon shown at 16 by 16. A row outside the menu
    // throws OutOfBoundsException, a null image NilObjectException.
    virtual void PopMenuIconTVX(qint32 row, const QImage &image);

private:
    QString m_initialValue;
};
