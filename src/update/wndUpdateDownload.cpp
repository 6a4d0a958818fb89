// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndUpdateDownload.h"

#include "core/GlobalLocalization.h"
#include "platform/gui/SystemLook.h"
#include "ui/layout/Label.h"
#include "ui/services/ApplicationIconCanvas.h"

#include <QProgressBar>
#include <QPushButton>

wndUpdateDownload::wndUpdateDownload(const QString &version, std::function<void()> cancel, QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, false)
    , m_cancel(std::move(cancel))
{
    setObjectName(QStringLiteral("wndUpdateDownload"));
    setWindowTitle(QStringLiteral("Software Update"));
    QWidget *content = contentArea();
    auto *icon = new ApplicationIconCanvas(content);
    icon->setObjectName(QStringLiteral("cvsAppIcon"));
    icon->setGeometry(20, 15, 64, 64);

    QFont bold = SystemLook::font(QStringLiteral("System"), 0);
    bold.setBold(true);
    m_text = new fw::Label(content);
    m_text->setObjectName(QStringLiteral("lblDownloading"));
    m_text->setFont(bold);
    m_text->setText(GlobalLocalization::LocalizeTVX(QStringLiteral("Downloading Quillmarsh ^0..."), {version}));
    m_text->setGeometry(104, 18, 316, 17);
    m_bar = new QProgressBar(content);
    m_bar->setObjectName(QStringLiteral("progDownload"));
    m_bar->setTextVisible(false);
    m_bar->setRange(0, 0);
    m_bar->setGeometry(104, 44, 316, 20);
    m_cancelButton = new QPushButton(QStringLiteral("Cancel"), content);
    m_cancelButton->setObjectName(QStringLiteral("btnCancel"));
    m_cancelButton->setGeometry(340, 76, 80, 20);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);

    resize(440, 110);
    setResizeableTVX(false);
    setHasMinimizeBoxTVX(false);
    setHasMaximizeBoxTVX(false);
    SetWindowCenterTVX();
}

void wndUpdateDownload::setProgress(qint64 bytesReceived, qint64 totalBytes)
{
    if (totalBytes <= 0) {
        m_bar->setRange(0, 0);
        return;
    }
    // The bar counts in thousandths, so packages beyond 2 GB fit.
    m_bar->setRange(0, 1000);
    m_bar->setValue(int(qBound(qint64(0), bytesReceived * 1000 / totalBytes, qint64(1000))));
}

void wndUpdateDownload::onClose()
{
    if (std::function<void()> cancel = std::exchange(m_cancel, {}))
        cancel();
}
