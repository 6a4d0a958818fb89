// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FolderItem.h"
#include "import/windows/ccImportPane.h"

class TextFieldUndo;

// The delimited-text pane of the import window: the CSV pane's controls,
// with the grid lower to make room for the field and record delimiters
// (each a menu of "Comma", "Space", "Tab", "Linebreak" and "Other:", the
// last with a field for the delimiter typed) and "Remove quotes".
class ccImportText : public ccImportPane
{
    Q_OBJECT

public:
    explicit ccImportText(QWidget *parent = nullptr);

    FolderItem FWorkingFile;

    QPushButton *btnImportChoose() const { return chooseButton(); }
    PopupMenuTVX *popEncoding() const { return encodingMenu(); }
    SidebarListbox *lstFileData() const { return grid(); }
    PopupMenuTVX *popTextFieldDelimiter() const { return m_fieldDelimiter; }
    TextFieldUndo *txtTextFieldDelimiter() const { return m_fieldText; }
    PopupMenuTVX *popTextRecordDelimiter() const { return m_recordDelimiter; }
    TextFieldUndo *txtTextRecordDelimiter() const { return m_recordText; }
    CheckboxTVX *chkStripQuotes() const { return m_stripQuotes; }

private:
    PopupMenuTVX *m_fieldDelimiter = nullptr;
    TextFieldUndo *m_fieldText = nullptr;
    PopupMenuTVX *m_recordDelimiter = nullptr;
    TextFieldUndo *m_recordText = nullptr;
    CheckboxTVX *m_stripQuotes = nullptr;
};
