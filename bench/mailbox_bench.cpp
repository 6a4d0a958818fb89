// SPDX-License-Identifier: GPL-3.0-or-later
// Checks a POP3 mailbox as the Unsubscribe Manager's Check button does,
// without widgets: the flagging library's mailbox check with the real POP3
// client, the mailbox rules of the preferences (or their first-run
// defaults) and the removal options the window's boxes would show.
//
//   mailbox_bench HOST PORT USER PASSWORD [--tls-ca FILE]
//
// Without --tls-ca the encryption is "None" (STLS is still used when the
// server offers it); with it, TLS is required and the authority in FILE is
// trusted besides the system's. Prints one line per flagged address,
//   flag=ADDRESS kind=bounce|unsubscribe
// and then
//   status=TEXT seconds=T peak_rss_mb=M
// where TEXT is the last status the window would show, on one line, T the
// time from Check to the end and M the process's peak resident memory. A
// check that ends on an error exits with 1, after the status line; one that
// checked no message measured nothing and exits with 3.
#include "BenchCheck.h"
#include "PeakMemory.h"
#include "core/CorePreferences.h"
#include "flagging/MailboxCheck.h"
#include "model/LocalPreferences.h"
#include "model/QMAddressList.h"


#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <cstdio>

namespace {

// The window without its widgets: what it would show goes to the output.
class PrintingView : public MailboxCheckView
{
public:
    QString status;
    bool failed = false;
    bool ended = false;

    qint64 messages = 0;

    RemovalOptions removalOptions() const override { return RemovalOptions::stored(); }
    void checkStarted() override {}
    void setStatus(const QString &text) override { status = text; }
    void clearServerMessages() override {}
    void addServerMessage(const MailboxMessageRef &) override { ++messages; }
    void removeServerMessage(qint32) override {}
    void clearResults() override {}
    // A message without an address flags nothing.
    void addBounceAddress(const QString &address) override { flag(address, "bounce"); }
    void addUnsubscribeAddress(const QString &address) override { flag(address, "unsubscribe"); }
    void checkEnded() override
    {
        ended = true;
        QCoreApplication::exit();
    }
    void showError(const QString &) override { failed = true; }
    void beep() override { status = QStringLiteral("no server or port"); }

private:
    static void flag(const QString &address, const char *kind)
    {
        if (!address.isEmpty())
            std::printf("flag=%s kind=%s\n", qPrintable(address), kind);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    QString caFile;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--tls-ca")); at >= 0 && at + 1 < arguments.size()) {
        caFile = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: mailbox_bench HOST PORT USER PASSWORD [--tls-ca FILE]\n");
        return 2;
    }
    // The rules as the program reads them at start-up.
    LocalPreferences::install();
    CorePreferences::Load();

    MailboxCheckSettings settings;
    settings.server = arguments.at(0);
    settings.portText = arguments.at(1);
    settings.username = arguments.at(2);
    settings.password = arguments.at(3);
    settings.encryption = caFile.isEmpty() ? -1 : 3;

    PrintingView view;
    MailboxCheck check(view);
    if (!caFile.isEmpty())
        check.client().setSocketFactory(MailClientBase::factoryTrusting(caFile));
    QElapsedTimer timer;
    timer.start();
    if (check.start(settings, QMAddressList()) && !view.ended)
        app.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("status=%s seconds=%.3f peak_rss_mb=%.1f\n", qPrintable(view.status.simplified()), seconds,
                peakRssMegabytes());
    if (view.failed || !view.ended)
        return 1;
    return BenchCheck::some("mailbox_bench", "messages checked", view.messages) ? 0 : BenchCheck::kFiguresDoNotHold;
}
