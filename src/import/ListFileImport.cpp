// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/ListFileImport.h"

#include "core/XMLData.h"
#include "core/XmlValueText.h"
#include "files/FileSizeLimits.h"
#include "model/RecordIds.h"

#include <new>

namespace ListFileImport {

QString dialogTitle(bool addressListMode)
{
    return addressListMode ? QStringLiteral("Select a Quillmarsh Address List File")
                           : QStringLiteral("Select a Quillmarsh Variable List File");
}

namespace {

Outcome readChecked(const FolderItem &file, bool addressListMode)
{
    Outcome outcome;
    // A file that cannot be parsed leaves root absent with the reason in outcome.failure, and read
    // stays false.
    const XMLData root = XMLData::CreateFromFile(file, &outcome.failure);
    if (!root.Exists())
        return outcome;
    outcome.read = true;
    // The name is compared with XmlValueText::namesEqual rather than exactly, so letter case does
    // not matter.
    const QByteArray listName = QByteArrayLiteral("List");
    for (const pugi::xml_node child : root.GetNode(QString()).children()) {
        if (child.type() != pugi::node_element || !XmlValueText::namesEqual(child.name(), listName))
            continue;
        // root keeps the document alive while the child is read.
        const XMLData view(child, {});
        // Each matching child gets a list object of its own, appended as met, so the outcome keeps
        // document order.
        if (addressListMode) {
            auto list = std::make_shared<QMAddressList>();
            list->Load(view);
            outcome.addressLists.append(std::move(list));
        } else {
            auto list = std::make_shared<QMVariableList>();
            list->Load(view);
            outcome.variableLists.append(std::move(list));
        }
    }
    return outcome;
}

} // namespace

Outcome read(const FolderItem &file, bool addressListMode)
{
    Outcome outcome;
    // A file judged too large for memory at the list-document expansion is refused before anything
    // is parsed.
    if (const QString refusal = FileSizeLimits::memoryRefusal(file, FileSizeLimits::kListDocumentExpansion);
        !refusal.isEmpty()) {
        outcome.failure = Failure(refusal);
        return outcome;
    }
    try {
        // On success readChecked's own outcome is returned, replacing this one; only a lack of
        // memory falls back to it.
        return readChecked(file, addressListMode);
    } catch (const std::bad_alloc &) {
        // The lists read so far went with the unwinding.
        outcome.failure = Failure(FileSizeLimits::readOutOfMemoryText(file));
        return outcome;
    }
}

void appendAddressLists(QList<QMAddressListRef> &lists, const QList<QMAddressListRef> &added)
{
    // Both list kinds go through the same RecordIds routine, which gives the added lists their ids
    // after those already in lists.
    RecordIds::appendWithNewIds(lists, added);
}

void appendVariableLists(QList<QMVariableListRef> &lists, const QList<QMVariableListRef> &added)
{
    RecordIds::appendWithNewIds(lists, added);
}

} // namespace ListFileImport
