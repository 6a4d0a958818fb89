// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndUpdateAvailable.h"

#include "core/AppInfo.h"
#include "core/CorePreferences.h"
#include "core/GlobalLocalization.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/SystemLook.h"
#include "preferences/CoreWhiteLabelPreferences.h"
#include "ui/layout/ControlAnchors.h"
#include "ui/layout/Label.h"
#include "ui/layout/WindowContentSize.h"
#include "ui/services/ApplicationIconCanvas.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/html/HTMLViewerTVX.h"
#include "update/UpdateInterfaceHost.h"

#include <QPalette>
#include <QPushButton>

namespace {

// The design space in which every rectangle below is given. The minimum content size set in the
// constructor is 500×368.
constexpr QSize kDesignSize(650, 550);
const QString kCheckUpdatesAtStartup = QStringLiteral("CheckUpdatesAtStartup");
const QString kIgnoreVersion = QStringLiteral("SoftwareUpdateIgnoreVersion");

// Builds a label with its name, font and text, then anchors its design rectangle to the edges
// named by the lock letters.
fw::Label *label(QWidget *parent, const QString &name, const QRect &design, QStringView locks, const QString &text,
                 const QFont &font)
{
    auto *control = new fw::Label(parent);
    control->setObjectName(name);
    control->setFont(font);
    control->setText(text);
    ControlAnchors::anchor(control, design, locks);
    return control;
}

// Every check box is locked left and bottom, so both stay under the release notes when the window
// grows.
CheckboxTVX *checkbox(QWidget *parent, const QString &name, const QRect &design, const QString &text)
{
    auto *box = new CheckboxTVX(text, parent);
    box->setObjectName(name);
    box->setFont(SystemLook::font(QStringLiteral("System"), 0));
    ControlAnchors::anchor(box, design, u"LB");
    return box;
}

} // namespace

wndUpdateAvailable::wndUpdateAvailable(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, true)
{
    setObjectName(QStringLiteral("wndUpdateAvailable"));
    setWindowTitle(QStringLiteral("Update Available"));
    WindowContentSize::of(this)->setContent(kDesignSize, QSize(500, 368), QSize(32000, 32000));

    QWidget *content = contentArea();
    // The anchors measure margins from this design size. The notes viewer at {104,117,526,318},
    // locked LTRB, leaves 650−104−526 = 20 pixels on the right and 550−117−318 = 115 below.
    ControlAnchors::of(content)->setDesignSize(kDesignSize);
    const QFont system = SystemLook::font(QStringLiteral("System"), 0);
    QFont bold = system;
    bold.setBold(true);

    m_icon = new ApplicationIconCanvas(content);
    m_icon->setObjectName(QStringLiteral("cvsAppIcon"));
    m_icon->setFocusPolicy(Qt::NoFocus);
    ControlAnchors::anchor(m_icon, {20, 15, 64, 64}, u"LT");
    // The "^0" in this text is replaced in onOpen.
    m_message = label(content, QStringLiteral("lblMessage"), {104, 15, 526, 17}, u"LTR",
                      QStringLiteral("A new version of ^0 is available!"), bold);
    m_message->setMultiLine(true);
    m_details = label(content, QStringLiteral("lblDetails"), {104, 40, 526, 28}, u"LTR",
                      QStringLiteral("IMPORTANT: Please read the release notes carefully prior to downloading to ensure "
                                     "this computer meets the minimum requirements to run this latest version."),
                      SystemLook::font(QStringLiteral("SmallSystem"), 0));
    m_details->setMultiLine(true);
    m_details->setTextColor(QColor(0xFF, 0x00, 0x00));
    // Locked top and right, so this label keeps to the right edge while the offered-version label
    // keeps to the left.
    m_installed = label(content, QStringLiteral("lblThixVersionName"), {382, 88, 248, 17}, u"TR",
                        QStringLiteral("Installed Version: ^0"), system);
    m_installed->setTextAlign(2);
    m_installed->setMultiLine(true);
    QFont offered = SystemLook::font(QStringLiteral("System"), 12);
    offered.setBold(true);
    // The "^0" of this label is not filled here or in onOpen.
    m_offered = label(content, QStringLiteral("lblCurrentVersion"), {104, 88, 266, 17}, u"LT",
                      QStringLiteral("What's new in version ^0:"), offered);

    m_notes = new HTMLViewerTVX(content);
    m_notes->setObjectName(QStringLiteral("htmlReleaseNotes"));
    ControlAnchors::anchor(m_notes, {104, 117, 526, 318}, u"LTRB");
    m_updates = checkbox(content, QStringLiteral("chkUpdates"), {104, 447, 526, 18},
                         QStringLiteral("Check for updates periodically"));
    m_doNotRemind = checkbox(content, QStringLiteral("chkDoNotRemind"), {104, 472, 526, 18},
                             QStringLiteral("Do not automatically remind me again for this version"));
    m_download = new QPushButton(QStringLiteral("Download"), content);
    // The Download button carries the object name btnClose, and the btnClose accessor returns it.
    // Its handler starts the download and then closes the window.
    m_download->setObjectName(QStringLiteral("btnClose"));
    m_download->setFont(system);
    // Default button, so Return presses Download.
    m_download->setDefault(true);
    ControlAnchors::anchor(m_download, {526, 510, 104, 20}, u"RB");

    // Tab order is notes, the two check boxes, then Download. The icon is never reached because
    // its focus policy is NoFocus.
    setTabOrder(m_notes, m_updates);
    setTabOrder(m_updates, m_doNotRemind);
    setTabOrder(m_doNotRemind, m_download);
    // Both handlers return at once while assigning_values is set.
    m_updates->on.Action = [this] { chkUpdates_Action(); };
    m_doNotRemind->on.Action = [this] { chkDoNotRemind_Action(); };
    connect(m_download, &QPushButton::clicked, this, &wndUpdateAvailable::btnClose_Action);
    // Loads the stored preference into the box during construction. The flag it raises keeps
    // chkUpdates_Action from writing that same value back.
    chkUpdates_Open();
    // Placed on the screen of the window in front, as the update window of
    // the check that opened it.
    SetWindowCenterTVX();
}

void wndUpdateAvailable::onOpen()
{
    // Replaces ^0 in the text the label holds at that moment, using the installed short version
    // for one label and the product name for the other.
    m_installed->setText(GlobalLocalization::LocalizeTVX(m_installed->Text(), {AppInfo::ShortVersion()}));
    m_message->setText(GlobalLocalization::LocalizeTVX(m_message->Text(), {QStringLiteral("Quillmarsh")}));
}

void wndUpdateAvailable::chkUpdates_Open()
{
    // Saves the previous flag value and restores it afterwards, so a caller that had already
    // raised the flag still has it raised after this returns.
    const bool remembered = assigning_values;
    assigning_values = true;
    m_updates->setValue(CorePreferences::GetPrefsBoolValue(kCheckUpdatesAtStartup));
    assigning_values = remembered;
}

void wndUpdateAvailable::chkUpdates_Action()
{
    if (assigning_values)
        return;
    // The auto-check controls elsewhere are refreshed first, then the new value is stored.
    CoreWhiteLabel::SoftwareUpdateRefreshAutoCheckGUI(m_updates->Value());
    CorePreferences::SetPrefsValue(kCheckUpdatesAtStartup, m_updates->Value());
}

void wndUpdateAvailable::chkDoNotRemind_Action()
{
    if (assigning_values)
        return;
    // Checked stores foundVersion as the version not to remind about. Unchecked stores an empty
    // string, which clears any version set before.
    CorePreferences::SetPrefsValue(kIgnoreVersion, m_doNotRemind->Value() ? foundVersion : QString());
}

void wndUpdateAvailable::btnClose_Action()
{
    // downloadURL and foundVersion must be set before the user clicks, because both are passed on
    // as they stand.
    UpdateInterfaceHost::instance().download(downloadURL, foundVersion);
    close();
}

void wndUpdateAvailable::onPaint(Graphics &g)
{
    // A one-pixel frame just outside the viewer, wherever resizing put it.
    const QColor remembered = g.foreColor();
    // Uses the palette's Dark colour for the outline and restores the previous foreground colour
    // afterwards, so later drawing on g is unaffected.
    g.setForeColor(palette().color(QPalette::Dark));
    const QPoint origin = m_notes->mapTo(this, QPoint(0, 0));
    // A viewer at (104,117) of size 526×318 gets a rectangle at (103,116) of size 528×320.
    g.drawRect(origin.x() - 1, origin.y() - 1, m_notes->width() + 2, m_notes->height() + 2);
    g.setForeColor(remembered);
}
