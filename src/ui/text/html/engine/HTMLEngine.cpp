// SPDX-License-Identifier: GPL-3.0-or-later
// The web engine's side of the HTML viewer: a web view with the viewer's
// page, behind the interface the viewer knows.
#include "ui/text/html/engine/HTMLEngineView.h"
#include "ui/text/html/engine/HTMLViewerPage.h"

#include <QWebEngineView>

namespace {

class EngineView final : public HTMLEngineView
{
public:
    EngineView(QWidget *parent, const HTMLEngineHooks &hooks)
        : m_view(new QWebEngineView(parent))
    {
        m_view->setPage(new HTMLViewerPage(hooks.openLink, m_view));
        if (hooks.loadStarted)
            QObject::connect(m_view, &QWebEngineView::loadStarted, m_view, hooks.loadStarted);
        if (hooks.loadFinished)
            QObject::connect(m_view, &QWebEngineView::loadFinished, m_view, hooks.loadFinished);
    }

    QWidget *widget() override { return m_view; }
    void load(const QUrl &url) override { m_view->load(url); }
    QUrl url() const override { return m_view->url(); }
    bool hasSelection() const override { return m_view->hasSelection(); }

    void trigger(Action action) override
    {
        switch (action) {
        case Action::Copy:
            m_view->triggerPageAction(QWebEnginePage::Copy);
            break;
        case Action::Cut:
            m_view->triggerPageAction(QWebEnginePage::Cut);
            break;
        case Action::Paste:
            m_view->triggerPageAction(QWebEnginePage::Paste);
            break;
        case Action::SelectAll:
            m_view->triggerPageAction(QWebEnginePage::SelectAll);
            break;
        }
    }

private:
    // Owned by its parent widget, which the viewer is.
    QWebEngineView *m_view;
};

} // namespace

extern "C" Q_DECL_EXPORT HTMLEngineView *qm_html_engine_create(QWidget *parent, const HTMLEngineHooks &hooks)
{
    return new EngineView(parent, hooks);
}
