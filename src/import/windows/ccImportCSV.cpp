// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/windows/ccImportCSV.h"

#include "files/gui/FileDialogs.h"
#include "import/CSVImportLoad.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QApplication>
#include <QPushButton>

namespace {

// Holds the layout values specific to the CSV pane; ccImportPane builds everything else from them.
ccImportPane::Design csvDesign()
{
    ccImportPane::Design design;
    design.heading = QStringLiteral("Import from a comma separated values (CSV) database.");
    // Control indexes of the heading and the encoding caption in the shared lblBigInfo set.
    design.headingIndex = 0;
    design.encodingLabelIndex = 1;
    design.chooseName = QStringLiteral("btnImportChooseCSV");
    design.encodingName = QStringLiteral("popCSVEncoding");
    design.gridName = QStringLiteral("lstCSVData");
    design.separatorTop = 75;
    // The record browser strip is placed just below this rectangle: bottom() is 89 + 216 - 1 =
    // 304, so the strip starts at y 305.
    design.gridRect = QRect(20, 89, 403, 216);
    return design;
}

} // namespace

ccImportCSV::ccImportCSV(QWidget *parent)
    : ccImportPane(csvDesign(), parent)
{
    setObjectName(QStringLiteral("ccImportCSV"));
    connect(chooseButton(), &QPushButton::clicked, this, &ccImportCSV::btnImportChooseCSV_Action);
    // Any change of encoding reloads the working file in the new encoding.
    connect(encodingMenu(), &QComboBox::currentIndexChanged, this, &ccImportCSV::popCSVEncoding_Change);
}

void ccImportCSV::btnImportChooseCSV_Action()
{
    // No type filter is given. A null item from the dialog is ignored by LoadFile.
    LoadFile(FolderItemExtension::GetOpenFileSW(QStringLiteral("Choose a CSV File"), QString(), FolderItem()));
}

void ccImportCSV::popCSVEncoding_Change()
{
    // Until a file has loaded with records, myWorkingFile is null, so changing the encoding does
    // nothing.
    LoadFile(myWorkingFile);
}

void ccImportCSV::LoadFile(const FolderItem &file)
{
    if (file.isNull())
        return;
    QString label;
    // The menu's label for the chosen row goes to the loader along with the encoding.
    const TextEncoding encoding = chosenEncoding(&label);
    // A big file takes a moment to read and parse on this thread.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    CSVImportLoad::Outcome outcome = CSVImportLoad::load(file, encoding, label);
    // The cursor is restored before any message box, so a refusal is not shown under a busy
    // cursor.
    QApplication::restoreOverrideCursor();
    switch (outcome.kind) {
    // NotRead returns silently, while Refused shows the loader's message; in both cases the pane's
    // state is kept.
    case CSVImportLoad::Outcome::NotRead:
        return;
    case CSVImportLoad::Outcome::Refused:
        CoreBasicUI::MsgBoxTVX(outcome.message, false, true, false, nullptr);
        return;
    case CSVImportLoad::Outcome::Loaded:
        break;
    }
    // Only a file that gave records becomes the working file, so that a
    // change of encoding after a refused file reads the good one again.
    myWorkingFile = file;
    // Destinations are reset for each new file, so a mapping made for the last file's columns does
    // not carry over. The browser then starts at the first record.
    resetDestinations();
    xLoadedRecords = std::move(outcome.records);
    goRecord(0);
}
