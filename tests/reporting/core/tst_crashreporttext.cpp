// SPDX-License-Identifier: GPL-3.0-or-later
// The crash text of an unhandled exception: its lines, what goes to the
// system log, and the stacks it shows.
#include "platform/system/FWErrors.h"
#include "reporting/core/CrashReportText.h"
#include "support/LogRecorder.h"

#include <QtTest>

namespace {

// The subclass inherits IOException's constructors. Because it sits in an anonymous namespace, its
// readable type name begins with "(anonymous namespace)::", which the expected lines spell out.
class DocumentDamagedException : public IOException
{
public:
    using IOException::IOException;
};

// Kept out of line, so its frame names the place the exception was made.
[[gnu::noinline]] DocumentDamagedException makeException(const QString &message)
{
    // The second argument is what the report shows as "Error Number: 42".
    return DocumentDamagedException(message, 42);
}

} // namespace

class TestCrashReportText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void exceptions_data();
    void exceptions();
    void exceptionRecordsItsFrames();
};

void TestCrashReportText::exceptions_data()
{
    // "which" indexes the exception array built in exceptions(); 3 selects the null pointer.
    QTest::addColumn<int>("which");
    // These lines are expected both in the log and in the result's loggedLines; the two empty
    // strings at the end are blank lines that are part of what is logged.
    QTest::addColumn<QStringList>("logged");
    const QString type = QStringLiteral("Exception Type: (anonymous namespace)::DocumentDamagedException");
    QTest::newRow("subclass of the program's exception")
        << 0 << QStringList{type, QStringLiteral("Message: The file is damaged."), QStringLiteral("Error Number: 42"), QString(), QString()};
    QTest::newRow("empty message") << 1 << QStringList{type, QStringLiteral("Message: "), QStringLiteral("Error Number: 42"), QString(), QString()};
    QTest::newRow("standard exception")
        << 2 << QStringList{QStringLiteral("Exception Type: std::out_of_range"), QStringLiteral("Message: vector"),
                            QStringLiteral("Error Number: 0"), QString(), QString()};
    // With no exception, the type line falls back to the name passed to build, and the Message and
    // Error Number lines are left out.
    QTest::newRow("no exception") << 3 << QStringList{QStringLiteral("Exception Type: RuntimeError"), QString(), QString()};
}

void TestCrashReportText::exceptions()
{
    QFETCH(int, which);
    QFETCH(QStringList, logged);
    const DocumentDamagedException damaged = makeException(QStringLiteral("The file is damaged."));
    const DocumentDamagedException empty = makeException(QString());
    const std::out_of_range standard("vector");
    const std::exception *exceptions[] = {&damaged, &empty, &standard, nullptr};
    const QStringList native{QStringLiteral("frame one"), QStringLiteral("frame two")};

    // The recorder is created before build, so it captures every line that build writes to the
    // log.
    LogRecorder log;
    // The last argument holds the native frames, which appear inside the Mac Stack markers.
    const CrashReportText::Result result = CrashReportText::build(QStringLiteral("RuntimeError"), exceptions[which], native);
    QCOMPARE(log.logLines(), logged);
    QCOMPARE(result.loggedLines, logged);

    const QStringList lines = result.text.split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("------> AF Stack: Begin <------"));
    QCOMPARE(lines.mid(1, logged.size() - 1), logged.mid(0, logged.size() - 1));
    QVERIFY(!result.text.endsWith(QLatin1Char('\n')));
    // The last six lines are always the AF end marker, a blank line, and the native frames between
    // the Mac markers.
    QCOMPARE(lines.mid(lines.size() - 6),
             (QStringList{QStringLiteral("------> AF Stack: End <------"), QString(), QStringLiteral("------> Mac Stack: Begin <------"),
                          QStringLiteral("frame one"), QStringLiteral("frame two"), QStringLiteral("------> Mac Stack: End <------")}));
    // The program's exceptions and the substitute show where they were made;
    // a standard exception recorded nothing.
    const QStringList afStack = lines.mid(logged.size(), lines.size() - 6 - logged.size());
    // Only the standard exception gives an empty recorded stack; even the null case shows frames.
    QCOMPARE(afStack.isEmpty(), which == 2);
    // With no exception, the text contains no Message line at all.
    QVERIFY(!result.text.contains(QLatin1String("Message: ")) || which != 3);
}

void TestCrashReportText::exceptionRecordsItsFrames()
{
    const DocumentDamagedException damaged = makeException(QStringLiteral("x"));
    const QStringList stack = damaged.stack();
    QVERIFY(!stack.isEmpty());
    // At most 64 frames are recorded.
    QVERIFY(stack.size() <= 64);
    // The frames must name the test executable; makeException is kept out of line, so a frame from
    // this binary is on the stack. On failure the message prints the whole stack.
    QVERIFY2(stack.join(QLatin1Char('\n')).contains(QLatin1String("tst_reporting_core_crashreporttext")),
             qPrintable(stack.join(QLatin1Char('\n'))));
    // GetExceptionName gives the readable type name, including the anonymous namespace.
    QCOMPARE(CrashReportText::GetExceptionName(damaged), QStringLiteral("(anonymous namespace)::DocumentDamagedException"));
}

QTEST_GUILESS_MAIN(TestCrashReportText)
#include "tst_crashreporttext.moc"
