// SPDX-License-Identifier: GPL-3.0-or-later
// The setters and factories of the text controls: the popup menu, the combo
// box, the text field and the text area.
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutSetters.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"

using LayoutSetters::call;
using LayoutSetters::field;
using LayoutSetters::keep;
using LayoutSetters::widgetFactory;

namespace {

// Binds each given name through keep, for settings that have no counterpart on the control. The
// text field and the text area use it for the names their comments list.
void keepAll(PropertyTable &table, const QStringList &names)
{
    for (const QString &name : names)
        table.bind(name, keep(name));
}

// The popup menu takes its items and its chosen index through its own setters. The shared visual
// setters complete its table.
void bindPopupMenu(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"PopupMenuTVX");
    t.bind(u"InitialValue", call(&PopupMenuTVX::setInitialValue, "PopupMenuTVX"));
    t.bind(u"ListIndex", call(&PopupMenuTVX::setListIndex, "PopupMenuTVX"));
    LayoutSetters::bindVisualCommon(t);
    classes.setFactory(QStringLiteral("PopupMenuTVX"), widgetFactory<PopupMenuTVX>());
}

// The combo box binds the same two list setters as the popup menu, plus AutoComplete.
void bindComboBox(LayoutClasses &classes)
{
    PropertyTable &t = classes.table(u"ComboBoxUndo");
    t.bind(u"InitialValue", call(&ComboBoxUndo::setInitialValue, "ComboBoxUndo"));
    t.bind(u"ListIndex", call(&ComboBoxUndo::setListIndex, "ComboBoxUndo"));
    t.bind(u"AutoComplete", call(&ComboBoxUndo::setAutoComplete, "ComboBoxUndo"));
    LayoutSetters::bindVisualCommon(t);
    classes.setFactory(QStringLiteral("ComboBoxUndo"), widgetFactory<ComboBoxUndo>());
}

// The field's cue text, border, colours, mask, limit and alignment go through its setters. Its
// focus, key and number or currency flags are plain field writes.
void bindTextField(LayoutClasses &classes)
{
    static constexpr char kClass[] = "TextFieldUndo";
    PropertyTable &t = classes.table(u"TextFieldUndo");
    t.bind(u"CueText", call(&TextFieldUndo::setCueText, kClass));
    t.bind(u"Border", call(&TextFieldUndo::setBorder, kClass));
    t.bind(u"Password", call(&TextFieldUndo::setPassword, kClass));
    t.bind(u"UseFocusRing", field(&TextFieldUndo::UseFocusRing, kClass));
    t.bind(u"TextColor", call(&TextFieldUndo::setTextColor, kClass));
    t.bind(u"BackColor", call(&TextFieldUndo::setBackColor, kClass));
    // What a field holds is the user's text: it shows as stored, ampersands
    // and all.
    t.bind(u"Text", [](QObject *object, const QVariant &value) {
        LayoutSetters::as<TextFieldUndo>(object, "TextFieldUndo")->setText(value.toString());
    });
    // On the field, Mask is applied through setMaskText, while the text area only keeps it.
    t.bind(u"Mask", call(&TextFieldUndo::setMaskText, kClass));
    t.bind(u"ReadOnly", call(&TextFieldUndo::setReadOnly, kClass));
    t.bind(u"LimitText", call(&TextFieldUndo::setLimitText, kClass));
    t.bind(u"AcceptTabs", field(&TextFieldUndo::AcceptTabs, kClass));
    // Alignment arrives as a code and goes to setAlignmentCode. On the text area the same name is
    // only kept.
    t.bind(u"Alignment", call(&TextFieldUndo::setAlignmentCode, kClass));
    t.bind(u"HasFocus", field(&TextFieldUndo::HasFocus, kClass));
    t.bind(u"CaptureEnterKey", field(&TextFieldUndo::CaptureEnterKey, kClass));
    t.bind(u"URLField", field(&TextFieldUndo::URLField, kClass));
    t.bind(u"CurrencyField", field(&TextFieldUndo::CurrencyField, kClass));
    t.bind(u"NumberFieldAllowNegative", field(&TextFieldUndo::NumberFieldAllowNegative, kClass));
    t.bind(u"NumberFieldAllowDecimal", field(&TextFieldUndo::NumberFieldAllowDecimal, kClass));
    t.bind(u"NumberField", field(&TextFieldUndo::NumberField, kClass));
    t.bind(u"NumberFieldAllowEmpty", field(&TextFieldUndo::NumberFieldAllowEmpty, kClass));
    t.bind(u"NumberFieldAllowFirstPlus", field(&TextFieldUndo::NumberFieldAllowFirstPlus, kClass));
    // The desktop checks no spelling in a line edit; the display format has
    // no counterpart either.
    keepAll(t, {QStringLiteral("AutomaticallyCheckSpelling"), QStringLiteral("Format")});
    LayoutSetters::bindVisualCommon(t);
    classes.setFactory(QStringLiteral("TextFieldUndo"), widgetFactory<TextFieldUndo>());
}

// The area maps TextColor to setDefaultTextColor. Its scroll bars, undo switch and selection
// styles have setters, and its number and currency flags are field writes as on the field.
void bindTextArea(LayoutClasses &classes)
{
    static constexpr char kClass[] = "TextAreaUndo";
    PropertyTable &t = classes.table(u"TextAreaUndo");
    t.bind(u"Border", call(&TextAreaUndo::setBorder, kClass));
    t.bind(u"MultiLine", call(&TextAreaUndo::setMultiLine, kClass));
    t.bind(u"ScrollBarHorizontal", call(&TextAreaUndo::setScrollBarHorizontal, kClass));
    t.bind(u"ScrollBarVertical", call(&TextAreaUndo::setScrollBarVertical, kClass));
    t.bind(u"Styled", call(&TextAreaUndo::setStyled, kClass));
    t.bind(u"TextColor", call(&TextAreaUndo::setDefaultTextColor, kClass));
    t.bind(u"BackColor", call(&TextAreaUndo::setBackColor, kClass));
    t.bind(u"Text", [](QObject *object, const QVariant &value) {
        // As with the text field, the stored text reaches setText unchanged, without
        // LayoutText::shown.
        LayoutSetters::as<TextAreaUndo>(object, "TextAreaUndo")->setText(value.toString());
    });
    t.bind(u"ReadOnly", call(&TextAreaUndo::setReadOnly, kClass));
    t.bind(u"AcceptTabs", call(&TextAreaUndo::setAcceptTabs, kClass));
    t.bind(u"HasFocus", field(&TextAreaUndo::HasFocus, kClass));
    t.bind(u"KeepSelectionOnLosingFocus", call(&TextAreaUndo::setKeepSelectionOnLosingFocus, kClass));
    t.bind(u"DisableUndo", call(&TextAreaUndo::setDisableUndo, kClass));
    // The selection's styles: with nothing selected, as in a new area, they
    // change nothing.
    t.bind(u"SelBold", call(&TextAreaUndo::setSelBold, kClass));
    t.bind(u"SelUnderline", call(&TextAreaUndo::setSelUnderline, kClass));
    t.bind(u"SelItalic", call(&TextAreaUndo::setSelItalic, kClass));
    t.bind(u"SelAlignment", call(&TextAreaUndo::setSelAlignment, kClass));
    // The area binds four number flags and CurrencyField. NumberFieldAllowFirstPlus and URLField
    // are bound on the text field alone.
    t.bind(u"NumberField", field(&TextAreaUndo::NumberField, kClass));
    t.bind(u"NumberFieldAllowNegative", field(&TextAreaUndo::NumberFieldAllowNegative, kClass));
    t.bind(u"NumberFieldAllowDecimal", field(&TextAreaUndo::NumberFieldAllowDecimal, kClass));
    t.bind(u"NumberFieldAllowEmpty", field(&TextAreaUndo::NumberFieldAllowEmpty, kClass));
    t.bind(u"CurrencyField", field(&TextAreaUndo::CurrencyField, kClass));
    // No spelling checker, no hidden selection, no input mask or length
    // limit and no display format in the desktop's text edit; the area's
    // alignment 0 is the default; the line spacing is always single.
    keepAll(t, {QStringLiteral("AutomaticallyCheckSpelling"), QStringLiteral("HideSelection"), QStringLiteral("Format"),
                QStringLiteral("Mask"), QStringLiteral("LimitText"), QStringLiteral("Alignment"),
                QStringLiteral("LineSpacing")});
    LayoutSetters::bindVisualCommon(t);
    classes.setFactory(QStringLiteral("TextAreaUndo"), widgetFactory<TextAreaUndo>());
}

} // namespace

// Binds the four text control classes, each with its own table and factory.
void LayoutClasses::bindTextClasses()
{
    bindPopupMenu(*this);
    bindComboBox(*this);
    bindTextField(*this);
    bindTextArea(*this);
}
