// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/dialogs/ccDebugSettings.h"

#include "core/CorePreferences.h"
#include "platform/gui/SystemLook.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTabWidget>

#include <cmath>

namespace {

// Translation context shared by every text of the pane.
const char *const kContext = "ccDebugSettings";

QString localized(const char *name, const char *text)
{
    // The key name goes in as the disambiguation, so two texts with the same English wording can
    // still translate differently.
    return QCoreApplication::translate(kContext, text, name);
}

// Preference keys; each control reads and writes exactly one of them.
const QString kLiveSearch = QStringLiteral("EnableLiveSearch");
const QString kResolve = QStringLiteral("ResolveFileLocationsExtensively");
const QString kUnsupported = QStringLiteral("ShowUnsupportedWarning");
const QString kDebugMenu = QStringLiteral("ShowDebugMenu");
const QString kNoticesDisabled = QStringLiteral("WebNoticesCheckDisabled");
const QString kProxyEnabled = QStringLiteral("ProxyEnabled");
const QString kProxyAddress = QStringLiteral("ProxyAddress");
const QString kProxyPort = QStringLiteral("ProxyPort");

// A number as the field shows it: whole numbers without a fraction.
QString numberText(double value)
{
    // Finite whole numbers under 1e15 go through qint64, so 1234567 shows as 1234567 rather than
    // the 1.23457e+06 of QString::number's default. The bound keeps the cast in range. Fractions,
    // NaN and infinities take the double path.
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value);
}

} // namespace

// Each text is looked up with its own function name as the key.
QString ccDebugSettings::kGUI_General(const QString &) { return localized("kGUI_General", "General"); }
QString ccDebugSettings::kGUI_Errors(const QString &) { return localized("kGUI_Errors", "Errors"); }
QString ccDebugSettings::kGUI_Debugging(const QString &) { return localized("kGUI_Debugging", "Debugging"); }
QString ccDebugSettings::kGUI_Web(const QString &) { return localized("kGUI_Web", "Web"); }
QString ccDebugSettings::kGUI_LiveSearch(const QString &) { return localized("kGUI_LiveSearch", "Live search"); }
QString ccDebugSettings::kGUI_LiveSearchHelp(const QString &)
{
    return localized("kGUI_LiveSearchHelp",
                     "When searching a list will search live instead of waiting for the enter key to be pressed.");
}
QString ccDebugSettings::kGUI_ResolveFileLocationsExtensively(const QString &)
{
    return localized("kGUI_ResolveFileLocationsExtensively", "Resolve file locations extensively");
}
QString ccDebugSettings::kGUI_ResolveFileLocationsExtensivelyHelp(const QString &)
{
    return localized("kGUI_ResolveFileLocationsExtensivelyHelp",
                     "Will go above and beyond the call of duty when trying to locate files. Will mount disks, "
                     "connect to servers, etc. to try and find them.");
}
QString ccDebugSettings::kGUI_AlertUnsupported(const QString &)
{
    return localized("kGUI_AlertUnsupported", "Alert if being run on an unsupported system");
}
QString ccDebugSettings::kGUI_AlertUnsupportedHelp(const QString &)
{
    return localized("kGUI_AlertUnsupportedHelp",
                     "Will display a warning if the application is being run on an operating system which is not "
                     "offically supported.");
}
QString ccDebugSettings::kGUI_DebuggingMode(const QString &)
{
    return localized("kGUI_DebuggingMode", "Debugging mode");
}
QString ccDebugSettings::kGUI_DebuggingModeHelp(const QString &)
{
    return localized("kGUI_DebuggingModeHelp",
                     "May require a restart. Will show more errors and log more detail to the system console and "
                     "show this panel in Preferences. Additionally, a Debug menu might be shown.");
}
QString ccDebugSettings::kGUI_EnableProxies(const QString &)
{
    return localized("kGUI_EnableProxies", "Enable proxy support for HTTP Sockets");
}
QString ccDebugSettings::kGUI_Address(const QString &) { return localized("kGUI_Address", "Address:"); }
QString ccDebugSettings::kGUI_Port(const QString &) { return localized("kGUI_Port", "Port:"); }

ccDebugSettings::ccDebugSettings(QWidget *parent)
    : ContainerTVX(parent)
{
    setObjectName(QStringLiteral("ccDebugSettings"));
    // The design size; onOpen later restores the height.
    resize(481, 441);
    // The pane itself takes no focus; its controls do.
    setFocusPolicy(Qt::NoFocus);
    CreateControls();
}

void ccDebugSettings::place(QWidget *control, const QRect &design)
{
    // The rect is kept so placeControls can work out the real place again later, and a second call
    // for the same control replaces the first rect. The geometry set here is still in pane
    // coordinates.
    m_design.insert(control, design);
    control->setGeometry(design);
}

void ccDebugSettings::placeControls()
{
    // The design places the tab's controls in the pane's coordinates; each
    // sits on its page, wherever the style puts the page.
    for (auto it = m_design.cbegin(); it != m_design.cend(); ++it) {
        QWidget *control = it.key();
        QWidget *page = control->parentWidget();
        // A control placed directly on the pane keeps its rect; one on a page moves back by the
        // page's offset. For example, a page at (21, 30) in the pane turns the design rect at (32,
        // 47) into (11, 17) on the page.
        const QPoint origin = page == this ? QPoint() : page->mapTo(this, QPoint());
        control->setGeometry(it.value().translated(-origin));
    }
}

void ccDebugSettings::showEvent(QShowEvent *event)
{
    // The base runs first, then every control is placed again, because the pages may have moved
    // once the tab widget is laid out for showing.
    ContainerTVX::showEvent(event);
    placeControls();
}

CheckboxTVX *ccDebugSettings::addCheckbox(QWidget *page, const QString &name, const QRect &design,
                                          const QString &caption, void (ccDebugSettings::*handler)())
{
    auto *box = new CheckboxTVX(caption, page);
    box->setObjectName(name);
    box->setFont(SystemLook::font(QStringLiteral("System"), 0));
    place(box, design);
    // The box's Action calls the given member handler on this pane.
    box->on.Action = [this, handler] { (this->*handler)(); };
    return box;
}

QLabel *ccDebugSettings::addHelp(QWidget *page, qint32 index, const QRect &design, const QString &text)
{
    auto *label = new QLabel(text, page);
    // Index 12 gives lblSmallInfo12, and the same index keys m_smallInfo, which lblSmallInfo
    // reads.
    label->setObjectName(QStringLiteral("lblSmallInfo%1").arg(index));
    label->setFont(SystemLook::font(QStringLiteral("SmallSystem"), 0));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextFormat(Qt::PlainText);
    place(label, design);
    // A label added again at the same index replaces the earlier entry in the map.
    m_smallInfo.insert(index, label);
    return label;
}

QLabel *ccDebugSettings::addCaption(QWidget *page, qint32 index, const QRect &design, const QString &text,
                                    Qt::Alignment align)
{
    auto *label = new QLabel(text, page);
    // Caption 3 and help 3 share an index; the separate maps and the Big/Small name prefixes keep
    // them apart.
    label->setObjectName(QStringLiteral("lblBigInfo%1").arg(index));
    label->setFont(SystemLook::font(QStringLiteral("System"), 0));
    // Vertical centring is always added to the given horizontal alignment.
    label->setAlignment(align | Qt::AlignVCenter);
    place(label, design);
    m_bigInfo.insert(index, label);
    return label;
}

TextFieldUndo *ccDebugSettings::addField(QWidget *page, const QString &name, const QRect &design)
{
    auto *field = new TextFieldUndo(page);
    field->setObjectName(name);
    field->setFont(SystemLook::font(QStringLiteral("System"), 0));
    // Fields start disabled; chkEnableProxy_Action enables them along with the proxy box.
    field->setEnabled(false);
    place(field, design);
    return field;
}

void ccDebugSettings::CreateControls()
{
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabAdvanced"));
    m_tabs->setGeometry(20, 6, 441, 415);
    // The pages are made without a parent, and addTab reparents them into the tab widget.
    auto *general = new QWidget;
    auto *errors = new QWidget;
    auto *debugging = new QWidget;
    auto *web = new QWidget;
    m_tabs->addTab(general, kGUI_General());
    m_tabs->addTab(errors, kGUI_Errors());
    m_tabs->addTab(debugging, kGUI_Debugging());
    m_tabs->addTab(web, kGUI_Web());
    // Opens on the General page.
    m_tabs->setCurrentIndex(0);

    // These are design rects in the pane's coordinates, not the page's; placeControls shifts them.
    m_liveSearch = addCheckbox(general, QStringLiteral("chkEnableLiveSearch"), QRect(32, 47, 417, 20),
                               kGUI_LiveSearch(), &ccDebugSettings::chkEnableLiveSearch_Action);
    addHelp(general, 0, QRect(52, 71, 397, 28), kGUI_LiveSearchHelp());
    m_resolveExtensively =
        addCheckbox(general, QStringLiteral("chkResolveFileLocationsExtensively"), QRect(32, 103, 417, 20),
                    kGUI_ResolveFileLocationsExtensively(), &ccDebugSettings::chkResolveFileLocationsExtensively_Action);
    addHelp(general, 1, QRect(52, 127, 397, 28), kGUI_ResolveFileLocationsExtensivelyHelp());

    m_unsupportedWarning = addCheckbox(errors, QStringLiteral("chkShowUnsupportedWarning"), QRect(32, 47, 416, 20),
                                       kGUI_AlertUnsupported(), &ccDebugSettings::chkShowUnsupportedWarning_Action);
    addHelp(errors, 12, QRect(52, 71, 396, 28), kGUI_AlertUnsupportedHelp());

    m_debugMenu = addCheckbox(debugging, QStringLiteral("chkShowDebugMenu"), QRect(32, 47, 417, 20),
                              kGUI_DebuggingMode(), &ccDebugSettings::chkShowDebugMenu_Action);
    addHelp(debugging, 13, QRect(52, 71, 397, 42), kGUI_DebuggingModeHelp());

    // This caption and the help text below are passed as they are, not through localized.
    m_noticesDisabled = addCheckbox(web, QStringLiteral("chkWebNoticesCheckDisabled"), QRect(32, 47, 417, 20),
                                    QStringLiteral("Disable checking for web notices"),
                                    &ccDebugSettings::chkWebNoticesCheckDisabled_Action);
    addHelp(web, 3, QRect(53, 71, 396, 28),
            QStringLiteral("Prevents pinging our web server for important announcements that are displayed to the "
                           "user."));
    m_proxy = addCheckbox(web, QStringLiteral("chkEnableProxy"), QRect(32, 103, 417, 20), kGUI_EnableProxies(),
                          &ccDebugSettings::chkEnableProxy_Action);
    addHelp(web, 14, QRect(53, 127, 396, 28),
            QStringLiteral("Used when checking for web notices, software updates, reporting bugs, and virtually any "
                           "other time this product needs to connect to the web."));
    addCaption(web, 2, QRect(53, 170, 60, 17), kGUI_Address(), Qt::AlignRight);
    m_proxyAddress = addField(web, QStringLiteral("txtProxyAddress"), QRect(121, 167, 217, 22));
    // The handler is attached before LoadSettings fills the field; those fills find
    // assigning_values set and store nothing.
    m_proxyAddress->on.TextChange = [this] { txtProxyAddress_TextChange(); };
    addCaption(web, 3, QRect(350, 170, 33, 17), kGUI_Port(), Qt::AlignRight);
    m_proxyPort = addField(web, QStringLiteral("txtProxyPort"), QRect(391, 167, 58, 22));
    // The limit of six matches the six places of the mask.
    m_proxyPort->setMaskText(QStringLiteral("######"));
    m_proxyPort->setLimitText(6);
    m_proxyPort->on.TextChange = [this] { txtProxyPort_TextChange(); };
    // First placement, made in the constructor before any show; showEvent repeats it once the
    // style has put the pages in their final places.
    placeControls();
}

void ccDebugSettings::onOpen()
{
    // Only the height returns to the designed 441; the width stays as the host left it.
    resize(width(), 441);
}

void ccDebugSettings::LoadSettings()
{
    // The earlier flag is saved and restored rather than cleared, so a call made while the flag is
    // already set leaves it set afterwards.
    const bool before = assigning_values;
    assigning_values = true;
    // Any handlers raised by these assignments find the flag set and store nothing.
    m_liveSearch->setValue(CorePreferences::GetPrefsBoolValue(kLiveSearch));
    m_resolveExtensively->setValue(CorePreferences::GetPrefsBoolValue(kResolve));
    m_noticesDisabled->setValue(CorePreferences::GetPrefsBoolValue(kNoticesDisabled));
    m_unsupportedWarning->setValue(CorePreferences::GetPrefsBoolValue(kUnsupported));
    m_debugMenu->setValue(CorePreferences::GetPrefsBoolValue(kDebugMenu));
    m_proxy->setValue(CorePreferences::GetPrefsBoolValue(kProxyEnabled));
    m_proxyAddress->setText(CorePreferences::GetPrefsStrValue(kProxyAddress, false));
    // The port is read as a number and shown through numberText, so 8080 appears without a
    // fraction.
    m_proxyPort->setText(numberText(CorePreferences::GetPrefsNumberValue(kProxyPort)));
    assigning_values = before;
}

void ccDebugSettings::storeSwitch(CheckboxTVX *box, const QString &key)
{
    // Skipped while LoadSettings runs, so loading never writes the values it has just read back to
    // the preferences.
    if (!assigning_values)
        CorePreferences::SetPrefsValue(key, box->Value(), false);
}

// Each switch handler stores its box under its own key.
void ccDebugSettings::chkEnableLiveSearch_Action() { storeSwitch(m_liveSearch, kLiveSearch); }
void ccDebugSettings::chkResolveFileLocationsExtensively_Action() { storeSwitch(m_resolveExtensively, kResolve); }
void ccDebugSettings::chkShowUnsupportedWarning_Action() { storeSwitch(m_unsupportedWarning, kUnsupported); }
void ccDebugSettings::chkShowDebugMenu_Action() { storeSwitch(m_debugMenu, kDebugMenu); }
void ccDebugSettings::chkWebNoticesCheckDisabled_Action() { storeSwitch(m_noticesDisabled, kNoticesDisabled); }

void ccDebugSettings::chkEnableProxy_Action()
{
    // The fields follow the box even while loading.
    m_proxyAddress->setEnabled(m_proxy->Value());
    m_proxyPort->setEnabled(m_proxy->Value());
    // Stored after the fields have followed the box; during loading only the store is skipped.
    storeSwitch(m_proxy, kProxyEnabled);
}

void ccDebugSettings::txtProxyAddress_TextChange()
{
    if (!assigning_values)
        CorePreferences::SetPrefsValue(kProxyAddress, m_proxyAddress->text(), false);
}

void ccDebugSettings::txtProxyPort_TextChange()
{
    // The port is stored as the field's text, though LoadSettings reads it back as a number.
    if (!assigning_values)
        CorePreferences::SetPrefsValue(kProxyPort, m_proxyPort->text(), false);
}
