// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// The base of the embedded panes: a block of controls a window places
// inside itself. It follows its window's activation with a redraw of its
// custom-drawn children, checks its controls' sizes when it opens and
// restarts the undo history of its text controls on request. Events reach
// the subclass through the on...() hooks after the base's own work.
class ContainerTVX : public QWidget
{
    Q_OBJECT

public:
    explicit ContainerTVX(QWidget *parent = nullptr);

    bool isActive = false;

    // The pane's own controls, by index; panes inside it are single controls.
    QList<QWidget *> controls() const;

    void ResetUndo();
    // Redraws the custom-drawn controls so they take the active or inactive
    // look. A pane class may replace it.
    virtual void ActivateDeactivate();
    // Marks the pane active, without redraw or event.
    void PerformActivation();

    // Runs the Open handling if it has not run yet: when the holding window
    // opens, or when the pane is first shown, whichever comes first.
    void ensureOpened();

protected:
    virtual void onOpen() {}
    virtual void onActivate() {}
    virtual void onDeactivate() {}
    virtual void onResized() {}

    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void handleActivation(bool active);

    bool m_opened = false;
};

namespace CoreBasicUI {

// The panes embedded directly in the window or pane (not those inside
// them).
QList<ContainerTVX *> FindContainers(const QWidget *holder);

} // namespace CoreBasicUI
