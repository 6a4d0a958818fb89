// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCheckBox>

#include <functional>

// A checkbox whose Action comes exactly once for every change made from
// code, even when the state does not change, and once for every click. A
// box made indeterminate from code goes only between checked and unchecked
// when clicked.
class CheckboxTVX : public QCheckBox
{
    Q_OBJECT

public:
    explicit CheckboxTVX(QWidget *parent = nullptr);
    explicit CheckboxTVX(const QString &text, QWidget *parent = nullptr);

    // True only when checked.
    virtual bool Value() const;
    virtual void setValue(bool value);
    // 0 unchecked, 1 checked, 2 indeterminate.
    virtual qint32 State() const;
    virtual void setState(qint32 state);
    virtual void SetIndeterminate();

    struct Handlers
    {
        std::function<void()> Action;
    };
    Handlers on;

protected:
    virtual void Action();
    // The toolkit's report of a click.
    virtual void Event_Action();

    void nextCheckState() override;

private:
    void changeFromCode(Qt::CheckState state);

    bool ActionPaused = false;
};
