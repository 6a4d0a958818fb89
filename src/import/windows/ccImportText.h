// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/windows/ccImportPane.h"
#include "platform/filesystem/FolderItem.h"

#include <optional>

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
    // The whole text of FWorkingFile, as UTF-8 with LF line ends.
    QByteArray sFileData;

    // Every column sent nowhere and "Automatic" chosen, without reading.
    void ConfigureControls() override;
    // Reads the file in the chosen encoding and splits it; a nil file, a
    // failed read (its message shown) or a refused one (an empty file, an
    // encoding without a converter, too little memory) changes nothing.
    void LoadFile(const FolderItem &file);
    // Splits sFileData by the delimiters chosen and shows the first row;
    // the destinations stay with their columns. When the memory runs out,
    // the user is told and the rows shown stay.
    void ParseFileData();

    QPushButton *btnImportChoose() const { return chooseButton(); }
    PopupMenuTVX *popEncoding() const { return encodingMenu(); }
    SidebarListbox *lstFileData() const { return grid(); }
    PopupMenuTVX *popTextFieldDelimiter() const { return m_fieldDelimiter; }
    TextFieldUndo *txtTextFieldDelimiter() const { return m_fieldText; }
    PopupMenuTVX *popTextRecordDelimiter() const { return m_recordDelimiter; }
    TextFieldUndo *txtTextRecordDelimiter() const { return m_recordText; }
    CheckboxTVX *chkStripQuotes() const { return m_stripQuotes; }

private:
    // ---- loading and splitting (ccImportTextLoading.cpp)
    void bindLoading();
    // text split by the delimiters chosen; none, the user told, when the
    // memory ran out.
    std::optional<GenericImportRecords> splitRows(const QByteArray &text, const FolderItem &file) const;
    void showRows(GenericImportRecords rows);
    void btnImportChoose_Action();
    void popEncoding_Change();
    void popTextRecordDelimiter_Change();
    void popTextFieldDelimiter_Change();
    void txtTextRecordDelimiter_TextChange();
    void txtTextFieldDelimiter_TextChange();
    void chkStripQuotes_Action();

    // True while the pane fills its controls or splits: the changes that
    // raises start no load or split of their own.
    bool assigningValues = false;
    PopupMenuTVX *m_fieldDelimiter = nullptr;
    TextFieldUndo *m_fieldText = nullptr;
    PopupMenuTVX *m_recordDelimiter = nullptr;
    TextFieldUndo *m_recordText = nullptr;
    CheckboxTVX *m_stripQuotes = nullptr;
};
