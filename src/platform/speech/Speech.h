// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

// The system's speech, as the Speech menu items use it. The engine is made
// the first time anything asks for it, never at start-up: speech-dispatcher
// may take a moment to answer, and most sessions never speak.
namespace fw::Speech {

// What speaks. The system backend is Qt's text-to-speech (speech-dispatcher
// through its plug-in); tests put a recording one in its place.
class Backend
{
public:
    virtual ~Backend() = default;
    // False when there is no engine or the engine reported an error.
    virtual bool available() = 0;
    virtual void say(const QString &text) = 0;
    virtual void stop() = 0;
};

// True when speaking can work now; the Speech items are disabled otherwise.
bool available();
// Speaks the text; with interrupt, speech in progress is cut off first.
// Nothing happens without an engine.
void speak(const QString &text, bool interrupt);
// Silences the speech in progress.
void stop();

// Replaces the backend; nullptr goes back to the system engine. Returns the
// previous backend (nullptr when it was the system engine).
std::shared_ptr<Backend> setBackend(std::shared_ptr<Backend> backend);

} // namespace fw::Speech
