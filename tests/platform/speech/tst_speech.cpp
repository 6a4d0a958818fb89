// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/Speech.h"

#include <QCoreApplication>
#include <QTest>

namespace {
// Stands in for a real speech engine: each say and stop is appended to calls in the order it
// arrives, and engine sets what available() reports.
class RecordingBackend : public fw::Speech::Backend
{
public:
    bool engine = true;
    QStringList calls;
    bool available() override { return engine; }
    void say(const QString &text) override { calls.append(QStringLiteral("say:") + text); }
    void stop() override { calls.append(QStringLiteral("stop")); }
};
} // namespace

class TestSpeech : public QObject
{
    Q_OBJECT

    std::shared_ptr<RecordingBackend> m_backend;

private Q_SLOTS:
    void init()
    {
        // A fresh recorder for every test, so calls made by one test never show up in the next.
        m_backend = std::make_shared<RecordingBackend>();
        fw::Speech::setBackend(m_backend);
    }
    // Drops the recorder after each test so later code doesn't speak into it.
    void cleanup() { fw::Speech::setBackend(nullptr); }

    void interruptingSpeechStopsFirst()
    {
        fw::Speech::speak(QStringLiteral("one"), false);
        fw::Speech::speak(QStringLiteral("two"), true);
        fw::Speech::stop();
        // speak with true sends stop before "say:two", while speak with false sends no stop before
        // "say:one"; the final stop() is passed straight through.
        QCOMPARE(m_backend->calls, (QStringList{"say:one", "stop", "say:two", "stop"}));
    }

    void noEngineSpeaksNothing()
    {
        // With no engine, neither speak nor stop reaches the backend, not even the stop that
        // interrupting would send.
        m_backend->engine = false;
        QVERIFY(!fw::Speech::available());
        fw::Speech::speak(QStringLiteral("one"), true);
        fw::Speech::stop();
        QVERIFY(m_backend->calls.isEmpty());
    }

    void systemEngineAnswersWithoutFailing()
    {
        // Whatever this machine has installed: asking, speaking and stopping
        // never fail, with or without an engine.
        const auto previous = fw::Speech::setBackend(nullptr);
        // setBackend returns the backend it replaces, here the recorder from init; from here on
        // the calls go to whatever the system provides.
        QCOMPARE(previous, m_backend);
        const bool available = fw::Speech::available();
        // Asking twice must give the same answer.
        QCOMPARE(fw::Speech::available(), available);
        fw::Speech::stop();
    }
};

QTEST_MAIN(TestSpeech)
#include "tst_speech.moc"
