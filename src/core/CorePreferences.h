// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FWDate.h"
#include "core/FWDictionary.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

// The program's one configuration store: typed values by key in the user's
// preference domain (see PlistStore), a registered default for every read
// that finds no usable value, secret strings stored enciphered, and every
// change written through to disk at once.
//
// Reads before Load() answer from the registered defaults alone (normally
// none, so the neutral answers), and the date getter answers its fallback.
// Setters work at any time. The functions may be called from any thread;
// defaults are registered during start-up only.
//
// Enciphered strings: Blowfish in 64-bit cipher feedback (8 zero bytes as
// initialisation vector, no padding: n bytes in, n bytes out). The key is the
// preference "PreferenceCipherKey", whose registered default is the key the
// stored values have always been enciphered with. Changing it makes the
// values already stored unreadable, so it is a setting for a deployment that
// starts afresh, not one to change under existing preferences.
namespace CorePreferences {

// ---- getters: never fail for a missing or unusable stored value. The
// domain argument names another application's domain; empty is our own.

// Any stored value as text; with decipher, the deciphered text of the
// stored bytes (see CPData_Decrypt).
QString GetPrefsStrValue(const QString &key, bool decipher = false);
bool GetPrefsBoolValue(const QString &key, const QString &domain = QString());
// A stored number, or text that is a whole number form ("80", "2.5").
double GetPrefsNumberValue(const QString &key, const QString &domain = QString());
// The stored bytes (data as it is, other values as their UTF-8 text).
QByteArray GetPrefsBinaryValue(const QString &key);
// nullopt when nothing usable is stored and no default is registered. A
// registered default that is not a dictionary raises TypeMismatchException.
std::optional<FWDictionary> GetPrefsDictionaryValue(const QString &key);
// A stored dictionary gives a one-element list; a stored array its
// dictionaries, in order. A registered default that is not a
// QList<FWDictionary> raises TypeMismatchException.
QList<FWDictionary> GetPrefsDictionariesValue(const QString &key, const QString &domain = QString());
// A stored number is the date's TotalSeconds. Before Load the fallback is
// answered at once. A registered default that is not an FWDate raises
// TypeMismatchException.
std::optional<FWDate> GetPrefsDateValue(const QString &key, const std::optional<FWDate> &fallback,
                                        const QString &domain = QString());

// ---- setters: write to our own domain and synchronise it.

// Empty text removes the key. With encipher the value is stored as the
// cipher bytes through SetPrefsBinaryValue (so empty text removes as well).
void SetPrefsValue(const QString &key, const QString &value, bool encipher = false);
void SetPrefsValue(const QString &key, const char *value, bool encipher = false);
void SetPrefsValue(const QString &key, bool value, bool remove = false);
void SetPrefsValue(const QString &key, double value, bool remove = false);
void SetPrefsValue(const QString &key, int value, bool remove = false);
// nullopt removes the key; a date is stored as its TotalSeconds, taken in
// the local zone so that it reads back as the same moment.
void SetPrefsValue(const QString &key, const std::optional<FWDate> &value);
void SetPrefsValue(const QString &key, const FWDate &value);
// Any other pointer (a UTF-16 literal, an object pointer) would quietly
// become the Boolean overload.
template<typename T>
void SetPrefsValue(const QString &key, T *value, bool flag = false) = delete;
// Empty bytes remove the key.
void SetPrefsBinaryValue(const QString &key, const QByteArray &value);
// nullopt removes the key.
void SetPrefsDictionaryValue(const QString &key, const std::optional<FWDictionary> &value);
// An empty list removes the key.
void SetPrefsDictionariesValue(const QString &key, const QList<FWDictionary> &values);

// ---- defaults and life cycle

// Registers (or replaces) the default of a key. Raises NilObjectException
// when no defaults dictionary exists yet.
void SetPrefsDefaultValue(const QString &key, const QVariant &value);
// The program-wide defaults, in their order of registration.
void SetupGlobalDefaults();
// Once per process: fresh defaults (global, then local), a synchronisation,
// the loaded state, then the local preference set is read. Later calls do
// nothing.
void Load();
// Stores the program's version under "LastVersion", saves the local
// preference set and synchronises. May run more than once.
void Save();
// Takes up changes on disk; failures are written to the debug log only.
void Synchronize();
bool HasInitialized();

// The local preference set lives above this library; it hands its three
// steps to the store at start-up (LocalPreferences::install()).
struct LocalPreferenceHooks
{
    std::function<void()> setupDefaults; // registers its defaults
    std::function<void()> load;          // reads the stored set
    std::function<void()> save;          // writes the set
};
void setLocalPreferenceHooks(const LocalPreferenceHooks &hooks);

// ---- enciphered strings

// The cipher bytes of the text's UTF-8 bytes. Raises NilObjectException
// while no key is available (before the defaults are registered).
QByteArray CPData_Encrypt(const QString &text);
// The text of the deciphered bytes, read as UTF-8.
QString CPData_Decrypt(const QByteArray &bytes);

// A secret as the preference file keeps it where no keyring takes it: "iv:"
// and the Base64 of a fresh random initialisation vector (8 bytes) followed
// by the cipher bytes of the secret's UTF-8, with the key above. Empty text
// stays empty. Obscured, not encrypted: the key is in every copy of the
// program.
QString storedSecretText(const QString &secret);
// The secret of a stored text of either form: the one above, or the older
// URL-encoded cipher bytes of CPData_Encrypt (zero initialisation vector).
QString secretFromStoredText(const QString &stored);
// Whether a stored text is of the older form (and not empty).
bool isOlderStoredSecret(const QString &stored);

// The property-list XML text of a dictionary.
QString FWDictToNativeStr(const FWDictionary &dictionary);

// ---- the platform underneath: each call opens the domain of the
// application id (empty: our own). Failures of the write-through are
// written to the debug log.
QVariant AppGetKeyTVX(const QString &applicationId, const QString &key);
bool AppSetKeyTVX(const QString &applicationId, const QString &key, const QVariant &value);
bool AppRemoveKeyTVX(const QString &applicationId, const QString &key);
bool SynchronizeTVX(const QString &applicationId, bool anyUser, bool anyHost);

} // namespace CorePreferences
