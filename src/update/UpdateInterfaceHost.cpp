// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/UpdateInterfaceHost.h"

#include "core/GlobalLocalization.h"
#include "platform/gui/WebBrowser.h"
#include "platform/gui/WindowRegistry.h"
#include "platform/system/PlainAlert.h"
#include "preferences/CoreWhiteLabelPreferences.h"
#include "ui/layout/Label.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/html/HTMLViewerTVX.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "update/core/PackageDownloader.h"
#include "update/wndUpdateAvailable.h"
#include "update/wndUpdateDownloaded.h"
#include "update/wndWebNotice.h"
#include "web/ServiceAddresses.h"

#include <QCoreApplication>
#include <QUrl>

UpdateInterfaceHost &UpdateInterfaceHost::instance()
{
    // A function-local static, built on the first call and shared for the whole run. The
    // constructor is private, so this is the only instance.
    static UpdateInterfaceHost host;
    return host;
}

void UpdateInterfaceHost::install(std::function<void()> performAlmostQuit)
{
    // The callback is stored before registering with UpdateHost, so a PerformAlmostQuit that
    // arrives right after install already finds it.
    m_performAlmostQuit = std::move(performAlmostQuit);
    UpdateHost::install(this);
}

// ---- the version check

void UpdateInterfaceHost::SoftwareUpdateProgress(qint32 value, qint32 maximum, bool busy, const QString &message)
{
    CoreWhiteLabel::SoftwareUpdateProgress(value, maximum, busy, message);
}

void UpdateInterfaceHost::OpenUpdateWindow(const UpdateOffer &offer)
{
    // Each offer gets a new window, shown without a parent and not kept here.
    auto *window = new wndUpdateAvailable;
    window->lblCurrentVersion()->setText(
        GlobalLocalization::LocalizeTVX(QStringLiteral("What's new in version ^0:"), {offer.version}));
    window->downloadURL = offer.downloadURL;
    window->foundVersion = offer.version;
    // The window's assigning_values flag is raised while the checkbox is set from the offer, then
    // restored to its earlier value rather than cleared, so a flag that was already raised stays
    // raised.
    const bool remembered = window->assigning_values;
    window->assigning_values = true;
    // The offer is the version the user chose to ignore. It only reaches here for a check the user
    // asked for, and the window then opens with its do-not-remind box ticked.
    if (offer.ignoredVersion)
        window->chkDoNotRemind()->setValue(true);
    window->assigning_values = remembered;
    window->htmlReleaseNotes()->LoadTemporaryPageTVX(offer.releaseNotesPage);
    window->Show(QString(), false);
}

void UpdateInterfaceHost::ActivateApplication()
{
    CoreBasicUI::ActivateApplication();
}

void UpdateInterfaceHost::PerformAlmostQuit()
{
    // Nothing happens if install() was never called or was given an empty function.
    if (m_performAlmostQuit)
        m_performAlmostQuit();
}

void UpdateInterfaceHost::showAlert(const QString &text)
{
    PlainAlert::show(text);
}

// ---- notices

bool UpdateInterfaceHost::IsNoticeOpen(qint32 id)
{
    fw::WindowRegistry &windows = fw::WindowRegistry::instance();
    // Walks the registry from the last window down. Any wndWebNotice with the same id counts;
    // windows of other types are skipped.
    for (int index = windows.windowCount() - 1; index >= 0; --index) {
        const auto *notice = qobject_cast<wndWebNotice *>(windows.window(index));
        if (notice && notice->ThisUUID == id)
            return true;
    }
    return false;
}

void UpdateInterfaceHost::ShowNotice(qint32 id, const QString &html)
{
    // Unlike the update window, assigning_values is set and then cleared outright, not restored.
    auto *window = new wndWebNotice;
    window->assigning_values = true;
    window->ThisUUID = id;
    window->htmlMessage()->LoadTemporaryPageTVX(html);
    window->assigning_values = false;
    window->Show(QString(), false);
}

// ---- the package download

PackageDownloader &UpdateInterfaceHost::downloader()
{
    // Owned by the application object, so it goes before the event loop's
    // sockets do.
    if (!m_downloader)
        m_downloader = new PackageDownloader(this, QCoreApplication::instance());
    // m_downloader is a QPointer, so once the application object deletes the downloader it reads
    // null and the next call builds a new one.
    return *m_downloader;
}

void UpdateInterfaceHost::download(const QString &url, const QString &version)
{
    // A blank or whitespace-only address downloads nothing. It opens the home page instead, and
    // only when that address is itself a web address.
    if (url.trimmed().isEmpty()) {
        const QString home = ServiceAddresses::HomePageURL();
        if (ServiceAddresses::isWebAddress(home)) {
            fw::openInBrowser(QUrl(home), QStringLiteral("The website could not be opened."),
                              QStringLiteral("the home page at ") + home);
        }
        return;
    }
    PackageDownloader &packages = downloader();
    // While a download runs, a second Download only shows the existing progress window again. That
    // window may be gone, since m_progress is a QPointer.
    if (packages.isRunning()) {
        if (m_progress)
            m_progress->Show(QString(), false);
        return;
    }
    // start() can refuse at once, calling DownloadRefused before it returns. The running state is
    // therefore checked again before a progress window is made.
    packages.start(url, version);
    // An address that is not https, or a version that is not newer, has been
    // refused already.
    if (!packages.isRunning())
        return;
    // The window's cancel action goes through downloader() rather than a captured reference.
    // Cancelling also removes any partial file.
    m_progress = new wndUpdateDownload(version, [this] { downloader().cancel(); });
    m_progress->Show(QString(), false);
}

void UpdateInterfaceHost::closeProgressWindow()
{
    // m_progress is cleared before close(), so anything close() triggers sees no progress window.
    if (wndUpdateDownload *window = m_progress) {
        m_progress = nullptr;
        window->close();
    }
}

void UpdateInterfaceHost::DownloadProgress(qint64 bytesReceived, qint64 totalBytes)
{
    // Progress that arrives while no window is open is dropped.
    if (m_progress)
        m_progress->setProgress(bytesReceived, totalBytes);
}

void UpdateInterfaceHost::DownloadRefused(const QString &header, const QString &explanation)
{
    closeProgressWindow();
    // The header and the explanation share one box, separated by a blank line.
    CoreBasicUI::MsgBoxTVX(header + QStringLiteral("\n\n") + explanation, false, true, false, nullptr);
}

void UpdateInterfaceHost::DownloadVerified(const QString &version, const FolderItem &package)
{
    // The hand-over window is made for each verified package and is not tracked here.
    closeProgressWindow();
    (new wndUpdateDownloaded(version, package))->Show(QString(), false);
}
