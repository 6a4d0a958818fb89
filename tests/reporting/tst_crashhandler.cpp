// SPDX-License-Identifier: GPL-3.0-or-later
// The crash handler as the application object calls it: the reserve, the
// crash capture, the crash text in the modal reporter with its log lines,
// and a second crash while the reporter is open. A crash is handled once
// per process, so this program holds one.
#include "platform/system/CrashCapture.h"
#include "platform/system/FWErrors.h"
#include "reporting/BugReporter.h"
#include "reporting/ccBugReporter.h"
#include "reporting/wndBugReporter.h"
#include "support/LogRecorder.h"

#include <QPushButton>
#include <QtTest>

namespace {

class ListMissing : public NilObjectException
{
public:
    using NilObjectException::NilObjectException;
};

} // namespace

class TestCrashHandler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initializeKeepsItsReserve();
    void anExceptionShowsTheModalReporterOnce();
};

void TestCrashHandler::initializeKeepsItsReserve()
{
    QCOMPARE(BugReporter::ReservedBytes(), qsizetype(0));
    BugReporter::Initialize();
    BugReporter::Initialize();
    QCOMPARE(BugReporter::ReservedBytes(), qsizetype(1048576));
    QVERIFY(CrashCapture::isInstalled());
    QVERIFY(CrashCapture::reportsFolder().startsWith(qEnvironmentVariable("XDG_STATE_HOME")));
}

void TestCrashHandler::anExceptionShowsTheModalReporterOnce()
{
    LogRecorder log;
    QString text;
    qint32 style = 0;
    QString title;
    bool resizable = true;
    int reporters = 0;
    const WindowTVX::ModalHook previous = WindowTVX::setModalHook([&](WindowTVX *window) {
        auto *reporter = qobject_cast<wndBugReporter *>(window);
        QVERIFY(reporter);
        ++reporters;
        text = reporter->myBugReporter()->TheCrashLog;
        style = reporter->myBugReporter()->ReporterStyle;
        title = reporter->windowTitle();
        resizable = reporter->ResizeableTVX();
        QCOMPARE(BugReporter::ReservedBytes(), qsizetype(0));
        // A second exception while the reporter is open returns at once.
        BugReporter::HandleCrash(QStringLiteral("RuntimeError"), nullptr);
        reporter->myBugReporter()->btnCloseQuitFirstPage()->click();
    });
    const ListMissing error(QString(), 7);
    BugReporter::HandleCrash(QStringLiteral("RuntimeError"), &error);
    WindowTVX::setModalHook(previous);

    QCOMPARE(reporters, 1);
    QVERIFY(BugReporter::HasHandledCrash());
    QCOMPARE(style, -1);
    QCOMPARE(title, QStringLiteral("Quillmarsh has crashed!"));
    QVERIFY(!resizable);
    QVERIFY2(text.startsWith(QLatin1String("------> AF Stack: Begin <------\nException Type: (anonymous "
                                           "namespace)::ListMissing\nMessage: \nError Number: 7\n\n")),
             qPrintable(text.left(200)));
    QVERIFY(text.contains(QLatin1String("\n------> AF Stack: End <------\n\n------> Mac Stack: Begin <------\n")));
    QVERIFY(text.endsWith(QLatin1String("\n------> Mac Stack: End <------")));
    // The native stack names the handler's caller, this test.
    QVERIFY(text.contains(QLatin1String("TestCrashHandler::anExceptionShowsTheModalReporterOnce")));
    QCOMPARE(log.logLines(), (QStringList{QStringLiteral("Exception Type: (anonymous namespace)::ListMissing"),
                                          QStringLiteral("Message: "), QStringLiteral("Error Number: 7"), QString(),
                                          QString()}));

    // Later crashes of the run return at once.
    BugReporter::HandleCrash(QStringLiteral("RuntimeError"), &error);
    QCOMPARE(reporters, 1);
}

QTEST_MAIN(TestCrashHandler)
#include "tst_crashhandler.moc"
