// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "import/windows/ccImportPane.h"
#include "platform/filesystem/FolderItem.h"

// The CSV pane of the import window: a comma-separated file is read whole
// in the chosen encoding, parsed into rows, browsed row by row, its columns
// sent to fields, and imported into the message window's current list.
//
// A load that is refused (an empty, malformed or recordless file, an
// encoding without a converter) shows why and changes nothing: the rows,
// the destinations, the browser and the working file stay.
class ccImportCSV : public ccImportPane
{
    Q_OBJECT

public:
    explicit ccImportCSV(QWidget *parent = nullptr);

    // The file last loaded with records; a change of encoding reads it
    // again.
    FolderItem myWorkingFile;

    QPushButton *btnImportChooseCSV() const { return chooseButton(); }
    PopupMenuTVX *popCSVEncoding() const { return encodingMenu(); }
    SidebarListbox *lstCSVData() const { return grid(); }

    // Reads, parses and shows the file; a nil file does nothing.
    void LoadFile(const FolderItem &file);

private:
    void btnImportChooseCSV_Action();
    void popCSVEncoding_Change();
};
