// SPDX-License-Identifier: GPL-3.0-or-later
// Page 1 of panMain: the mailing's settings above the body, then the body
// editors' page panel with a bar of pieces over each editor.
#include "message_window/layout/MessageWindowRows.h"

namespace MessageWindowRows {

namespace {

// A section title: the system font, bold (the label baseline).
LayoutRow title(qint32 index, const char *text)
{
    return LayoutRow("Label", "lblBigInfo", index).text(text).set("TextFont", "System");
}

// A caption in front of a chooser: the system font, plain, right-aligned.
LayoutRow fieldCaption(qint32 index, const char *text)
{
    return LayoutRow("Label", "lblBigInfo", index).text(text).set("TextFont", "System").set("Bold", false).set(
        "TextAlign", 2);
}

LayoutRow sectionIcon(const char *name)
{
    return LayoutRow("CanvasTVX", name).in("panMain", 1).on({"Open"});
}

} // namespace

QList<LayoutRow> designHeader()
{
    return {
        // Message Format
        sectionIcon("cvsIconMessageFormat").at(20, 13, 16, 16).lock("LT").tab(0),
        title(1, "Message Format").in("panMain", 1).at(44, 13, 133, 17).lock("LT").tab(1),
        LayoutRow("CheckBox", "chkIncludePlainText").in("panMain", 1).at(44, 38, 133, 20).lock("LT").tab(5)
            .text("Plain Text").on({"Action"}),
        LayoutRow("CheckBox", "chkIncludeStyledText").in("panMain", 1).at(44, 62, 133, 20).lock("LT").tab(8)
            .text("Styled Text").on({"Action"}),
        LayoutRow("RadioButton", "radStyledMode", 0).in("panMain", 1).at(68, 86, 109, 20).lock("LT").tab(11)
            .text("Visually").on({"Action"}),
        LayoutRow("RadioButton", "radStyledMode", 1).in("panMain", 1).at(68, 110, 109, 20).lock("LT").tab(13)
            .text("Coded HTML").on({"Action"}),
        LayoutRow("Separator", "sepMain", 1).in("panMain", 1).at(189, 13, 2, 117).lock("LT").tab(2),
        // Addressing
        sectionIcon("cvsIconAddressing").at(203, 13, 16, 16).lock("LT").tab(3),
        title(0, "Addressing").in("panMain", 1).at(227, 13, 364, 17).lock("LTR").tab(4),
        fieldCaption(4, "Recipients:").in("panMain", 1).at(227, 39, 72, 17).lock("LT").tab(6),
        // The two list choosers lock no edge in the design; locked left and
        // right they keep ending 20 points from the right edge like the check
        // box beneath them.
        LayoutRow("PopupCanvasTVX", "popRecipientList").in("panMain", 1).at(307, 39, 329, 18).lock("LR").tab(0)
            .on({"HandlePopupMenu"}),
        fieldCaption(5, "Senders:").in("panMain", 1).at(227, 65, 72, 17).lock("LT").tab(9),
        LayoutRow("PopupCanvasTVX", "popSenderList").in("panMain", 1).at(307, 65, 329, 18).lock("LR").tab(0)
            .on({"HandlePopupMenu"}),
        LayoutRow("CheckBox", "chkRandomSender").in("panMain", 1).at(307, 90, 329, 20).lock("LTR").tab(12)
            .text("Randomly choose a sender from the list").on({"Action"}),
        LayoutRow("Separator", "sepMain", 0).in("panMain", 1).at(20, 142, 616, 2).lock("LTR").tab(14),
        // Subject, Priority, Type
        sectionIcon("cvsIconSubject").at(20, 156, 16, 16).lock("LT").tab(15),
        title(2, "Subject").in("panMain", 1).at(44, 156, 364, 17).lock("LTR").tab(16),
        LayoutRow("TextFieldUndo", "txtSubject").in("panMain", 1).at(20, 181, 388, 22).lock("LTR").tab(21)
            .on({"TextChange"}),
        sectionIcon("cvsIconPriority").at(420, 156, 16, 16).lock("TR").tab(17),
        title(20, "Priority").in("panMain", 1).at(444, 156, 70, 17).lock("TR").tab(18),
        LayoutRow("PopupMenuTVX", "popPriority").in("panMain", 1).at(420, 181, 94, 22).lock("TR").tab(22)
            .on({"Change"}),
        sectionIcon("cvsIconType").at(526, 156, 16, 16).lock("TR").tab(19),
        title(21, "Type").in("panMain", 1).at(550, 156, 86, 17).lock("TR").tab(20),
        LayoutRow("PopupMenuTVX", "popType").in("panMain", 1).at(526, 181, 110, 22).lock("TR").tab(23)
            .on({"Change"}),
        // Message
        sectionIcon("cvsIconMessage").at(20, 215, 16, 16).lock("LT").tab(24),
        title(3, "Message").in("panMain", 1).at(44, 215, 330, 17).lock("LT").tab(25),
        LayoutRow("Label", "lblSmallInfo", 0).in("panMain", 1).at(456, 217, 77, 14).lock("TR").tab(26)
            .text("View Content:").set("Bold", false).set("TextAlign", 2),
        LayoutRow("PopupCanvasTVX", "popViewMode").in("panMain", 1).at(541, 215, 95, 18).lock("TR").tab(0)
            .set("MaximizeWidth", true).on({"HandlePopupMenu"}),
    };
}

namespace {

// A piece of a style bar, on the page of panViewMode, in the row at 244.
LayoutRow piece(const QString &name, qint32 page, qint32 left, qint32 width, const char *locks, qint32 tab)
{
    return LayoutRow("UtilityButtonBar", name).in("panViewMode", page).at(left, 244, width, 23).lock(locks).tab(tab);
}

// A piece of the left group: it draws its right edge (the baseline).
LayoutRow stylePiece(const QString &name, qint32 page, qint32 left, qint32 width, qint32 tab, const char *help)
{
    return piece(name, page, left, width, "LT", tab).set("HelpTag", help);
}

LayoutRow letterPiece(const QString &name, qint32 page, qint32 left, qint32 tab, const char *letter,
                      const char *style, const char *help)
{
    return stylePiece(name, page, left, 32, tab, help).text(letter).set(style, true).on({"Action"});
}

LayoutRow iconPiece(LayoutRow row)
{
    return row.on({"ProvideIcons", "Action"});
}

// The divider between the groups takes up the width difference.
LayoutRow divider(const QString &name, qint32 page, qint32 left, qint32 width, qint32 tab)
{
    return piece(name, page, left, width, "LTR", tab).set("IsButton", false);
}

// The recipient piece draws neither side; every piece right of it its left
// edge.
LayoutRow insertPiece(const QString &name, qint32 page, qint32 left, qint32 width, qint32 tab, const char *help,
                      bool leftBorder)
{
    LayoutRow row = piece(name, page, left, width, "TR", tab).set("HelpTag", help);
    if (leftBorder)
        row.set("HasLeftBorder", true);
    return iconPiece(row.set("HasRightBorder", false));
}

LayoutRow editor(const char *name, qint32 page, qint32 height, qint32 tab)
{
    return LayoutRow("TextAreaUndo", name).in("panViewMode", page).at(0, 267, 656, height).lock("LTRB").tab(tab);
}

LayoutRow scrollBar(const char *name, qint32 page, qint32 tab)
{
    return LayoutRow("ScrollBar", name).in("panViewMode", page).at(0, 627, 640, 16).lock("LRB").tab(tab);
}

constexpr char kRecipient[] = "Insert recipient's information";
constexpr char kSender[] = "Insert sender's information";
constexpr char kVariable[] = "Insert a variable";
constexpr char kDate[] = "Insert the date or time";
constexpr char kImage[] = "Insert an image";
constexpr char kLink[] = "Insert a web link";
constexpr char kBackground[] = "Set the background color";

// The styled bar of pages 1 and 2; the pieces are named with the page's
// suffix ("" or "HTML"), the divider and recipient piece in the page's
// focus order.
QList<LayoutRow> styleBar(qint32 page, const char *suffix, qint32 dividerTab, qint32 recipientTab)
{
    auto n = [suffix](const char *base) -> QString { return QString::fromLatin1(base) + QLatin1String(suffix); };
    const QString bold = n("btnStyleBold"), italic = n("btnStyleItalic"), underline = n("btnStyleUnderline"),
                     size = n("btnStyleTextSize"), color = n("btnStyleTextColor"), left = n("btnStyleAlignLeft"),
                     center = n("btnStyleAlignCenter"), right = n("btnStyleAlignRight"), div = n("btnStyleDivider"),
                     to = n("btnStyleInsertAddressDataTo"), from = n("btnStyleInsertAddressDataFrom"),
                     variable = n("btnStyleInsertVariableData"), date = n("btnStyleInsertDateObject"),
                     image = n("btnStyleInsertImage"), link = n("btnStyleInsertLink"),
                     background = n("btnStyleSetBackgroundColor");
    return {
        letterPiece(bold, page, 0, 0, "B", "TextBold", "Make the selection bold"),
        letterPiece(italic, page, 32, 1, "I", "TextItalic", "Make the selection italic"),
        letterPiece(underline, page, 64, 2, "U", "TextUnderline", "Underline the selection"),
        iconPiece(stylePiece(size, page, 96, 32, 3, "Change the text size of the selection")),
        iconPiece(stylePiece(color, page, 128, 64, 4, "Change the text color of the selection").text("Text")
                      .set("CaptionAlignment", 1)),
        iconPiece(stylePiece(left, page, 192, 32, 5, "Align the selection left")),
        iconPiece(stylePiece(center, page, 224, 32, 6, "Align the selection to the center")),
        // The stray "z", centred after the picture, falls outside the piece.
        iconPiece(stylePiece(right, page, 256, 32, 7, "Align the selection to the right").text("z")),
        divider(div, page, 288, 0, dividerTab),
        insertPiece(to, page, 288, 32, recipientTab, kRecipient, false),
        insertPiece(from, page, 320, 32, 10, kSender, true),
        insertPiece(variable, page, 352, 32, 11, kVariable, true),
        insertPiece(date, page, 384, 32, 12, kDate, true),
        insertPiece(image, page, 416, 72, 13, kImage, true).text("Image").set("CaptionAlignment", 1),
        insertPiece(link, page, 488, 64, 14, kLink, true).text("Link").set("CaptionAlignment", 1),
        insertPiece(background, page, 552, 104, 15, kBackground, true).text("Background").set("CaptionAlignment", 1),
    };
}

} // namespace

QList<LayoutRow> designEditors()
{
    QList<LayoutRow> rows = {
        LayoutRow("PagePanel", "panViewMode").in("panMain", 1).at(0, 244, 656, 399).lock("LTRB").tab(28)
            .set("PanelCount", 3).set("Value", 0),
    };
    // Page 1, Visual HTML.
    rows << styleBar(1, "", 9, 8);
    rows << editor("txtMessageVisualHTML", 1, 360, 16).set("Styled", true).set("KeepSelectionOnLosingFocus", false)
                .on({"TextChange", "SelChange", "LostFocus", "GotFocus"});
    rows << scrollBar("scrollHorizVisualHTML", 1, 17);
    // Page 2, Coded HTML: its editor has its own horizontal scroll bar.
    rows << styleBar(2, "HTML", 8, 9);
    rows << editor("txtMessageCodedHTML", 2, 376, 16).set("ScrollbarHorizontal", true).on({"TextChange"});
    // Page 3, Plain Text: only the insert pieces, at the right.
    rows << divider(QStringLiteral("btnStyleDividerPlain"), 3, 0, 528, 0);
    rows << insertPiece(QStringLiteral("btnStyleInsertAddressDataToPlain"), 3, 528, 32, 1, kRecipient, false);
    rows << insertPiece(QStringLiteral("btnStyleInsertAddressDataFromPlain"), 3, 560, 32, 2, kSender, true);
    rows << insertPiece(QStringLiteral("btnStyleInsertVariableDataPlain"), 3, 592, 32, 3, kVariable, true);
    rows << insertPiece(QStringLiteral("btnStyleInsertDateObjectPlain"), 3, 624, 32, 4, kDate, true);
    rows << editor("txtMessagePlainText", 3, 360, 5).on({"TextChange"});
    rows << scrollBar("scrollHorizPlainText", 3, 6);
    return rows;
}

} // namespace MessageWindowRows
