// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/text/html/HTMLViewerTVX.h"

#include "files/TextFiles.h"
#include "platform/filesystem/TempFiles.h"
#include "platform/gui/WebBrowser.h"
#include "platform/system/DebugLog.h"
#include "ui/services/MenuItems.h"
#include "ui/text/html/HTMLEngineLoader.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"

#include <QFile>
#include <QVBoxLayout>

namespace {

// Shown by LoadTemporaryPageTVX when no temporary item could be had; nothing is loaded then.
const QString kNoTemporaryItem = QStringLiteral(
    "Could not load temporary HTML page because a temporary item could not be allocated on the startup disk.\n\n"
    "Please ensure you have permission to write to this disk.");
// Shown when the write reported success but the file is not there when checked.
const QString kWrittenFileMissing = QStringLiteral(
    "Failed to find temporary HTML page after it was written to the disk.\n\n"
    "The temporary file may have been deleted before it could be read, or you may have not had permission to "
    "create this file in the computer's temporary folder.");

} // namespace

HTMLViewerTVX::HTMLViewerTVX(QWidget *parent)
    : QWidget(parent)
{
    // Made before the engine is looked up, so a viewer whose engine did not load still has an
    // empty layout; zero margins let the engine's view fill the viewer.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const HTMLEngineCreate create = HTMLEngineLoader::engine();
    // Without the entry point m_engine stays empty, and every method below checks it before use.
    if (!create)
        return;
    HTMLEngineHooks hooks;
    hooks.openLink = [this](const QUrl &url) {
        // Not within the engine's navigation call: telling that no browser
        // started waits in a message box, and the engine is not to be
        // re-entered from there.
        QMetaObject::invokeMethod(
            this,
            [url] {
                // Queued with the viewer as context object, so Qt drops the call if the viewer is
                // destroyed before the event loop reaches it; the lambda keeps its own copy of the
                // URL.
                fw::openInBrowser(url, QStringLiteral("The link could not be opened."), url.toDisplayString());
            },
            Qt::QueuedConnection);
    };
    hooks.loadStarted = [this] { Q_EMIT loadStarted(); };
    hooks.loadFinished = [this](bool ok) { Q_EMIT loadFinished(ok); };
    // The viewer is the parent of the engine's widget, while m_engine owns the interface object
    // around it.
    m_engine.reset(create(this, hooks));
    layout->addWidget(m_engine->widget());
    setFocusProxy(m_engine->widget());
}

HTMLViewerTVX::~HTMLViewerTVX()
{
    // The view goes first: it may still be reading a page.
    if (m_engine)
        delete m_engine->widget();
    // The interface object goes after its widget, and the temporary files only after both.
    m_engine.reset();
    Destructor();
}

QWidget *HTMLViewerTVX::engineView() const
{
    return m_engine ? m_engine->widget() : nullptr;
}

void HTMLViewerTVX::load(const QUrl &url)
{
    if (m_engine)
        m_engine->load(url);
}

QUrl HTMLViewerTVX::url() const
{
    return m_engine ? m_engine->url() : QUrl();
}

bool HTMLViewerTVX::hasSelection() const
{
    return m_engine && m_engine->hasSelection();
}

void HTMLViewerTVX::LoadTemporaryPageTVX(const QString &html)
{
    const FolderItem file = FolderItemExtension::GetTempFolderItemTVX(true, QStringLiteral(".html"));
    if (file.isNull()) {
        CoreBasicUI::MsgBoxTVX(kNoTemporaryItem, false, true, false, nullptr);
        return;
    }
    // The empty page it was to fill would otherwise stay in the temporary
    // folder.
    if (const Failure failure = FolderItemExtension::SaveInfoToFileTVX(file, TaggedText::fromString(html));
        failure.failed()) {
        failure.show();
        QFile::remove(file.path());
        return;
    }
    // Checked after a successful write; the file is not recorded in this case, so Destructor will
    // not look for it.
    if (!file.exists()) {
        CoreBasicUI::MsgBoxTVX(kWrittenFileMissing, false, true, false, nullptr);
        return;
    }
    load(QUrl::fromLocalFile(file.path()));
    // Recorded only once the load was asked for, so Destructor deletes every page this viewer was
    // given to show.
    xLoadTempPages.append(file);
}

void HTMLViewerTVX::enableMenuItems()
{
    // Only enables: with no selection, or no engine, Copy is left as the menu had it, while Select
    // All is enabled even without an engine.
    if (QAction *copy = MenuItems::ItemNamed(QStringLiteral("EditCopy")); copy && hasSelection())
        copy->setEnabled(true);
    if (QAction *selectAll = MenuItems::EditSelectAll())
        selectAll->setEnabled(true);
}

bool HTMLViewerTVX::handleMenuItem(const QString &name)
{
    // Cut and Paste are dispatched here although enableMenuItems never enables them.
    static const QList<std::pair<QString, HTMLEngineView::Action>> actions = {
        {QStringLiteral("EditCopy"), HTMLEngineView::Action::Copy},
        {QStringLiteral("EditCut"), HTMLEngineView::Action::Cut},
        {QStringLiteral("EditPaste"), HTMLEngineView::Action::Paste},
        {QStringLiteral("EditSelectAll"), HTMLEngineView::Action::SelectAll},
    };
    for (const auto &[item, action] : actions) {
        if (name == item) {
            if (m_engine)
                m_engine->trigger(action);
            // The caller gets true for these four names even when no engine loaded and nothing was
            // triggered.
            return true;
        }
    }
    return false;
}

void HTMLViewerTVX::Destructor()
{
    // Walks from the last file back to the first; a file already gone is skipped, and one that
    // cannot be removed is logged while the rest are still tried.
    for (auto it = xLoadTempPages.crbegin(); it != xLoadTempPages.crend(); ++it) {
        const FolderItem &file = *it;
        if (file.isNull() || !file.exists())
            continue;
        if (!QFile::remove(file.path()))
            DebugLog::write(QStringLiteral("Failed to delete temporary HTML file at: ") + file.path());
    }
    xLoadTempPages.clear();
}
