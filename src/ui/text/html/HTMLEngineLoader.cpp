// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/html/HTMLEngineLoader.h"

#include "platform/system/DebugLog.h"
#include "platform/system/SystemInformation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>
#include <QOpenGLContext>
#include <QStringList>

#include <utility>

// Exported by Qt GUI for the web engine, which sets its shared context the
// same way when it is initialised.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace HTMLEngineLoader {

namespace {

QtMessageHandler s_previousHandler = nullptr;

// Qt warns that the attribute belongs before the application object; the
// shared context it stands for exists by now, which is what counts.
void quietAttributeWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("AA_ShareOpenGLContexts")))
        return;
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

QOpenGLContext *s_shareContext = nullptr;

void deleteShareContext()
{
    if (QOpenGLContext::globalShareContext() == s_shareContext)
        qt_gl_set_global_share_context(nullptr);
    delete std::exchange(s_shareContext, nullptr);
}

void shareOpenGLContexts()
{
    if (!QOpenGLContext::globalShareContext()) {
        s_shareContext = new QOpenGLContext;
        s_shareContext->create();
        qt_gl_set_global_share_context(s_shareContext);
        qAddPostRoutine(deleteShareContext);
    }
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
        s_previousHandler = qInstallMessageHandler(quietAttributeWarning);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        qInstallMessageHandler(s_previousHandler);
        s_previousHandler = nullptr;
    }
}

// Where the library is looked for, first to last: beside an installed
// program (also one started through the dynamic loader, which Qt would take
// for the program), then in the build tree.
QStringList candidatePaths()
{
    return {QFileInfo(SystemInformation::executablePath()).absolutePath()
                + QStringLiteral("/" QM_HTML_ENGINE_INSTALLED),
            QStringLiteral(QM_HTML_ENGINE_BUILT)};
}

HTMLEngineCreate load()
{
    shareOpenGLContexts();
    QStringList reasons;
    for (const QString &path : candidatePaths()) {
        if (!QFileInfo::exists(path))
            continue;
        QLibrary library(path);
        if (auto create = reinterpret_cast<HTMLEngineCreate>(library.resolve(QM_HTML_ENGINE_CREATE)))
            return create;
        reasons.append(library.errorString());
    }
    DebugLog::write(QStringLiteral("The web engine could not be loaded: ")
                    + (reasons.isEmpty() ? QStringLiteral("libqm_html_engine.so was not found")
                                         : reasons.join(QStringLiteral("; "))));
    return nullptr;
}

} // namespace

HTMLEngineCreate engine()
{
    static const HTMLEngineCreate create = load();
    return create;
}

} // namespace HTMLEngineLoader
