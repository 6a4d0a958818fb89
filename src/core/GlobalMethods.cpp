// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/GlobalMethods.h"

#include "core/CorePreferencesState.h"
#include "core/FrameworkText.h"
#include "core/Startup.h"
#include "core/UniversalExtension.h"
#include "platform/system/SwappableHook.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace {

// Holds the provider that GetMenuBarHeight asks; setMenuBarHeightProvider exchanges it.
SwappableHook<GlobalMethods::MenuBarHeightProvider> menuBarHeightProvider;

QList<qint32> firstThreeNumbers(const QString &version)
{
    QList<qint32> numbers = UniversalExtension::SplitIntegerArrayTVX(version, QStringLiteral("."));
    numbers.resize(3);
    return numbers;
}

QString joinedVersion(const QString &version)
{
    return UniversalExtension::JoinIntegerArrayTVX(firstThreeNumbers(version), QStringLiteral("."));
}

QString systemVersionNumbers()
{
    // Rolling distributions have no version number; the kernel always has.
    const QString product = QSysInfo::productVersion();
    // A product version that is empty or begins with a letter falls back to the kernel's version.
    if (!product.isEmpty() && product.front().isDigit())
        return joinedVersion(product);
    return joinedVersion(QSysInfo::kernelVersion());
}

QString systemName()
{
    // Each empty answer falls through to a more general name, ending at the kernel's type.
    QString name = QSysInfo::prettyProductName();
    if (name.isEmpty())
        name = QSysInfo::productType();
    if (name.isEmpty())
        name = QSysInfo::kernelType();
    return name;
}

// The platform has no AppleScript; a source never compiles here.
bool compileAppleScript(const QString &source)
{
    Q_UNUSED(source);
    return false;
}

} // namespace

namespace GlobalMethods {

bool CBool(const QVariant &value)
{
    // An invalid QVariant is nil and reads as false.
    if (!value.isValid())
        return false;
    // A value without a text form (a dictionary, a date) is "anything else".
    if (!value.canConvert<QString>())
        return true;
    const QString text = value.toString();
    if (text.isEmpty())
        return false;
    // The words compare in any letter case, so "FALSE" and "Off" are false, while "nope" is true.
    for (const char *word : {"false", "no", "off"}) {
        if (text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Blanks around a zero still read as false, so " 0 " and "0e5" both give false. "0x0" is not
    // numeric and gives true.
    if (FWText::IsNumeric(text) && FWText::Val(text) == 0.0)
        return false;
    return true;
}

qint32 CompareVersions(const QString &left, const QString &right)
{
    const QList<qint32> l = firstThreeNumbers(left);
    const QList<qint32> r = firstThreeNumbers(right);
    // Fields compare as numbers, not as text: "1.10" is newer than "1.9", and "2" equals "2.0.0".
    for (int i = 0; i < 3; ++i) {
        if (l.at(i) > r.at(i))
            return 1;
        if (l.at(i) < r.at(i))
            return -1;
    }
    return 0;
}

bool IsAtLeastOS(const QString &version, const QString &runningVersion)
{
    // A version that is not newer than the running one is satisfied: "10.15" against "99.0.0"
    // gives true.
    return CompareVersions(version, runningVersion) != 1;
}

QString PlatformFeatureVersion()
{
    return QStringLiteral("99.0.0");
}

bool IsAtLeastOS(const QString &version)
{
    return IsAtLeastOS(version, PlatformFeatureVersion());
}

QString GetSystemVersion(bool numbersOnly)
{
    const QString numbers = systemVersionNumbers();
    if (numbersOnly)
        return numbers;
    return systemName() + u' ' + numbers;
}

QString GetSystemName()
{
    return systemName();
}

bool DebuggingEnabledTVX()
{
    // The defaults must exist before the cached switch is read, so this call comes first.
    CorePreferences::ensureDefaultsDictionary();
    return Startup::CachedDebugMode.load();
}

QString GetBundleName()
{
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QStringLiteral("Quillmarsh") : name;
}

qint32 GetMenuBarHeight()
{
    // The provider is copied before it is called, so a swap during the call does not affect it; an
    // empty provider gives 0.
    const MenuBarHeightProvider provider = menuBarHeightProvider.get();
    return provider ? provider() : 0;
}

MenuBarHeightProvider setMenuBarHeightProvider(MenuBarHeightProvider provider)
{
    return menuBarHeightProvider.exchange(std::move(provider));
}

void ForceQuit()
{
    QCoreApplication *app = QCoreApplication::instance();
    // Off the main thread, the call is queued to run again on the main thread, where the branches
    // below decide what happens.
    if (app && QThread::currentThread() != app->thread()) {
        // Ending the process under a running main thread would tear its
        // objects down beneath it; the main thread does it.
        QMetaObject::invokeMethod(app, &ForceQuit, Qt::QueuedConnection);
        return;
    }
    // A loop level above 0 means an event loop is running on the main thread.
    if (app && app->thread()->loopLevel() > 0) {
        // Every running loop of the main thread ends and exec() returns 1.
        QCoreApplication::exit(1);
        return;
    }
    // With no loop running, all C output streams are flushed and the process ends with code 1.
    std::fflush(nullptr);
    std::exit(1);
}

bool ExecuteAppleScript(const QString &source, QString &result)
{
    result.clear();
    QString script = source;
    // "\r\n" becomes "\r" first, so the "\n" pass below cannot turn it into "\r\r"; every line end
    // ends up as CR.
    script.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    script.replace(u'\n', u'\r');
    // compileAppleScript always fails here, so every call sets the failure text and returns false.
    if (!compileAppleScript(script)) {
        result = QStringLiteral("Failed to compile AppleScript.");
        return false;
    }
    return true;
}

qint32 Win32FixFontSize(const QString &fontName, qint32 size)
{
    Q_UNUSED(fontName);
    return size;
}

FWRandom *MasterRandom()
{
    return FWRandom::shared();
}

void createMasterRandom()
{
    FWRandom::createShared();
}

} // namespace GlobalMethods
