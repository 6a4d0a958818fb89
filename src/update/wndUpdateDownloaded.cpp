// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndUpdateDownloaded.h"

#include "core/GlobalLocalization.h"
#include "files/gui/FileReveal.h"
#include "platform/gui/SystemLook.h"
#include "ui/layout/Label.h"
#include "ui/services/ApplicationIconCanvas.h"

#include <QDesktopServices>
#include <QPushButton>
#include <QUrl>

namespace {

QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *control = new QPushButton(text, parent);
    control->setObjectName(name);
    control->setGeometry(geometry);
    return control;
}

} // namespace

wndUpdateDownloaded::wndUpdateDownloaded(const QString &version, const FolderItem &package, QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, false)
    , m_package(package)
{
    setObjectName(QStringLiteral("wndUpdateDownloaded"));
    setWindowTitle(QStringLiteral("Software Update"));
    QWidget *content = contentArea();
    auto *icon = new ApplicationIconCanvas(content);
    icon->setObjectName(QStringLiteral("cvsAppIcon"));
    icon->setGeometry(20, 15, 64, 64);

    QFont bold = SystemLook::font(QStringLiteral("System"), 0);
    bold.setBold(true);
    m_header = new fw::Label(content);
    m_header->setObjectName(QStringLiteral("lblHeader"));
    m_header->setFont(bold);
    m_header->setMultiLine(true);
    m_header->setText(
        GlobalLocalization::LocalizeTVX(QStringLiteral("Quillmarsh ^0 has been downloaded and verified."), {version}));
    m_header->setGeometry(104, 15, 376, 17);
    m_explanation = new fw::Label(content);
    m_explanation->setObjectName(QStringLiteral("lblExplanation"));
    m_explanation->setFont(SystemLook::font(QStringLiteral("System"), 0));
    m_explanation->setMultiLine(true);
    m_explanation->setText(GlobalLocalization::LocalizeTVX(
        QStringLiteral("It was saved as \u201C^0\u201D. Open it to install it with your system's package installer, "
                       "then quit and reopen Quillmarsh."),
        {package.name()}));
    m_explanation->setGeometry(104, 40, 376, 48);

    m_show = button(content, QStringLiteral("btnShowInFolder"), QStringLiteral("Show in Folder"), {104, 100, 120, 20});
    m_open = button(content, QStringLiteral("btnOpenPackage"), QStringLiteral("Open Package"), {268, 100, 112, 20});
    m_done = button(content, QStringLiteral("btnDone"), QStringLiteral("Done"), {392, 100, 88, 20});
    m_done->setDefault(true);
    connect(m_show, &QPushButton::clicked, this, &wndUpdateDownloaded::btnShowInFolder_Action);
    connect(m_open, &QPushButton::clicked, this, &wndUpdateDownloaded::btnOpenPackage_Action);
    connect(m_done, &QPushButton::clicked, this, &QWidget::close);

    resize(500, 136);
    setResizeableTVX(false);
    setHasMinimizeBoxTVX(false);
    setHasMaximizeBoxTVX(false);
    SetWindowCenterTVX();
}

void wndUpdateDownloaded::btnShowInFolder_Action()
{
    FolderItemExtension::RevealTVX(m_package);
}

void wndUpdateDownloaded::btnOpenPackage_Action()
{
    // The package was verified before this window opened; the desktop's
    // package installer takes it from here.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_package.path()));
}
