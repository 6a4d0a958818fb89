// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/ErrorCodeHandler.h"

#include <QTest>

using ErrorCodeHandler::GetSocketErrorMsg;

class TestErrorCodeHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The full message is the title, a blank line, then the explanation.
    void socketErrorText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("explanation");
        QTest::newRow("100") << 100 << "OpenDriverError (Code 100)"
                             << "There was an error opening and initializing the socket driver. Either Open Transport "
                                "(on the Macintosh), or WinSock (on Windows) is not installed, or the version is too "
                                "early.";
        QTest::newRow("103") << 103 << "NameResolutionError (Code 103)"
                             << "Unable to resolve the address that was specified. A prime example of this would be a "
                                "mistyped IP address, or a domain name of an unknown or unreachable host. This could "
                                "be casued by a lack of an Internet connection if trying to connect to a web site.";
        QTest::newRow("105") << 105 << "AddressInUseError (Code 105)"
                             << "Cannot use the socket to connect on the port specified, because that port is already "
                                "in use by another application.";
        QTest::newRow("106") << 106 << "InvalidStateError (Code 106)"
                             << "The socket is not in the proper state to perform the requested option.";
        QTest::newRow("107") << 107 << "InvalidPortError (Code 107)"
                             << "The port specified for the socket to be used is invalid. This could mean that the "
                                "port number is less than 0, or greater than 65,535. It could also mean that you do "
                                "not have enough privileges to bind to that port. This happens under Mac OS X and "
                                "Linux if you are not running as root and try to bind to a port below 1024. You can "
                                "only bind to ports less than 1024 if you have root privileges. A normal 'Admin' user "
                                "does not have root privileges.";
        // The explanation itself may contain a blank line; only the first one separates it from
        // the title.
        QTest::newRow("108, two paragraphs")
            << 108 << "OutOfMemoryError (Code 108)"
            << "The application no longer has sufficient memory to use the socket requested.\n\nPlease quit other "
               "applications to free up system memory and then try again.";
        // Codes outside the known set, including 0, negatives and 109 just past the last known
        // code, give a generic title and "Code: n".
        QTest::newRow("0") << 0 << "Unknown Socket Error"
                           << "Code: 0";
        QTest::newRow("-1") << -1 << "Unknown Socket Error"
                            << "Code: -1";
        QTest::newRow("109") << 109 << "Unknown Socket Error"
                             << "Code: 109";
    }
    void socketErrorText()
    {
        QFETCH(int, code);
        QFETCH(QString, title);
        QFETCH(QString, explanation);
        const QString text = GetSocketErrorMsg(code);
        QCOMPARE(text, title + QStringLiteral("\n\n") + explanation);
        // Short statuses show only the first line.
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), title);
    }

    // These codes fall between known ones but give an empty string instead of the unknown-code
    // text.
    void someCodesHaveNoText()
    {
        for (const int code : {101, 102, 104})
            QVERIFY2(GetSocketErrorMsg(code).isEmpty(), qPrintable(QString::number(code)));
    }
};

// Runs the test class without a GUI application.
QTEST_GUILESS_MAIN(TestErrorCodeHandler)
#include "tst_errorcodehandler.moc"
