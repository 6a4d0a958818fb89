// SPDX-License-Identifier: GPL-3.0-or-later
#include "reporting/BugReporter.h"

#include "platform/system/DebugLog.h"
#include "ui/services/CoreBasicUIMessageBox.h"

#include <QByteArray>

namespace BugReporter {

namespace {
constexpr qsizetype kReserveBytes = 1048576;
QByteArray s_reserve;
bool s_handled = false;
} // namespace

void Initialize()
{
    if (!s_reserve.isEmpty())
        return;
    // Filled, so the pages are really taken now and not at the crash.
    s_reserve = QByteArray(kReserveBytes, '\0');
}

qsizetype ReservedBytes()
{
    return s_reserve.size();
}

void CrashLogCheck() {}

void ShowInteractiveBugReporter() {}

void HandleCrash(const QString &kind, const QString &exceptionClass, const QString &message,
                 const FolderItem &file, const QString &extra)
{
    Q_UNUSED(file);
    Q_UNUSED(extra);
    if (s_handled)
        return;
    s_handled = true;
    // The reserve is given back first: the report needs memory of its own.
    s_reserve = QByteArray();
    const QString description = exceptionClass + QStringLiteral(": ") + message;
    DebugLog::write(kind + QStringLiteral(": ") + description);
    CoreBasicUI::MsgBoxTVX(QStringLiteral("Quillmarsh encountered an unexpected problem and must quit.\n\n")
                               + description,
                           false, true, false, nullptr);
}

bool HasHandledCrash()
{
    return s_handled;
}

} // namespace BugReporter
