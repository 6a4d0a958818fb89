// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRadioButton>

class QButtonGroup;

namespace fw {

// A radio button. The members of one control set form one exclusive group
// (joinSet); action() comes once, for the member that turns on, whether a
// click or code turned it on.
class RadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit RadioButton(QWidget *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &stored);
    bool Value() const { return isChecked(); }
    void setValue(bool value) { setChecked(value); }

    // Puts the button into the exclusive group of the set of that name kept
    // by the owner (the window), made on first use.
    static QButtonGroup *joinSet(RadioButton *button, QObject *owner, const QString &setName);
    static QButtonGroup *setGroup(const QObject *owner, const QString &setName);

Q_SIGNALS:
    void action();

private:
    QString m_caption;
};

} // namespace fw
