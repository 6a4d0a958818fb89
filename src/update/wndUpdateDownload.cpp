// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndUpdateDownload.h"

#include "core/GlobalLocalization.h"
#include "ui/layout/Label.h"

#include <QProgressBar>
#include <QPushButton>

// The header text is the localized title with the version filled in. The cancel callback is moved
// into the window and kept until it closes.
wndUpdateDownload::wndUpdateDownload(const QString &version, std::function<void()> cancel, QWidget *parent)
    : SoftwareUpdateWindow(QStringLiteral("wndUpdateDownload"),
                           GlobalLocalization::LocalizeTVX(QStringLiteral("Downloading Quillmarsh ^0..."), {version}),
                           parent)
    , m_cancel(std::move(cancel))
{
    lblHeader()->setObjectName(QStringLiteral("lblDownloading"));
    // Narrowed to 316, the same width as the bar beneath it.
    lblHeader()->resize(316, lblHeader()->height());
    m_bar = new QProgressBar(contentArea());
    m_bar->setObjectName(QStringLiteral("progDownload"));
    m_bar->setTextVisible(false);
    // A range of 0 to 0 makes QProgressBar show a busy indicator until setProgress receives a
    // known length.
    m_bar->setRange(0, 0);
    m_bar->setGeometry(104, 44, 316, 20);
    m_cancelButton = addButton(QStringLiteral("btnCancel"), QStringLiteral("Cancel"), {340, 76, 80, 20});
    // Cancel only closes the window; it is onClose that calls the callback.
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    finish(QSize(440, 110));
}

void wndUpdateDownload::setProgress(qint64 bytesReceived, qint64 totalBytes)
{
    if (totalBytes <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    // The bar counts in thousandths, so packages beyond 2 GB fit.
    m_bar->setRange(0, 1000);
    // 1,500,000 of 3,000,000 bytes gives 1,500,000×1000/3,000,000 = 500. The product is computed
    // in qint64, and qBound keeps a count beyond the total at 1000.
    m_bar->setValue(int(qBound(qint64(0), bytesReceived * 1000 / totalBytes, qint64(1000))));
}

void wndUpdateDownload::onClose()
{
    // std::exchange empties m_cancel before the call, so a second close finds no callback and the
    // download is cancelled only once.
    if (std::function<void()> cancel = std::exchange(m_cancel, {}))
        cancel();
}
