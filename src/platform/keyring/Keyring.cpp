// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyring/Keyring.h"

#include "platform/system/DebugLog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace Keyring {

namespace {

const QString kService = QStringLiteral(QM_BUNDLE_ID);
// Read to learn whether a keyring answers; nothing is ever stored under it.
const QString kProbeKey = QStringLiteral("keyring-probe");

enum class State { Unknown, Available, Unavailable };
// Main thread only, like every call.
State state = State::Unknown;

bool onMainThread()
{
    const QCoreApplication *application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

void becomeUnavailable(const QString &why)
{
    state = State::Unavailable;
    DebugLog::write(QStringLiteral("Keyring: not used for the rest of this run: ") + why);
}

// Runs the job to its end or to the time limit. The job deletes itself once
// it has finished, also when that is after the limit; the connection goes
// with the loop, so a late answer reaches nothing.
Secret run(QKeychain::Job *job)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    QEventLoop loop;
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job *done) {
        finished = true;
        error = done->error();
        errorText = done->errorString();
        if (const auto *reader = qobject_cast<const QKeychain::ReadPasswordJob *>(done); reader && error == QKeychain::NoError)
            text = reader->textData();
        loop.quit();
    });
    QTimer::singleShot(kTimeLimitMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!finished) {
        becomeUnavailable(QStringLiteral("no answer within %1 seconds").arg(kTimeLimitMs / 1000));
        return {};
    }
    if (error == QKeychain::NoError || error == QKeychain::EntryNotFound) {
        if (state == State::Unknown)
            state = State::Available;
        if (error == QKeychain::EntryNotFound)
            return {Outcome::NotFound, QString()};
        return {Outcome::Done, text};
    }
    if (state == State::Unknown)
        becomeUnavailable(errorText);
    else
        DebugLog::write(QStringLiteral("Keyring: ") + errorText);
    return {};
}

bool mayAsk() { return state != State::Unavailable && onMainThread(); }

} // namespace

bool isAvailable()
{
    if (state == State::Unknown && onMainThread())
        read(kProbeKey);
    return state == State::Available;
}

Secret read(const QString &key)
{
    if (!mayAsk())
        return {};
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    return run(job);
}

Outcome write(const QString &key, const QString &secret)
{
    if (!mayAsk())
        return Outcome::Failed;
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    return run(job).outcome;
}

Outcome remove(const QString &key)
{
    if (!mayAsk())
        return Outcome::Failed;
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    const Outcome outcome = run(job).outcome;
    return outcome == Outcome::NotFound ? Outcome::Done : outcome;
}

} // namespace Keyring
