// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/UserLookup.h"

#include "core/ExtensionDatabase.h"
#include "platform/system/SwappableHook.h"
#include "platform/system/UserIdentity.h"

#include <QAtomicInteger>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>

#include <optional>

namespace UserLookup {

namespace {

SwappableHook<QString> g_contactsDatabasePath;

} // namespace

void setContactsDatabasePath(const QString &path) { g_contactsDatabasePath.exchange(path); }

QString contactsDatabasePath() { return g_contactsDatabasePath.get(); }

} // namespace UserLookup

namespace {

// One read-only connection to the contacts database for the length of one
// lookup. Each lookup opens its own, so lookups on different threads never
// share a connection.
class ContactsDatabase
{
public:
    ContactsDatabase()
    {
        const QString path = UserLookup::contactsDatabasePath();
        // Read-only also keeps SQLite from creating a missing file.
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return;
        static QAtomicInteger<quint64> counter;
        m_name = QStringLiteral("qm-contacts-%1").arg(counter.fetchAndAddRelaxed(1));
        m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        m_db.setDatabaseName(path);
        m_open = m_db.open();
    }
    ~ContactsDatabase()
    {
        if (m_name.isEmpty())
            return;
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    ContactsDatabase(const ContactsDatabase &) = delete;
    ContactsDatabase &operator=(const ContactsDatabase &) = delete;

    bool isOpen() const { return m_open; }

    // The user's own cards, in the order the database gives them; none when
    // the query fails.
    QList<QSqlRecord> ownCards() const
    {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("select * from ZABCDRECORD WHERE ZSOURCEWHERECONTACTISME = 1")))
            return {};
        return records(query);
    }

    // The address rows of the card with the given key.
    QList<QSqlRecord> addressesOf(qint32 cardKey) const
    {
        QSqlQuery query(m_db);
        query.setForwardOnly(true);
        if (!query.prepare(QStringLiteral("select * from ZABCDEMAILADDRESS WHERE ZOWNER = ?")))
            return {};
        query.addBindValue(cardKey);
        if (!query.exec())
            return {};
        return records(query);
    }

private:
    static QList<QSqlRecord> records(QSqlQuery &query)
    {
        QList<QSqlRecord> rows;
        while (query.next())
            rows.append(query.record());
        return rows;
    }

    QString m_name;
    QSqlDatabase m_db;
    bool m_open = false;
};

QString fieldText(const QSqlRecord &record, const QString &name)
{
    return ExtensionDatabase::StringValueTVX(record.field(name));
}

std::optional<QString> nameFromContacts()
{
    const ContactsDatabase contacts;
    if (!contacts.isOpen())
        return std::nullopt;
    for (const QSqlRecord &card : contacts.ownCards()) {
        const QString firstName = fieldText(card, QStringLiteral("ZFIRSTNAME"));
        const QString lastName = fieldText(card, QStringLiteral("ZLASTNAME"));
        const QString company = fieldText(card, QStringLiteral("ZORGANIZATION"));
        // NULL reads as 0: a person's card.
        const bool isCompany = card.value(QStringLiteral("ZDISPLAYFLAGS")).toInt() == 1;
        if (isCompany) {
            if (!company.isEmpty())
                return company;
            continue;
        }
        QStringList names;
        for (const QString &part : {firstName, lastName}) {
            if (!part.isEmpty())
                names.append(part);
        }
        if (!names.isEmpty())
            return names.join(QLatin1Char(' '));
    }
    return std::nullopt;
}

std::optional<QString> emailFromContacts()
{
    const ContactsDatabase contacts;
    if (!contacts.isOpen())
        return std::nullopt;
    for (const QSqlRecord &card : contacts.ownCards()) {
        const QVariant key = card.value(QStringLiteral("Z_PK"));
        if (card.indexOf(QStringLiteral("Z_PK")) < 0 || key.isNull())
            continue;
        for (const QSqlRecord &row : contacts.addressesOf(key.toInt())) {
            const QString address = fieldText(row, QStringLiteral("ZADDRESS"));
            if (!address.isEmpty())
                return address;
        }
    }
    return std::nullopt;
}

// The address of the user's account settings.
std::optional<QString> emailFromAccountSettings()
{
    const QString address = UserIdentity::emailAddress();
    return address.isEmpty() ? std::nullopt : std::optional(address);
}

// An online account and an address-book owner card do not exist on this
// desktop; their steps keep their place in the order and find nothing.
std::optional<QString> emailFromOnlineAccount() { return std::nullopt; }
std::optional<QString> emailFromOwnerCard() { return std::nullopt; }
std::optional<QString> nameFromOwnerCard() { return std::nullopt; }

std::optional<QString> nameFromSystem()
{
    const QString name = UserIdentity::systemUserName();
    return name.isEmpty() ? std::nullopt : std::optional(name);
}

} // namespace

namespace GlobalMethods {

QStringList GetUserInfo()
{
    const QString name = GetUserNameWithoutApproval();
    const QString address = GetUserEMailWithoutApproval();
    return {name, address};
}

QString GetUserNameWithoutApproval()
{
    for (auto step : {nameFromContacts, nameFromSystem, nameFromOwnerCard}) {
        if (std::optional<QString> name = step())
            return *name;
    }
    return {};
}

QString GetUserEMailWithoutApproval()
{
    for (auto step : {emailFromContacts, emailFromAccountSettings, emailFromOnlineAccount, emailFromOwnerCard}) {
        if (std::optional<QString> address = step())
            return *address;
    }
    return {};
}

} // namespace GlobalMethods
