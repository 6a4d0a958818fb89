// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "merge/MessageDesign.h"
#include "model/QMAddressList.h"
#include "model/QMContactEntry.h"
#include "model/QMVariableList.h"
#include "platform/mail/EmailAttachment.h"
#include "platform/mail/QMEMailMessage.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTextDocument;

// Turns one message design into one personalised message per recipient
// address. It holds a snapshot of the design taken when it is made, the
// mailing's sender and recipient lists, a styled working document for the
// visual body, and the rotation state that runs from message to message:
// the sender and attachment positions and the last value each sequential
// variable gave.
//
// Main thread only. The delivery window keeps two engines (one that
// delivers, one for its preview) sharing the lists and the working document;
// each message is merged in the working document within one call, so the
// two never interleave in it.
class MessageEngine
{
public:
    // Takes the snapshot. The attachment files are read and encoded here,
    // once for every message the engine builds; a file that is missing or
    // cannot be read is listed in AttachmentErrors. The lists are the
    // window's own; field is the working document, owned by the caller and
    // kept for the engine's life.
    MessageEngine(const MessageDesign &design, QMAddressListRef senders, QMAddressListRef recipients,
                  QTextDocument *field);
    virtual ~MessageEngine();
    MessageEngine(const MessageEngine &) = delete;
    MessageEngine &operator=(const MessageEngine &) = delete;

    // The message for one address of the recipient record (the caller splits
    // the record's EMailAddress at ";"). Advances the sender rotation, the
    // attachment rotation and the sequential variables. Throws IOException
    // when the message would carry an attachment that could not be read.
    virtual QMEMailMessage CreateMessageForRecord(const QMContactEntry &recipient, const QString &address);

    // The text with every placeholder it knows replaced for this sender,
    // recipient record and address; with html, link and image placeholders
    // become HTML elements, else plain text. Values go in as they are.
    QString ProcessDynamics(const QString &text, const QMContactEntry &sender, const QMContactEntry &recipient,
                            const QString &address, bool html);
    // Link and image placeholders into anchors and images (html) or into
    // readable text.
    static void ProcessWebLinksAndImages(QString &text, bool html);

    // Merges the visual body for one message inside the working document,
    // keeping every style and paragraph alignment around the placeholders.
    void ProcessDymamicsStyled_Initialize(const QMContactEntry &sender, const QMContactEntry &recipient,
                                          const QString &address);
    // The merged working document as a complete HTML page.
    QString ProcessDymamicsStyled_GetHTML(const QMContactEntry &sender, const QMContactEntry &recipient);

    // A free text for a header field, on one line, every character kept:
    // plain ASCII words as they are, the words that need it as encoded
    // words. With SupportUTF8 those are UTF-8; without, ISO-8859-1 where it
    // holds the words, UTF-8 where it does not. With SupportUTF8, header
    // false gives the quoted-printable text of the UTF-8 bytes instead. Given
    // the name of the field, the first encoded word fits beside it on the
    // first line.
    QString EncodeForMessage(bool header, const QString &text, const QString &fieldName = QString()) const;
    // An address text for a header field, on one line. With SupportUTF8, a
    // display name before "<address>" loses its quotes and is written as
    // RFC 5322 wants it (plain words, quoted string or UTF-8 encoded words),
    // followed by the first address in angle brackets. Without, every
    // mailbox of the text stays, and a display name that needs encoded words
    // gets ISO-8859-1 ones where that holds the name, UTF-8 where not.
    QString EncodeAddressForMessage(const QString &text) const;

    // The snapshot and the running state, named as the delivery window
    // reads and resets them.
    QString AddressBCC;
    QString AddressCC;
    QString AddressReturnReceiptTo;
    QTextDocument *txtTemporaryStyledField = nullptr;
    QMAddressListRef xRecipListRef;
    QMAddressListRef xSendListRef;
    QString Precedence;
    QString Priority;
    QString AddressReplyTo;
    QString AddressReturnPath;
    bool IncludePlainText = false;
    bool IncludeStyledText = false;
    bool StyledModeVisualHTML = false;
    QStringList HeaderNames;
    // Already encoded, under the UTF-8 option as it was when the engine was
    // made.
    QStringList HeaderValues;
    QString Subject;
    qint32 Position_Sender = 0;
    qint32 Position_Recipient = 0;
    qint32 Position_Attachment = 0;
    // 0 every attachment, 1 one per message in turn, 2 one at random.
    qint32 AttachmentMode = 0;
    QList<EmailAttachment> Attachments;
    QList<QMVariableListRef> xVarLists;
    // Per variable list UniqueID, the index of the value its sequential
    // placeholder gave last.
    QHash<qint32, qint32> dVarListUID2Increment;
    bool RandomSender = false;
    bool SupportUTF8 = false;
    QString MessagePlainText;
    // The engine's own copy of the visual body.
    std::unique_ptr<QTextDocument> MessageStyledText;
    QString MessageCodedHTML;
    QColor MessageBackColor;

    // One text per attachment that could not be loaded ("The attachment
    // file ... could not be read: ..."), in row order; empty when all were.
    QStringList AttachmentErrors;

private:
    // alreadyEscaped: the text is HTML made from styled text, whose link
    // texts and descriptions are escaped already.
    static void processWebLinksAndImages(QString &text, bool html, bool alreadyEscaped);
    void loadAttachments(const QList<FolderItem> &files);
    void addAttachments(QMEMailMessage &message);
    const QMContactEntry &nextSender();

    // Indexes in Attachments of the attachments that could not be loaded,
    // with their error texts.
    QHash<qsizetype, QString> m_brokenAttachments;
};
