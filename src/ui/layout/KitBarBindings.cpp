// SPDX-License-Identifier: GPL-3.0-or-later
// The setters and factories of the custom-drawn buttons and bars: the flat
// pop-up button, the strip pieces, the textured button and the search bar.
#include "ui/bars/BlueSearchBar.h"
#include "ui/bars/PopupCanvasTVX.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutSetters.h"
#include "ui/layout/LayoutText.h"

#include <QPalette>

using LayoutSetters::as;
using LayoutSetters::call;
using LayoutSetters::field;
using LayoutSetters::keep;
using LayoutSetters::widgetFactory;

namespace {

// The pop-up button's text passes through LayoutText::shown, like the other drawn captions in this
// file, and MaximizeWidth is written to its field. The pop-up button, the strip piece and the
// textured button bind the shared visual and canvas setters in their own functions. The search bar
// binds only the visual ones.
void bindPopupCanvas(LayoutClasses &classes)
{
    // The name is static so the setter lambdas can pass it to as() without capturing it. The other
    // bar classes declare their names the same way.
    static constexpr char kClass[] = "PopupCanvasTVX";
    PropertyTable &t = classes.table(u"PopupCanvasTVX");
    t.bind(u"CurrentText", [](QObject *object, const QVariant &value) {
        as<PopupCanvasTVX>(object, kClass)->setCurrentText(LayoutText::shown(value.toString()));
    });
    t.bind(u"MaximizeWidth", field(&PopupCanvasTVX::MaximizeWidth, kClass));
    LayoutSetters::bindVisualCommon(t);
    LayoutSetters::bindCanvasCommon(t);
    classes.setFactory(QStringLiteral("PopupCanvasTVX"), widgetFactory<PopupCanvasTVX>());
}

void bindUtilityButtonBar(LayoutClasses &classes)
{
    static constexpr char kClass[] = "UtilityButtonBar";
    PropertyTable &t = classes.table(u"UtilityButtonBar");
    // The piece draws its caption itself: no mnemonic, only the doubled
    // ampersand to read as one.
    t.bind(u"Caption", [](QObject *object, const QVariant &value) {
        as<UtilityButtonBar>(object, kClass)->setCaption(LayoutText::shown(value.toString()));
    });
    // The caption's font, by name or role; the piece paints with it.
    t.bind(u"TextFont", field(&UtilityButtonBar::TextFont, kClass));
    t.bind(u"TextSize", field(&UtilityButtonBar::TextSize, kClass));
    t.bind(u"IsButton", field(&UtilityButtonBar::IsButton, kClass));
    t.bind(u"IsResizerHandle", field(&UtilityButtonBar::IsResizerHandle, kClass));
    t.bind(u"IsPopupButton", field(&UtilityButtonBar::IsPopupButton, kClass));
    t.bind(u"HasLeftBorder", field(&UtilityButtonBar::HasLeftBorder, kClass));
    t.bind(u"HasBottomBorder", field(&UtilityButtonBar::HasBottomBorder, kClass));
    t.bind(u"HasRightBorder", field(&UtilityButtonBar::HasRightBorder, kClass));
    t.bind(u"HasTopBorder", field(&UtilityButtonBar::HasTopBorder, kClass));
    // The remaining look settings go through the piece's own setters rather than its fields.
    t.bind(u"BorderColor", call(&UtilityButtonBar::setBorderColor, kClass));
    t.bind(u"CaptionAlignment", call(&UtilityButtonBar::setCaptionAlignment, kClass));
    t.bind(u"TextItalic", call(&UtilityButtonBar::setTextItalic, kClass));
    t.bind(u"TextUnderline", call(&UtilityButtonBar::setTextUnderline, kClass));
    t.bind(u"TextBold", call(&UtilityButtonBar::setTextBold, kClass));
    t.bind(u"DrawPressed", call(&UtilityButtonBar::setDrawPressed, kClass));
    // TextFont is named to bindVisualCommon, though this table has already bound it to the piece's
    // own field above.
    LayoutSetters::bindVisualCommon(t, {QStringLiteral("TextFont")});
    LayoutSetters::bindCanvasCommon(t);
    classes.setFactory(QStringLiteral("UtilityButtonBar"), widgetFactory<UtilityButtonBar>());
}

void bindTexturedButton(LayoutClasses &classes)
{
    static constexpr char kClass[] = "TexturedButtonTVX";
    PropertyTable &t = classes.table(u"TexturedButtonTVX");
    // Like the strip piece's caption, this one passes through LayoutText::shown before the button
    // receives it.
    t.bind(u"Caption", [](QObject *object, const QVariant &value) {
        as<TexturedButtonTVX>(object, kClass)->setCaption(LayoutText::shown(value.toString()));
    });
    t.bind(u"DarkButton", call(&TexturedButtonTVX::setDarkButton, kClass));
    t.bind(u"DrawPressed", call(&TexturedButtonTVX::setDrawPressed, kClass));
    t.bind(u"TextBold", call(&TexturedButtonTVX::setTextBold, kClass));
    t.bind(u"TextItalic", call(&TexturedButtonTVX::setTextItalic, kClass));
    t.bind(u"TextUnderline", call(&TexturedButtonTVX::setTextUnderline, kClass));
    t.bind(u"OnDarkBackground", call(&TexturedButtonTVX::setOnDarkBackground, kClass));
    t.bind(u"DynamicHeight", call(&TexturedButtonTVX::setDynamicHeight, kClass));
    t.bind(u"TextSize", call(&TexturedButtonTVX::setTextSize, kClass));
    t.bind(u"Bold", call(&TexturedButtonTVX::setBold, kClass));
    // Bold is named to bindVisualCommon the same way, after being bound to setBold above.
    LayoutSetters::bindVisualCommon(t, {QStringLiteral("Bold")});
    LayoutSetters::bindCanvasCommon(t);
    classes.setFactory(QStringLiteral("TexturedButtonTVX"), widgetFactory<TexturedButtonTVX>());
}

void bindSearchBar(LayoutClasses &classes)
{
    static constexpr char kClass[] = "BlueSearchBar";
    PropertyTable &t = classes.table(u"BlueSearchBar");
    // Only the custom caption and the graphical style go through the bar's methods. Its other
    // settings are plain field writes.
    t.bind(u"CustomSearchCaption", call(&BlueSearchBar::setCustomSearchCaption, kClass));
    t.bind(u"CurrentSearchProvider", field(&BlueSearchBar::CurrentSearchProvider, kClass));
    t.bind(u"HasSearchMenu", field(&BlueSearchBar::HasSearchMenu, kClass));
    t.bind(u"GraphicalStyle", call(&BlueSearchBar::setGraphicalStyle, kClass));
    t.bind(u"DisableLiveSearch", field(&BlueSearchBar::DisableLiveSearch, kClass));
    // As on the window, HasBackColor is only kept, so it must be applied before BackColor for the
    // colour to be painted.
    t.bind(u"HasBackColor", keep(QStringLiteral("HasBackColor")));
    // The bar paints a colour of its own only when it is told to have one.
    t.bind(u"BackColor", [](QObject *object, const QVariant &value) {
        auto *bar = as<BlueSearchBar>(object, kClass);
        // The colour is stored on the bar whether or not it is painted. An unset HasBackColor
        // reads as false.
        bar->setProperty("BackColor", value);
        if (!bar->property("HasBackColor").toBool())
            return;
        QPalette colours = bar->palette();
        colours.setColor(QPalette::Window, value.value<QColor>());
        bar->setPalette(colours);
        bar->setAutoFillBackground(true);
    });
    // The bar and its pieces draw themselves whole; the focus goes to its
    // field, not to the bar.
    for (const QString &name : {QStringLiteral("Transparent"), QStringLiteral("AcceptFocus"),
                                QStringLiteral("AcceptTabs"), QStringLiteral("EraseBackground")}) {
        t.bind(name, keep(name));
    }
    // The bar gets the shared visual setters but not the canvas ones the other bar classes
    // receive.
    LayoutSetters::bindVisualCommon(t);
    // The bar makes its own pieces and field as it is made.
    classes.setFactory(QStringLiteral("BlueSearchBar"), widgetFactory<BlueSearchBar>());
}

} // namespace

// Binds the four custom-drawn bar classes, each with its own table and factory.
void LayoutClasses::bindBarClasses()
{
    bindPopupCanvas(*this);
    bindUtilityButtonBar(*this);
    bindTexturedButton(*this);
    bindSearchBar(*this);
}
