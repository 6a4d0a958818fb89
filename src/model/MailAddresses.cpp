// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/MailAddresses.h"

#include "core/CorePreferences.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>

namespace Engine {

namespace {

QString quotedForm(const QString &name, const QString &address)
{
    return QLatin1Char('"') + name + QStringLiteral("\" <") + address + QLatin1Char('>');
}

bool usesCompanyName(const QString &firstName, const QString &lastName)
{
    // The store is read on every call: the company name wins whenever it is preferred, and
    // otherwise only as a last resort when there is no personal name.
    if (CorePreferences::GetPrefsBoolValue(QStringLiteral("PreferCompanyName")))
        return true;
    return firstName.isEmpty() && lastName.isEmpty()
           && CorePreferences::GetPrefsBoolValue(QStringLiteral("LastResortCompanyName"));
}

// The name when it is not the company's.
QString personalForm(const QString &address, const QString &firstName, const QString &lastName, bool nameOnly)
{
    // First and last name are joined by one space, so "Ann" with an empty last name gives "Ann";
    // with both empty the address alone is returned, even when nameOnly is set.
    QString name = firstName;
    if (!lastName.isEmpty()) {
        if (!name.isEmpty())
            name += QLatin1Char(' ');
        name += lastName;
    }
    if (name.isEmpty())
        return address;
    return nameOnly ? name : quotedForm(name, address);
}

// Patterns compiled so far, for every thread. A pattern's expression is
// copied out under the lock; matching needs none.
struct PatternCache
{
    QMutex mutex;
    QHash<QString, QRegularExpression> expressions;
};

QRegularExpression compiledPattern(const QString &pattern)
{
    // Far more than the program uses; a caller feeding endless patterns
    // only makes the cache start over.
    constexpr qsizetype kMostPatterns = 256;
    // One cache for all threads; lookup, clearing and compiling all happen under the lock.
    static PatternCache cache;
    const QMutexLocker lock(&cache.mutex);
    if (const auto found = cache.expressions.constFind(pattern); found != cache.expressions.cend())
        return *found;
    // When full, the cache is emptied whole rather than trimmed one pattern at a time.
    if (cache.expressions.size() >= kMostPatterns)
        cache.expressions.clear();
    // Every cached pattern matches without regard to letter case.
    QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
    expression.optimize();
    cache.expressions.insert(pattern, expression);
    return expression;
}

} // namespace

NameChoice NameChoice::fromPreferences()
{
    // Reads both preferences once, so the overload taking a NameChoice formats many addresses
    // without touching the store again.
    return {CorePreferences::GetPrefsBoolValue(QStringLiteral("PreferCompanyName")),
            CorePreferences::GetPrefsBoolValue(QStringLiteral("LastResortCompanyName"))};
}

QString ParseMessageAddress(const QString &address, const QString &firstName, const QString &lastName,
                            const QString &companyName, bool nameOnly, const NameChoice &choice)
{
    if (address.isEmpty())
        return QString();
    // The company name is used only when it is non-empty and either preferred, or the first and
    // last names are both empty with the last-resort choice set.
    const bool company = !companyName.isEmpty()
                         && (choice.PreferCompanyName
                             || (firstName.isEmpty() && lastName.isEmpty() && choice.LastResortCompanyName));
    if (company)
        return nameOnly ? companyName : quotedForm(companyName, address);
    return personalForm(address, firstName, lastName, nameOnly);
}

QString ParseMessageAddress(const QString &address, const QString &firstName, const QString &lastName,
                            const QString &companyName, bool nameOnly)
{
    if (address.isEmpty())
        return QString();
    // The same rule as the overload above, with the preferences read from the store on every call.
    if (!companyName.isEmpty() && usesCompanyName(firstName, lastName))
        return nameOnly ? companyName : quotedForm(companyName, address);
    return personalForm(address, firstName, lastName, nameOnly);
}

qsizetype addressOpening(const QString &text)
{
    // Finds the first '<' outside double quotes; for "a<b" <c@d> it skips the quoted '<' and
    // returns 6.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('"'))
            quoted = !quoted;
        else if (text.at(i) == QLatin1Char('<') && !quoted)
            return i;
    }
    // Reached when every '<' lies inside quotes or there is none: the first '<', or -1.
    return text.indexOf(QLatin1Char('<'));
}

QString GetEMailOnly(const QString &text)
{
    // Uses the first '<', quoted or not; text with no '<' or no '>' anywhere comes back unchanged.
    const qsizetype open = text.indexOf(QLatin1Char('<'));
    if (open < 0 || !text.contains(QLatin1Char('>')))
        return text;
    QStringView inside = QStringView(text).mid(open + 1);
    const qsizetype nextOpen = inside.indexOf(QLatin1Char('<'));
    if (nextOpen >= 0)
        inside = inside.left(nextOpen);
    const qsizetype close = inside.indexOf(QLatin1Char('>'));
    if (close >= 0)
        inside = inside.left(close);
    return inside.toString();
}

bool HasRegExMatch(const QString &pattern, const QString &text)
{
    const QRegularExpression expression = compiledPattern(pattern);
    // A pattern that fails to compile matches nothing instead of raising an error.
    if (!expression.isValid())
        return false;
    return expression.match(text).hasMatch();
}

bool HasEMailAddress(const QString &text)
{
    // A delivery tests every address of every chosen record: compiling the
    // long pattern once keeps a list of 100,000 records quick.
    static const QRegularExpression expression = [] {
        // Built on first use; the static is initialised once even when several threads reach it
        // together.
        QRegularExpression compiled(QString::fromUtf16(kEMailAddressPattern),
                                    QRegularExpression::CaseInsensitiveOption);
        compiled.optimize();
        return compiled;
    }();
    return expression.match(text).hasMatch();
}

} // namespace Engine
