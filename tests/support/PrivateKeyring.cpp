// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivateKeyring.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTest>

namespace {

const QString kConnectionName = QStringLiteral("qm-private-keyring");
const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kLogin = QStringLiteral("/org/freedesktop/secrets/collection/login");
constexpr int kStartLimitMs = 20000;

bool loginUnlocked(const QDBusConnection &bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(kSecrets, kLogin, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusReply<QDBusVariant> reply = bus.call(get);
    return reply.isValid() && !reply.value().variant().toBool();
}

} // namespace

PrivateKeyring::~PrivateKeyring()
{
    QDBusConnection::disconnectFromBus(kConnectionName);
    for (QProcess *process : {&m_keyring, &m_bus}) {
        if (process->state() == QProcess::NotRunning)
            continue;
        process->terminate();
        if (!process->waitForFinished(5000))
            process->kill();
        process->waitForFinished(5000);
    }
}

QProcessEnvironment PrivateKeyring::environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // An unlock prompt must never reach the developer's screen.
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!m_address.isEmpty())
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    return environment;
}

QString PrivateKeyring::start()
{
    m_bus.setProcessEnvironment(environment());
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                 QStringLiteral("--print-address=1")});
    if (!m_bus.waitForStarted())
        return QStringLiteral("dbus-daemon did not start: ") + m_bus.errorString();
    if (!QTest::qWaitFor([this] { return m_bus.canReadLine() || m_bus.state() == QProcess::NotRunning; },
                         kStartLimitMs)
        || !m_bus.canReadLine())
        return QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(m_bus.readAllStandardError());
    m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());

    m_keyring.setProcessEnvironment(environment());
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted())
        return QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
    // The empty password, which --unlock reads up to the line end.
    m_keyring.write("\n");
    m_keyring.closeWriteChannel();

    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, kConnectionName);
    if (!bus.isConnected())
        return QStringLiteral("the private bus does not answer: ") + bus.lastError().message();
    const bool ready = QTest::qWaitFor(
        [&] {
            return m_keyring.state() == QProcess::NotRunning
                || (bus.interface()->isServiceRegistered(kSecrets) && loginUnlocked(bus));
        },
        kStartLimitMs);
    if (!ready || m_keyring.state() == QProcess::NotRunning)
        return QStringLiteral("gnome-keyring-daemon did not unlock its login keyring");
    return QString();
}

bool PrivateKeyring::lock()
{
    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, kConnectionName);
    QDBusMessage call = QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("Lock"));
    call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLogin)});
    return bus.call(call).type() == QDBusMessage::ReplyMessage && !loginUnlocked(bus);
}

QString PrivateKeyring::lookup(const QStringList &attributes, bool *found) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("lookup")} + attributes);
    tool.waitForFinished(kStartLimitMs);
    *found = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return QString::fromUtf8(tool.readAllStandardOutput());
}
