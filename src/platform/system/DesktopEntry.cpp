// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {

// Turns \s, \n, \t and \r into their characters and "\\" into one backslash. Any other escape
// keeps its backslash, so "\;" survives for Exec quoting. A lone trailing backslash is kept. For
// example, "a\sb\\c" becomes "a b\c".
QString unescaped(const QString &raw)
{
    QString text;
    text.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw.at(i);
        if (c != QLatin1Char('\\') || i + 1 == raw.size()) {
            text.append(c);
            continue;
        }
        const QChar next = raw.at(++i);
        switch (next.unicode()) {
        case 's':
            text.append(QLatin1Char(' '));
            break;
        case 'n':
            text.append(QLatin1Char('\n'));
            break;
        case 't':
            text.append(QLatin1Char('\t'));
            break;
        case 'r':
            text.append(QLatin1Char('\r'));
            break;
        default:
            // "\\" and the escapes the Exec quoting reads itself ("\;").
            if (next != QLatin1Char('\\'))
                text.append(QLatin1Char('\\'));
            text.append(next);
            break;
        }
    }
    return text;
}

// An unquoted argument without its field codes; nullopt when the whole
// argument was a field code.
std::optional<QString> withoutFieldCodes(const QString &argument)
{
    QString result;
    bool hadCode = false;
    for (qsizetype i = 0; i < argument.size(); ++i) {
        // "%%" becomes "%", and any other code letter is dropped. A lone "%" at the end is kept as
        // text.
        if (argument.at(i) == QLatin1Char('%') && i + 1 < argument.size()) {
            const QChar code = argument.at(++i);
            if (code == QLatin1Char('%'))
                result.append(QLatin1Char('%'));
            else
                hadCode = true;
            continue;
        }
        result.append(argument.at(i));
    }
    // "%f" alone gives nullopt and the argument vanishes. "--file=%f" gives "--file=", and "%%"
    // alone gives "%".
    if (hadCode && result.isEmpty())
        return std::nullopt;
    return result;
}

} // namespace

DesktopEntry DesktopEntry::parse(const QString &text)
{
    DesktopEntry entry;
    bool inMainGroup = false;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        // Trimming also removes a trailing "\r", so files with CRLF line ends read the same.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Only keys inside [Desktop Entry] are kept; lines before any group and any later
            // group are ignored. The entry is valid once that header has appeared, even with no
            // keys under it.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            entry.m_valid = entry.m_valid || inMainGroup;
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line with no "=" or with an empty key is skipped.
        if (!inMainGroup || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        // The first of a key counts, as in every reader of the format.
        if (!entry.m_values.contains(key))
            entry.m_values.insert(key, line.mid(equals + 1).trimmed());
    }
    return entry;
}

DesktopEntry DesktopEntry::read(const QString &path)
{
    QFile file(path);
    // An unreadable file gives an invalid, empty entry.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(QString::fromUtf8(file.readAll()));
}

QString DesktopEntry::value(const QString &key) const
{
    // Values are stored raw and unescaped on each read. A missing key gives an empty string.
    return unescaped(m_values.value(key));
}

QString DesktopEntry::localizedValue(const QString &key, const QString &locale) const
{
    // "lang_COUNTRY.ENCODING@MODIFIER": the encoding never takes part.
    QString name = locale;
    QString modifier;
    if (const qsizetype at = name.indexOf(QLatin1Char('@')); at >= 0) {
        modifier = name.mid(at);
        name.truncate(at);
    }
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0)
        name.truncate(dot);
    // For "sr_RS.UTF-8@latin", modifier is "@latin", name "sr_RS" and language "sr". The
    // candidates are then "sr_RS@latin", "sr_RS", "sr@latin" and "sr", tried in that order.
    const QString language = name.section(QLatin1Char('_'), 0, 0);
    QStringList candidates;
    if (!modifier.isEmpty() && name != language)
        candidates << name + modifier;
    if (name != language)
        candidates << name;
    if (!modifier.isEmpty())
        candidates << language + modifier;
    candidates << language;
    for (const QString &candidate : std::as_const(candidates)) {
        const QString localized = key + QLatin1Char('[') + candidate + QLatin1Char(']');
        // An empty locale gives an empty candidate, which is skipped, so the lookup falls back to
        // the plain key.
        if (!candidate.isEmpty() && m_values.contains(localized))
            return unescaped(m_values.value(localized));
    }
    return value(key);
}

bool DesktopEntry::boolean(const QString &key) const
{
    // Compares the raw value exactly. "True", "1" or a missing key all give false.
    return m_values.value(key) == QLatin1String("true");
}

QStringList DesktopEntry::execArguments() const
{
    // General escapes are resolved first, then the quoting and field-code rules of splitExec apply
    // to the result.
    return splitExec(value(QStringLiteral("Exec")));
}

// Spaces and tabs separate arguments. Double quotes group text, and inside them a backslash takes
// the next character literally. A quoted argument keeps its % codes; an unquoted one loses them.
// For example, app "my file" %U gives ["app", "my file"]. An unterminated quote answers an empty
// list.
QStringList DesktopEntry::splitExec(const QString &exec)
{
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    bool currentWasQuoted = false;
    const auto finish = [&] {
        if (!inArgument)
            return;
        if (currentWasQuoted) {
            arguments.append(current);
        } else if (const std::optional<QString> kept = withoutFieldCodes(current)) {
            arguments.append(*kept);
        }
        current.clear();
        inArgument = false;
        currentWasQuoted = false;
    };
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                quoted = false;
            } else if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                current.append(exec.at(++i));
            } else {
                current.append(c);
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            inArgument = true;
            // Marking the argument at the opening quote means "" yields an empty argument, and a"b
            // c" yields the single argument "ab c".
            currentWasQuoted = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            finish();
        } else {
            current.append(c);
            inArgument = true;
        }
    }
    if (quoted)
        return {};
    finish();
    return arguments;
}

QStringList DesktopEntry::applicationFolders()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and replaced by ~/.local/share.
    if (dataHome.isEmpty() || !QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    QStringList folders{dataHome + QStringLiteral("/applications")};
    // The user's folder comes first, then each absolute entry of XDG_DATA_DIRS in order. Relative
    // and empty entries are skipped.
    for (const QString &folder : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(folder))
            folders.append(folder + QStringLiteral("/applications"));
    }
    return folders;
}

QString DesktopEntry::findEntryFile(const QString &id)
{
    // The first folder holding the file wins, so a user's entry shadows a system one. The id is
    // used as given, and an empty string means none was found.
    for (const QString &folder : applicationFolders()) {
        const QString path = folder + QLatin1Char('/') + id + QStringLiteral(".desktop");
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}
