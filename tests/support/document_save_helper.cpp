// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a large message document over and over, for tests that kill a save
// half-way: document_save_helper TARGET RECORDS. Before each save it prints
// "writing N" (the tree is built, the file is about to be written), after it
// "saved N"; it runs until it is killed.
#include "core/XMLExtension.h"
#include "message_window/document/MessageDocumentCodec.h"

#include <QCoreApplication>

#include <cstdio>
#include <memory>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 3)
        return 2;
    FolderItem target(arguments.at(1));
    const int records = arguments.at(2).toInt();

    MessageDocument document;
    auto list = std::make_shared<QMAddressList>();
    list->Name = QStringLiteral("Recipients");
    for (int i = 0; i < records; ++i) {
        auto record = std::make_shared<QMContactEntry>(*list);
        record->FirstName = QStringLiteral("Zoë");
        record->LastName = QStringLiteral("Lee %1").arg(i);
        record->EMailAddress = QStringLiteral("zoe.lee%1@example.org").arg(i);
        list->Records.append(record);
    }
    document.AddressLists = {list};

    for (int round = 0;; ++round) {
        document.Subject = QStringLiteral("round %1").arg(round);
        const std::unique_ptr<pugi::xml_document> tree = MessageDocumentCodec::write(document);
        std::printf("writing %d\n", round);
        std::fflush(stdout);
        if (!XMLExtension::ApplyXMLFile(tree.get(), target, true))
            return 1;
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}
