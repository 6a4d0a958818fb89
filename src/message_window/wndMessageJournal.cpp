// SPDX-License-Identifier: GPL-3.0-or-later
// The delivery journal of the window's document: the words a delivery gave
// that the document's file does not hold yet, offered when the document is
// opened again after the program died, and kept until a save holds them.
#include "message_window/wndMessage.h"

#include "model/DeliveryJournal.h"

#include <QDateTime>
#include <QLocale>
#include <QPushButton>

#include <algorithm>

namespace {

wndMessage::JournalQuestionHook &journalQuestionHook()
{
    static wndMessage::JournalQuestionHook hook;
    return hook;
}

QString wordCounts(const QList<QPair<QString, qsizetype>> &counts)
{
    QStringList parts;
    for (const auto &[word, count] : counts)
        parts.append(QString::number(count) + QLatin1Char(' ') + word);
    return parts.join(QStringLiteral(", "));
}

// Whom a delivery again should choose: the records not yet mailed still
// carry the status they had before the run (imported ones "Imported", not
// "Ready"), and a filter on another status finds none of them. Where that
// status is one the run gave too, no filter tells them apart, and the user
// must hear it rather than advice that mails people twice.
QString applyQuestion(const DeliveryJournal::Matched &matched)
{
    // It gave every recipient of its lists a word: nobody is left to name.
    if (matched.otherWords.isEmpty())
        return QStringLiteral("Apply these statuses, so that a delivery again by status does not mail anyone twice?");
    if (matched.otherWords.size() != 1)
        return QStringLiteral("Apply these statuses, so that delivering again to the recipients with the status the "
                              "other recipients still carry does not mail anyone twice?");
    const QString &word = matched.otherWords.constFirst();
    const bool alsoGiven = std::any_of(matched.wordCounts.cbegin(), matched.wordCounts.cend(),
                                       [&word](const auto &count) { return count.first == word; });
    if (alsoGiven)
        return QStringLiteral("Apply these statuses? The recipients it did not reach carry \"%1\" too, so no status "
                              "tells them from those it mailed: delivering again to the \"%1\" recipients would mail "
                              "some of them twice.")
            .arg(word);
    return QStringLiteral("Apply these statuses, so that delivering again to the \"%1\" recipients does not mail "
                          "anyone twice?")
        .arg(word);
}

// When the run began, in the user's own date and time: words kept for weeks
// may belong to another mailing saved over this file since, and the user
// must be able to tell.
QString beganText(const QDateTime &began)
{
    if (!began.isValid())
        return {};
    const QDateTime local = began.toLocalTime();
    const QLocale locale = QLocale::system();
    return QStringLiteral("It began on %1 at %2. ")
        .arg(locale.toString(local.date(), QLocale::LongFormat), locale.toString(local.time(), QLocale::ShortFormat));
}

QString journalExplanation(const DeliveryJournal::Matched &matched, qsizetype unanswered, bool finished,
                           const QDateTime &began, bool beforeDelivery)
{
    // A run that ended in the program's hands did not stop: it was only
    // never saved.
    const QString noAnswer =
        finished ? QStringLiteral("no answer came") : QStringLiteral("no answer came before the delivery stopped");
    const qsizetype total = qsizetype(matched.found.size()) + matched.missing;
    QString text = beganText(began)
        + QStringLiteral("It gave %1 %2 a status that this message does not hold yet: %3. ")
              .arg(total)
              .arg(total == 1 ? QStringLiteral("recipient") : QStringLiteral("recipients"))
              .arg(wordCounts(matched.wordCounts))
        + applyQuestion(matched);
    if (unanswered == 1)
        text += QStringLiteral(" 1 of these recipients may already have received this message: it was sent, and "
                               "%1.")
                    .arg(noAnswer);
    else if (unanswered > 1)
        text += QStringLiteral(" %1 of these recipients may already have received this message: it was sent to "
                               "them, and %2.")
                    .arg(unanswered)
                    .arg(noAnswer);
    if (matched.missing == 1)
        text += QStringLiteral(" 1 of these recipients is no longer in this message and is left out.");
    else if (matched.missing > 1)
        text += QStringLiteral(" %1 of these recipients are no longer in this message and are left out.")
                    .arg(matched.missing);
    if (beforeDelivery)
        return text + QStringLiteral(" Cancel keeps them for the next time this message is opened, and delivers "
                                     "nothing.");
    return text + QStringLiteral(" Cancel keeps them for the next time this message is opened.");
}

using JournalRuns = QHash<QString, QSet<QString>>;

// The words of the runs a window does not hold: any in its document's
// journal (another window's, another copy's, one that died), and those put
// off under a name the window had before a Save As; by the document whose
// journal keeps them.
struct NotHeld
{
    struct Runs
    {
        QString document;
        QStringList runs;
    };
    QList<Runs> runs;
    // All their words, as one journal.
    DeliveryJournal::Contents words;
};

NotHeld wordsNotHeld(const QString &current, const JournalRuns &heldRuns, const JournalRuns &waitingRuns,
                     QStringList documents)
{
    NotHeld notHeld;
    notHeld.words.finished = true;
    // The runs put off under the names the window had before, in the order
    // it had them, then the current journal's, which as a rule came after
    // the Save As that left the others behind: a record several name takes
    // the latest word.
    if (!current.isEmpty()) {
        documents.removeAll(current);
        documents.append(current);
    }
    qint32 runsBefore = 0;
    for (const QString &document : std::as_const(documents)) {
        // Another run is writing it: what it holds is not final, and that
        // run's window holds its words. It is looked at again at the next
        // Deliver, and the run this one would start is refused meanwhile.
        if (DeliveryJournal::inUse(document))
            continue;
        const QSet<QString> held = heldRuns.value(document);
        const QSet<QString> waiting = waitingRuns.value(document);
        const bool ownDocument = document == current;
        const std::optional<DeliveryJournal::Contents> words =
            DeliveryJournal::read(document, [&](const QString &run) {
                return !held.contains(run) && (ownDocument || waiting.contains(run));
            });
        if (!words || words->runs.isEmpty())
            continue;
        if (words->entries.isEmpty()) {
            // Runs that gave no word: nothing to offer.
            DeliveryJournal::removeRuns(document, QSet<QString>(words->runs.cbegin(), words->runs.cend())).log();
            continue;
        }
        notHeld.runs.append({document, words->runs});
        for (DeliveryJournal::Entry entry : std::as_const(words->entries)) {
            entry.runOrder += runsBefore;
            notHeld.words.entries.append(std::move(entry));
        }
        runsBefore += qint32(words->runs.size());
        notHeld.words.finished = notHeld.words.finished && words->finished;
        if (words->newestBegan.isValid()
            && (!notHeld.words.newestBegan.isValid() || words->newestBegan > notHeld.words.newestBegan))
            notHeld.words.newestBegan = words->newestBegan;
    }
    return notHeld;
}

} // namespace

wndMessage::JournalQuestionHook wndMessage::setJournalQuestionHook(JournalQuestionHook hook)
{
    return std::exchange(journalQuestionHook(), std::move(hook));
}

qint32 wndMessage::addressListNumber(qint32 uid) const
{
    SidebarListbox *rows = lstAddressLists();
    for (int row = 0; row < rows->ListCount(); ++row) {
        if (rows->RowTag(row).toInt() == uid)
            return row + 1;
    }
    return -1;
}

void wndMessage::holdJournalRun(const QString &documentPath, const QString &runId)
{
    if (!documentPath.isEmpty() && !runId.isEmpty())
        m_heldRuns[DeliveryJournal::canonicalPath(documentPath)].insert(runId);
}

bool wndMessage::offerDeliveryJournal(bool beforeDelivery)
{
    const QString current =
        GetWindowFileTVX().isNull() ? QString() : DeliveryJournal::canonicalPath(GetWindowFileTVX().path());
    const NotHeld notHeld = wordsNotHeld(current, m_heldRuns, m_waitingRuns, m_waitingOrder);
    const QList<NotHeld::Runs> &offered = notHeld.runs;
    const DeliveryJournal::Contents &journal = notHeld.words;
    if (offered.isEmpty())
        return true;

    // The journal's list numbers count the lists in the file's order, as
    // the window keeps them; the names decide first.
    const DeliveryJournal::Matched matched = DeliveryJournal::match(journal, AddressLists);
    // The delivery log's line for each of them, as the run would have shown.
    QStringList unanswered;
    for (const QString &to : matched.unansweredTo)
        unanswered.append(DeliveryJournal::noAnswerLine(to));
    const QString text =
        journal.finished
            ? QStringLiteral("A delivery of this message ended, but the statuses it gave were never saved.")
            : QStringLiteral("A delivery of this message stopped before it finished.");
    const JournalAnswer answer = askAboutJournal(
        text, journalExplanation(matched, unanswered.size(), journal.finished, journal.newestBegan, beforeDelivery),
        unanswered.join(QLatin1Char('\n')));
    for (const NotHeld::Runs &runs : offered) {
        const QSet<QString> ids(runs.runs.cbegin(), runs.runs.cend());
        if (answer == JournalAnswer::Later) {
            if (!m_waitingOrder.contains(runs.document))
                m_waitingOrder.append(runs.document);
            m_waitingRuns[runs.document].unite(ids);
            continue;
        }
        if (const auto waiting = m_waitingRuns.find(runs.document); waiting != m_waitingRuns.end()) {
            waiting->subtract(ids);
            if (waiting->isEmpty()) {
                m_waitingRuns.erase(waiting);
                m_waitingOrder.removeAll(runs.document);
            }
        }
        // Applied, the journal stays until a save has put the words into
        // the file; discarded, they go now.
        if (answer == JournalAnswer::Apply)
            m_heldRuns[runs.document].unite(ids);
        else
            DeliveryJournal::removeRuns(runs.document, ids).log();
    }
    if (answer == JournalAnswer::Later)
        return false;
    if (answer == JournalAnswer::Apply) {
        for (const DeliveryJournal::Matched::Found &found : matched.found)
            found.record->Status = found.word;
        if (!matched.found.isEmpty()) {
            ContentsChanged = true;
            if (xCurrentAddressListRef)
                AddressList_ReloadRecords();
        }
    }
    return true;
}

void wndMessage::dropHeldJournal(const QString &savedPath)
{
    const auto held = m_heldRuns.find(DeliveryJournal::canonicalPath(savedPath));
    if (held == m_heldRuns.end())
        return;
    if (const Failure failure = DeliveryJournal::removeRuns(held.key(), held.value()); failure.failed()) {
        // Held still: the next save tries again.
        failure.log();
        return;
    }
    m_heldRuns.erase(held);
}

wndMessage::JournalAnswer wndMessage::askAboutJournal(const QString &text, const QString &explanation,
                                                      const QString &details)
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Warning);
    box.setText(text);
    box.setInformativeText(explanation);
    box.setDetailedText(details);
    QPushButton *apply = box.addButton(QStringLiteral("&Apply"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("&Discard"), QMessageBox::DestructiveRole);
    QPushButton *later = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(apply);
    box.setEscapeButton(later);
    box.setWindowModality(Qt::WindowModal);
    wMsg = &box;
    JournalAnswer answer = JournalAnswer::Later;
    if (journalQuestionHook()) {
        answer = journalQuestionHook()(&box);
    } else {
        box.exec();
        if (box.clickedButton() == apply)
            answer = JournalAnswer::Apply;
        else if (box.clickedButton() == discard)
            answer = JournalAnswer::Discard;
    }
    wMsg = nullptr;
    return answer;
}
