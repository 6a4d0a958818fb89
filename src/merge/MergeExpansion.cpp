// SPDX-License-Identifier: GPL-3.0-or-later
#include "merge/MergeExpansion.h"

#include "core/FWDate.h"
#include "core/GlobalMethods.h"
#include "merge/MergeToken.h"
#include "merge/MessageEngine.h"
#include "merge/PlaceholderText.h"

namespace MergeExpansion {

namespace {

// Creates the shared generator when none exists yet, so a caller running before start-up has made
// it still draws from the same one.
qint32 drawInRange(qint32 low, qint32 high)
{
    if (!GlobalMethods::MasterRandom())
        GlobalMethods::createMasterRandom();
    return GlobalMethods::MasterRandom()->InRange(low, high);
}

} // namespace

DateTexts::DateTexts() = default;

QString DateTexts::text(QStringView literal)
{
    // One moment for every date and time of one expansion.
    if (!m_now)
        m_now = FWDate::now();
    if (literal == MergeToken::kDateShort)
        return m_now->ShortDate();
    if (literal == MergeToken::kDateLong)
        return m_now->LongDate();
    if (literal == MergeToken::kDateAbbreviated)
        return m_now->AbbreviatedDate();
    if (literal == MergeToken::kTimeShort)
        return m_now->ShortTime();
    // Any literal not matched above, the long-time one included, gets the long time.
    return m_now->LongTime();
}

const QList<QStringView> &dateLiterals()
{
    static const QList<QStringView> literals = {MergeToken::kDateShort, MergeToken::kDateLong,
                                                MergeToken::kDateAbbreviated, MergeToken::kTimeShort,
                                                MergeToken::kTimeLong};
    return literals;
}

QString randomValue(const QMVariableList &list)
{
    // An empty list has no index to draw, so it gives an empty text instead.
    if (list.Records.isEmpty())
        return {};
    return list.Records.at(drawInRange(0, qint32(list.Records.size()) - 1))->Value;
}

QString sequentialValue(const QMVariableList &list, QHash<qint32, qint32> &lastIndexes)
{
    if (list.Records.isEmpty())
        return {};
    // With three values and no entry yet, the stored 0 gives index 1, then 2; next 3 exceeds the
    // last index 2 and wraps to 0.
    qint32 index = lastIndexes.value(list.UniqueID, 0) + 1;
    // A stored index past the end of the list, or below zero, also restarts at 0.
    if (index > list.Records.size() - 1 || index < 0)
        index = 0;
    lastIndexes.insert(list.UniqueID, index);
    return list.Records.at(index)->Value;
}

} // namespace MergeExpansion

QString MessageEngine::ProcessDynamics(const QString &text, const QMContactEntry &sender,
                                       const QMContactEntry &recipient, const QString &address, bool html)
{
    PlaceholderText work(text);
    // Text that cannot hold a placeholder is returned as given, skipping every pass below.
    if (!work.mayHoldPlaceholders())
        return text;
    // Sender and recipient fields go first, in the order forEachRecordStep gives; each value is
    // built only when its literal occurs.
    MergeExpansion::forEachRecordStep(sender, xSendListRef.get(), recipient, xRecipListRef.get(), address,
                                      [&](QStringView literal, auto value) { work.replaceAll(literal, value); });
    // Made for each call, so every message reads the clock at most once, and not at all without a
    // date placeholder.
    MergeExpansion::DateTexts dates;
    for (const QStringView literal : MergeExpansion::dateLiterals())
        work.replaceAll(literal, [&] { return dates.text(literal); });
    for (const QMVariableListRef &list : xVarLists) {
        // A value holding its own placeholder is not expanded again: each
        // kind is replaced in one pass, the search going on after the value.
        work.replaceEach(MergeToken::randomVariable(list->Name), [&] { return MergeExpansion::randomValue(*list); });
        work.replaceEach(MergeToken::sequentialVariable(list->Name),
                         [&] { return MergeExpansion::sequentialValue(*list, dVarListUID2Increment); });
    }
    if (work.holdsPrefix(MergeToken::kWebLinkOpening) || work.holdsPrefix(MergeToken::kImageOpening))
        ProcessWebLinksAndImages(work.text(), html);
    return work.text();
}
