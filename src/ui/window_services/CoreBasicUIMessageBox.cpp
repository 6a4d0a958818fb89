// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include "ui/services/ApplicationIconCanvas.h"
#include "ui/services/ExtensionRectControl.h"
#include "ui/window_services/MessageBoxWindows.h"

#include <QLabel>
#include <QPushButton>

namespace CoreBasicUI {

namespace {
// One observer serves every box; it starts empty, so each call is guarded by a test of whether one
// is set.
MsgBoxObserver s_observer;

// The bottom edge in the parent's coordinates; the setup stacks controls by placing each one below
// the previous one's bottom.
qint32 bottomOf(const QWidget *control)
{
    return control->y() + control->height();
}

void setTop(QWidget *control, qint32 top)
{
    control->move(control->x(), top);
}

void setHeight(QWidget *control, qint32 height)
{
    control->resize(control->width(), height);
}

template<typename Box>
Box *createBox(bool animate, const QString &text, bool quote)
{
    auto *box = new Box;
    // The window and its pane open when they are created.
    box->ensureOpened();
    // Only free and modal boxes animate; the sheet path calls this with false.
    if (animate)
        box->setAnimationStyle(2);
    MsgBoxTVX_Setup(box->ctnMsgBox, text, quote);
    // A modal box reaches the observer in this hook, before its modal loop blocks, so a test can
    // read the box and close it. Non-modal boxes are reported by notifyShown after they are shown.
    box->setBeforeModalLoop([box] {
        if (s_observer)
            s_observer(box, box->ctnMsgBox);
    });
    return box;
}

template<typename Box>
void notifyShown(Box *box)
{
    if (s_observer)
        s_observer(box, box->ctnMsgBox);
}
} // namespace

MessageParts SplitMessageText(const QString &text, bool quote)
{
    // QString is Unicode already; there is no encoding left to settle.
    QString prepared = text;
    // Quote replacement happens before splitting, so it applies to the header and the explanation
    // alike.
    if (quote)
        prepared.replace(QLatin1Char('\''), QLatin1Char('"'));
    // CRLF must be handled before lone CR; in the other order "\r\n" would become "\n\n" and
    // create a false blank line.
    prepared.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    prepared.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // "Saved\n\nAll done" gives header "Saved" and explanation "All done"; "A\n\n\nB" gives "A"
    // and "\nB"; text without a blank line is all header, with an empty explanation.
    const qsizetype separator = prepared.indexOf(QLatin1String("\n\n"));
    if (separator < 0)
        return {prepared, QString()};
    return {prepared.left(separator), prepared.mid(separator + 2)};
}

void MsgBoxTVX_Setup(ccMsgBox *pane, const QString &text, bool quote)
{
    const MessageParts parts = SplitMessageText(text, quote);
    QLabel *header = pane->lblHeader;
    QLabel *description = pane->lblDescription;
    // The header is empty when the text starts with a blank line; the header is then hidden and
    // the description moves up into its place.
    if (!parts.header.isEmpty()) {
        header->setText(parts.header);
        setHeight(header, ExtensionRectControl::GetBestHeightTVX(header));
        setTop(description, bottomOf(header) + 8);
    } else {
        header->setVisible(false);
        setTop(description, header->y());
    }
    description->setText(parts.explanation);
    setHeight(description, ExtensionRectControl::GetBestHeightTVX(description));
    // The button goes 12 pixels below whichever is lower, the description or the icon, so a short
    // text cannot pull it over the icon: the icon's bottom is 79, so the button's top is at least
    // 91.
    setTop(pane->btnDismiss, qMax(bottomOf(description) + 12, bottomOf(pane->cvsAppIcon) + 12));
    // A 20-pixel margin below the button: with the button's 20-pixel height at top 91, the window
    // is 131 tall.
    const qint32 height = bottomOf(pane->btnDismiss) + 20;
    // A WindowTVX is sized through its own setHeight; any other window is resized directly,
    // keeping its width.
    if (auto *window = qobject_cast<WindowTVX *>(pane->window()))
        window->setHeight(height);
    else
        pane->window()->resize(pane->window()->width(), height);
}

void MsgBoxTVX(const QString &text, bool quote, bool modal, bool sheet, WindowTVX *parent)
{
    // A sheet needs a parent; without one the request falls through to a modal or free box.
    const bool asSheet = sheet && parent;
    if (asSheet) {
        auto *box = createBox<wndMsgBoxSheet>(false, text, quote);
        if (modal) {
            box->ShowModalWithin(parent);
        } else {
            box->ShowWithin(parent, -1);
            notifyShown(box);
        }
    } else if (modal) {
        auto *box = createBox<wndMsgBoxModal>(true, text, quote);
        box->ShowModal();
    } else {
        auto *box = createBox<wndMsgBox>(true, text, quote);
        box->Show(QString(), false);
        notifyShown(box);
    }
}

// Hands back the old observer so the caller can restore it later.
MsgBoxObserver setMsgBoxObserver(MsgBoxObserver observer)
{
    MsgBoxObserver previous = std::move(s_observer);
    s_observer = std::move(observer);
    return previous;
}

} // namespace CoreBasicUI
