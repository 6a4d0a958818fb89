// SPDX-License-Identifier: GPL-3.0-or-later
// The delimited-text pane's own work: reading the chosen file and splitting
// its text into rows by the chosen delimiters, again at every change of
// them. The mapping, the browser and the import are the shared pane's.
#include "import/windows/ccImportText.h"

#include "files/FileSizeLimits.h"
#include "files/gui/FileDialogs.h"
#include "import/DelimitedTextImport.h"
#include "import/ImportFileText.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextFieldUndo.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QApplication>
#include <QPushButton>

#include <new>
#include <optional>

// The typed-delimiter fields report changes through their on.TextChange callbacks, not through Qt
// signals; the menus and the checkbox use Qt signals.
void ccImportText::bindLoading()
{
    connect(chooseButton(), &QPushButton::clicked, this, &ccImportText::btnImportChoose_Action);
    connect(encodingMenu(), &QComboBox::currentIndexChanged, this, &ccImportText::popEncoding_Change);
    connect(m_recordDelimiter, &QComboBox::currentIndexChanged, this, &ccImportText::popTextRecordDelimiter_Change);
    connect(m_fieldDelimiter, &QComboBox::currentIndexChanged, this, &ccImportText::popTextFieldDelimiter_Change);
    m_recordText->on.TextChange = [this] { txtTextRecordDelimiter_TextChange(); };
    m_fieldText->on.TextChange = [this] { txtTextFieldDelimiter_TextChange(); };
    connect(m_stripQuotes, &QCheckBox::toggled, this, &ccImportText::chkStripQuotes_Action);
}

// The shared setup selects "Automatic" in the encoding menu, which would otherwise reach
// popEncoding_Change and reload the file. The earlier flag value is restored rather than cleared,
// so a call made while it is already set leaves it set.
void ccImportText::ConfigureControls()
{
    const bool previous = std::exchange(assigningValues, true);
    ccImportPane::ConfigureControls();
    assigningValues = previous;
}

void ccImportText::LoadFile(const FolderItem &file)
{
    if (file.isNull())
        return;
    QString label;
    const TextEncoding encoding = chosenEncoding(&label);
    ImportFileText::Outcome read = ImportFileText::read(file, encoding, label);
    // A NotRead outcome returns without any message of its own here; only Refused shows
    // read.message.
    switch (read.kind) {
    case ImportFileText::Outcome::NotRead:
        return;
    case ImportFileText::Outcome::Refused:
        CoreBasicUI::MsgBoxTVX(read.message, false, true, false, nullptr);
        return;
    case ImportFileText::Outcome::Read:
        break;
    }
    // The text is split before anything is stored, so when the split fails the pane keeps its old
    // file, text and rows together.
    std::optional<GenericImportRecords> rows = splitRows(read.text, file);
    if (!rows)
        return;
    // The file, its text and its rows change together; the destinations
    // belong to the columns and stay.
    FWorkingFile = file;
    // Moves the text out of read instead of copying it, since a whole file may be large.
    sFileData = std::exchange(read.text, {});
    showRows(std::move(*rows));
}

void ccImportText::ParseFileData()
{
    if (std::optional<GenericImportRecords> rows = splitRows(sFileData, FWorkingFile))
        showRows(std::move(*rows));
}

std::optional<GenericImportRecords> ccImportText::splitRows(const QByteArray &text, const FolderItem &file) const
{
    std::optional<GenericImportRecords> rows;
    // A big text takes a moment to split on this thread.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    try {
        rows = DelimitedTextImport::split(
            text, DelimitedTextImport::delimiter(m_recordDelimiter->currentText(), m_recordText->text()),
            DelimitedTextImport::delimiter(m_fieldDelimiter->currentText(), m_fieldText->text()),
            m_stripQuotes->isChecked());
    } catch (const std::bad_alloc &) {
        // The rows split so far went with the unwinding; the pane keeps
        // the rows it shows.
    }
    QApplication::restoreOverrideCursor();
    if (!rows)
        CoreBasicUI::MsgBoxTVX(FileSizeLimits::readOutOfMemoryText(file), false, true, false, nullptr);
    return rows;
}

// The flag is raised while goRecord fills the grid and browser, so the changes it makes start no
// new split.
void ccImportText::showRows(GenericImportRecords rows)
{
    const bool previous = std::exchange(assigningValues, true);
    xLoadedRecords = std::move(rows);
    goRecord(0);
    assigningValues = previous;
}

void ccImportText::btnImportChoose_Action()
{
    LoadFile(FolderItemExtension::GetOpenFileSW(QStringLiteral("Choose a Text File"), QString(), FolderItem()));
}

// Rereads the file rather than resplitting sFileData, because sFileData already holds the text
// converted from the old encoding.
void ccImportText::popEncoding_Change()
{
    if (!assigningValues)
        LoadFile(FWorkingFile);
}

// The typed field is visible only for "Other:"; switching to "Other:" resplits at once, using
// whatever the field already holds.
void ccImportText::popTextRecordDelimiter_Change()
{
    m_recordText->setVisible(m_recordDelimiter->currentText() == DelimitedTextImport::kOther);
    if (!assigningValues)
        ParseFileData();
}

void ccImportText::popTextFieldDelimiter_Change()
{
    m_fieldText->setVisible(m_fieldDelimiter->currentText() == DelimitedTextImport::kOther);
    if (!assigningValues)
        ParseFileData();
}

// Typing matters only while "Other:" is chosen; with any other delimiter the field's text is not
// used, so no split is done.
void ccImportText::txtTextRecordDelimiter_TextChange()
{
    if (m_recordDelimiter->currentText() == DelimitedTextImport::kOther)
        ParseFileData();
}

void ccImportText::txtTextFieldDelimiter_TextChange()
{
    if (m_fieldDelimiter->currentText() == DelimitedTextImport::kOther)
        ParseFileData();
}

// Unlike the menus, this handler has no assigningValues check and always resplits.
void ccImportText::chkStripQuotes_Action()
{
    ParseFileData();
}
