// SPDX-License-Identifier: GPL-3.0-or-later
#include "flagging/windows/wndFlagFromFile.h"

#include "files/gui/FileDialogs.h"
#include "flagging/RecordFlagging.h"
#include "flagging/ReturnedMailScan.h"
#include "flagging/windows/FlaggingLayout.h"
#include "message_window/wndMessage.h"
#include "platform/gui/SystemLook.h"
#include "ui/layout/Label.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/windows/ControlRegistry.h"

#include <QPushButton>

namespace {

// Name under which this window's small explanatory labels are registered, at indices 0, 1 and 2;
// lblSmallInfo looks a label up by this name and an index, so a label placed under another name or
// index is not found there.
const QString kSmallInfo = QStringLiteral("lblSmallInfo");

} // namespace

// Fixed 539 by 566 sheet whose controls are all built in the constructor, so every accessor in the
// header returns a live control as soon as construction ends.
wndFlagFromFile::wndFlagFromFile(QWidget *parent)
    : DialogWindowTVX(fw::FrameType::Sheet, QSize(539, 566), parent)
{
    setObjectName(QStringLiteral("wndFlagFromFile"));
    setWindowTitle(QStringLiteral("Unsubscribe Manager"));
    CreateControls();
}

void wndFlagFromFile::CreateControls()
{
    QWidget *area = contentArea();
    // Rectangles here are in content-area coordinates: Flag sits at the bottom right, Cancel to
    // its left and Choose File at the bottom left.
    m_flag = addPushButton(QStringLiteral("btnFlag"), QStringLiteral("Flag"), QRect(439, 526, 80, 20));
    FlaggingLayout::heading(area, 0, QStringLiteral("Flag via Text File"), QRect(20, 14, 499, 17));
    FlaggingLayout::smallLabel(
        area, kSmallInfo, 0,
        QStringLiteral("Scans the specified text file for all e-mail addresses, and attempts to match them up with "
                       "records in the currently viewed list. For example, select the returned messages in your "
                       "mail program, choose File->Save As... and save them as a text or mail file."),
        QRect(20, 35, 499, 42), false, true);
    m_cancel = addPushButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), QRect(347, 526, 80, 20));
    m_choose = addPushButton(QStringLiteral("btnChooseFile"), QStringLiteral("Choose File..."),
                             QRect(20, 526, 116, 20));

    // The whole text of this field goes unchanged to ReturnedMailScan::scanFile on each Choose
    // File; the three default lines are set again on every opening because nothing is stored.
    m_ignores = place(new TextAreaUndo(area), QStringLiteral("txtIgnores"), QRect(20, 164, 499, 89));
    m_ignores->setObjectName(QStringLiteral("txtIgnores"));
    m_ignores->setFont(SystemLook::font(QStringLiteral("SmallSystem"), 0));
    m_ignores->setAcceptRichText(false);
    m_ignores->setTabChangesFocus(true);
    m_ignores->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_ignores->setText(QStringLiteral("postmaster@\nqmail@\nmailer-daemon@"));

    // FlaggingLayout::list builds the list and place then registers it, both given the same
    // rectangle.
    m_found = place(FlaggingLayout::list(area, QStringLiteral("lstFound"), QRect(20, 283, 280, 231), 1, QString(), true),
                    QStringLiteral("lstFound"), QRect(20, 283, 280, 231));
    m_found->ColumnsResizable(false);
    // Two columns, the count and the message text; "45,*" gives the count a fixed 45 and leaves
    // the rest to the message.
    m_reasons = place(FlaggingLayout::list(area, QStringLiteral("lstReasons"), QRect(312, 283, 207, 231), 2,
                                           QStringLiteral("Count\tMessage"), true),
                      QStringLiteral("lstReasons"), QRect(312, 283, 207, 231));
    m_reasons->ColumnWidths(QStringLiteral("45,*"));
    m_reasons->ColumnsResizable(true);
    // Sorting the reasons asks ReturnedMailScan::compareRows for the two cells of the sorted
    // column; with no answer the handler returns false and leaves result untouched.
    m_reasons->on.CompareRows = [this](qint32 row1, qint32 row2, qint32 column, qint32 &result) {
        return lstReasons_CompareRows(row1, row2, column, result);
    };

    FlaggingLayout::smallLabel(area, kSmallInfo, 1, QStringLiteral("Ignore Wildcards"), QRect(20, 121, 499, 14), true,
                               false);
    FlaggingLayout::smallLabel(
        area, kSmallInfo, 2,
        QStringLiteral("If the email address contains any of the strings listed below, it will be skipped."),
        QRect(20, 139, 499, 14), false, false);
    // Both counters start at zero and are rewritten only after a scan succeeds.
    m_foundResponses = FlaggingLayout::smallLabel(area, QStringLiteral("lblFoundResponses"), ControlRegistry::NoIndex,
                                                  QStringLiteral("0 Postmaster Responses"), QRect(312, 265, 207, 14),
                                                  true, false);
    m_foundEMails = FlaggingLayout::smallLabel(area, QStringLiteral("lblFoundEMails"), ControlRegistry::NoIndex,
                                               QStringLiteral("0 Found E-Mail Addresses"), QRect(20, 265, 280, 14),
                                               true, false);
    m_markBounced = place(new CheckboxTVX(QStringLiteral("Flag as \"Bounced\" instead of \"Unsubscribe\""), area),
                          QStringLiteral("chkMarkBounced"), QRect(20, 89, 499, 20));
    m_markBounced->setObjectName(QStringLiteral("chkMarkBounced"));
    m_markBounced->setFont(SystemLook::font(QStringLiteral("System"), 0));

    // Makes Flag the default button and Cancel the cancel button; each button's click is also
    // routed to its handler below.
    setDefaultButton(m_flag);
    setCancelButton(m_cancel);
    connect(m_flag, &QPushButton::clicked, this, &wndFlagFromFile::btnFlag_Action);
    connect(m_cancel, &QPushButton::clicked, this, &wndFlagFromFile::btnCancel_Action);
    connect(m_choose, &QPushButton::clicked, this, &wndFlagFromFile::btnChooseFile_Action);

    // Tab order runs from the checkbox through the ignores, both lists and the three buttons,
    // ending on Flag.
    setTabOrder(m_markBounced, m_ignores);
    setTabOrder(m_ignores, m_found);
    setTabOrder(m_found, m_reasons);
    setTabOrder(m_reasons, m_choose);
    setTabOrder(m_choose, m_cancel);
    setTabOrder(m_cancel, m_flag);
}

fw::Label *wndFlagFromFile::lblBigInfo(qint32 index) const
{
    return FlaggingLayout::member(this, QStringLiteral("lblBigInfo"), index);
}

fw::Label *wndFlagFromFile::lblSmallInfo(qint32 index) const
{
    return FlaggingLayout::member(this, kSmallInfo, index);
}

// The ignore text is read before the file dialog opens. Cancelling the dialog returns before
// anything is cleared, so earlier results stay. Once a file is chosen both lists are emptied
// before the scan, so a failed scan reports its failure over empty lists.
void wndFlagFromFile::btnChooseFile_Action()
{
    const QString ignores = m_ignores->Text();
    const FolderItem file = FolderItemExtension::GetOpenFileSW(QString(), QString(), FolderItem());
    if (file.isNull())
        return;
    m_found->DeleteAllRows();
    m_reasons->DeleteAllRows();
    Failure failure;
    const std::optional<ReturnedMailScan::Result> result = ReturnedMailScan::scanFile(file, ignores, &failure);
    if (!result) {
        failure.show();
        return;
    }
    // Each reason becomes one row: AddRow fills column 0 with the count, then column 1 of that
    // same row, found through LastIndex, gets the message.
    for (const ReturnedMailScan::Reason &reason : result->reasons) {
        m_reasons->AddRow({QString::number(reason.count)});
        m_reasons->Cell(m_reasons->LastIndex(), 1, reason.text);
    }
    for (const QString &address : result->addresses)
        m_found->AddRow({address});
    // The labels count the rows just added, for example 3 reasons and 12 addresses.
    m_foundResponses->setText(ReturnedMailScan::foundResponsesLabel(m_reasons->ListCount()));
    m_foundEMails->setText(ReturnedMailScan::foundEMailsLabel(m_found->ListCount()));
}

// Used only as the reasons list's CompareRows handler; it returns true only when compareRows gave
// an order, which it then copies into result.
bool wndFlagFromFile::lstReasons_CompareRows(qint32 row1, qint32 row2, qint32 column, qint32 &result)
{
    const std::optional<int> order =
        ReturnedMailScan::compareRows(m_reasons->Cell(row1, column), m_reasons->Cell(row2, column));
    if (!order)
        return false;
    result = *order;
    return true;
}

// Collects column 0 of every found row in list order and passes it, together with the checkbox
// state that picks Bounced over Unsubscribe, to RecordFlagging. The parent is marked changed and
// reloaded only when flagging reports true. The window closes in every case, even with no parent
// or list.
void wndFlagFromFile::btnFlag_Action()
{
    if (wParent && wParent->xCurrentAddressListRef) {
        QStringList found;
        for (qint32 row = 0; row < m_found->ListCount(); ++row)
            found.append(m_found->Cell(row, 0));
        if (RecordFlagging::flagFoundAddresses(*wParent->xCurrentAddressListRef, found, m_markBounced->Value())) {
            wParent->ContentsChanged = true;
            wParent->AddressList_ReloadRecords();
        }
    }
    close();
}

// Closes without flagging; neither the ignore text nor the results are kept.
void wndFlagFromFile::btnCancel_Action()
{
    close();
}
