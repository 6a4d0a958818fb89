// SPDX-License-Identifier: GPL-3.0-or-later
// Opens the import window and the two returned-mail sheets over a message
// window, filled with sample content, and writes a picture of each into the
// folder given (import-csv.png, import-progress.png, import-text.png,
// import-listfile.png, flag-file.png, flag-mailbox-*.png), for looking at
// them as a user would. Nothing is imported, flagged or sent.
#include "messagewindow_helper.h"

#include "flagging/windows/wndFlagFromFile.h"
#include "flagging/windows/wndFlagFromMailbox.h"
#include "import/windows/ccImportCSV.h"
#include "import/windows/wndImport.h"
#include "files/gui/FileDialogs.h"
#include "model/LocalPreferences.h"
#include "ui/layout/Label.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/ProgressWheel.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/TextAreaUndo.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Renders the window as it stands into an image file in the given folder; QPixmap::save picks the
// format from the name's suffix, here PNG.
void save(QWidget *window, const QString &folder, const QString &name)
{
    // Pending events run first so that the layout, resizes and repaints queued by the steps just
    // taken show in the picture, not the window's earlier state.
    QCoreApplication::processEvents();
    window->grab().save(QDir(folder).filePath(name));
}

} // namespace

int main(int argc, char **argv)
{
    // The sample windows store their state; none of it reaches the user's
    // own preferences.
    QTemporaryDir home;
    // This is set before the application object or any window exists, and it points at a directory
    // that is removed when main returns.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // Fusion draws the same way on every desktop, so the pictures do not depend on the machine's
    // own style.
    QApplication::setStyle(QStringLiteral("Fusion"));
    CoreBasicUI::loadHighlightColors();
    // The first argument after the program name is the output folder; with none given, the
    // pictures go into the working directory.
    const QString folder = QCoreApplication::arguments().value(1, QStringLiteral("."));
    MessageWindowTest::setUp();
    wndMessage *message = MessageWindowTest::openNewWindow();
    // A list with one extra field, Town, gets a fresh ID, is added to the message window and is
    // chosen as the last row of its sidebar; the Town destination set below names this field.
    auto list = std::make_shared<QMAddressList>();
    list->Name = QStringLiteral("Readers");
    list->ExtraFieldNames = {QStringLiteral("Town")};
    list->UniqueID = message->ReturnNewAddressListUID();
    message->AddressLists.append(list);
    message->lstAddressLists()->AddRowSmartTVX(list->Name, false, list->UniqueID, nullptr, 0);
    message->lstAddressLists()->ListIndex(message->lstAddressLists()->ListCount() - 1);

    QTemporaryDir dir;
    // Two rows of four comma-separated columns go into a second temporary directory; if the file
    // cannot be opened, nothing is written.
    const QString csv = dir.filePath(QStringLiteral("people.csv"));
    QFile file(csv);
    if (file.open(QIODevice::WriteOnly))
        file.write("Åsa Lind,asa@example.org,Oslo,Ready\nBo Berg,bo@example.org,Bergen,Sent\n");
    file.close();

    auto *import = new wndImport;
    import->wParent = message;
    import->ConfigureControls();
    import->show();
    // The path is handed over as the next file choice, so the choose button's click below gets
    // this file.
    FolderItemExtension::setNextChoiceForTesting(QStringList{csv});
    import->myImportCSV()->btnImportChooseCSV()->click();
    import->myImportCSV()->xFieldAssignedDestinations[1] = QStringLiteral("-101");
    import->myImportCSV()->xFieldAssignedDestinations[2] = QStringLiteral("Town");
    import->myImportCSV()->lstCSVData()->ListIndex(1);
    save(import, folder, QStringLiteral("import-csv.png"));
    import->lstNavigation()->ListIndex(1);
    save(import, folder, QStringLiteral("import-text.png"));
    import->lstNavigation()->ListIndex(3);
    save(import, folder, QStringLiteral("import-listfile.png"));
    import->lstNavigation()->ListIndex(0);
    import->myImportCSV()->panMain()->setValue(1);
    save(import, folder, QStringLiteral("import-progress.png"));
    // Each sheet is deleted before the next one is made, so each picture shows a single sheet over
    // the message window.
    delete import;

    auto *fromFile = new wndFlagFromFile;
    fromFile->wParent = message;
    fromFile->show();
    FolderItemExtension::setNextChoiceForTesting(
        QStringList{QStringLiteral(QM_TEST_DATA_DIR "/flagging/returned-mail.txt")});
    fromFile->btnChooseFile()->click();
    save(fromFile, folder, QStringLiteral("flag-file.png"));
    delete fromFile;

    // Three bounce rules, each a text paired with Sender, Subject or Body, set before the window
    // is made.
    LocalPreferences::xBounceRules = {{QStringLiteral("MAILER-DAEMON"), QStringLiteral("Sender")},
                                      {QStringLiteral("failure"), QStringLiteral("Subject")},
                                      {QString(), QStringLiteral("Body")}};
    auto *mailbox = new wndFlagFromMailbox;
    mailbox->wParent = message;
    mailbox->ConfigureControls();
    mailbox->show();
    // The lists are filled directly; no server is contacted.
    for (const char *address : {"gone@example.net", "nobody@example.org", "full.box@example.biz"})
        mailbox->lstBounceEMails()->AddRow({QString::fromLatin1(address)});
    mailbox->lstUnsubscribeEMails()->AddRow({QStringLiteral("sam.reader@example.com")});
    mailbox->lstServerMessages()->AddRow({QStringLiteral("1"), QStringLiteral("Undelivered Mail Returned to Sender"),
                                          QStringLiteral("gone@example.net"), QStringLiteral("Bounce")});
    mailbox->lstServerMessages()->AddRow({QStringLiteral("2"), QStringLiteral("Re: The March newsletter"),
                                          QStringLiteral("sam.reader@example.com"), QStringLiteral("Unsubscribe")});
    save(mailbox, folder, QStringLiteral("flag-mailbox-flagger.png"));
    // Navigation rows 1 to 3 give flag-mailbox-1.png to flag-mailbox-3.png; row 0 is the flagger
    // picture above.
    for (int row = 1; row < 4; ++row) {
        mailbox->lstNavigation()->ListIndex(row);
        save(mailbox, folder, QStringLiteral("flag-mailbox-%1.png").arg(row));
    }
    // The status page is staged by hand: its text, the page and the wheel are set without any
    // retrieval running.
    mailbox->lblPOP3Status()->setText(QStringLiteral("Retrieving Messages..."));
    mailbox->panMain()->setValue(wndFlagFromMailbox::StatusPage);
    mailbox->progChecking()->show();
    save(mailbox, folder, QStringLiteral("flag-mailbox-status.png"));
    delete mailbox;
    // No event loop is entered; queued events run only in the processEvents call inside save.
    MessageWindowTest::closeAll();
    return 0;
}
