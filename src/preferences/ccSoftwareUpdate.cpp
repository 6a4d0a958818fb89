// SPDX-License-Identifier: GPL-3.0-or-later
#include "preferences/ccSoftwareUpdate.h"

#include "core/CorePreferences.h"
#include "core/ExtensionDate.h"
#include "core/FWDate.h"
#include "core/GlobalLocalization.h"
#include "platform/gui/SystemLook.h"
#include "ui/layout/ControlAnchors.h"
#include "ui/layout/Label.h"
#include "ui/layout/Separator.h"
#include "ui/text/CheckboxTVX.h"
#include "update/core/UpdateCheckFrontEnd.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The rectangles given to ControlAnchors below are in this 481 by 218 coordinate space.
constexpr QSize kDesignSize(481, 218);
// The one key that LoadSettings reads and the check box's action writes.
const QString kCheckUpdatesAtStartup = QStringLiteral("CheckUpdatesAtStartup");

// The name is passed as the disambiguation, so a translation is keyed by both the text and its
// name within the ccSoftwareUpdate context.
QString localized(const char *name, const char *text)
{
    return QCoreApplication::translate("ccSoftwareUpdate", text, name);
}

// Every label made here gets the System font, and its design rectangle and locks string go to
// ControlAnchors unchanged.
fw::Label *label(QWidget *pane, const QString &name, const QRect &design, QStringView locks, const QString &text)
{
    auto *control = new fw::Label(pane);
    control->setObjectName(name);
    control->setFont(SystemLook::font(QStringLiteral("System"), 0));
    control->setText(text);
    ControlAnchors::anchor(control, design, locks);
    return control;
}

} // namespace

QString ccSoftwareUpdate::kLocal_Never() { return localized("kLocal_Never", "Never"); }
QString ccSoftwareUpdate::kGUI_CheckUpdatesLaunch()
{
    return localized("kGUI_CheckUpdatesLaunch", "Check for updates on launch");
}
QString ccSoftwareUpdate::kGUI_CheckNow() { return localized("kGUI_CheckNow", "Check Now"); }
// "^0" is filled in by LocalizeTVX in showLastCheck with the date or "Never".
QString ccSoftwareUpdate::kLocalDyn_LastCheckedDate()
{
    return localized("kLocalDyn_LastCheckedDate", "Last Checked: ^0");
}
QString ccSoftwareUpdate::kGUI_LastCheck() { return localized("kGUI_LastCheck", "Last check:"); }
QString ccSoftwareUpdate::kGUI_NotChecked() { return localized("kGUI_NotChecked", "Not checked."); }

ccSoftwareUpdate::ccSoftwareUpdate(QWidget *parent)
    : ContainerTVX(parent)
{
    setObjectName(QStringLiteral("ccSoftwareUpdate"));
    setFocusPolicy(Qt::NoFocus);
    resize(kDesignSize);
    CreateControls();
}

void ccSoftwareUpdate::CreateControls()
{
    ControlAnchors::of(this)->setDesignSize(kDesignSize);
    // The "^0" in this text stays until LoadSettings fills it in.
    m_description = label(this, QStringLiteral("lblDescription"), {20, 14, 441, 34}, u"LTR",
                          QStringLiteral("Software Update checks for new and updated versions of ^0 by requesting "
                                         "information from our website."));
    m_description->setMultiLine(true);

    m_checkAtStartup = new CheckboxTVX(kGUI_CheckUpdatesLaunch(), this);
    m_checkAtStartup->setObjectName(QStringLiteral("chkSUCheckAtStartup"));
    m_checkAtStartup->setFont(SystemLook::font(QStringLiteral("System"), 0));
    ControlAnchors::anchor(m_checkAtStartup, {20, 68, 441, 20}, u"LT");

    m_checkNow = new QPushButton(kGUI_CheckNow(), this);
    m_checkNow->setObjectName(QStringLiteral("btnUpdateCheck"));
    m_checkNow->setFont(SystemLook::font(QStringLiteral("System"), 0));
    m_checkNow->setAutoDefault(false);
    ControlAnchors::anchor(m_checkNow, {185, 104, 110, 20}, u"LT");

    m_separator = new fw::Separator(this);
    m_separator->setObjectName(QStringLiteral("Separator1"));
    ControlAnchors::anchor(m_separator, {20, 140, 441, 4}, u"LTR");

    m_lastCheckCaption = label(this, QStringLiteral("lblBigInfo"), {20, 156, 74, 17}, u"LT", kGUI_LastCheck());
    m_lastCheckCaption->setProperty("Index", 1);
    m_lastCheckCaption->setTextAlign(2);
    m_bigStatus = label(this, QStringLiteral("lblSoftwareUpdateBigStatus"), {102, 156, 359, 17}, u"LTR",
                        kGUI_NotChecked());
    // A failure's reason may be longer than the line.
    m_bigStatus->setElidesText(true);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progUpdates"));
    m_progress->setTextVisible(false);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    ControlAnchors::anchor(m_progress, {103, 178, 358, 20}, u"LTR");
    // The bar and the small status share the row at y 178, and UpdateFromStatus shows exactly one
    // of them; the bar starts hidden.
    m_progress->setVisible(false);

    m_smallStatus = label(this, QStringLiteral("lblSoftwareUpdateSmallStatus"), {102, 178, 359, 14}, u"LTR",
                          kLocalDyn_LastCheckedDate());
    m_smallStatus->setFont(SystemLook::font(QStringLiteral("SmallSystem"), 0));
    m_smallStatus->setTextColor(QColor(0x6B, 0x6B, 0x6B));

    // The action runs chkSUCheckAtStartup_Action, which writes nothing while assigning_values is
    // set.
    m_checkAtStartup->on.Action = [this] { chkSUCheckAtStartup_Action(); };
    connect(m_checkNow, &QPushButton::clicked, this, &ccSoftwareUpdate::btnUpdateCheck_Action);
}

void ccSoftwareUpdate::onOpen()
{
    // Only the height changes, to 215, three less than the design height; the width is kept.
    resize(width(), 215);
}

void ccSoftwareUpdate::onResized()
{
    // Centres the button across the current width: at 481 wide with the button 110 wide, x is 185,
    // the same as its design rectangle.
    m_checkNow->move((width() - m_checkNow->width()) / 2, m_checkNow->y());
}

void ccSoftwareUpdate::LoadSettings()
{
    // The previous flag is put back at the end rather than cleared, so a caller that had it set
    // keeps it; while it is set, the setValue below does not write the preference back.
    const bool remembered = assigning_values;
    assigning_values = true;
    m_description->setText(GlobalLocalization::LocalizeTVX(m_description->Text(), {QStringLiteral("Quillmarsh")}));
    m_bigStatus->setText(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")));
    showLastCheck();
    m_checkAtStartup->setValue(CorePreferences::GetPrefsBoolValue(kCheckUpdatesAtStartup));
    assigning_values = remembered;
}

void ccSoftwareUpdate::showLastCheck()
{
    // 0: no check has succeeded yet.
    const double seconds = CorePreferences::GetPrefsNumberValue(QStringLiteral("SoftwareUpdateLastCheck"));
    // A stored 0 shows "Never"; any other value is read as total seconds and formatted by
    // NiceDateTVX.
    const QString when = seconds == 0 ? kLocal_Never()
                                      : ExtensionDate::NiceDateTVX(FWDate::fromTotalSeconds(seconds), true, true);
    m_smallStatus->setText(GlobalLocalization::LocalizeTVX(kLocalDyn_LastCheckedDate(), {when}));
}

void ccSoftwareUpdate::UpdateFromStatus(qint32 value, qint32 maximum, bool busy, const QString &message)
{
    // While busy, the small status gives way to the bar and Check Now is disabled, so this pane
    // cannot start a second check.
    if (busy) {
        m_smallStatus->setVisible(false);
        m_progress->setVisible(true);
        m_checkNow->setEnabled(false);
        m_bigStatus->setText(message);
        // A maximum of 0 shows the bar as busy without a fraction.
        m_progress->setRange(0, qMax(0, maximum));
        m_progress->setValue(value);
        return;
    }
    // Idle: the stored last message and last-check date come back, and the bar is reset to 0 of
    // 100 for the next run.
    m_smallStatus->setVisible(true);
    m_progress->setVisible(false);
    m_checkNow->setEnabled(true);
    m_bigStatus->setText(CorePreferences::GetPrefsStrValue(QStringLiteral("SoftwareUpdateLastMsg")));
    showLastCheck();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
}

void ccSoftwareUpdate::chkSUCheckAtStartup_Action()
{
    // Only a change the user makes is stored; values set by LoadSettings are not written back.
    if (!assigning_values)
        CorePreferences::SetPrefsValue(kCheckUpdatesAtStartup, m_checkAtStartup->Value());
}

void ccSoftwareUpdate::btnUpdateCheck_Action()
{
    // A check the user asked for: refusals are told in a message box.
    UpdateCheckFrontEnd::ShowCheckForUpdates(false);
}
