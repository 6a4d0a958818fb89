// SPDX-License-Identifier: GPL-3.0-or-later
// Page 4 of panMain: the pane list and the pane panel with the SMTP and POP3
// servers, the mailing scope, the additional options and the send pane.
// The panel keeps its size, so none of its controls ever moves.
#include "message_window/layout/MessageWindowRows.h"

namespace MessageWindowRows {

namespace {

LayoutRow onPane(const char *cls, const char *name, qint32 pane, qint32 index = ControlRegistry::NoIndex)
{
    return LayoutRow(cls, name, index).in("panDeliver", pane);
}

LayoutRow paneIcon(const char *name, qint32 pane)
{
    return onPane("CanvasTVX", name, pane).at(179, 13, 16, 16).lock("LT").tab(0).on({"Open"});
}

LayoutRow paneTitle(qint32 index, qint32 pane, qint32 width, const char *text)
{
    return onPane("Label", "lblBigInfo", pane, index).at(203, 13, width, 17).lock("LTR").tab(1).text(text)
        .set("TextFont", "System");
}

// A field label: the small system font, bold (the label baseline).
LayoutRow fieldLabel(qint32 index, qint32 pane, const char *text)
{
    return onPane("Label", "lblBigInfo", pane, index).text(text);
}

LayoutRow field(const char *name, qint32 pane)
{
    return onPane("TextFieldUndo", name, pane).on({"TextChange"});
}

// Digits only, by the field's mask and length limit.
LayoutRow digits(LayoutRow row, qint32 places)
{
    return row.set("Mask", QString(places, u'#')).set("LimitText", places);
}

LayoutRow plainLabel(qint32 index, qint32 pane, const char *text)
{
    return onPane("Label", "lblBigInfo", pane, index).text(text).set("TextFont", "System").set("Bold", false);
}

} // namespace

QList<LayoutRow> deliverServers()
{
    QList<LayoutRow> rows = {
        LayoutRow("SidebarListbox", "lstDeliver").in("panMain", 4).at(0, 0, 167, 370).lock("LT").tab(0)
            .set("InitialValue", "SMTP Server\rPOP3 Server\rMailing Scope\rAdditional\rSend Messages")
            .set("DefaultRowHeight", 40).set("TextFont", "System").set("SelectionType", 0)
            .set("RequiresSelection", true).set("BackgroundStyle", 2).set("HasRightBorder", true)
            .set("SkipDefaultIndent", true).set("EnableDragReorder", false).set("ColumnsResizable", false)
            .on({"GetCustomRowIcon", "Change"}),
        LayoutRow("PagePanel", "panDeliver").in("panMain", 4).at(167, 0, 489, 370).lock("LT").tab(1)
            .set("PanelCount", 5).set("Value", 0),
    };

    // SMTP Server (Outgoing)
    rows << paneIcon("cvsIconMailingSMTP", 1);
    rows << paneTitle(42, 1, 441, "SMTP Server (Outgoing)");
    rows << fieldLabel(23, 1, "Server").at(203, 42, 253, 14).lock("LTR").tab(2);
    rows << fieldLabel(24, 1, "Port").at(468, 42, 52, 14).lock("TR").tab(3);
    rows << onPane("ComboBoxUndo", "cmbSMTPServer", 1).at(203, 60, 253, 20).lock("LTR").tab(4)
                .on({"Change", "TextChanged"});
    rows << digits(field("txtSMTPPort", 1).at(468, 60, 52, 22).lock("TR").tab(5), 5);
    rows << fieldLabel(27, 1, "Connection Encryption").at(203, 88, 253, 14).lock("TR").tab(6);
    rows << onPane("PopupMenuTVX", "popSMTPEncryption", 1).at(203, 106, 253, 20).lock("TR").tab(7).on({"Change"});
    rows << fieldLabel(25, 1, "Username").at(203, 134, 253, 14).lock("LTR").tab(8);
    rows << field("txtSMTPUsername", 1).at(203, 152, 253, 22).lock("LTR").tab(9);
    rows << fieldLabel(26, 1, "Password").at(203, 182, 74, 14).lock("TR").tab(10);
    rows << field("txtSMTPPassword", 1).at(203, 200, 253, 22).lock("TR").tab(11).set("Password", true);
    rows << onPane("CheckBox", "chkMailingScopeLimitMsgsPerSMTPConnection", 1).at(203, 236, 358, 20).lock("LT")
                .tab(12).text("Limit the number of recipients per SMTP connection:").on({"Action"});
    rows << digits(field("txtMailingScopeMsgsPerSMTPConnection", 1).at(227, 264, 83, 22).lock("LT").tab(13)
                       .set("Enabled", false),
                   9);
    rows << onPane("CheckBox", "chkMailingPauseBeforeNextConnection", 1).at(203, 298, 358, 20).lock("LT").tab(14)
                .text("Pause before creating the next connection:").on({"Action"});
    rows << digits(field("txtMailingPauseBeforeNextConnection", 1).at(227, 326, 83, 22).lock("LT").tab(15)
                       .set("Enabled", false),
                   9);
    rows << plainLabel(28, 1, "seconds").at(322, 329, 120, 17).lock("LTR").tab(16);

    // POP3 Server (Incoming)
    rows << paneIcon("cvsIconMailingPOP3", 2);
    rows << paneTitle(41, 2, 441, "POP3 Server (Incoming)");
    rows << fieldLabel(39, 2, "Server").at(203, 42, 253, 14).lock("LTR").tab(2);
    rows << fieldLabel(38, 2, "Port").at(468, 42, 52, 14).lock("TR").tab(3);
    rows << onPane("ComboBoxUndo", "cmbPOP3Server", 2).at(203, 60, 253, 20).lock("LTR").tab(4)
                .on({"TextChanged", "Change"});
    rows << digits(field("txtPOP3Port", 2).at(468, 60, 52, 22).lock("TR").tab(5), 5);
    rows << fieldLabel(35, 2, "Connection Encryption").at(203, 88, 253, 14).lock("TR").tab(6);
    rows << onPane("PopupMenuTVX", "popPOP3Encryption", 2).at(203, 106, 253, 20).lock("TR").tab(7).on({"Change"});
    rows << fieldLabel(37, 2, "Username").at(203, 134, 253, 14).lock("LTR").tab(8);
    rows << field("txtPOP3Username", 2).at(203, 152, 253, 22).lock("LTR").tab(9);
    rows << fieldLabel(36, 2, "Password").at(203, 182, 253, 14).lock("TR").tab(10);
    rows << field("txtPOP3Password", 2).at(203, 200, 253, 22).lock("TR").tab(11).set("Password", true);
    return rows;
}

QList<LayoutRow> deliverPanes()
{
    return {
        // Mailing Scope
        paneIcon("cvsIconMailingScope", 3),
        paneTitle(33, 3, 433, "Mailing Scope"),
        onPane("CheckBox", "chkMailScopeStatusFilter", 3).at(203, 44, 316, 20).lock("LT").tab(2)
            .text("Only mail recipients with this status:").on({"Action"}),
        onPane("ComboBoxUndo", "cmbMailScopeStatusFilter", 3).at(227, 72, 292, 20).lock("LTR").tab(3)
            .set("InitialValue", "Ready\rAuthentication Failed\rBounced\rCancelled\rConnection Error\r"
                                 "Duplicate E-Mail\rDuplicate Name\rFlagged\rImported\rInvalid E-Mail\r"
                                 "Invalid Exchange\rProtocol Error\rRelay Denied\rServer Error\rSent\r"
                                 "Service Unavailable\rTimeout")
            .set("ListIndex", -1).set("Enabled", false).on({"TextChanged"}),
        onPane("CheckBox", "chkMailScopeRangeLimit", 3).at(203, 104, 316, 20).lock("LT").tab(4)
            .text("Mail recipients within the position range:").on({"Action"}),
        digits(field("txtMailScopeRangeStart", 3).at(227, 132, 76, 22).lock("LT").tab(5).set("Enabled", false), 8),
        plainLabel(30, 3, "to").at(311, 135, 20, 17).lock("LT").tab(6).set("TextAlign", 1),
        digits(field("txtMailScopeRangeEnd", 3).at(339, 132, 76, 22).lock("LT").tab(7).set("Enabled", false), 8),
        onPane("CheckBox", "chkMailScopeRangeUnlimitedEnd", 3).at(427, 134, 92, 20).lock("LT").tab(8)
            .text("unlimited").set("Enabled", false).on({"Action"}),
        // Additional
        paneIcon("cvsIconAdditional", 4),
        paneTitle(34, 4, 433, "Additional"),
        onPane("CheckBox", "chkSupportUTF8", 4).at(203, 42, 433, 20).lock("LTR").tab(2)
            .text("Support UTF-8 (Unicode) message encoding (ie. éîü)").on({"Action"}),
        onPane("AlertCanvas", "cvsAlertUTF8", 4).at(223, 70, 16, 16).lock("LT").tab(3),
        onPane("Label", "lblSmallInfo", 4, 3).at(247, 70, 389, 42).lock("LTR").tab(4)
            .text("Certain mail servers are unable to process messages composed with unicode characters. "
                  "Messages may bounce back, or the server may return errors during delivery.")
            .set("MultiLine", true).set("Bold", false),
        // Send Messages
        paneIcon("cvsIconImportantNotice", 5),
        paneTitle(40, 5, 433, "Send Messages"),
        onPane("Label", "lblSmallInfo", 5, 4).at(203, 34, 433, 98).lock("LTR").tab(2)
            .text("Internet Service Providers and web hosts have strict regulations for sending out large amounts "
                  "of messages. Please ensure you comply not only with their mailing guidelines, but also local "
                  "laws as well. \r\rAdditionally, your provider may impose a limit on the number of messages "
                  "you can send per day. It is highly recommended that you contact your provider before sending "
                  "out any mailings.")
            .set("MultiLine", true).set("Bold", false),
        onPane("Label", "lblLastDelivery", 5).at(179, 321, 345, 17).lock("LTR").tab(3).text("Last Delivery: Never")
            .set("TextAlign", 2).set("TextFont", "System").set("Bold", false),
        onPane("TexturedButtonTVX", "btnDeliverMail", 5).at(536, 318, 100, 23).lock("TR").tab(4)
            .text("Deliver Mail").on({"Action"}),
    };
}

} // namespace MessageWindowRows
