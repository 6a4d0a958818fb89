// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/App.h"
#include "app/CoreFileTypes.h"
#include "app/MainMenuBar.h"
#include "app/SingleInstance.h"
#include "platform/filesystem/PosixFiles.h"
#include "platform/gui/DisplayPlatform.h"
#include "platform/system/gui/MessageBoxAlert.h"
#include "ui/services/PictureAssets.h"

#include <QDir>
#include <QIcon>
#include <QPixmap>
#include <QTextStream>
#include <QTimer>

#include <exception>

#include <unistd.h>

namespace {

// Everything left on the command line after Qt's own options is a document.
QStringList documentArguments(const QStringList &arguments)
{
    QStringList paths;
    const QDir current = QDir::current();
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.isEmpty())
            paths.append(QDir::cleanPath(current.absoluteFilePath(argument)));
    }
    return paths;
}

[[noreturn]] void terminateWithReport()
{
    if (App *app = App::instance()) {
        if (std::exception_ptr escaped = std::current_exception()) {
            try {
                std::rethrow_exception(escaped);
            } catch (const std::exception &error) {
                app->Event_UnhandledException(&error);
            } catch (...) {
                app->Event_UnhandledException(nullptr);
            }
        }
    }
    std::_Exit(1);
}

} // namespace

int main(int argc, char *argv[])
{
    PosixFiles::ignoreFileSizeLimitSignal();
    fw::DisplayPlatform::preferPositionablePlatform();
    // No shared GL contexts here: the first HTML viewer makes them when it
    // loads the web engine (HTMLEngineLoader), not every start.
    // The web engine's sandbox cannot run as root; a root user has chosen
    // to run without it.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    App app(argc, argv);
    std::set_terminate(terminateWithReport);
    QApplication::setApplicationName(QStringLiteral("Quillmarsh"));
    QApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("tavrel.com"));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.tavrel.quillmarsh"));
    QIcon icon;
    for (const QString &name : {QStringLiteral("picAppIcon"), QStringLiteral("picAppIcon@2x")}) {
        if (const PicturePtr picture = PictureAssets::Find(name))
            icon.addPixmap(QPixmap::fromImage(picture->composedImage()));
    }
    QApplication::setWindowIcon(icon);
    QApplication::setStyle(QStringLiteral("Fusion"));
    qm::installMessageBoxAlert();
    CoreFileTypes::_Initialize();

    // A second launch hands its request to the running program and ends
    // before it reads or writes any setting.
    const QStringList documents = documentArguments(QCoreApplication::arguments());
    SingleInstance instance;
    switch (instance.claim(documents)) {
    case SingleInstance::Outcome::HandedOff:
        return 0;
    case SingleInstance::Outcome::Refused:
        QTextStream(stderr) << "quillmarsh: the running Quillmarsh did not take the request\n";
        return 1;
    case SingleInstance::Outcome::Listening:
        app.setInstanceChannel(&instance);
        break;
    case SingleInstance::Outcome::Unavailable:
        break;
    }

    MainMenuBar::instance();
    app.bindMenuHandlers();
    QTimer::singleShot(0, &app, &App::Event_Open);
    // Until start-up has been handled these only join its queue.
    for (const QString &path : documents)
        app.OpenDocument(FolderItem(path));
    if (documents.isEmpty())
        app.NewDocument();
    return QApplication::exec();
}
