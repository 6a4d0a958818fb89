// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PrivateKeyring.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QTest>

namespace {

// Calls to connectToBus with this name get back the one existing connection, so start, lock and
// unlock share it.
const QString kConnectionName = QStringLiteral("qm-private-keyring");
const QString kSecrets = QStringLiteral("org.freedesktop.secrets");
const QString kLogin = QStringLiteral("/org/freedesktop/secrets/collection/login");
// Milliseconds allowed for each wait on the daemons and on secret-tool.
constexpr int kStartLimitMs = 20000;
// The login keyring's password; --unlock takes all it reads, a line end
// included.
const QByteArray kPassword = QByteArrayLiteral("quillmarsh-test");

// A secret as the Secret Service passes it: (oayays).
struct SecretValue
{
    // session is the path OpenSession returned, parameters stay empty for the plain algorithm, and
    // value holds the secret's bytes.
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

// The fields go out in the order of the (oayays) signature, wrapped as one D-Bus structure; the
// reading operator below mirrors it.
QDBusArgument &operator<<(QDBusArgument &argument, const SecretValue &secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, SecretValue &secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// An invalid reply, as when the service or the login collection is missing, counts as locked.
bool loginUnlocked(const QDBusConnection &bus)
{
    QDBusMessage get = QDBusMessage::createMethodCall(kSecrets, kLogin, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.Secret.Collection") << QStringLiteral("Locked");
    const QDBusReply<QDBusVariant> reply = bus.call(get);
    return reply.isValid() && !reply.value().variant().toBool();
}

} // namespace

// The declaration lets QVariant carry SecretValue; unlock also registers it with D-Bus before
// marshalling.
Q_DECLARE_METATYPE(SecretValue)

PrivateKeyring::~PrivateKeyring()
{
    // The private-bus connection is dropped before the bus daemon that serves it is stopped.
    QDBusConnection::disconnectFromBus(kConnectionName);
    // The keyring stops before the bus; each process gets 5 s after terminate before kill, and a
    // second wait lets it finish.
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
    // Until start has read the private address, the inherited session address is kept, so
    // dbus-daemon itself starts with it.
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
    // --print-address=1 puts the address on standard output as one line; the wait also ends if the
    // daemon exits, and the second canReadLine tells those two cases apart.
    if (!QTest::qWaitFor([this] { return m_bus.canReadLine() || m_bus.state() == QProcess::NotRunning; },
                         kStartLimitMs)
        || !m_bus.canReadLine())
        return QStringLiteral("dbus-daemon gave no address: ") + QString::fromLocal8Bit(m_bus.readAllStandardError());
    m_address = QString::fromLocal8Bit(m_bus.readLine()).trimmed();
    // The address also goes into this process's environment, so code here that opens the session
    // bus later reaches the private bus.
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toLocal8Bit());

    m_keyring.setProcessEnvironment(environment());
    // The keyring daemon's error output appears in the test's own output.
    m_keyring.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                    {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    if (!m_keyring.waitForStarted())
        return QStringLiteral("gnome-keyring-daemon did not start: ") + m_keyring.errorString();
    // --unlock reads the password from standard input until its end, so the channel is closed
    // right after writing.
    m_keyring.write(kPassword);
    m_keyring.closeWriteChannel();

    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, kConnectionName);
    if (!bus.isConnected())
        return QStringLiteral("the private bus does not answer: ") + bus.lastError().message();
    // Ready means the secrets service is registered and reports login unlocked; the daemon exiting
    // also ends the wait and is then reported as failure.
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
    // Lock takes a list of object paths; only login is locked, and success also needs the
    // collection to report itself locked afterwards.
    call << QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kLogin)});
    return bus.call(call).type() == QDBusMessage::ReplyMessage && !loginUnlocked(bus);
}

bool PrivateKeyring::unlock()
{
    // The registration must come before SecretValue is marshalled below.
    qDBusRegisterMetaType<SecretValue>();
    const QDBusConnection bus = QDBusConnection::connectToBus(m_address, kConnectionName);
    // The password travels in the clear on this private bus.
    QDBusMessage open = QDBusMessage::createMethodCall(kSecrets, QStringLiteral("/org/freedesktop/secrets"),
                                                       QStringLiteral("org.freedesktop.Secret.Service"),
                                                       QStringLiteral("OpenSession"));
    // The plain algorithm takes an empty input; its reply holds two arguments, an output value and
    // the session path, read below as at(1).
    open << QStringLiteral("plain") << QVariant::fromValue(QDBusVariant(QString()));
    const QDBusMessage session = bus.call(open);
    if (session.type() != QDBusMessage::ReplyMessage || session.arguments().size() != 2)
        return false;
    // This gnome-keyring interface unlocks a collection with a password given over the bus,
    // without any prompt.
    QDBusMessage unlock = QDBusMessage::createMethodCall(
        kSecrets, QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"),
        QStringLiteral("UnlockWithMasterPassword"));
    const SecretValue password{session.arguments().at(1).value<QDBusObjectPath>(), {}, kPassword,
                               QStringLiteral("text/plain")};
    unlock << QVariant::fromValue(QDBusObjectPath(kLogin)) << QVariant::fromValue(password);
    return bus.call(unlock).type() == QDBusMessage::ReplyMessage && loginUnlocked(bus);
}

// secret-tool runs against the private bus; found must not be null and is set true only for a
// normal exit with code 0, while standard output is returned as UTF-8.
QString PrivateKeyring::lookup(const QStringList &attributes, bool *found) const
{
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(QStringLiteral("secret-tool"), QStringList{QStringLiteral("lookup")} + attributes);
    tool.waitForFinished(kStartLimitMs);
    *found = tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    return QString::fromUtf8(tool.readAllStandardOutput());
}
