// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/windows/ccImportText.h"

#include "import/DelimitedTextImport.h"
#include "platform/gui/SystemLook.h"
#include "ui/layout/Label.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/windows/ControlRegistry.h"

namespace {

// Builds the text pane's layout for the shared pane: the separator at 167 and the grid at y 181
// sit lower than the CSV pane's, so the delimiter rows (y 73 to 155) fit above them. The heading
// and the encoding caption take control indexes 5 and 4, leaving 2 and 3 for this file's own
// captions.
ccImportPane::Design textDesign()
{
    ccImportPane::Design design;
    design.heading = QStringLiteral("Import data from a text file with any delimiters (ie. tab).");
    design.headingIndex = 5;
    design.encodingLabelIndex = 4;
    design.chooseName = QStringLiteral("btnImportChoose");
    design.encodingName = QStringLiteral("popEncoding");
    design.gridName = QStringLiteral("lstFileData");
    design.separatorTop = 167;
    design.gridRect = QRect(20, 181, 403, 124);
    return design;
}

// Fills the menu from DelimitedTextImport::delimiterItems and selects the row whose text equals
// chosen, so the preset must be spelled exactly as that list spells it, for example "Tab" or
// "Linebreak".
PopupMenuTVX *delimiterMenu(QWidget *page, const QString &name, const QRect &rect, const QString &chosen)
{
    auto *menu = new PopupMenuTVX(page);
    menu->setObjectName(name);
    menu->setFont(SystemLook::font(QStringLiteral("System"), 0));
    menu->setGeometry(rect);
    const QStringList items = DelimitedTextImport::delimiterItems();
    for (const QString &item : items)
        menu->AddRowWithTagTVX(item, QVariant(), nullptr, false);
    menu->setListIndex(qint32(items.indexOf(chosen)));
    return menu;
}

// The field starts hidden; the pane shows it only while its menu has the "Other:" row chosen, and
// only then does its text count as the delimiter.
TextFieldUndo *delimiterField(QWidget *page, const QString &name, const QRect &rect)
{
    auto *field = new TextFieldUndo(page);
    field->setObjectName(name);
    field->setGeometry(rect);
    field->hide();
    return field;
}

// Every caption is named "lblBigInfo" and is told apart only by its control index, so each index
// must differ from the pane's other captions (4 and 5 are the shared ones).
void caption(QWidget *page, qint32 index, const QString &text, const QRect &rect)
{
    auto *label = new fw::Label(page);
    label->setObjectName(QStringLiteral("lblBigInfo"));
    label->setFont(SystemLook::font(QStringLiteral("System"), 0));
    label->setText(text);
    label->setTextAlign(2);
    label->setGeometry(rect);
    ControlRegistry::setControlIndex(label, index);
}

} // namespace

ccImportText::ccImportText(QWidget *parent)
    : ccImportPane(textDesign(), parent)
{
    setObjectName(QStringLiteral("ccImportText"));
    QWidget *page = optionsPage();
    // Each caption sits to the left of its menu, and each menu's "Other:" field sits just right of
    // it, at x 366.
    caption(page, 2, QStringLiteral("Field Delimiter:"), QRect(114, 76, 109, 17));
    m_fieldDelimiter = delimiterMenu(page, QStringLiteral("popTextFieldDelimiter"), QRect(231, 74, 127, 20),
                                     QStringLiteral("Tab"));
    m_fieldText = delimiterField(page, QStringLiteral("txtTextFieldDelimiter"), QRect(366, 73, 57, 22));
    caption(page, 3, QStringLiteral("Record Delimiter:"), QRect(101, 105, 122, 17));
    m_recordDelimiter = delimiterMenu(page, QStringLiteral("popTextRecordDelimiter"), QRect(231, 103, 127, 20),
                                      QStringLiteral("Linebreak"));
    m_recordText = delimiterField(page, QStringLiteral("txtTextRecordDelimiter"), QRect(366, 103, 57, 22));
    m_stripQuotes = new CheckboxTVX(QStringLiteral("Remove quotes"), page);
    m_stripQuotes->setObjectName(QStringLiteral("chkStripQuotes"));
    m_stripQuotes->setFont(SystemLook::font(QStringLiteral("System"), 0));
    m_stripQuotes->setGeometry(231, 135, 192, 20);
    // The tab order runs from the shared encoding menu through both delimiter pairs and the
    // checkbox to the grid, matching their top-to-bottom order on the page.
    setTabOrder(encodingMenu(), m_fieldDelimiter);
    setTabOrder(m_fieldDelimiter, m_fieldText);
    setTabOrder(m_fieldText, m_recordDelimiter);
    setTabOrder(m_recordDelimiter, m_recordText);
    setTabOrder(m_recordText, m_stripQuotes);
    setTabOrder(m_stripQuotes, grid());
    // Must come last: it connects to the delimiter menus, fields and checkbox, which are still
    // null until the lines above create them.
    bindLoading();
}
