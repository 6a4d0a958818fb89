// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/Speech.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextToSpeech>

namespace fw::Speech {

namespace {

// Backend used when none is installed. It makes the engine on first use and keeps it for the rest
// of the run.
class SystemBackend : public Backend
{
public:
    bool available() override
    {
        QTextToSpeech *engine = this->engine();
        // An engine that has gone into the Error state counts as unavailable, so speak() and
        // stop() leave it alone.
        return engine && engine->state() != QTextToSpeech::Error;
    }
    void say(const QString &text) override
    {
        if (QTextToSpeech *engine = this->engine())
            engine->say(text);
    }
    void stop() override
    {
        if (QTextToSpeech *engine = this->engine())
            engine->stop();
    }

private:
    // The plug-in list is checked only once. If it was empty, m_tried stays set and every later
    // call answers nullptr without asking again. The engine's parent is the application object. If
    // that object destroys the engine, the QPointer turns null, so callers see no engine rather
    // than a dangling one.
    QTextToSpeech *engine()
    {
        if (!m_tried) {
            m_tried = true;
            // Without a plug-in Qt would still make an object that only
            // reports errors; asking first keeps that out of the log.
            if (!QTextToSpeech::availableEngines().isEmpty())
                m_engine = new QTextToSpeech(QCoreApplication::instance());
        }
        return m_engine;
    }

    bool m_tried = false;
    QPointer<QTextToSpeech> m_engine;
};

std::shared_ptr<Backend> &installed()
{
    static std::shared_ptr<Backend> backend;
    return backend;
}

Backend &current()
{
    // An installed backend always wins. The system backend is a function-local static, so it is
    // built only if it is ever needed.
    if (const std::shared_ptr<Backend> &backend = installed())
        return *backend;
    static SystemBackend system;
    return system;
}

} // namespace

bool available()
{
    return current().available();
}

void speak(const QString &text, bool interrupt)
{
    Backend &backend = current();
    if (!backend.available())
        return;
    if (interrupt)
        backend.stop();
    backend.say(text);
}

void stop()
{
    Backend &backend = current();
    if (backend.available())
        backend.stop();
}

std::shared_ptr<Backend> setBackend(std::shared_ptr<Backend> backend)
{
    // Moving out of installed() leaves it empty before the new backend goes in. Passing nullptr
    // therefore falls back to the system backend.
    std::shared_ptr<Backend> previous = std::move(installed());
    installed() = std::move(backend);
    return previous;
}

} // namespace fw::Speech
