// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/DictionaryEntries.h"

#include "core/FrameworkText.h"

namespace DictionaryEntries {

// An invalid variant is how the dictionary reports a missing key, and it gives the empty text.
QString text(const FWDictionary &dictionary, const QString &key)
{
    const QVariant value = dictionary.Value(key);
    return value.isValid() ? value.toString() : QString();
}

qint32 int32(const FWDictionary &dictionary, const QString &key, qint32 missing)
{
    const QVariant value = dictionary.Value(key);
    // Only a missing key gives the caller's value; a present value of any kind goes on to the
    // switch.
    if (!value.isValid())
        return missing;
    switch (value.typeId()) {
    case QMetaType::QString:
        return FWText::ToInt32(FWText::Val(value.toString()));
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    default:
        return FWText::ToInt32(value.toDouble());
    }
}

} // namespace DictionaryEntries
