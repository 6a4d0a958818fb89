// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabularies of the program's own control kit: text entry, lists,
// canvases, button pieces and the search bar, in stored order, with the
// declared types and the class baselines.
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/VocabularyHelpers.h"

using namespace Vocabulary;

namespace {

// Menu item names given to the text field through menuItems; the list is kept in the order
// written, which differs from the text area's order.
const QStringList kTextFieldMenus = {QStringLiteral("EditSelectAll"), QStringLiteral("EditUndo"),
                                     QStringLiteral("SpeechStartSpeaking"), QStringLiteral("SpeechStopSpeaking")};
// The seven menu item names of the text area, the field's four plus the cut, paste and clear
// items, again in an order of their own.
const QStringList kTextAreaMenus = {QStringLiteral("EditUndo"),          QStringLiteral("EditPaste"),
                                    QStringLiteral("SpeechStopSpeaking"), QStringLiteral("EditSelectAll"),
                                    QStringLiteral("SpeechStartSpeaking"), QStringLiteral("EditCut"),
                                    QStringLiteral("EditClear")};

// Appends Visible, HelpTag and AutoDeactivate, in that order, at whatever point the caller has
// reached; the popup menu, combo box, shared text block and sidebar list call it at different
// points. The canvas baselines below repeat these three values in their own table, so a change
// here does not reach the canvases.
void common(PropertyTable &t)
{
    t.add(QStringLiteral("Visible"), Bool, yes())
        .add(QStringLiteral("HelpTag"), Text, empty())
        .add(QStringLiteral("AutoDeactivate"), Bool, yes());
}

// Builds the popup menu's table by appending entries in stored order, so moving a call moves the
// entry. Int entries given no third argument, such as TabIndex, get no baseline from this code.
PropertyTable popupMenu()
{
    PropertyTable t(QStringLiteral("PopupMenuTVX"));
    identity(t);
    // TabPanelIndex comes before TabIndex here, the reverse of the combo box; ListIndex starts at
    // -1, where the combo box starts at 0.
    t.add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("TabStop"), Bool, yes())
        .add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("InitialValue"), Text, empty())
        .add(QStringLiteral("ListIndex"), Int, num(-1));
    common(t);
    // Passes the font name System; the sidebar list passes SmallSystem.
    fontStyle(t, "System");
    dataBinding(t);
    t.add(QStringLiteral("InitialParent"), Text);
    // TextUnit is added as a code-only entry, and its value 0 is set through codeSettings instead
    // of as a third argument.
    t.addCodeOnly(QStringLiteral("TextUnit"), Int);
    // The assignment replaces the whole set of code settings, so a class with two code-only
    // entries, like the text area, names both in one assignment.
    t.codeSettings = {{QStringLiteral("TextUnit"), num(0)}};
    return t;
}

PropertyTable comboBox()
{
    // The combo box puts TabStop before the identity entries, and TabIndex ahead of TabPanelIndex.
    PropertyTable t(QStringLiteral("ComboBoxUndo"));
    t.add(QStringLiteral("TabStop"), Bool, yes());
    identity(t);
    t.add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("InitialValue"), Text, empty())
        .add(QStringLiteral("ListIndex"), Int, num(0));
    common(t);
    // UseFocusRing follows the common entries here, between them and the font entries.
    t.add(QStringLiteral("UseFocusRing"), Bool, yes());
    fontStyle(t, "System");
    dataBinding(t);
    // AutoComplete starts off, and InitialParent, with no baseline, closes the stored entries.
    t.add(QStringLiteral("AutoComplete"), Bool, no()).add(QStringLiteral("InitialParent"), Text);
    t.addCodeOnly(QStringLiteral("TextUnit"), Int);
    t.codeSettings = {{QStringLiteral("TextUnit"), num(0)}};
    return t;
}

// From TextColor to DataField, what the text field and the text area share
// (the area's Border and scroll bars stand before it).
void textEntry(PropertyTable &t)
{
    // Black text on white are the baselines of both the text field and the text area.
    t.add(QStringLiteral("TextColor"), Colour, rgb(0x000000))
        .add(QStringLiteral("BackColor"), Colour, rgb(0xFFFFFF))
        .add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("Format"), Text, empty());
    common(t);
    fontStyle(t, "System");
    // Text has no baseline, unlike every entry after it in this chain.
    t.add(QStringLiteral("Text"), Text)
        .add(QStringLiteral("Mask"), Text, empty())
        .add(QStringLiteral("ReadOnly"), Bool, no())
        .add(QStringLiteral("LimitText"), Int, num(0))
        .add(QStringLiteral("AcceptTabs"), Bool, no())
        .add(QStringLiteral("Alignment"), Int, num(0));
    dataBinding(t);
    // HasFocus is the last shared entry; each caller goes on with its own entries right after it.
    t.add(QStringLiteral("HasFocus"), Bool, no());
}

PropertyTable textField()
{
    // The text field's three leading entries, with spell checking off and an empty CueText, stand
    // before identity.
    PropertyTable t(QStringLiteral("TextFieldUndo"));
    t.add(QStringLiteral("AutomaticallyCheckSpelling"), Bool, no())
        .add(QStringLiteral("CueText"), Text, empty())
        .add(QStringLiteral("TabStop"), Bool, yes());
    identity(t);
    // Border starts on here and UseFocusRing too, where the text area starts both off.
    t.add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("Border"), Bool, yes())
        .add(QStringLiteral("Password"), Bool, no())
        .add(QStringLiteral("UseFocusRing"), Bool, yes());
    // The shared block goes right after UseFocusRing; the field's own entries surround it.
    textEntry(t);
    // The NumberField flags are not in name order, and InitialParent sits between
    // NumberFieldAllowEmpty and NumberFieldAllowFirstPlus; both belong to the stored order.
    t.add(QStringLiteral("CaptureEnterKey"), Bool, no())
        .add(QStringLiteral("URLField"), Bool, no())
        .add(QStringLiteral("CurrencyField"), Bool, no())
        .add(QStringLiteral("NumberFieldAllowNegative"), Bool, no())
        .add(QStringLiteral("NumberFieldAllowDecimal"), Bool, no())
        .add(QStringLiteral("NumberField"), Bool, no())
        .add(QStringLiteral("NumberFieldAllowEmpty"), Bool, no())
        .add(QStringLiteral("InitialParent"), Text)
        .add(QStringLiteral("NumberFieldAllowFirstPlus"), Bool, no());
    t.addCodeOnly(QStringLiteral("TextUnit"), Int);
    t.codeSettings = {{QStringLiteral("TextUnit"), num(0)}};
    t.menuItems = kTextFieldMenus;
    return t;
}

PropertyTable textArea()
{
    PropertyTable t(QStringLiteral("TextAreaUndo"));
    // Spell checking and HideSelection start on for the area, and TabStop closes the leading group
    // as in the field.
    t.add(QStringLiteral("AutomaticallyCheckSpelling"), Bool, yes())
        .add(QStringLiteral("HideSelection"), Bool, yes())
        .add(QStringLiteral("TabStop"), Bool, yes());
    identity(t);
    // MultiLine and both scroll bar entries take a fourth argument, a second name differing only
    // in letter case; the sidebar list passes one for ScrollBarHorizontal but none for
    // ScrollBarVertical.
    t.add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("Border"), Bool, no())
        .add(QStringLiteral("MultiLine"), Bool, yes(), QStringLiteral("Multiline"))
        .add(QStringLiteral("ScrollBarHorizontal"), Bool, no(), QStringLiteral("ScrollbarHorizontal"))
        .add(QStringLiteral("ScrollBarVertical"), Bool, yes(), QStringLiteral("ScrollbarVertical"))
        .add(QStringLiteral("Styled"), Bool, no())
        .add(QStringLiteral("UseFocusRing"), Bool, no());
    // The Border, MultiLine, scroll bar and Styled entries above stand between identity and the
    // shared block, where the field has Password instead.
    textEntry(t);
    // The area's own entries: selection style flags, SelAlignment at 0, fewer number flags than
    // the field has, and InitialParent last.
    t.add(QStringLiteral("KeepSelectionOnLosingFocus"), Bool, yes())
        .add(QStringLiteral("DisableUndo"), Bool, no())
        .add(QStringLiteral("SelBold"), Bool, no())
        .add(QStringLiteral("SelUnderline"), Bool, no())
        .add(QStringLiteral("SelItalic"), Bool, no())
        .add(QStringLiteral("SelAlignment"), Int, num(0))
        .add(QStringLiteral("NumberField"), Bool, no())
        .add(QStringLiteral("NumberFieldAllowNegative"), Bool, no())
        .add(QStringLiteral("NumberFieldAllowDecimal"), Bool, no())
        .add(QStringLiteral("NumberFieldAllowEmpty"), Bool, no())
        .add(QStringLiteral("CurrencyField"), Bool, no())
        .add(QStringLiteral("InitialParent"), Text);
    // LineSpacing is the only Real entry in this file, so its code setting below is a QVariant
    // holding 1.0 instead of a num() value.
    t.addCodeOnly(QStringLiteral("LineSpacing"), PropertyType::Real);
    t.addCodeOnly(QStringLiteral("TextUnit"), Int);
    // Both code-only entries get their values in this one assignment, LineSpacing 1.0 and TextUnit
    // 0.
    t.codeSettings = {{QStringLiteral("LineSpacing"), QVariant(1.0)}, {QStringLiteral("TextUnit"), num(0)}};
    t.menuItems = kTextAreaMenus;
    return t;
}

PropertyTable sidebarListbox()
{
    // The sidebar list's table opens with CellTextFont, before identity.
    PropertyTable t(QStringLiteral("SidebarListbox"));
    t.add(QStringLiteral("CellTextFont"), Text, empty());
    identity(t);
    t.add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("TabStop"), Bool, yes());
    common(t);
    // Enabled follows the common entries here, where the popup menu and combo box put it before
    // them.
    t.add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("Border"), Bool, no())
        .add(QStringLiteral("ColumnCount"), Int, num(1))
        .add(QStringLiteral("ColumnWidths"), Text, empty())
        .add(QStringLiteral("HasHeading"), Bool, no())
        .add(QStringLiteral("UseFocusRing"), Bool, no())
        .add(QStringLiteral("InitialValue"), Text, empty())
        .add(QStringLiteral("HeadingIndex"), Int, num(-1))
        .add(QStringLiteral("ScrollBarHorizontal"), Bool, no(), QStringLiteral("ScrollbarHorizontal"))
        .add(QStringLiteral("ScrollBarVertical"), Bool, yes())
        .add(QStringLiteral("GridLinesHorizontal"), Int, num(0))
        .add(QStringLiteral("GridLinesVertical"), Int, num(0))
        .add(QStringLiteral("DefaultRowHeight"), Int, num(22))
        // The list may store _ScrollOffset after CellTextFont instead, to
        // the same effect; it is always written here.
        .add(QStringLiteral("_ScrollWidth"), Int, num(-1))
        .add(QStringLiteral("_ScrollOffset"), Int, num(0));
    // The font entries come after the scroll entries and use SmallSystem instead of System.
    fontStyle(t, "SmallSystem");
    t.add(QStringLiteral("Hierarchical"), Bool, no())
        .add(QStringLiteral("EnableDrag"), Bool, no())
        .add(QStringLiteral("EnableDragReorder"), Bool, yes())
        .add(QStringLiteral("RequiresSelection"), Bool, no())
        .add(QStringLiteral("SelectionType"), Int, num(1))
        .add(QStringLiteral("ColumnsResizable"), Bool, yes())
        .add(QStringLiteral("AutoHideScrollbars"), Bool, yes());
    dataBinding(t);
    // After the data binding entries come the list's state entries, such as LastClickedRow, then
    // its text colour and shadow entries; every colour among them starts black.
    t.add(QStringLiteral("InitialParent"), Text)
        .add(QStringLiteral("HasFocus"), Bool, no())
        .add(QStringLiteral("MouseWithinBounds"), Bool, no())
        .add(QStringLiteral("LastClickedRow"), Int, num(0))
        .add(QStringLiteral("LastClickedColumn"), Int, num(0))
        .add(QStringLiteral("CompareRowsCellTag"), Bool, no())
        .add(QStringLiteral("HasRightBorder"), Bool, no())
        .add(QStringLiteral("BackgroundStyle"), Int, num(1))
        .add(QStringLiteral("SearchOnKeydown"), Bool, yes())
        .add(QStringLiteral("DefaultSearchColumn"), Int, num(0))
        .add(QStringLiteral("CustomRowPictureColumn"), Int, num(-1))
        .add(QStringLiteral("SkipDefaultIndent"), Bool, no())
        .add(QStringLiteral("ColumnsResizableFromRows"), Bool, no())
        .add(QStringLiteral("ShowGridLines"), Bool, no())
        .add(QStringLiteral("ListIndex"), Int, num(0))
        .add(QStringLiteral("CellTextSize"), Int, num(0))
        .add(QStringLiteral("TextShadowColor"), Colour, rgb(0x000000))
        .add(QStringLiteral("TextShadowEnabled"), Bool, no())
        .add(QStringLiteral("SmallTextFontFont"), Text, empty())
        .add(QStringLiteral("SmallTextShadowColor"), Colour, rgb(0x000000))
        .add(QStringLiteral("SmallTextShadowEnabled"), Bool, no())
        .add(QStringLiteral("SmallTextColor"), Colour, rgb(0x000000));
    t.addCodeOnly(QStringLiteral("TextUnit"), Int);
    t.codeSettings = {{QStringLiteral("TextUnit"), num(0)}};
    return t;
}

// The canvas entries, each with the canvas baseline, by name.
void canvas(PropertyTable &t, const QString &name)
{
    // Baselines by name for the canvas-based classes. A QHash keeps no order, so the stored order
    // comes only from the name string given to canvasEntries.
    static const QHash<QString, QPair<PropertyType, QVariant>> baselines = {
        {QStringLiteral("Transparent"), {Bool, yes()}},     {QStringLiteral("TabStop"), {Bool, yes()}},
        {QStringLiteral("Visible"), {Bool, yes()}},         {QStringLiteral("HelpTag"), {Text, empty()}},
        {QStringLiteral("AutoDeactivate"), {Bool, yes()}},  {QStringLiteral("Enabled"), {Bool, yes()}},
        {QStringLiteral("UseFocusRing"), {Bool, yes()}},    {QStringLiteral("AcceptFocus"), {Bool, no()}},
        {QStringLiteral("AcceptTabs"), {Bool, no()}},       {QStringLiteral("DoubleBuffer"), {Bool, no()}},
        {QStringLiteral("EraseBackground"), {Bool, yes()}}, {QStringLiteral("MouseIsWithin"), {Bool, no()}},
        {QStringLiteral("MouseIsDown"), {Bool, no()}},      {QStringLiteral("MouseLastDragX"), {Int, num(0)}},
        {QStringLiteral("MouseLastDragY"), {Int, num(0)}},
    };
    // Names these classes add with a type but no baseline. No name is in both tables; this one is
    // checked first, so a name put into both would lose its baseline.
    static const QHash<QString, PropertyType> perControl = {
        {QStringLiteral("Name"), Text},        {QStringLiteral("Index"), Int},
        {QStringLiteral("Left"), Int},         {QStringLiteral("Top"), Int},
        {QStringLiteral("Width"), Int},        {QStringLiteral("Height"), Int},
        {QStringLiteral("LockLeft"), Bool},    {QStringLiteral("LockTop"), Bool},
        {QStringLiteral("LockRight"), Bool},   {QStringLiteral("LockBottom"), Bool},
        {QStringLiteral("TabPanelIndex"), Int}, {QStringLiteral("TabIndex"), Int},
        {QStringLiteral("InitialParent"), Text}, {QStringLiteral("Caption"), Text},
    };
    if (perControl.contains(name)) {
        t.add(name, perControl.value(name));
        return;
    }
    // QHash::value gives a default pair for an unknown name, and its QVariant is invalid; the
    // assertion then stops a debug build and prints the name, so a misspelled name in an order
    // string shows up here.
    const auto baseline = baselines.value(name);
    Q_ASSERT_X(baseline.second.isValid(), "canvas", qPrintable(name));
    t.add(name, baseline.first, baseline.second);
}

void canvasEntries(PropertyTable &t, const char *order)
{
    // Splits on spaces and drops empty pieces, so doubled spaces do no harm. The order strings are
    // joined from adjacent literals, and each piece must end in a space: without it, "LockBottom "
    // and "TabPanelIndex" would fuse into LockBottomTabPanelIndex and hit the assertion in canvas.
    for (const QString &name : QString::fromLatin1(order).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        canvas(t, name);
}

PropertyTable canvasTVX()
{
    // The canvas set in plain order: Left and Top right after Index, the mouse state after
    // InitialParent.
    PropertyTable t(QStringLiteral("CanvasTVX"));
    canvasEntries(t, "Transparent Name Index Left Top Width Height LockLeft LockTop LockRight LockBottom "
                     "TabPanelIndex TabIndex TabStop Visible HelpTag AutoDeactivate Enabled UseFocusRing "
                     "AcceptFocus AcceptTabs DoubleBuffer EraseBackground InitialParent MouseIsWithin "
                     "MouseIsDown MouseLastDragX MouseLastDragY");
    return t;
}

PropertyTable alertCanvas()
{
    // The same 28 names as the plain canvas, but with the mouse state near the front and Left and
    // Top after TabStop.
    PropertyTable t(QStringLiteral("AlertCanvas"));
    canvasEntries(t, "Transparent MouseIsWithin MouseIsDown Name Index Width Height LockLeft LockTop "
                     "LockRight LockBottom TabPanelIndex TabIndex TabStop Left Top Visible HelpTag "
                     "AutoDeactivate Enabled UseFocusRing InitialParent AcceptFocus AcceptTabs DoubleBuffer "
                     "EraseBackground MouseLastDragX MouseLastDragY");
    return t;
}

PropertyTable popupCanvas()
{
    PropertyTable t(QStringLiteral("PopupCanvasTVX"));
    // The names stop before the drag entries, so the popup canvas's own CurrentText and
    // MaximizeWidth land between MouseIsDown and MouseLastDragX.
    canvasEntries(t, "Transparent Name Index Width Height LockLeft LockTop LockRight LockBottom "
                     "TabPanelIndex TabIndex TabStop Left Top Visible HelpTag AutoDeactivate Enabled "
                     "UseFocusRing InitialParent AcceptFocus AcceptTabs DoubleBuffer EraseBackground "
                     "MouseIsWithin MouseIsDown");
    t.add(QStringLiteral("CurrentText"), Text, empty()).add(QStringLiteral("MaximizeWidth"), Bool, no());
    // canvasEntries only appends, so splitting the names over two calls is how a class gets its
    // own entries between them.
    canvasEntries(t, "MouseLastDragX MouseLastDragY");
    return t;
}

// Transparent to Caption: how the button piece and the textured button
// begin.
void buttonHead(PropertyTable &t)
{
    // The only order string holding Caption, which takes no baseline; both callers add their own
    // entries after it.
    canvasEntries(t, "Transparent MouseIsWithin MouseIsDown Name Index TabStop Left Top Width Height "
                     "LockLeft LockTop LockRight LockBottom TabIndex TabPanelIndex Visible HelpTag "
                     "AutoDeactivate Enabled UseFocusRing DoubleBuffer AcceptFocus AcceptTabs "
                     "EraseBackground InitialParent Caption");
}

PropertyTable utilityButtonBar()
{
    PropertyTable t(QStringLiteral("UtilityButtonBar"));
    buttonHead(t);
    // The bar sets its text font with a SmallSystem baseline of its own instead of through
    // fontStyle; of the four border flags only the left one starts off.
    t.add(QStringLiteral("TextFont"), Text, text("SmallSystem"))
        .add(QStringLiteral("TextSize"), Int, num(0))
        .add(QStringLiteral("IsButton"), Bool, yes())
        .add(QStringLiteral("IsResizerHandle"), Bool, no())
        .add(QStringLiteral("IsPopupButton"), Bool, no())
        .add(QStringLiteral("HasLeftBorder"), Bool, no())
        .add(QStringLiteral("HasBottomBorder"), Bool, yes())
        .add(QStringLiteral("HasRightBorder"), Bool, yes())
        .add(QStringLiteral("HasTopBorder"), Bool, yes())
        .add(QStringLiteral("BorderColor"), Colour, rgb(0xB8B8B8))
        .add(QStringLiteral("CaptionAlignment"), Int, num(0))
        .add(QStringLiteral("TextItalic"), Bool, no())
        .add(QStringLiteral("TextUnderline"), Bool, no())
        .add(QStringLiteral("TextBold"), Bool, no())
        .add(QStringLiteral("DrawPressed"), Bool, no());
    // The drag entries close the table, after the bar's own entries.
    canvasEntries(t, "MouseLastDragX MouseLastDragY");
    return t;
}

PropertyTable texturedButton()
{
    PropertyTable t(QStringLiteral("TexturedButtonTVX"));
    buttonHead(t);
    // Changes one baseline after buttonHead has added the entry: the textured button's
    // EraseBackground starts off, while the canvas table, and so the utility bar, keeps it on.
    t.setBaseline(QStringLiteral("EraseBackground"), no());
    t.add(QStringLiteral("DarkButton"), Bool, no())
        .add(QStringLiteral("DrawPressed"), Bool, no())
        .add(QStringLiteral("TextBold"), Bool, no())
        .add(QStringLiteral("TextItalic"), Bool, no())
        .add(QStringLiteral("TextUnderline"), Bool, no())
        .add(QStringLiteral("OnDarkBackground"), Bool, no());
    canvasEntries(t, "MouseLastDragX MouseLastDragY");
    // After the drag entries the textured button adds three more, with Bold stored apart from the
    // earlier TextBold.
    t.add(QStringLiteral("DynamicHeight"), Bool, no())
        .add(QStringLiteral("TextSize"), Int, num(0))
        .add(QStringLiteral("Bold"), Bool, no());
    return t;
}

PropertyTable blueSearchBar()
{
    PropertyTable t(QStringLiteral("BlueSearchBar"));
    // The search bar does not use the canvas table; it writes its entries and baselines itself,
    // starting with the search caption and provider and putting InitialParent early.
    t.add(QStringLiteral("CustomSearchCaption"), Text, empty())
        .add(QStringLiteral("CurrentSearchProvider"), Text, empty())
        .add(QStringLiteral("Transparent"), Bool, yes())
        .add(QStringLiteral("InitialParent"), Text);
    rectangle(t);
    locks(t);
    // Some baselines differ from the canvas table: UseFocusRing and EraseBackground start off
    // here, where the canvas table has them on.
    t.add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("Visible"), Bool, yes())
        .add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("AutoDeactivate"), Bool, yes())
        .add(QStringLiteral("HelpTag"), Text, empty())
        .add(QStringLiteral("UseFocusRing"), Bool, no())
        .add(QStringLiteral("HasBackColor"), Bool, no())
        .add(QStringLiteral("BackColor"), Colour, rgb(0xFFFFFF))
        .add(QStringLiteral("AcceptFocus"), Bool, no())
        .add(QStringLiteral("AcceptTabs"), Bool, no())
        .add(QStringLiteral("EraseBackground"), Bool, no())
        .add(QStringLiteral("HasSearchMenu"), Bool, yes())
        .add(QStringLiteral("GraphicalStyle"), Int, num(0))
        .add(QStringLiteral("DisableLiveSearch"), Bool, no());
    return t;
}

} // namespace

void LayoutClasses::declareKitClasses()
{
    // Each builder makes a fresh table per call; every class here is declared Visual except the
    // search bar, declared Pane.
    declare(popupMenu(), MemberKind::Visual);
    declare(comboBox(), MemberKind::Visual);
    declare(textField(), MemberKind::Visual);
    declare(textArea(), MemberKind::Visual);
    declare(sidebarListbox(), MemberKind::Visual);
    declare(canvasTVX(), MemberKind::Visual);
    declare(alertCanvas(), MemberKind::Visual);
    declare(popupCanvas(), MemberKind::Visual);
    declare(utilityButtonBar(), MemberKind::Visual);
    declare(texturedButton(), MemberKind::Visual);
    declare(blueSearchBar(), MemberKind::Pane);
}
