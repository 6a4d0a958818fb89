// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/ThunderbirdAccounts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace ThunderbirdAccounts {

namespace {

// Files above these sizes are not read at all: 16 MiB for the preferences, 1 MiB for the profile
// list.
constexpr qint64 kMaximumPrefsBytes = 16 * 1024 * 1024;
constexpr qint64 kMaximumIniBytes = 1024 * 1024;

// Thunderbird's connection security: 0 plain, 1 and 2 STARTTLS, 3 TLS from
// the first byte.
constexpr int kTlsFromTheStart = 3;

bool isStartTls(int mode)
{
    // Both values ask for STARTTLS, so both map to the same key.
    return mode == 1 || mode == 2;
}

// The security of an account in the keys of the system's mail settings.
void insertSecurity(QVariantMap &account, int mode)
{
    // Mode 0 or any unknown mode inserts neither key, which leaves the account plain.
    if (mode == kTlsFromTheStart)
        account.insert(QStringLiteral("SSLEnabled"), true);
    else if (isStartTls(mode))
        account.insert(QStringLiteral("StartTLSRequired"), true);
}

using Sections = QList<std::pair<QString, QHash<QString, QString>>>;

// Sections come back in file order, and a repeated section name stays a separate entry; inside one
// section a repeated key keeps its last value.
Sections readIni(const QString &path)
{
    Sections sections;
    QFile file(path);
    // The size is checked before opening; a missing file reports size 0 and then fails to open,
    // giving no sections.
    if (file.size() > kMaximumIniBytes || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return sections;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // Blank lines and lines starting with ";" or "#" are comments.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // The text between the brackets is the name: "[Profile0]" gives "Profile0".
            sections.append({line.mid(1, line.size() - 2), {}});
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without "=", one starting with "=", or one before the first section header is
        // dropped.
        if (equals <= 0 || sections.isEmpty())
            continue;
        // The split is at the first "=", so a value may contain "=": "Path = a=b" gives key "Path"
        // and value "a=b".
        sections.last().second.insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return sections;
}

QString profileFolder(const QDir &base, const QString &path, bool relative)
{
    if (path.isEmpty())
        return QString();
    // An absolute path is kept even when relative is true; cleanPath resolves "..", so "x/../y"
    // under base /h/p gives /h/p/y.
    return QDir::cleanPath(relative && QDir::isRelativePath(path) ? base.absoluteFilePath(path) : path);
}

// One JavaScript string literal from position at (on its opening quote);
// at is left after the closing quote. nullopt for a malformed literal.
std::optional<QString> readString(const QString &line, qsizetype &at)
{
    // at must sit on the opening quote; anything else is not a string.
    if (at >= line.size() || line.at(at) != QLatin1Char('"'))
        return std::nullopt;
    QString text;
    for (++at; at < line.size(); ++at) {
        const QChar c = line.at(at);
        if (c == QLatin1Char('"')) {
            ++at;
            return text;
        }
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        // A backslash as the line's last character leaves the literal unfinished.
        if (++at >= line.size())
            return std::nullopt;
        const QChar e = line.at(at);
        auto hex = [&](int digits) -> std::optional<QChar> {
            if (at + digits >= line.size())
                return std::nullopt;
            bool ok = false;
            const uint code = line.mid(at + 1, digits).toUInt(&ok, 16);
            if (!ok)
                return std::nullopt;
            // at is left on the last digit; the loop's ++at steps past it.
            at += digits;
            return QChar(char16_t(code));
        };
        switch (e.unicode()) {
        case 'n': text += QLatin1Char('\n'); break;
        case 'r': text += QLatin1Char('\r'); break;
        case 't': text += QLatin1Char('\t'); break;
        case 'b': text += QLatin1Char('\b'); break;
        case 'f': text += QLatin1Char('\f'); break;
        case 'u':
        case 'x': {
            const std::optional<QChar> code = hex(e == QLatin1Char('u') ? 4 : 2);
            if (!code)
                return std::nullopt;
            text += *code;
            break;
        }
        default: text += e; break;
        }
    }
    // The line ended before the closing quote.
    return std::nullopt;
}

void skipSpaces(const QString &line, qsizetype &at)
{
    while (at < line.size() && line.at(at).isSpace())
        ++at;
}

bool expect(const QString &line, qsizetype &at, QChar c)
{
    skipSpaces(line, at);
    // Spaces before the expected character are skipped; after it, at points just past it.
    if (at >= line.size() || line.at(at) != c)
        return false;
    ++at;
    return true;
}

std::optional<QVariant> readValue(const QString &line, qsizetype &at)
{
    skipSpaces(line, at);
    if (at < line.size() && line.at(at) == QLatin1Char('"')) {
        if (const std::optional<QString> text = readString(line, at))
            return QVariant(*text);
        return std::nullopt;
    }
    const qsizetype start = at;
    // The word runs over letters, digits and "-", so "-5" and "true" are whole words while "1.5"
    // stops at the dot.
    while (at < line.size() && (line.at(at).isLetterOrNumber() || line.at(at) == QLatin1Char('-')))
        ++at;
    const QString word = line.mid(start, at - start);
    if (word == QLatin1String("true"))
        return QVariant(true);
    if (word == QLatin1String("false"))
        return QVariant(false);
    bool ok = false;
    const qlonglong number = word.toLongLong(&ok);
    // An empty word or one that is no integer makes the value unreadable; "1.5" reads as 1 and
    // then fails the later check for ")".
    return ok ? std::optional<QVariant>(QVariant(number)) : std::nullopt;
}

QString text(const QHash<QString, QVariant> &prefs, const QString &key)
{
    const QVariant value = prefs.value(key);
    // Only a value that is text counts; a number or boolean under a text key gives empty.
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

int number(const QHash<QString, QVariant> &prefs, const QString &key, int fallback)
{
    const QVariant value = prefs.value(key);
    bool ok = false;
    const int result = value.toInt(&ok);
    // Strings and booleans are refused even though QVariant would convert them, so "25" in quotes
    // or true gives the fallback.
    return ok && value.typeId() != QMetaType::QString && value.typeId() != QMetaType::Bool ? result : fallback;
}

QStringList list(const QHash<QString, QVariant> &prefs, const QString &key)
{
    QStringList items;
    // Items are trimmed and empty ones dropped: "a, b,,c" gives a, b and c.
    for (const QString &item : text(prefs, key).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    }
    return items;
}

// The text of the first key that holds a non-empty text.
QString firstText(const QHash<QString, QVariant> &prefs, const QStringList &keys)
{
    for (const QString &key : keys) {
        // The earlier key wins only when it holds non-empty text; otherwise the next is tried.
        if (const QString value = text(prefs, key); !value.isEmpty())
            return value;
    }
    return QString();
}

int security(const QHash<QString, QVariant> &prefs, const QString &prefix)
{
    // Newer profiles say socketType, older outgoing servers try_ssl.
    const int socketType = number(prefs, prefix + QStringLiteral("socketType"), -1);
    // A socketType of 0 or more wins; without one, try_ssl decides, and without both the mode is
    // 0, plain.
    return socketType >= 0 ? socketType : number(prefs, prefix + QStringLiteral("try_ssl"), 0);
}

QVariantMap deliveryAccount(const QHash<QString, QVariant> &prefs, const QString &id)
{
    const QString prefix = QStringLiteral("mail.smtpserver.") + id + QLatin1Char('.');
    const int mode = security(prefs, prefix);
    const bool tls = mode == kTlsFromTheStart;
    const bool startTls = isStartTls(mode);
    QVariantMap account;
    account.insert(QStringLiteral("AccountName"), text(prefs, prefix + QStringLiteral("description")));
    account.insert(QStringLiteral("Hostname"), text(prefs, prefix + QStringLiteral("hostname")));
    account.insert(QStringLiteral("Username"), text(prefs, prefix + QStringLiteral("username")));
    const int port = number(prefs, prefix + QStringLiteral("port"), 0);
    // A missing or non-positive port falls back by mode: 465 for TLS, 587 for STARTTLS (mode 1 or
    // 2), 25 otherwise; mode 2 without a port gives 587.
    account.insert(QStringLiteral("PortNumber"), port > 0 ? port : tls ? 465 : startTls ? 587 : 25);
    insertSecurity(account, mode);
    return account;
}

std::optional<QVariantMap> mailAccount(const QHash<QString, QVariant> &prefs, const QString &id)
{
    const QString server = text(prefs, QStringLiteral("mail.account.") + id + QStringLiteral(".server"));
    // An account without a server key yields nothing and is left out of the list.
    if (server.isEmpty())
        return std::nullopt;
    const QString prefix = QStringLiteral("mail.server.") + server + QLatin1Char('.');
    const QString type = text(prefs, prefix + QStringLiteral("type"));
    const bool pop = type == QLatin1String("pop3");
    const int mode = security(prefs, prefix);
    const bool tls = mode == kTlsFromTheStart;
    QVariantMap account;
    account.insert(QStringLiteral("AccountName"), text(prefs, prefix + QStringLiteral("name")));
    account.insert(QStringLiteral("Hostname"),
                   firstText(prefs, {prefix + QStringLiteral("realhostname"), prefix + QStringLiteral("hostname")}));
    account.insert(QStringLiteral("Username"),
                   firstText(prefs, {prefix + QStringLiteral("realuserName"), prefix + QStringLiteral("userName")}));
    const int port = number(prefs, prefix + QStringLiteral("port"), 0);
    // Only POP gets a default port, 995 with TLS and 110 otherwise (STARTTLS included); another
    // type without a port gets no PortNumber key.
    if (port > 0 || pop)
        account.insert(QStringLiteral("PortNumber"), port > 0 ? port : tls ? 995 : 110);
    // "pop3" is renamed; any other type, empty included, goes in as the preferences spell it.
    account.insert(QStringLiteral("AccountType"), pop ? QStringLiteral("POPAccount") : type);
    insertSecurity(account, mode);
    return account;
}

} // namespace

QString chooseProfile(const QString &profilesIni)
{
    // A missing or unreadable profile list gives no sections and therefore an empty path.
    const Sections sections = readIni(profilesIni);
    const QDir base = QFileInfo(profilesIni).absoluteDir();
    for (const auto &[name, keys] : sections) {
        // Sections named Install... come first: a non-empty Default there names the profile, taken
        // relative to the list's folder unless it is absolute.
        if (name.startsWith(QLatin1String("Install")) && !keys.value(QStringLiteral("Default")).isEmpty())
            return profileFolder(base, keys.value(QStringLiteral("Default")), true);
    }
    QString first;
    for (const auto &[name, keys] : sections) {
        if (!name.startsWith(QLatin1String("Profile")))
            continue;
        // IsRelative defaults to "1" when absent; any other value keeps Path as given.
        const QString folder = profileFolder(base, keys.value(QStringLiteral("Path")),
                                             keys.value(QStringLiteral("IsRelative"), QStringLiteral("1")) == QLatin1String("1"));
        if (folder.isEmpty())
            continue;
        // A profile marked Default=1 wins at once; otherwise the first profile with a path is
        // used, and none gives an empty path.
        if (keys.value(QStringLiteral("Default")) == QLatin1String("1"))
            return folder;
        if (first.isEmpty())
            first = folder;
    }
    return first;
}

std::optional<QHash<QString, QVariant>> readPrefs(const QString &prefsJs)
{
    QFile file(prefsJs);
    // The size is checked before reading, and at most one byte past the limit is read, so a file
    // that grew meanwhile is still refused.
    if (!file.exists() || file.size() > kMaximumPrefsBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kMaximumPrefsBytes + 1);
    if (bytes.size() > kMaximumPrefsBytes)
        return std::nullopt;
    QHash<QString, QVariant> prefs;
    const QString prefix = QStringLiteral("user_pref(");
    // Each preference must fit on one line; lines not starting with user_pref( are ignored.
    for (const QString &raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.startsWith(prefix))
            continue;
        qsizetype at = prefix.size();
        skipSpaces(line, at);
        const std::optional<QString> key = readString(line, at);
        // A malformed line is skipped on its own; the rest of the file is still read.
        if (!key || !expect(line, at, QLatin1Char(',')))
            continue;
        const std::optional<QVariant> value = readValue(line, at);
        // The value must be followed by ")" and ";", so trailing junk such as a float's fraction
        // drops the whole line.
        if (!value || !expect(line, at, QLatin1Char(')')) || !expect(line, at, QLatin1Char(';')))
            continue;
        // A key set twice keeps the value of its later line.
        prefs.insert(*key, *value);
    }
    return prefs;
}

Accounts accountsFromPrefs(const QHash<QString, QVariant> &prefs)
{
    Accounts accounts;
    // Delivery accounts follow the order of the id list; every listed id gives an entry, even one
    // with no keys set.
    for (const QString &id : list(prefs, QStringLiteral("mail.smtpservers")))
        accounts.deliveryAccounts.append(deliveryAccount(prefs, id));
    // Mail accounts without a server are skipped, so this list can be shorter than the id list.
    for (const QString &id : list(prefs, QStringLiteral("mail.accountmanager.accounts"))) {
        if (const std::optional<QVariantMap> account = mailAccount(prefs, id))
            accounts.mailAccounts.append(*account);
    }
    return accounts;
}

Accounts read(const QString &home)
{
    // An empty home means the user's own home folder.
    const QDir homeDir(home.isEmpty() ? QDir::homePath() : home);
    const QStringList candidates = {
        QStringLiteral(".thunderbird"),
        QStringLiteral(".var/app/org.mozilla.Thunderbird/.thunderbird"),
        QStringLiteral("snap/thunderbird/common/.thunderbird"),
    };
    // The first candidate with a profile list decides; later candidates are not looked at, even
    // when that one yields no accounts.
    for (const QString &candidate : candidates) {
        const QString ini = homeDir.absoluteFilePath(candidate + QStringLiteral("/profiles.ini"));
        if (!QFileInfo(ini).isFile())
            continue;
        const QString profile = chooseProfile(ini);
        if (profile.isEmpty())
            return {};
        const std::optional<QHash<QString, QVariant>> prefs = readPrefs(profile + QStringLiteral("/prefs.js"));
        // An unreadable or oversized preferences file gives empty lists, the same as no profile.
        return prefs ? accountsFromPrefs(*prefs) : Accounts();
    }
    return {};
}

} // namespace ThunderbirdAccounts
