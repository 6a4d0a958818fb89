// SPDX-License-Identifier: GPL-3.0-or-later
#include "message_window/layout/MessageWindowRows.h"

namespace MessageWindowRows {

QList<QPair<QString, QVariant>> window()
{
    const auto i = [](qint32 value) { return QVariant(value); };
    const auto b = [](bool value) { return QVariant(value); };
    return {
        {QStringLiteral("Placement"), i(0)},
        {QStringLiteral("Width"), i(656)},
        {QStringLiteral("Height"), i(643)},
        {QStringLiteral("MinWidth"), i(656)},
        {QStringLiteral("MinHeight"), i(450)},
        {QStringLiteral("MaxWidth"), i(32000)},
        {QStringLiteral("MaxHeight"), i(32000)},
        {QStringLiteral("Frame"), i(0)},
        {QStringLiteral("Composite"), b(false)},
        {QStringLiteral("HasBackColor"), b(false)},
        {QStringLiteral("BackColor"), QVariant(QColor(0xFF, 0xFF, 0xFF))},
        {QStringLiteral("Title"), QVariant(QString())},
        {QStringLiteral("Visible"), b(false)},
        {QStringLiteral("FullScreen"), b(false)},
        {QStringLiteral("MenuBarVisible"), b(true)},
        {QStringLiteral("CloseButton"), b(true)},
        {QStringLiteral("Resizeable"), b(true)},
        {QStringLiteral("LiveResize"), b(true)},
        {QStringLiteral("MaximizeButton"), b(true)},
        {QStringLiteral("MinimizeButton"), b(true)},
        {QStringLiteral("FullScreenButton"), b(false)},
        {QStringLiteral("MacProcId"), i(0)},
    };
}

QList<LayoutRow> frame()
{
    return {
        // Off, and never started: the pane switch finishes its own resize.
        LayoutRow("TimerChangePaneCheck", "tmrChangePaneCheck").on({"Action"}),
        // 20 points taller than the window, and it keeps that overhang.
        LayoutRow("PagePanel", "panMain").at(0, 0, 656, 663).lock("LTRB").tab(0).set("PanelCount", 7).set("Value", 0),
        LayoutRow("CrossToolbarTVX", "xToolbar").on({"Action"}),
        LayoutRow("FWToolbarTVX", "xToolbarFW").at(-36, -60, 32, 32).tab(3),
        LayoutRow("Timer", "tmrLoadAddressListRecords").on({"Action"}),
        LayoutRow("Timer", "tmrLoadVariableListRecords").on({"Action"}),
    };
}

QString addressExample()
{
    return QStringLiteral("\"First Last\" <first.last@example.com>");
}

} // namespace MessageWindowRows
