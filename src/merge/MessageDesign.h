// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "model/QMVariableList.h"
#include "platform/filesystem/FolderItem.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>

class QTextDocument;

// What a merge engine reads of a message design when it is made: the values
// of the message window's controls at that moment. The message window fills
// it (each member names the control it comes from); tests and benchmarks
// fill it by hand.
struct MessageDesign
{
    // txtSubject: the subject as typed, placeholders included.
    QString Subject;
    // txtMessagePlainText.
    QString MessagePlainText;
    // txtMessageCodedHTML.
    QString MessageCodedHTML;
    // txtMessageVisualHTML's document (text, character styles, paragraph
    // alignments); the engine copies it when it is made, so it need only live
    // until then. Nothing stands for an empty visual body.
    const QTextDocument *MessageStyledText = nullptr;
    // txtMessageVisualHTML's background colour.
    QColor MessageBackColor = QColor(255, 255, 255);

    // chkIncludePlainText, chkIncludeStyledText, button 0 ("Visually") of
    // radStyledMode, chkRandomSender, chkSupportUTF8.
    bool IncludePlainText = false;
    bool IncludeStyledText = false;
    bool StyledModeVisualHTML = false;
    bool RandomSender = false;
    bool SupportUTF8 = false;

    // lstMessageAttachments: each row's file reference resolved to its file
    // (nil when the reference resolves to nothing), in row order.
    QList<FolderItem> AttachmentFiles;
    // radAttachmentMode: the index of the button that is on (0 every
    // attachment, 1 one at random, 2 one in turn), -1 when none is.
    int AttachmentModeButton = -1;

    // txtCC, txtReplyTo, txtBCC, txtReturnReceipt, txtReturnPath, as typed.
    QString AddressCC;
    QString AddressReplyTo;
    QString AddressBCC;
    QString AddressReturnReceiptTo;
    QString AddressReturnPath;

    // The row tag of the selected row of popPriority ("1", "2", "", "4", "5")
    // and of popType ("", "bulk", "first-class", "junk", "list",
    // "special-delivery").
    QString PriorityTag;
    QString TypeTag;

    // lstAdditionalHeaders: cell 0 (name) and cell 1 (value) of each row.
    QList<QPair<QString, QString>> AdditionalHeaders;

    // The window's VariableLists, in its order.
    QList<QMVariableListRef> VariableLists;
};
