// SPDX-License-Identifier: GPL-3.0-or-later
// The control classes of the text, list and button kits. Their tables are
// complete, so every description decodes; each class's own entries get
// their setters, and the class its factory, in the bind function of the
// class below, written together with the class. Until then a description
// naming one of those entries cannot be applied, and the class cannot be
// made. Each function lists what it still has to bind.
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutSetters.h"

namespace {

// TO BIND with the class: InitialValue, ListIndex; the factory.
void bindPopupMenuTVX(LayoutClasses &classes)
{
    LayoutSetters::bindVisualCommon(classes.table(u"PopupMenuTVX"));
}

// TO BIND with the class: InitialValue, ListIndex, AutoComplete; the
// factory.
void bindComboBoxUndo(LayoutClasses &classes)
{
    LayoutSetters::bindVisualCommon(classes.table(u"ComboBoxUndo"));
}

// TO BIND with the class: AutomaticallyCheckSpelling, CueText, Border,
// Password, TextColor, BackColor, Format, Text, Mask, ReadOnly, LimitText,
// AcceptTabs, Alignment, HasFocus, CaptureEnterKey, URLField,
// CurrencyField, NumberFieldAllowNegative, NumberFieldAllowDecimal,
// NumberField, NumberFieldAllowEmpty, NumberFieldAllowFirstPlus; the
// factory.
void bindTextFieldUndo(LayoutClasses &classes)
{
    LayoutSetters::bindVisualCommon(classes.table(u"TextFieldUndo"));
}

// TO BIND with the class: AutomaticallyCheckSpelling, HideSelection,
// Border, MultiLine, ScrollBarHorizontal, ScrollBarVertical, Styled,
// TextColor, BackColor, Format, Text, Mask, ReadOnly, LimitText,
// AcceptTabs, Alignment, HasFocus, KeepSelectionOnLosingFocus, DisableUndo,
// SelBold, SelUnderline, SelItalic, SelAlignment, NumberField,
// NumberFieldAllowNegative, NumberFieldAllowDecimal, NumberFieldAllowEmpty,
// CurrencyField, LineSpacing (set in code); the factory.
void bindTextAreaUndo(LayoutClasses &classes)
{
    LayoutSetters::bindVisualCommon(classes.table(u"TextAreaUndo"));
}

// TO BIND with the class: CellTextFont, Border, ColumnCount, ColumnWidths,
// HasHeading, InitialValue, HeadingIndex, ScrollBarHorizontal,
// ScrollBarVertical, GridLinesHorizontal, GridLinesVertical,
// DefaultRowHeight, _ScrollWidth, _ScrollOffset, Hierarchical, EnableDrag,
// EnableDragReorder, RequiresSelection, SelectionType, ColumnsResizable,
// AutoHideScrollbars, HasFocus, MouseWithinBounds, LastClickedRow,
// LastClickedColumn, CompareRowsCellTag, HasRightBorder, BackgroundStyle,
// SearchOnKeydown, DefaultSearchColumn, CustomRowPictureColumn,
// SkipDefaultIndent, ColumnsResizableFromRows, ShowGridLines, ListIndex,
// CellTextSize, TextShadowColor, TextShadowEnabled, SmallTextFontFont,
// SmallTextShadowColor, SmallTextShadowEnabled, SmallTextColor; the
// factory. InitialValue must make its rows before ListIndex selects one.
void bindSidebarListbox(LayoutClasses &classes)
{
    LayoutSetters::bindVisualCommon(classes.table(u"SidebarListbox"));
}

// TO BIND with the class: CurrentText, MaximizeWidth; the factory. The
// canvas entries are bound.
void bindPopupCanvasTVX(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"PopupCanvasTVX");
    LayoutSetters::bindVisualCommon(t);
    LayoutSetters::bindCanvasCommon(t);
}

// TO BIND with the class: Caption, TextFont (the caption's font), TextSize,
// IsButton, IsResizerHandle, IsPopupButton, HasLeftBorder, HasBottomBorder,
// HasRightBorder, HasTopBorder, BorderColor, CaptionAlignment, TextItalic,
// TextUnderline, TextBold, DrawPressed; the factory. The canvas entries are
// bound.
void bindUtilityButtonBar(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"UtilityButtonBar");
    LayoutSetters::bindVisualCommon(t, {QStringLiteral("TextFont")});
    LayoutSetters::bindCanvasCommon(t);
}

// TO BIND with the class: Caption, DarkButton, DrawPressed, TextBold,
// TextItalic, TextUnderline, OnDarkBackground, DynamicHeight, TextSize,
// Bold (the caption's weight); the factory. The canvas entries are bound.
void bindTexturedButtonTVX(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"TexturedButtonTVX");
    LayoutSetters::bindVisualCommon(t, {QStringLiteral("Bold")});
    LayoutSetters::bindCanvasCommon(t);
}

// TO BIND with the class: CustomSearchCaption, CurrentSearchProvider,
// Transparent, HasBackColor, BackColor, AcceptFocus, AcceptTabs,
// EraseBackground, HasSearchMenu, GraphicalStyle, DisableLiveSearch; the
// factory (the pane builds its inner controls as it is made).
void bindBlueSearchBar(LayoutClasses &classes)
{
    LayoutSetters::bindVisualCommon(classes.table(u"BlueSearchBar"));
}

} // namespace

void LayoutClasses::bindPendingClasses()
{
    bindPopupMenuTVX(*this);
    bindComboBoxUndo(*this);
    bindTextFieldUndo(*this);
    bindTextAreaUndo(*this);
    bindSidebarListbox(*this);
    bindPopupCanvasTVX(*this);
    bindUtilityButtonBar(*this);
    bindTexturedButtonTVX(*this);
    bindBlueSearchBar(*this);
}
