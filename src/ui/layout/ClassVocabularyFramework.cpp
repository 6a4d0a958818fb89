// SPDX-License-Identifier: GPL-3.0-or-later
// The vocabularies of the window and of the framework's own controls: the
// entries their layout descriptions store, in stored order, with the
// declared types and the class baselines.
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/VocabularyHelpers.h"

using namespace Vocabulary;

namespace {

// The window's own description holds every entry; no window class has
// baselines, each window gives its values.
PropertyTable window()
{
    PropertyTable t(QStringLiteral("Window"));
    // The chain's order is the stored order of a window's description. No entry has a baseline.
    // MacProcId alone gets a fourth argument, its other spelling MacProcID, just as Label's
    // MultiLine gets Multiline.
    t.add(QStringLiteral("Placement"), Int)
        .add(QStringLiteral("Width"), Int)
        .add(QStringLiteral("Height"), Int)
        .add(QStringLiteral("MinWidth"), Int)
        .add(QStringLiteral("MinHeight"), Int)
        .add(QStringLiteral("MaxWidth"), Int)
        .add(QStringLiteral("MaxHeight"), Int)
        .add(QStringLiteral("Frame"), Int)
        .add(QStringLiteral("Composite"), Bool)
        .add(QStringLiteral("HasBackColor"), Bool)
        .add(QStringLiteral("BackColor"), Colour)
        .add(QStringLiteral("Title"), Text)
        .add(QStringLiteral("Visible"), Bool)
        .add(QStringLiteral("FullScreen"), Bool)
        .add(QStringLiteral("MenuBarVisible"), Bool)
        .add(QStringLiteral("CloseButton"), Bool)
        .add(QStringLiteral("Resizeable"), Bool)
        .add(QStringLiteral("LiveResize"), Bool)
        .add(QStringLiteral("MaximizeButton"), Bool)
        .add(QStringLiteral("MinimizeButton"), Bool)
        .add(QStringLiteral("FullScreenButton"), Bool)
        .add(QStringLiteral("MacProcId"), Int, {}, QStringLiteral("MacProcID"));
    return t;
}

PropertyTable pagePanel()
{
    PropertyTable t(QStringLiteral("PagePanel"));
    // TabStop comes before the identity entries here, as in Label, while head puts it after
    // TabIndex; the order is part of what is stored.
    t.add(QStringLiteral("TabStop"), Bool, yes());
    identity(t);
    // Baselines are PanelCount 7 and Value 0; TabPanelIndex, TabIndex and InitialParent have none.
    t.add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("PanelCount"), Int, num(7))
        .add(QStringLiteral("Value"), Int, num(0))
        .add(QStringLiteral("Visible"), Bool, yes())
        .add(QStringLiteral("HelpTag"), Text, empty())
        .add(QStringLiteral("AutoDeactivate"), Bool, yes())
        .add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("InitialParent"), Text);
    return t;
}

// Name to TabStop: how the check box, radio button, separator, scroll bar,
// progress wheel and pop-up menu begin.
void head(PropertyTable &t)
{
    // Shared by captioned, plainControl and scrollBar; each adds its own entries after TabStop.
    identity(t);
    t.add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("TabStop"), Bool, yes());
}

// Name to Underline: what the check box and the radio button share.
void captioned(PropertyTable &t)
{
    head(t);
    t.add(QStringLiteral("Caption"), Text)
        .add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("Visible"), Bool, yes())
        .add(QStringLiteral("HelpTag"), Text, empty())
        .add(QStringLiteral("AutoDeactivate"), Bool, yes());
    // The font entries come last here, after AutoDeactivate, through fontStyle with the System
    // font.
    fontStyle(t, "System");
}

PropertyTable checkBox()
{
    PropertyTable t(QStringLiteral("CheckBox"));
    captioned(t);
    // Both State and Value are stored, with baselines 0 and false; the radio button stores Value
    // only.
    t.add(QStringLiteral("State"), Int, num(0)).add(QStringLiteral("Value"), Bool, no());
    // The data binding entries sit between Value and InitialParent.
    dataBinding(t);
    t.add(QStringLiteral("InitialParent"), Text);
    // TextUnit is declared through addCodeOnly rather than add, and its 0 is given in codeSettings
    // rather than as a baseline. The same pair closes Label and RadioButton.
    t.addCodeOnly(QStringLiteral("TextUnit"), Int);
    t.codeSettings = {{QStringLiteral("TextUnit"), num(0)}};
    return t;
}

PropertyTable label()
{
    PropertyTable t(QStringLiteral("Label"));
    // Label does not use captioned. TabStop leads, Text takes the place of Caption, and its font
    // entries are listed in place with SmallSystem and Bold true as baselines.
    t.add(QStringLiteral("TabStop"), Bool, yes());
    identity(t);
    t.add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("Text"), Text)
        .add(QStringLiteral("TextAlign"), Int, num(0))
        .add(QStringLiteral("TextColor"), Colour, rgb(0x000000))
        .add(QStringLiteral("MultiLine"), Bool, no(), QStringLiteral("Multiline"))
        .add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("Visible"), Bool, yes())
        .add(QStringLiteral("Selectable"), Bool, no())
        .add(QStringLiteral("Transparent"), Bool, no())
        .add(QStringLiteral("HelpTag"), Text, empty())
        .add(QStringLiteral("AutoDeactivate"), Bool, yes())
        .add(QStringLiteral("TextFont"), Text, text("SmallSystem"))
        .add(QStringLiteral("Bold"), Bool, yes())
        .add(QStringLiteral("Italic"), Bool, no())
        .add(QStringLiteral("Underline"), Bool, no());
    dataBinding(t);
    t.add(QStringLiteral("InitialParent"), Text);
    // Label ends like the check box: data binding, InitialParent, then the code-only TextUnit.
    t.addCodeOnly(QStringLiteral("TextUnit"), Int);
    t.codeSettings = {{QStringLiteral("TextUnit"), num(0)}};
    return t;
}

PropertyTable radioButton()
{
    PropertyTable t(QStringLiteral("RadioButton"));
    captioned(t);
    // No State and no data binding, unlike the check box.
    t.add(QStringLiteral("Value"), Bool, no()).add(QStringLiteral("InitialParent"), Text);
    t.addCodeOnly(QStringLiteral("TextUnit"), Int);
    t.codeSettings = {{QStringLiteral("TextUnit"), num(0)}};
    return t;
}

// The separator and the progress wheel store the same entries.
PropertyTable plainControl(const QString &className, bool visible)
{
    PropertyTable t(className);
    head(t);
    // Only Visible's baseline differs between the callers: the separator passes true, the progress
    // wheel false.
    t.add(QStringLiteral("InitialParent"), Text)
        .add(QStringLiteral("Visible"), Bool, visible ? yes() : no())
        .add(QStringLiteral("HelpTag"), Text, empty())
        .add(QStringLiteral("AutoDeactivate"), Bool, yes())
        .add(QStringLiteral("Enabled"), Bool, yes());
    return t;
}

PropertyTable scrollBar()
{
    PropertyTable t(QStringLiteral("ScrollBar"));
    head(t);
    // Enabled starts false here, where the other controls start it true; Minimum and Maximum both
    // start at 0.
    t.add(QStringLiteral("Enabled"), Bool, no())
        .add(QStringLiteral("Visible"), Bool, yes())
        .add(QStringLiteral("HelpTag"), Text, empty())
        .add(QStringLiteral("AutoDeactivate"), Bool, yes())
        .add(QStringLiteral("Minimum"), Int, num(0))
        .add(QStringLiteral("Value"), Int, num(0))
        .add(QStringLiteral("Maximum"), Int, num(0))
        .add(QStringLiteral("LineStep"), Int, num(1))
        .add(QStringLiteral("PageStep"), Int, num(20))
        .add(QStringLiteral("LiveScroll"), Bool, no())
        .add(QStringLiteral("AcceptFocus"), Bool, yes())
        .add(QStringLiteral("InitialParent"), Text);
    return t;
}

PropertyTable timer()
{
    PropertyTable t(QStringLiteral("Timer"));
    // No identity or placement entries, only Mode and Period, with Period 10 as its baseline.
    t.add(QStringLiteral("Mode"), Int, num(0)).add(QStringLiteral("Period"), Int, num(10));
    return t;
}

PropertyTable timerChangePaneCheck()
{
    PropertyTable t(QStringLiteral("TimerChangePaneCheck"));
    // The same Mode and Period as Timer, but with Period 50, followed by FinalWidth, FinalHeight
    // and DestinationPanel, all 0.
    t.add(QStringLiteral("Mode"), Int, num(0))
        .add(QStringLiteral("Period"), Int, num(50))
        .add(QStringLiteral("FinalWidth"), Int, num(0))
        .add(QStringLiteral("FinalHeight"), Int, num(0))
        .add(QStringLiteral("DestinationPanel"), Int, num(0));
    return t;
}

PropertyTable crossToolbar()
{
    PropertyTable t(QStringLiteral("CrossToolbarTVX"));
    // The underscored entries, each with a baseline, come before the plain TabPanelIndex, Name and
    // Index, which have none; PanelIndex and Scaling start at 0.
    t.add(QStringLiteral("_mInitialParent"), Text, empty())
        .add(QStringLiteral("_mPanelIndex"), Int, num(0))
        .add(QStringLiteral("_mName"), Text, empty())
        .add(QStringLiteral("_mIndex"), Int, num(0))
        .add(QStringLiteral("PanelIndex"), Int, num(0))
        .add(QStringLiteral("TabPanelIndex"), Int)
        .add(QStringLiteral("Name"), Text)
        .add(QStringLiteral("Index"), Int)
        .add(QStringLiteral("Scaling"), Int, num(0));
    return t;
}

PropertyTable frameworkToolbar()
{
    PropertyTable t(QStringLiteral("FWToolbarTVX"));
    // Before the rectangle entries only TabStop has a baseline; after them, Visible starts false.
    t.add(QStringLiteral("TabStop"), Bool, yes())
        .add(QStringLiteral("TabIndex"), Int)
        .add(QStringLiteral("Name"), Text)
        .add(QStringLiteral("Index"), Int);
    rectangle(t);
    t.add(QStringLiteral("Visible"), Bool, no())
        .add(QStringLiteral("Enabled"), Bool, yes())
        .add(QStringLiteral("InitialParent"), Text)
        .add(QStringLiteral("TabPanelIndex"), Int);
    return t;
}

} // namespace

void LayoutClasses::declareFrameworkClasses()
{
    // Each table goes in under its kind: the window as Window, both timers as Timer, the cross
    // toolbar as Facade, and every other table as Visual.
    declare(window(), MemberKind::Window);
    declare(pagePanel(), MemberKind::Visual);
    declare(checkBox(), MemberKind::Visual);
    declare(label(), MemberKind::Visual);
    declare(radioButton(), MemberKind::Visual);
    declare(plainControl(QStringLiteral("Separator"), true), MemberKind::Visual);
    declare(scrollBar(), MemberKind::Visual);
    declare(plainControl(QStringLiteral("ProgressWheel"), false), MemberKind::Visual);
    declare(timer(), MemberKind::Timer);
    declare(timerChangePaneCheck(), MemberKind::Timer);
    declare(crossToolbar(), MemberKind::Facade);
    declare(frameworkToolbar(), MemberKind::Visual);
}
