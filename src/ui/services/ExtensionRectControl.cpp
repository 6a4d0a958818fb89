// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/ExtensionRectControl.h"

#include "platform/system/FWErrors.h"

#include <QLabel>
#include <QMainWindow>
#include <QMetaObject>
#include <QStringList>

#include <climits>

namespace ExtensionRectControl {

namespace {
void requireControl(const QWidget *control)
{
    if (!control)
        throw NilObjectException(QStringLiteral("No control"));
}

// The class name as declared, without a namespace.
QString shortClassName(const QMetaObject *meta)
{
    const QString name = QString::fromLatin1(meta->className());
    const qsizetype separator = name.lastIndexOf(QLatin1String("::"));
    return separator < 0 ? name : name.mid(separator + 2);
}

// The widget that ends a path: the window, or the client area a main window
// lays its controls on, which is part of the window and no control.
bool endsPath(const QWidget *parent)
{
    if (!parent || parent->isWindow())
        return true;
    auto *main = qobject_cast<QMainWindow *>(parent->parentWidget());
    return main && main->centralWidget() == parent;
}
} // namespace

bool ControlClassMatchesTVX(const QWidget *control, const QString &className)
{
    requireControl(control);
    for (const QMetaObject *meta = control->metaObject(); meta; meta = meta->superClass()) {
        if (QString::fromLatin1(meta->className()).compare(className, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

qint32 GetBestHeightTVX(const QLabel *label)
{
    if (!label)
        throw NilObjectException(QStringLiteral("No label"));
    const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), INT_MAX),
                                                           Qt::TextWordWrap, label->text());
    // An empty text still takes one line, as the text system measures it.
    return qMax(needed.height(), label->fontMetrics().height());
}

QString PathToControlTVX(const QWidget *control)
{
    requireControl(control);
    QStringList names;
    const QWidget *current = control;
    while (current) {
        names.prepend(current->objectName());
        const QWidget *parent = current->parentWidget();
        if (endsPath(parent)) {
            const QWidget *window = current->window();
            if (!window || window == current)
                throw NilObjectException(QStringLiteral("The control is on no window"));
            names.prepend(shortClassName(window->metaObject()));
            break;
        }
        current = parent;
    }
    return names.join(QLatin1Char('.'));
}

float BackingScaleFactorTVX(const QWidget *window)
{
    if (!window)
        return 1.0f;
    const qreal ratio = window->window()->devicePixelRatioF();
    return ratio > 0 ? float(ratio) : 1.0f;
}

} // namespace ExtensionRectControl
