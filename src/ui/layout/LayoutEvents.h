// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/layout/LayoutDescription.h"
#include "ui/services/PictureTVX.h"
#include "ui/windows/CrossToolbarItemTVX.h"

#include <QStringList>

#include <functional>
#include <variant>

class Graphics;
class QMenu;

// The events a window handles for the controls its layout makes. A handler
// receives the control that raised the event first (for a member of a
// control set, the member), then the event's own arguments, and answers
// what the event answers. Each class raises its events its own way (a
// signal, a holder function); bind() joins one event of one control to one
// handler, whatever the way.
namespace LayoutEvents {

using Plain = std::function<void(QObject *control)>;
// x and y of a press or release, or a row and a column.
using Pair = std::function<void(QObject *control, qint32 first, qint32 second)>;
using Icon = std::function<PictureTVXPtr(QObject *control)>;
using RowIcon = std::function<PictureTVXPtr(QObject *control, qint32 row)>;
using Key = std::function<bool(QObject *control, const QString &key)>;
using CellTextPaint = std::function<bool(QObject *control, Graphics &g, qint32 row, qint32 column, qint32 x, qint32 y)>;
using CellBackgroundPaint = std::function<bool(QObject *control, Graphics &g, qint32 row, qint32 column)>;
using Reorder = std::function<bool(QObject *control, qint32 newPosition, qint32 parentRow)>;
using Drop = std::function<void(QObject *control, const QStringList &files)>;
using Text = std::function<void(QObject *control, const QString &text)>;
using DropDown = std::function<bool(QObject *control, QMenu *&menu)>;
using ToolbarItem = std::function<void(QObject *control, const CrossToolbarItemPtr &item)>;

using Handler = std::variant<Plain, Pair, Icon, RowIcon, Key, CellTextPaint, CellBackgroundPaint, Reorder, Drop, Text,
                             DropDown, ToolbarItem>;

// Whether controls of the class can raise the event.
bool knows(QStringView className, QStringView event);

// Joins the event of the control, made as a control of the class, to the
// handler. An event the class does not raise, or a handler of another shape
// than the event's, raises LayoutDescriptionError.
void bind(QStringView className, QObject *control, QStringView event, const Handler &handler);

// A window method as a handler: the method takes the control as its own
// class, then the event's arguments. The control is checked to be of that
// class when the event comes.
template<typename Window, typename Result, typename Control, typename... Args>
Handler method(Window *window, Result (Window::*handler)(Control *, Args...))
{
    using Shape = std::function<Result(QObject *, Args...)>;
    return Handler(std::in_place_type<Shape>, [window, handler](QObject *control, Args... args) -> Result {
        auto *typed = qobject_cast<Control *>(control);
        if (!typed) {
            throw LayoutDescriptionError(QStringLiteral("An event of %1 reached a handler for a %2.")
                                             .arg(control ? control->objectName() : QStringLiteral("nothing"),
                                                  QLatin1String(Control::staticMetaObject.className())));
        }
        return (window->*handler)(typed, std::forward<Args>(args)...);
    });
}

} // namespace LayoutEvents
