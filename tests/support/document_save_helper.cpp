// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a large message document over and over, for tests that kill a save
// half-way: document_save_helper TARGET RECORDS. Before each save it prints
// "writing N" (the tree is built, the file is about to be written), after it
// "saved N"; it runs until it is killed.
//
// With QM_SAVE_STALL_IN naming a folder, the first save stops for good once
// it has written some of a file in that folder and prints "stalled", so a
// kill lands half-way through that file whatever the machine's speed.
#include "core/XMLExtension.h"
#include "message_window/document/MessageDocumentCodec.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

bool isFileIn(int descriptor, const char *folder)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
    char target[4096];
    const ssize_t length = ::readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    const size_t prefix = std::strlen(folder);
    return std::strncmp(target, folder, prefix) == 0 && target[prefix] == '/';
}

} // namespace

// Takes the place of the C library's write for the program's own file code.
extern "C" ssize_t write(int descriptor, const void *data, size_t size)
{
    static const char *stallIn = std::getenv("QM_SAVE_STALL_IN");
    static size_t written = 0;
    if (stallIn && descriptor > 2 && isFileIn(descriptor, stallIn)) {
        written += size;
        if (written > 256 * 1024) {
            ::syscall(SYS_write, 1, "stalled\n", 8);
            for (;;)
                ::pause();
        }
    }
    return ::syscall(SYS_write, descriptor, data, size);
}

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
        if (XMLExtension::ApplyXMLFile(tree.get(), target).failed())
            return 1;
        std::printf("saved %d\n", round);
        std::fflush(stdout);
    }
}
