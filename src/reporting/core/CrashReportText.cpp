// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/core/CrashReportText.h"

#include "platform/system/DebugLog.h"
#include "platform/system/FWErrors.h"
#include "platform/system/NativeStack.h"

#include <typeinfo>

namespace CrashReportText {

// Logs the line and returns it unchanged, so one expression both logs a line and adds it to the
// report.
QString Log(const QString &line)
{
    DebugLog::write(line);
    return line;
}

QString GetExceptionName(const std::exception &exception)
{
    // typeid on a reference to a polymorphic type yields the dynamic type, so subclasses are named
    // by their own class.
    return NativeStack::demangle(typeid(exception).name());
}

Result build(const QString &kind, const std::exception *exception, const QStringList &nativeStack)
{
    Result result;
    QStringList lines;
    // Only lines added through this go to the debug log and loggedLines; the stack markers and
    // frames go to the text alone.
    const auto logged = [&](const QString &line) {
        lines.append(Log(line));
        result.loggedLines.append(line);
    };

    // Without an exception of its own, the crash is named by its kind and
    // shows the stack of an exception made here, as the handler's own.
    const FWException substitute(kind);
    QStringList frames;
    lines.append(QStringLiteral("------> AF Stack: Begin <------"));
    if (!exception) {
        logged(QStringLiteral("Exception Type: ") + kind);
        frames = substitute.stack();
    } else {
        // For an exception outside FWException, the message is what() read as UTF-8, the error
        // number is 0 and the frame list stays empty.
        const auto *own = dynamic_cast<const FWException *>(exception);
        logged(QStringLiteral("Exception Type: ") + GetExceptionName(*exception));
        logged(QStringLiteral("Message: ") + (own ? own->message() : QString::fromUtf8(exception->what())));
        logged(QStringLiteral("Error Number: ") + QString::number(own ? own->errorNumber() : 0));
        if (own)
            frames = own->stack();
    }
    logged(QString());
    lines.append(frames);
    lines.append(QStringLiteral("------> AF Stack: End <------"));
    logged(QString());
    lines.append(QStringLiteral("------> Mac Stack: Begin <------"));
    lines.append(nativeStack);
    lines.append(QStringLiteral("------> Mac Stack: End <------"));
    result.text = lines.join(QLatin1Char('\n'));
    return result;
}

} // namespace CrashReportText
