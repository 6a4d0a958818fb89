// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

#include <functional>

class QWidget;

// What the HTML viewer asks of the web engine, which lives in a library of
// its own (libqm_html_engine.so) that the program loads when the first
// viewer opens: linked in, the web engine alone would double the program's
// start-up time and memory. This header is all the two sides share; the
// library links Qt alone, never the program's own libraries, so no state of
// theirs exists twice.
class HTMLEngineView
{
public:
    virtual ~HTMLEngineView() = default;

    enum class Action { Copy, Cut, Paste, SelectAll };

    // The view, a child of the parent given at its creation.
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual bool hasSelection() const = 0;
    virtual void trigger(Action action) = 0;
};

// The view's calls back into the viewer, each on the main thread.
struct HTMLEngineHooks
{
    // A link the user clicked that may leave the viewer (web and mail).
    std::function<void(const QUrl &url)> openLink;
    std::function<void()> loadStarted;
    std::function<void(bool ok)> loadFinished;
};

// The one entry point of the library, looked up by this name.
#define QM_HTML_ENGINE_CREATE "qm_html_engine_create"
using HTMLEngineCreate = HTMLEngineView *(*)(QWidget *parent, const HTMLEngineHooks &hooks);
