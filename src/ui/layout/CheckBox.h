// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>

namespace fw {

// A check box whose action() comes with every change of its value, made by
// a click or by code alike: the handlers that enable other controls rely on
// a value set while a document loads raising it too.
class CheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit CheckBox(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    // "&&" shows as one "&"; a single "&" shows as typed.
    void setCaption(const QString &stored);
    // 0 unchecked, 1 checked, 2 indeterminate; other values count as 0.
    qint32 State() const;
    void setState(qint32 state);
    bool Value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }

Q_SIGNALS:
    void action();

private:
    QString m_caption;
};

} // namespace fw
