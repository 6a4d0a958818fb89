// SPDX-License-Identifier: GPL-3.0-or-later
#include "importwindow_helper.h"

#include "import/windows/wndImport.h"
#include "message_window/wndMessage.h"
#include "ui/sidebar/SidebarListbox.h"

#include <QFile>
#include <QTemporaryDir>

namespace ImportWindowTest {

QMAddressListRef listWithIds()
{
    // The list is shared, and each record is built against it, so the records belong to this list.
    // The ids skip from 2 to 7, so records numbered afterwards (the tests expect 8 onward) cannot
    // be mistaken for these three.
    auto list = std::make_shared<QMAddressList>();
    list->Name = QStringLiteral("Members");
    list->ExtraFieldNames = {QStringLiteral("Town")};
    for (qint32 id : {1, 2, 7}) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->UniqueID = id;
        record->EMailAddress = QStringLiteral("old%1@example.org").arg(id);
        list->Records.append(record);
    }
    return list;
}

QStringList cells(SidebarListbox *list)
{
    QStringList texts;
    // One entry per row, taken from column 0 only; an empty list gives an empty result.
    for (int row = 0; row < list->ListCount(); ++row)
        texts.append(list->Cell(row, 0));
    return texts;
}

QString writeFile(const QTemporaryDir &folder, const QString &name, const QByteArray &bytes)
{
    const QString path = folder.filePath(name);
    QFile file(path);
    // Truncate makes a name written a second time replace the earlier bytes rather than keep a
    // longer tail.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    // The QFile closes when it leaves scope, so the bytes are on disk before the path is handed
    // back.
    file.write(bytes);
    return path;
}

wndImport *openImport(wndMessage *message, bool addressListMode)
{
    auto *window = new wndImport;
    window->wParent = message;
    window->AddressListMode = addressListMode;
    window->AddressListFileType = {QStringLiteral("Quillmarsh Address List"), QStringLiteral(".qmal"), {}, {}};
    window->VariableListFileType = {QStringLiteral("Quillmarsh Variable List"), QStringLiteral(".qmvl"), {}, {}};
    // The mode and both list-file types are set before ConfigureControls, so the window is
    // configured with them; the window has no Qt parent, so each test deletes it itself.
    window->ConfigureControls();
    window->show();
    return window;
}

} // namespace ImportWindowTest
