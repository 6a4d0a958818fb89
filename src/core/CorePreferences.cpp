// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/CorePreferences.h"

#include "core/AppInfo.h"
#include "core/CoreFoundationExtension.h"
#include "core/CorePreferencesState.h"
#include "core/FrameworkText.h"
#include "core/GlobalMethods.h"
#include "core/StringCoding.h"
#include "core/UniversalExtension.h"
#include "core/VariantKind.h"
#include "platform/prefs/PlistStore.h"
#include "platform/prefs/PlistXml.h"
#include "platform/system/DebugLog.h"
#include "platform/system/FWErrors.h"

#include <QMutex>
#include <QMutexLocker>

#include <QRandomGenerator>

#include <atomic>
#include <cstring>
#include <exception>

#include <openssl/blowfish.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

namespace {

// The domain used by every setter here, and by getters when no domain is given.
const QString kBundleId = QStringLiteral(QM_BUNDLE_ID);
// The preference whose text, stored or registered default, supplies the Blowfish key.
const QString kCipherKeyPreference = QStringLiteral("PreferenceCipherKey");

// Set by Load once the first Synchronize is done. Until then the getters skip the store and use
// defaults only, and the flag is read without any lock.
std::atomic<bool> loaded{false};

QMutex hooksMutex;
// Guarded by hooksMutex. currentHooks returns a copy, so the hooks run without holding the lock.
CorePreferences::LocalPreferenceHooks localHooks;

CorePreferences::LocalPreferenceHooks currentHooks()
{
    QMutexLocker lock(&hooksMutex);
    return localHooks;
}

QString domainOrOwn(const QString &domain) { return domain.isEmpty() ? kBundleId : domain; }

// The registered default of a key, or nil.
QVariant registeredDefault(const QString &key)
{
    // Nil when the defaults dictionary does not exist yet or has no such key.
    const FWDictionary *defaults = CorePreferences::defaultsDictionary();
    if (!defaults || !defaults->HasKey(key))
        return QVariant();
    return defaults->Value(key);
}

// The stored value of a key after Load, or nil: before Load, or on any
// failure of the platform or the conversion, the getters take their
// default path.
QVariant storedValue(const QString &key, const QString &domain)
{
    // Before Load nothing is read from disk. Afterwards any std::exception from the store or the
    // conversion turns into nil, so the callers take their default path.
    if (!loaded.load())
        return QVariant();
    try {
        return CorePreferences::AppGetKeyTVX(domainOrOwn(domain), key);
    } catch (const std::exception &) {
        return QVariant();
    }
}

// A value as text, as the program reads any value as text (Booleans by
// their capitalised names); nullopt for values that have no text form
// (dictionaries, arrays, dates and other objects).
std::optional<QString> textOf(const QVariant &value)
{
    // A Boolean is tested first so that it gets FWText::BooleanText rather than the generic string
    // conversion.
    if (value.typeId() == QMetaType::Bool)
        return FWText::BooleanText(value.toBool());
    if (!value.isValid() || VariantKind::isArray(value) || !value.canConvert<QString>())
        return std::nullopt;
    return value.toString();
}

// Numeric types convert directly, and strings only when FWText::IsNumeric accepts them. For
// example, "12.5" gives 12.5, while "abc", a Boolean or nil gives nullopt.
std::optional<double> numberOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return value.toDouble();
    case QMetaType::QString:
        if (FWText::IsNumeric(value.toString()))
            return FWText::Val(value.toString());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// ok turns false only when the value has no text form. Bytes come back raw; anything else gives
// the UTF-8 of its text.
QByteArray bytesOf(const QVariant &value, bool *ok)
{
    *ok = true;
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    const std::optional<QString> text = textOf(value);
    *ok = text.has_value();
    return text ? text->toUtf8() : QByteArray();
}

// The Blowfish CFB-64 transformation of the bytes with all the key's bytes.
// The low-level Blowfish calls are deprecated in OpenSSL 3 but are the only
// ones that give this exact cipher feedback stream.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
QByteArray blowfish(const QByteArray &key, const QByteArray &input, bool encipher,
                    const QByteArray &initialVector = QByteArray(BF_BLOCK, '\0'))
{
    BF_KEY schedule;
    // The key schedule is built from every byte of the key; cipherKey has already refused an empty
    // key.
    BF_set_key(&schedule, int(key.size()), reinterpret_cast<const unsigned char *>(key.constData()));
    unsigned char iv[BF_BLOCK];
    std::memcpy(iv, initialVector.constData(), BF_BLOCK);
    // The feedback position starts at 0 for each call, so every value starts its own stream. With
    // the default all-zero vector, the same key and input always give the same output.
    int position = 0;
    // CFB works on a stream, so the output is exactly as long as the input and needs no padding.
    QByteArray output(input.size(), Qt::Uninitialized);
    BF_cfb64_encrypt(reinterpret_cast<const unsigned char *>(input.constData()),
                     reinterpret_cast<unsigned char *>(output.data()), long(input.size()), &schedule, iv, &position,
                     encipher ? BF_ENCRYPT : BF_DECRYPT);
    // The schedule is wiped before return so the expanded key does not stay on the stack.
    OPENSSL_cleanse(&schedule, sizeof schedule);
    return output;
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// A fresh initialisation vector for every stored secret, so no two stored
// values share a keystream.
QByteArray freshInitialVector()
{
    QByteArray iv(BF_BLOCK, Qt::Uninitialized);
    // If OpenSSL cannot supply random bytes, the system generator fills the vector instead.
    if (RAND_bytes(reinterpret_cast<unsigned char *>(iv.data()), BF_BLOCK) != 1) {
        for (char &byte : iv)
            byte = char(QRandomGenerator::system()->bounded(256));
    }
    return iv;
}

// Marks the stored form that carries its own initialisation vector. The
// older form is URL-encoded cipher bytes, in which ":" never stands bare.
const QString kStoredSecretMark = QStringLiteral("iv:");

QByteArray cipherKey()
{
    // Read through GetPrefsStrValue without deciphering. A stored value therefore outranks the
    // default registered by SetupGlobalDefaults.
    const QByteArray key = CorePreferences::GetPrefsStrValue(kCipherKeyPreference).toUtf8();
    if (key.isEmpty())
        throw NilObjectException(QStringLiteral("No preference cipher key is registered yet"));
    return key;
}

void logSynchronizeFailure(const QString &layer)
{
    // The layer name leads the line, so the log shows which path failed.
    DebugLog::write(layer + QStringLiteral(": Failed to synchronize preferences between RAM and disk."));
}

} // namespace

namespace CorePreferences {

// ------------------------------------------------------------------ getters

QString GetPrefsStrValue(const QString &key, bool decipher)
{
    // Deciphering happens only after Load: the stored bytes are deciphered with the all-zero
    // vector. Before Load the flag is ignored and plain text is returned.
    if (decipher && loaded.load())
        return CPData_Decrypt(GetPrefsBinaryValue(key));
    const QVariant stored = storedValue(key, QString());
    if (stored.isValid()) {
        if (const std::optional<QString> text = textOf(stored))
            return *text;
    }
    const QVariant fallback = registeredDefault(key);
    if (fallback.isValid())
        return textOf(fallback).value_or(QString());
    return QString();
}

bool GetPrefsBoolValue(const QString &key, const QString &domain)
{
    const QVariant stored = storedValue(key, domain);
    if (stored.isValid())
        return GlobalMethods::CBool(stored);
    // With no stored value and no default, CBool is given nil.
    return GlobalMethods::CBool(registeredDefault(key));
}

double GetPrefsNumberValue(const QString &key, const QString &domain)
{
    if (const std::optional<double> number = numberOf(storedValue(key, domain)))
        return *number;
    // A stored value that is not a number, such as "abc", falls through to the default, and then
    // to 0.
    return numberOf(registeredDefault(key)).value_or(0.0);
}

QByteArray GetPrefsBinaryValue(const QString &key)
{
    bool ok = false;
    const QVariant stored = storedValue(key, QString());
    if (stored.isValid()) {
        const QByteArray bytes = bytesOf(stored, &ok);
        if (ok)
            return bytes;
    }
    const QVariant fallback = registeredDefault(key);
    if (!fallback.isValid())
        return QByteArray();
    // A default with no text form returns empty bytes, the same as no default at all.
    return bytesOf(fallback, &ok);
}

std::optional<FWDictionary> GetPrefsDictionaryValue(const QString &key)
{
    const QVariant stored = storedValue(key, QString());
    // Only a stored dictionary is used; a stored value of any other type falls through to the
    // default.
    if (stored.metaType() == QMetaType::fromType<FWDictionary>())
        return stored.value<FWDictionary>();
    const QVariant fallback = registeredDefault(key);
    if (!fallback.isValid())
        return std::nullopt;
    if (fallback.metaType() != QMetaType::fromType<FWDictionary>())
        throw TypeMismatchException(QStringLiteral("The default of %1 is not a dictionary").arg(key));
    return fallback.value<FWDictionary>();
}

QList<FWDictionary> GetPrefsDictionariesValue(const QString &key, const QString &domain)
{
    const QVariant stored = storedValue(key, domain);
    if (stored.metaType() == QMetaType::fromType<FWDictionary>())
        return {stored.value<FWDictionary>()};
    if (stored.typeId() == QMetaType::QVariantList) {
        try {
            return UniversalExtension::ArrayValueAsDictionariesTVX(stored);
        } catch (const FWException &) {
            // An unusable array takes the default path.
        }
    }
    const QVariant fallback = registeredDefault(key);
    if (!fallback.isValid())
        return {};
    if (fallback.metaType() != QMetaType::fromType<QList<FWDictionary>>())
        throw TypeMismatchException(QStringLiteral("The default of %1 is not an array of dictionaries").arg(key));
    return fallback.value<QList<FWDictionary>>();
}

std::optional<FWDate> GetPrefsDateValue(const QString &key, const std::optional<FWDate> &fallback,
                                        const QString &domain)
{
    // Before Load the caller's fallback wins even over a registered default.
    if (!loaded.load())
        return fallback;
    const QVariant stored = storedValue(key, domain);
    if (stored.isValid()) {
        // Fractions of a second survive: the count is taken as it is.
        if (const std::optional<double> seconds = numberOf(stored))
            return FWDate::fromTotalSeconds(*seconds);
        if (const std::optional<QString> text = textOf(stored))
            return FWDate::fromTotalSeconds(FWText::Val(*text));
    }
    const QVariant registered = registeredDefault(key);
    if (!registered.isValid())
        return fallback;
    if (registered.metaType() != QMetaType::fromType<FWDate>())
        throw TypeMismatchException(QStringLiteral("The default of %1 is not a date").arg(key));
    return registered.value<FWDate>();
}

// ------------------------------------------------------------------ setters

void SetPrefsValue(const QString &key, const QString &value, bool encipher)
{
    if (encipher) {
        // Empty text enciphers to empty bytes, so an enciphered empty value removes the key as
        // well.
        SetPrefsBinaryValue(key, CPData_Encrypt(value));
        return;
    }
    // Empty text removes the key rather than storing an empty string.
    if (value.isEmpty())
        AppRemoveKeyTVX(kBundleId, key);
    else
        AppSetKeyTVX(kBundleId, key, value);
}

void SetPrefsValue(const QString &key, const char *value, bool encipher)
{
    SetPrefsValue(key, QString::fromUtf8(value), encipher);
}

void SetPrefsValue(const QString &key, bool value, bool remove)
{
    if (remove)
        AppRemoveKeyTVX(kBundleId, key);
    else
        AppSetKeyTVX(kBundleId, key, value);
}

void SetPrefsValue(const QString &key, double value, bool remove)
{
    if (remove)
        AppRemoveKeyTVX(kBundleId, key);
    else
        AppSetKeyTVX(kBundleId, key, value);
}

// Stored as a double, so it reads back through GetPrefsNumberValue as a double.
void SetPrefsValue(const QString &key, int value, bool remove) { SetPrefsValue(key, double(value), remove); }

void SetPrefsValue(const QString &key, const std::optional<FWDate> &value)
{
    if (!value) {
        AppRemoveKeyTVX(kBundleId, key);
        return;
    }
    // The count is read back as a local date; a date kept in another zone
    // is first taken to the local zone so that the moment survives.
    const FWDate local = value->followsLocalZone() ? *value : FWDate::fromDateTime(value->toUtc());
    // The seconds count is what is stored; GetPrefsDateValue rebuilds the date from it.
    AppSetKeyTVX(kBundleId, key, local.TotalSeconds());
}

void SetPrefsValue(const QString &key, const FWDate &value) { SetPrefsValue(key, std::optional<FWDate>(value)); }

void SetPrefsBinaryValue(const QString &key, const QByteArray &value)
{
    // Empty bytes remove the key.
    if (value.isEmpty())
        AppRemoveKeyTVX(kBundleId, key);
    else
        AppSetKeyTVX(kBundleId, key, value);
}

void SetPrefsDictionaryValue(const QString &key, const std::optional<FWDictionary> &value)
{
    if (!value)
        AppRemoveKeyTVX(kBundleId, key);
    else
        AppSetKeyTVX(kBundleId, key, QVariant::fromValue(*value));
}

void SetPrefsDictionariesValue(const QString &key, const QList<FWDictionary> &values)
{
    // An empty list removes the key.
    if (values.isEmpty())
        AppRemoveKeyTVX(kBundleId, key);
    else
        AppSetKeyTVX(kBundleId, key, QVariant::fromValue(values));
}

// --------------------------------------------------------------- life cycle

void SetPrefsDefaultValue(const QString &key, const QVariant &value)
{
    FWDictionary *defaults = defaultsDictionary();
    // Throws when Load has not yet built the defaults dictionary.
    if (!defaults)
        throw NilObjectException(QStringLiteral("The preference defaults do not exist yet"));
    defaults->setValue(key, value);
}

// Each call overwrites any earlier default of the same key. Load calls this before the hook's own
// defaults, so the hook can override any of these.
void SetupGlobalDefaults()
{
    SetPrefsDefaultValue(QStringLiteral("CheckUpdatesAtStartup"), true);
    SetPrefsDefaultValue(QStringLiteral("ShowUnsupportedWarning"), true);
    SetPrefsDefaultValue(QStringLiteral("ShowDebugMenu"), false);
    SetPrefsDefaultValue(QStringLiteral("EnableLiveSearch"), true);
    SetPrefsDefaultValue(QStringLiteral("ProxyPort"), 80);
    SetPrefsDefaultValue(QStringLiteral("ResolveFileLocationsExtensively"), false);
    SetPrefsDefaultValue(QStringLiteral("SoftwareUpdateLastMsg"), QStringLiteral("Not checked."));
    // The maker's services, read afresh for every request; the requests
    // append their own queries.
    SetPrefsDefaultValue(QStringLiteral("UpdateCheckAddress"), QStringLiteral("https://www.tavrel.com/postback/versioncheck.php"));
    SetPrefsDefaultValue(QStringLiteral("WebNoticesAddress"), QStringLiteral("https://www.tavrel.com/postback/checkannouncements.php"));
    SetPrefsDefaultValue(QStringLiteral("ProblemReportAddress"), QStringLiteral("https://www.tavrel.com/postback/bugreporter.php"));
    SetPrefsDefaultValue(QStringLiteral("HomePageAddress"), QStringLiteral("https://www.tavrel.com/"));
    SetPrefsDefaultValue(QStringLiteral("OnlineHelpAddress"), QStringLiteral("https://www.tavrel.com/"));
    // The key the stored server secrets have always been enciphered with.
    SetPrefsDefaultValue(kCipherKeyPreference, QStringLiteral("q8#Lw^2z!kP0s(Fb7&yN+4_x"));
}

void Load()
{
    // Only the first call does the work; later calls return at once.
    if (loaded.load())
        return;
    const LocalPreferenceHooks hooks = currentHooks();
    // The defaults are discarded and rebuilt, so earlier registrations do not survive into Load.
    discardDefaultsDictionary();
    ensureDefaultsDictionary();
    SetupGlobalDefaults();
    if (hooks.setupDefaults)
        hooks.setupDefaults();
    // Synchronize runs before loaded is set, so setupDefaults sees defaults only. The load hook
    // then runs after the flag is set and does read stored values.
    Synchronize();
    loaded.store(true);
    if (hooks.load)
        hooks.load();
    // Written last and on every Load; because the flag is already set, it goes straight to the
    // store.
    SetPrefsValue(QStringLiteral("NSApplicationShowExceptions"), true, false);
}

void Save()
{
    // LastVersion is written before the save hook runs, so the hook reads the current version.
    SetPrefsValue(QStringLiteral("LastVersion"), AppInfo::ShortVersion(), false);
    const LocalPreferenceHooks hooks = currentHooks();
    if (hooks.save)
        hooks.save();
    Synchronize();
}

void Synchronize()
{
    // SynchronizeTVX logs its own failure, so a failed second attempt leaves two log lines with
    // different layer names.
    if (SynchronizeTVX(kBundleId, false, true))
        return;
    // The user defaults of the application are the same domain here; a
    // second attempt covers a file that was being replaced at that moment.
    if (!PlistStore(kBundleId).synchronize())
        logSynchronizeFailure(QStringLiteral("NSUserDefaultsMBS"));
}

bool HasInitialized() { return loaded.load(); }

void setLocalPreferenceHooks(const LocalPreferenceHooks &hooks)
{
    QMutexLocker lock(&hooksMutex);
    localHooks = hooks;
}

// ------------------------------------------------------ enciphered strings

QByteArray CPData_Encrypt(const QString &text)
{
    const QByteArray plain = text.toUtf8();
    // Empty text gives empty bytes, and CPData_Decrypt returns empty text for those, so the empty
    // case round-trips.
    if (plain.isEmpty())
        return QByteArray();
    return blowfish(cipherKey(), plain, true);
}

QString CPData_Decrypt(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    return QString::fromUtf8(blowfish(cipherKey(), bytes, false));
}

QString storedSecretText(const QString &secret)
{
    const QByteArray plain = secret.toUtf8();
    if (plain.isEmpty())
        return QString();
    // The stored form is the mark plus Base64 of the vector followed by the cipher bytes. A 5-byte
    // secret gives 13 bytes, then 20 Base64 characters, then 23 characters in all.
    const QByteArray iv = freshInitialVector();
    const QByteArray stored = iv + blowfish(cipherKey(), plain, true, iv);
    return kStoredSecretMark + QString::fromLatin1(stored.toBase64());
}

QString secretFromStoredText(const QString &stored)
{
    // Text without the mark is taken as the older form: it is URL-decoded, then deciphered with
    // the all-zero vector.
    if (!stored.startsWith(kStoredSecretMark))
        return CPData_Decrypt(StringCoding::DecodingFromURL(stored));
    const QByteArray bytes = QByteArray::fromBase64(QStringView(stored).mid(kStoredSecretMark.size()).toLatin1());
    // Eight bytes or fewer hold no cipher text after the vector, so empty text is returned.
    if (bytes.size() <= BF_BLOCK)
        return QString();
    return QString::fromUtf8(blowfish(cipherKey(), bytes.mid(BF_BLOCK), false, bytes.left(BF_BLOCK)));
}

bool isOlderStoredSecret(const QString &stored)
{
    // Empty text counts as neither form.
    return !stored.isEmpty() && !stored.startsWith(kStoredSecretMark);
}

QString FWDictToNativeStr(const FWDictionary &dictionary)
{
    // Entries with no CF form are dropped by ValueAsCFTVX, so they are missing from the XML.
    const PlistValue value = CoreFoundationExtension::ValueAsCFTVX(QVariant::fromValue(dictionary));
    return QString::fromUtf8(PlistXml::write(value));
}

// ----------------------------------------------------------------- platform

QVariant AppGetKeyTVX(const QString &applicationId, const QString &key)
{
    const PlistValue value = PlistStore(applicationId).value(key);
    // A missing key returns nil here, before ValueAsFWTVX would throw on a nil object.
    if (value.isNull())
        return QVariant();
    return CoreFoundationExtension::ValueAsFWTVX(value);
}

bool AppSetKeyTVX(const QString &applicationId, const QString &key, const QVariant &value)
{
    PlistStore store(applicationId);
    // Each write is synchronized at once. False means either the store refused the value or the
    // synchronize failed; both are logged.
    if (!store.setValue(key, CoreFoundationExtension::ValueAsCFTVX(value))) {
        logSynchronizeFailure(QStringLiteral("CFPreferencesMBS"));
        return false;
    }
    return SynchronizeTVX(applicationId, false, true);
}

bool AppRemoveKeyTVX(const QString &applicationId, const QString &key)
{
    PlistStore store(applicationId);
    if (!store.removeValue(key)) {
        logSynchronizeFailure(QStringLiteral("CFPreferencesMBS"));
        return false;
    }
    return SynchronizeTVX(applicationId, false, true);
}

bool SynchronizeTVX(const QString &applicationId, bool anyUser, bool anyHost)
{
    // One user and one host: the domain file is per user already.
    Q_UNUSED(anyUser);
    Q_UNUSED(anyHost);
    // The two flags have no effect, so every call synchronizes the same single domain file.
    if (PlistStore(applicationId).synchronize())
        return true;
    logSynchronizeFailure(QStringLiteral("CFPreferencesMBS"));
    return false;
}

} // namespace CorePreferences
