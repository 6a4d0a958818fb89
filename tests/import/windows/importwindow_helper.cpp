// SPDX-License-Identifier: GPL-3.0-or-later
#include "importwindow_helper.h"

#include "ui/sidebar/SidebarListbox.h"

namespace ImportWindowTest {

QMAddressListRef listWithIds()
{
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
    for (int row = 0; row < list->ListCount(); ++row)
        texts.append(list->Cell(row, 0));
    return texts;
}

} // namespace ImportWindowTest
