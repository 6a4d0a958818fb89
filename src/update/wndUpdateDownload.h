// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "update/SoftwareUpdateWindow.h"

#include <functional>

class QProgressBar;

// The progress of an update package's download: "Downloading Quillmarsh
// <version>...", a bar and Cancel. Closing it in any way, quitting
// included, cancels the download.
class wndUpdateDownload : public SoftwareUpdateWindow
{
    Q_OBJECT

public:
    // cancel is called once when the window closes.
    wndUpdateDownload(const QString &version, std::function<void()> cancel, QWidget *parent = nullptr);

    // totalBytes 0: the length is not known, the bar only shows activity.
    void setProgress(qint64 bytesReceived, qint64 totalBytes);

    fw::Label *lblDownloading() const { return lblHeader(); }
    QProgressBar *progDownload() const { return m_bar; }
    QPushButton *btnCancel() const { return m_cancelButton; }

protected:
    void onClose() override;

private:
    QProgressBar *m_bar = nullptr;
    QPushButton *m_cancelButton = nullptr;
    std::function<void()> m_cancel;
};
