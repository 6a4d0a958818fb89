// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/LayoutBuilder.h"

#include "ui/layout/ControlAnchors.h"
#include "ui/layout/LayoutDescription.h"
#include "ui/layout/PagePanel.h"
#include "ui/windows/ControlRegistry.h"

#include <QWidget>

#include <algorithm>

LayoutBuilder::LayoutBuilder(QWidget *contentArea, QObject *owner, ControlRegistry &registry,
                             const QSize &designSize)
    : m_context{contentArea, owner}
    , m_registry(registry)
{
    ControlAnchors::of(contentArea)->setDesignSize(designSize);
}

QObject *LayoutBuilder::createMember(const QString &className, const QString &name, qint32 index,
                                     const QByteArray &description)
{
    LayoutClasses &classes = LayoutClasses::instance();
    const PropertyTable &table = classes.table(className);
    QObject *control = classes.create(className, m_context);
    if (index != ControlRegistry::NoIndex)
        ControlRegistry::setControlIndex(control, index);
    m_registry.add(name, control);
    for (const auto &[property, value] : table.codeSettings)
        table.set(control, property, value);
    table.apply(control, description);
    place(control, className, name);
    classes.placed(className, control, m_context, name);
    return control;
}

QWidget *LayoutBuilder::hostFor(const QString &parentName, qint32 page, QPoint &origin, QSize &designSize) const
{
    if (parentName.isEmpty()) {
        origin = QPoint(0, 0);
        designSize = ControlAnchors::of(m_context.contentArea)->designSize();
        return m_context.contentArea;
    }
    auto *parent = qobject_cast<QWidget *>(m_registry.byName(parentName));
    if (!parent) {
        throw LayoutDescriptionError(
            QStringLiteral("The container \"%1\" does not exist (yet).").arg(parentName));
    }
    const ControlPlacement container = ControlPlacement::of(parent);
    origin = container.designRect().topLeft();
    designSize = container.designRect().size();
    // A page panel holds its controls on its pages; a control on no page of
    // it lies over them all.
    auto *panel = qobject_cast<fw::PagePanel *>(parent);
    if (panel && page > 0) {
        if (page > panel->PanelCount()) {
            throw LayoutDescriptionError(
                QStringLiteral("\"%1\" has no page %2.").arg(parentName).arg(page));
        }
        return panel->page(page - 1);
    }
    return parent;
}

void LayoutBuilder::place(QObject *control, const QString &className, const QString &name)
{
    auto *widget = qobject_cast<QWidget *>(control);
    ControlPlacement placement = ControlPlacement::of(control);
    if (!widget || !placement.hasRect)
        return;
    QPoint origin;
    QSize hostDesignSize;
    QWidget *host = hostFor(placement.parentName, placement.page, origin, hostDesignSize);
    if (host == widget)
        throw LayoutDescriptionError(QStringLiteral("%1 \"%2\" cannot hold itself.").arg(className, name));

    ControlAnchors *anchors = ControlAnchors::of(host);
    if (!anchors->hasDesignSize())
        anchors->setDesignSize(hostDesignSize);
    if (widget->parentWidget() != host)
        widget->setParent(host);
    // Reparented in creation order, a later control lies on top.
    anchors->add(widget, placement.designRect().translated(-origin), placement.locks);
    placement.placed = true;
    ControlPlacement::store(widget, placement);
    widget->setVisible(placement.visible);
}

void LayoutBuilder::collectTabOrder(QWidget *host, QList<QWidget *> &order) const
{
    QList<QWidget *> placed;
    for (QObject *child : host->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget)
            continue;
        const ControlPlacement placement = ControlPlacement::of(widget);
        if (placement.placed && placement.hasTabIndex)
            placed.append(widget);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const QWidget *a, const QWidget *b) {
        return ControlPlacement::of(a).tabIndex < ControlPlacement::of(b).tabIndex;
    });
    for (QWidget *widget : placed) {
        order.append(widget);
        if (auto *panel = qobject_cast<fw::PagePanel *>(widget)) {
            collectTabOrder(panel, order);
            for (qint32 page = 0; page < panel->PanelCount(); ++page)
                collectTabOrder(panel->page(page), order);
        } else {
            collectTabOrder(widget, order);
        }
    }
}

QList<QWidget *> LayoutBuilder::tabOrder() const
{
    QList<QWidget *> order;
    collectTabOrder(m_context.contentArea, order);
    return order;
}

void LayoutBuilder::applyTabOrder() const
{
    const QList<QWidget *> order = tabOrder();
    // Qt links only widgets that can take the focus, and a label between two
    // fields would break the chain. Every control is lent a focus policy
    // while the chain is made, so the chain runs through all of them and a
    // control that takes the focus later on (a strip piece under full
    // keyboard access) already has its place; the Tab key passes the
    // controls that take no focus.
    QList<Qt::FocusPolicy> policies;
    for (QWidget *widget : order) {
        policies.append(widget->focusPolicy());
        if (widget->focusPolicy() == Qt::NoFocus)
            widget->setFocusPolicy(Qt::ClickFocus);
    }
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order.at(i - 1), order.at(i));
    for (qsizetype i = 0; i < order.size(); ++i)
        order.at(i)->setFocusPolicy(policies.at(i));
}
