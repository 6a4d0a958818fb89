// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/bars/BlueSearchBar.h"

#include "core/CorePreferences.h"
#include "platform/gui/SystemLook.h"
#include "platform/gui/Timer.h"
#include "ui/bars/BluebarTVX.h"
#include "ui/text/TextFieldUndo.h"

#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPalette>

namespace {

// The design is 450 wide; the caption piece grows with the bar and every
// other child keeps its distance from the bar's right edge.
constexpr int kDesignWidth = 450;

// One chooser shared by every bar in the program; while it is empty the menu is shown with exec.
BlueSearchBar::MenuChooser &menuChooser()
{
    static BlueSearchBar::MenuChooser chooser;
    return chooser;
}

// The new piece is parented to the bar, which owns and deletes it.
BluebarTVX *piece(QWidget *parent, const QString &name, qint32 type)
{
    auto *bar = new BluebarTVX(parent);
    bar->setObjectName(name);
    bar->BlueType = type;
    return bar;
}

} // namespace

BlueSearchBar::BlueSearchBar(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BlueSearchBar"));
    setFocusPolicy(Qt::NoFocus);
    // Piece positions assume the design width; layoutChildren at the end of the constructor fits
    // them to whatever width the bar has then.
    resize(kDesignWidth, 31);

    // Created in their tab order.
    m_cancel = piece(this, QStringLiteral("cvsCancel"), 4);
    m_cancel->setEraseBackground(true);
    m_boxBottom = piece(this, QStringLiteral("cvsSearchBoxBottom"), 3);
    m_search = new TextFieldUndo(this);
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_search->setFont(SystemLook::font(QStringLiteral("System"), 12));
    m_search->setBorder(false);
    m_search->setTextColor(Qt::black);
    m_search->setBackColor(Qt::white);
    m_boxTop = piece(this, QStringLiteral("cvsSearchBoxTop"), 2);
    m_drop = piece(this, QStringLiteral("cvsDrop"), 1);
    m_caption = piece(this, QStringLiteral("cvsSearchLeftEmpty"), 0);
    m_timer = new Timer(this);
    m_timer->setObjectName(QStringLiteral("tmSearch"));
    // 500 ms is the live-search delay; the timer starts off and only a text change arms it.
    m_timer->setPeriod(500);
    m_timer->setMode(Timer::ModeOff);

    connect(m_cancel, &BluebarTVX::StopSearch, this, &BlueSearchBar::cvsCancel_StopSearch);
    m_search->on.TextChange = [this] { txtSearch_TextChange(); };
    m_search->on.KeyDown = [this](const QString &key) { return txtSearch_KeyDown(key); };
    connect(m_drop, &BluebarTVX::ShowSearchMenu, this, &BlueSearchBar::cvsDrop_ShowSearchMenu);
    connect(m_timer, &Timer::action, this, &BlueSearchBar::tmSearch_Action);
    layoutChildren();
}

void BlueSearchBar::layoutChildren()
{
    // At a width of 600 the shift is 150: the caption is 370 wide, the drop cap starts at 370, the
    // field at 393 and the cancel button at 578, ending at the right edge; at 400 the shift is -50
    // and the caption shrinks to 170.
    const int shift = width() - kDesignWidth;
    m_caption->setGeometry(0, 0, 220 + shift, 31);
    m_drop->setGeometry(220 + shift, 0, 23, 31);
    m_boxTop->setGeometry(243 + shift, 0, 185, 7);
    m_search->setGeometry(243 + shift, 7, 185, 16);
    m_boxBottom->setGeometry(243 + shift, 23, 185, 8);
    m_cancel->setGeometry(428 + shift, 0, 22, 32);
}

void BlueSearchBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutChildren();
}

// The cancel piece stands for all five, since setGraphicalStyle writes the same value to each; the
// text field is not among them.
qint32 BlueSearchBar::GraphicalStyle() const
{
    return m_cancel->GraphicalStyle();
}

void BlueSearchBar::setGraphicalStyle(qint32 style)
{
    for (BluebarTVX *bar : {m_cancel, m_drop, m_boxBottom, m_boxTop, m_caption})
        bar->setGraphicalStyle(style);
}

void BlueSearchBar::setCustomSearchCaption(const QString &caption)
{
    mCustomSearchCaption = caption;
    m_caption->update();
}

void BlueSearchBar::raiseOpen()
{
    // The flag makes the opening run once however often the bar is shown; HasSearchMenu reaches
    // the drop piece only here, so a later change to it is not passed on.
    if (m_opened)
        return;
    m_opened = true;
    m_drop->setHasSearchMenu(HasSearchMenu);
    Q_EMIT Open();
}

void BlueSearchBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raiseOpen();
}

void BlueSearchBar::paintEvent(QPaintEvent *event)
{
    // Done on the first paint only: once autofill is on, later paints skip this, and a holder that
    // turned autofill on itself keeps its own palette.
    if (!autoFillBackground()) {
        QPalette white = palette();
        white.setColor(QPalette::Window, Qt::white);
        setPalette(white);
        setAutoFillBackground(true);
    }
    QWidget::paintEvent(event);
}

BlueSearchBar::MenuChooser BlueSearchBar::setMenuChooser(MenuChooser chooser)
{
    // Returning the previous chooser lets a test install its own and later restore the old one by
    // passing it back.
    return std::exchange(menuChooser(), std::move(chooser));
}

void BlueSearchBar::showSearchState()
{
    m_cancel->SearchActive = !m_search->text().isEmpty();
    // repaint, not update, redraws the cancel piece at once.
    m_cancel->repaint();
}

void BlueSearchBar::txtSearch_TextChange()
{
    // Read at every change: the advanced settings may switch it any time.
    if (!CorePreferences::GetPrefsBoolValue(QStringLiteral("EnableLiveSearch")) || DisableLiveSearch)
        return;
    // Turning the timer off before arming it once restarts the half-second wait, so each keystroke
    // postpones the search: keys at 0, 300 and 600 ms lead to one search at about 1,100 ms.
    m_timer->setMode(Timer::ModeOff);
    m_timer->setMode(Timer::ModeSingle);
}

void BlueSearchBar::tmSearch_Action()
{
    Q_EMIT SearchBegin(m_search->text());
    showSearchState();
}

bool BlueSearchBar::txtSearch_KeyDown(const QString &key)
{
    // An empty key gives code 0; the two accepted codes are the ones the bar takes for Return and
    // Enter, and true tells the field the key was handled, false lets it treat the key as usual.
    const int code = key.isEmpty() ? 0 : key.at(0).unicode();
    if (code != 3 && code != 13)
        return false;
    // The search starts now; a pending live search is dropped.
    m_timer->setMode(Timer::ModeOff);
    Q_EMIT SearchBegin(m_search->text());
    showSearchState();
    return true;
}

void BlueSearchBar::cvsCancel_StopSearch()
{
    // The text is cleared first and the timer stopped after, so a live search armed by the
    // clearing, if the field reports it as a change, does not fire a second time; SearchBegin with
    // the empty text lifts the filter.
    m_search->setText(QString());
    m_timer->setMode(Timer::ModeOff);
    Q_EMIT SearchBegin(m_search->text());
}

void BlueSearchBar::cvsDrop_ShowSearchMenu(qint32 x, qint32 y)
{
    // Parented to the bar and handed to the holder by reference, so the holder may fill it or put
    // another menu in its place.
    auto *menu = new QMenu(this);
    if (PopulateDropDown && PopulateDropDown(menu)) {
        delete menu;
        return;
    }
    // A holder that took the menu away leaves nothing to show.
    if (!menu)
        return;
    for (QAction *item : menu->actions()) {
        item->setCheckable(true);
        // Items whose data matches the current scope, ignoring case, are checked; every other item
        // is unchecked.
        item->setChecked(item->data().toString().compare(CurrentSearchProvider, Qt::CaseInsensitive) == 0);
    }
    // With the cursor at (500, 300), x = 10 and y = 12, the menu opens at (490, 312).
    const QPoint at = QCursor::pos() - QPoint(x, y) + QPoint(0, 24);
    const MenuChooser &chooser = menuChooser();
    QAction *chosen = chooser ? chooser(menu, at) : menu->exec(at);
    // A chosen scope re-runs the current text under it; a dismissed menu changes nothing.
    if (chosen) {
        CurrentSearchProvider = chosen->data().toString();
        Q_EMIT SearchBegin(m_search->text());
    }
    // deleteLater, not delete: the menu goes once control is back in the event loop.
    menu->deleteLater();
}
