// SPDX-License-Identifier: GPL-3.0-or-later
// The setters and factory of the list behind the program's sidebars, record
// tables and attachment and header lists.
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutSetters.h"
#include "ui/sidebar/SidebarListbox.h"

using LayoutSetters::field;
using LayoutSetters::keep;

namespace {

constexpr char kClass[] = "SidebarListbox";

SidebarListbox *list(QObject *object)
{
    return LayoutSetters::as<SidebarListbox>(object, kClass);
}

// A setter through one of the list's own property functions, which share
// their names with the getters.
template<typename Value> PropertySetter through(void (*set)(SidebarListbox *, Value))
{
    return [set](QObject *object, const QVariant &value) { set(list(object), value.value<Value>()); };
}

// The descriptions store a grid-line style code: 0 is the list's default
// look, which has no lines, and 1 asks for none; the codes above ask for
// lines, which the list draws in its one style.
bool gridLinesDrawn(qint32 code)
{
    return code >= 2;
}

} // namespace

void LayoutClasses::bindListClasses()
{
    PropertyTable &t = table(u"SidebarListbox");
    t.bind(u"CellTextFont", through<QString>([](SidebarListbox *l, QString v) { l->CellTextFont(v); }));
    t.bind(u"Border", through<bool>([](SidebarListbox *l, bool v) { l->Border(v); }));
    t.bind(u"ColumnCount", through<qint32>([](SidebarListbox *l, qint32 v) { l->ColumnCount(v); }));
    t.bind(u"ColumnWidths", through<QString>([](SidebarListbox *l, QString v) { l->ColumnWidths(v); }));
    // HasHeading comes first, so that the first row of InitialValue gives
    // the headings.
    t.bind(u"HasHeading", through<bool>([](SidebarListbox *l, bool v) { l->HasHeading(v); }));
    t.bind(u"InitialValue", through<QString>([](SidebarListbox *l, QString v) { l->InitialValue(v); }));
    t.bind(u"HeadingIndex", through<qint32>([](SidebarListbox *l, qint32 v) { l->HeadingIndex(v); }));
    t.bind(u"ScrollBarHorizontal", through<bool>([](SidebarListbox *l, bool v) { l->ScrollbarHorizontal(v); }));
    t.bind(u"ScrollBarVertical", through<bool>([](SidebarListbox *l, bool v) { l->ScrollBarVertical(v); }));
    t.bind(u"GridLinesHorizontal",
           through<qint32>([](SidebarListbox *l, qint32 v) { l->GridLinesHorizontal(gridLinesDrawn(v)); }));
    t.bind(u"GridLinesVertical",
           through<qint32>([](SidebarListbox *l, qint32 v) { l->GridLinesVertical(gridLinesDrawn(v)); }));
    t.bind(u"DefaultRowHeight", through<qint32>([](SidebarListbox *l, qint32 v) { l->DefaultRowHeight(v); }));
    t.bind(u"TextFont", through<QString>([](SidebarListbox *l, QString v) { l->TextFont(v); }));
    t.bind(u"Hierarchical", through<bool>([](SidebarListbox *l, bool v) { l->Hierarchical(v); }));
    t.bind(u"EnableDrag", through<bool>([](SidebarListbox *l, bool v) { l->EnableDrag(v); }));
    t.bind(u"EnableDragReorder", through<bool>([](SidebarListbox *l, bool v) { l->EnableDragReorder(v); }));
    t.bind(u"RequiresSelection", through<bool>([](SidebarListbox *l, bool v) { l->RequiresSelection(v); }));
    t.bind(u"SelectionType", through<qint32>([](SidebarListbox *l, qint32 v) { l->SelectionType(v); }));
    t.bind(u"ColumnsResizable", through<bool>([](SidebarListbox *l, bool v) { l->ColumnsResizable(v); }));
    t.bind(u"AutoHideScrollbars", through<bool>([](SidebarListbox *l, bool v) { l->AutoHideScrollbars(v); }));
    t.bind(u"HasFocus", field(&SidebarListbox::HasFocus, kClass));
    t.bind(u"MouseWithinBounds", field(&SidebarListbox::MouseWithinBounds, kClass));
    t.bind(u"LastClickedRow", field(&SidebarListbox::LastClickedRow, kClass));
    t.bind(u"LastClickedColumn", field(&SidebarListbox::LastClickedColumn, kClass));
    t.bind(u"CompareRowsCellTag", field(&SidebarListbox::CompareRowsCellTag, kClass));
    t.bind(u"HasRightBorder", through<bool>([](SidebarListbox *l, bool v) { l->HasRightBorder(v); }));
    t.bind(u"BackgroundStyle", through<qint32>([](SidebarListbox *l, qint32 v) { l->BackgroundStyle(v); }));
    t.bind(u"SearchOnKeydown", field(&SidebarListbox::SearchOnKeydown, kClass));
    t.bind(u"DefaultSearchColumn", field(&SidebarListbox::DefaultSearchColumn, kClass));
    t.bind(u"CustomRowPictureColumn", field(&SidebarListbox::CustomRowPictureColumn, kClass));
    t.bind(u"SkipDefaultIndent", field(&SidebarListbox::SkipDefaultIndent, kClass));
    t.bind(u"ColumnsResizableFromRows",
           through<bool>([](SidebarListbox *l, bool v) { l->ColumnsResizableFromRows(v); }));
    t.bind(u"ShowGridLines", through<bool>([](SidebarListbox *l, bool v) { l->ShowGridLines(v); }));
    // After InitialValue: the rows it makes exist when one is chosen. On a
    // list without rows nothing is chosen.
    t.bind(u"ListIndex", through<qint32>([](SidebarListbox *l, qint32 v) {
               if (v < l->ListCount())
                   l->ListIndex(v);
           }));
    t.bind(u"CellTextSize", through<qint32>([](SidebarListbox *l, qint32 v) { l->CellTextSize(v); }));
    t.bind(u"TextShadowColor", field(&SidebarListbox::TextShadowColor, kClass));
    t.bind(u"TextShadowEnabled", field(&SidebarListbox::TextShadowEnabled, kClass));
    t.bind(u"SmallTextFontFont", field(&SidebarListbox::SmallTextFontFont, kClass));
    t.bind(u"SmallTextShadowColor", field(&SidebarListbox::SmallTextShadowColor, kClass));
    t.bind(u"SmallTextShadowEnabled", field(&SidebarListbox::SmallTextShadowEnabled, kClass));
    t.bind(u"SmallTextColor", field(&SidebarListbox::SmallTextColor, kClass));
    // The platform list's own scroll bookkeeping; the list keeps its own.
    t.bind(u"_ScrollWidth", keep(QStringLiteral("_ScrollWidth")));
    t.bind(u"_ScrollOffset", keep(QStringLiteral("_ScrollOffset")));
    LayoutSetters::bindVisualCommon(t);
    setFactory(QStringLiteral("SidebarListbox"), LayoutSetters::widgetFactory<SidebarListbox>());
}
