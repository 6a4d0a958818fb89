// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/ContainerTVX.h"

#include <QHash>
#include <QRect>

class CheckboxTVX;
class QLabel;
class QTabWidget;
class TextFieldUndo;

// The advanced settings: live search, extensive file resolution, the
// unsupported-system warning, debugging mode, web notices and the proxy of
// the program's own web requests. Every change is stored the moment it is
// made; there is no OK or Cancel. Loading the settings stores nothing.
class ccDebugSettings : public ContainerTVX
{
    Q_OBJECT

public:
    explicit ccDebugSettings(QWidget *parent = nullptr);

    // True while LoadSettings fills the controls: the handlers then store
    // nothing.
    bool assigning_values = false;

    // Fills every switch and field from the preferences; the host calls it
    // once.
    void LoadSettings();

    QTabWidget *tabAdvanced() const { return m_tabs; }
    CheckboxTVX *chkEnableLiveSearch() const { return m_liveSearch; }
    CheckboxTVX *chkResolveFileLocationsExtensively() const { return m_resolveExtensively; }
    CheckboxTVX *chkShowUnsupportedWarning() const { return m_unsupportedWarning; }
    CheckboxTVX *chkShowDebugMenu() const { return m_debugMenu; }
    CheckboxTVX *chkWebNoticesCheckDisabled() const { return m_noticesDisabled; }
    CheckboxTVX *chkEnableProxy() const { return m_proxy; }
    TextFieldUndo *txtProxyAddress() const { return m_proxyAddress; }
    TextFieldUndo *txtProxyPort() const { return m_proxyPort; }
    // The help texts (0, 1, 3, 12, 13, 14) and the field captions (2, 3).
    QLabel *lblSmallInfo(qint32 index) const { return m_smallInfo.value(index); }
    QLabel *lblBigInfo(qint32 index) const { return m_bigInfo.value(index); }

    // The pane's texts; the language is not used yet (empty: the current
    // one).
    static QString kGUI_General(const QString &language = {});
    static QString kGUI_Errors(const QString &language = {});
    static QString kGUI_Debugging(const QString &language = {});
    static QString kGUI_Web(const QString &language = {});
    static QString kGUI_LiveSearch(const QString &language = {});
    static QString kGUI_LiveSearchHelp(const QString &language = {});
    static QString kGUI_ResolveFileLocationsExtensively(const QString &language = {});
    static QString kGUI_ResolveFileLocationsExtensivelyHelp(const QString &language = {});
    static QString kGUI_AlertUnsupported(const QString &language = {});
    static QString kGUI_AlertUnsupportedHelp(const QString &language = {});
    static QString kGUI_DebuggingMode(const QString &language = {});
    static QString kGUI_DebuggingModeHelp(const QString &language = {});
    static QString kGUI_EnableProxies(const QString &language = {});
    static QString kGUI_Address(const QString &language = {});
    static QString kGUI_Port(const QString &language = {});

protected:
    void onOpen() override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    CheckboxTVX *addCheckbox(QWidget *page, const QString &name, const QRect &design, const QString &caption,
                             void (ccDebugSettings::*handler)());
    QLabel *addHelp(QWidget *page, qint32 index, const QRect &design, const QString &text);
    QLabel *addCaption(QWidget *page, qint32 index, const QRect &design, const QString &text, Qt::Alignment align);
    TextFieldUndo *addField(QWidget *page, const QString &name, const QRect &design);
    void place(QWidget *control, const QRect &design);
    void placeControls();
    void storeSwitch(CheckboxTVX *box, const QString &key);

    void chkEnableLiveSearch_Action();
    void chkResolveFileLocationsExtensively_Action();
    void chkShowUnsupportedWarning_Action();
    void chkShowDebugMenu_Action();
    void chkWebNoticesCheckDisabled_Action();
    void chkEnableProxy_Action();
    void txtProxyAddress_TextChange();
    void txtProxyPort_TextChange();

    QTabWidget *m_tabs = nullptr;
    CheckboxTVX *m_liveSearch = nullptr;
    CheckboxTVX *m_resolveExtensively = nullptr;
    CheckboxTVX *m_unsupportedWarning = nullptr;
    CheckboxTVX *m_debugMenu = nullptr;
    CheckboxTVX *m_noticesDisabled = nullptr;
    CheckboxTVX *m_proxy = nullptr;
    TextFieldUndo *m_proxyAddress = nullptr;
    TextFieldUndo *m_proxyPort = nullptr;
    QHash<qint32, QLabel *> m_smallInfo;
    QHash<qint32, QLabel *> m_bigInfo;
    // Each control's place in the pane's own coordinates, as designed.
    QHash<QWidget *, QRect> m_design;
};
