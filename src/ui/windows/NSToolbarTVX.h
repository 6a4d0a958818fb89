// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/windows/CrossToolbarItemTVX.h"

#include <QPixmap>
#include <QStringList>
#include <QToolBar>
#include <QWidgetAction>

class CrossToolbarTVX;
class QActionGroup;

// The identifiers of the standard items, as the records' spaces and
// separators are known to the toolbar.
inline const QString NSToolbarSpaceItemIdentifier = QStringLiteral("NSToolbarSpaceItemIdentifier");
inline const QString NSToolbarFlexibleSpaceItemIdentifier = QStringLiteral("NSToolbarFlexibleSpaceItemIdentifier");
inline const QString NSToolbarSeparatorItemIdentifier = QStringLiteral("NSToolbarSeparatorItemIdentifier");

// One item of a window's toolbar: a button that reports its clicks to the
// toolbar control, or a space of fixed or flexible width.
class NSToolbarItemTVX : public QWidgetAction
{
    Q_OBJECT

public:
    NSToolbarItemTVX(const QString &itemIdentifier, QObject *parent);

    QString itemIdentifier() const { return m_identifier; }
    // The caption shown as it is; an ampersand stays an ampersand.
    QString label() const { return m_label; }
    void setLabel(const QString &label);
    QString paletteLabel() const { return m_paletteLabel; }
    void setPaletteLabel(const QString &label) { m_paletteLabel = label; }
    // The picture shown; a null pixmap shows none.
    QPixmap image() const { return m_image; }
    void setImage(const QPixmap &image);

    ButtonInterfaceTVX *ButtonInterface = nullptr;
    bool IsToggleButton = false;

    // A click: the identifier goes to the toolbar control.
    void Event_Action();

protected:
    QWidget *createWidget(QWidget *parent) override;

private:
    QString m_identifier;
    QString m_label;
    QString m_paletteLabel;
    QPixmap m_image;
};

// A window's toolbar built from the toolbar control's records. Display
// modes: 0 default, 1 icon and label, 2 icon only, 3 label only; size
// modes: 0 default, 1 regular (32-pixel icons), 2 small (24 pixels).
class NSToolbarTVX : public QToolBar
{
    Q_OBJECT

public:
    explicit NSToolbarTVX(const QString &identifier, QWidget *parent = nullptr);

    QString identifier() const { return objectName(); }
    const QList<NSToolbarItemTVX *> &xItems() const { return m_items; }

    void AddItemTVX(CrossToolbarTVX *toolbar, const CrossToolbarItemTVX &item);
    // The picture a record shows at a scale: its selected picture while
    // highlighted (when it has one), else its icon; the 2x picture at scale
    // exactly 2. Null when that pair is missing.
    static QPixmap CreateImageTVX(double scale, const CrossToolbarItemTVX &item);

    // The answers about identifiers.
    NSToolbarItemTVX *itemForItemIdentifier(const QString &identifier) const;
    QStringList toolbarAllowedItemIdentifiers() const;
    QStringList toolbarDefaultItemIdentifiers() const;
    QStringList toolbarSelectableItemIdentifiers() const;

    bool allowsUserCustomization() const { return m_allowsUserCustomization; }
    void setAllowsUserCustomization(bool allow) { m_allowsUserCustomization = allow; }
    bool autosavesConfiguration() const { return m_autosavesConfiguration; }
    void setAutosavesConfiguration(bool autosave) { m_autosavesConfiguration = autosave; }
    qint32 displayMode() const { return m_displayMode; }
    void setDisplayMode(qint32 mode);
    qint32 sizeMode() const { return m_sizeMode; }
    void setSizeMode(qint32 mode);
    // Shown unless hidden on purpose, whether or not its window is on screen.
    bool isShownTVX() const { return !isHidden(); }
    QString selectedItemIdentifier() const { return m_selected; }
    void setSelectedItemIdentifier(const QString &identifier);
    // There is no customisation palette on this platform.
    void runCustomizationPalette() {}

private:
    QList<NSToolbarItemTVX *> m_items;
    QActionGroup *m_toggles = nullptr;
    bool m_allowsUserCustomization = false;
    bool m_autosavesConfiguration = false;
    qint32 m_displayMode = 0;
    qint32 m_sizeMode = 0;
    QString m_selected;
};

// The framework's own toolbar control, which this platform does not use: a
// window layout may still hand one to the toolbar control, which closes it.
class FWToolbarTVX : public QToolBar
{
    Q_OBJECT

public:
    using QToolBar::QToolBar;
};
