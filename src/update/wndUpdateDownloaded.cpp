// SPDX-License-Identifier: GPL-3.0-or-later
#include "update/wndUpdateDownloaded.h"

#include "core/GlobalLocalization.h"
#include "files/gui/FileReveal.h"
#include "platform/gui/SystemLook.h"
#include "platform/gui/WebBrowser.h"
#include "ui/layout/Label.h"

#include <QDir>
#include <QPushButton>
#include <QUrl>

// Keeps its own copy of the package, so the buttons can still reach it after the caller's object
// is gone.
wndUpdateDownloaded::wndUpdateDownloaded(const QString &version, const FolderItem &package, QWidget *parent)
    : SoftwareUpdateWindow(QStringLiteral("wndUpdateDownloaded"),
                           GlobalLocalization::LocalizeTVX(QStringLiteral("Quillmarsh ^0 has been downloaded and verified."),
                                                           {version}),
                           parent)
    , m_package(package)
{
    // The header may need more than one line once the version is filled in.
    lblHeader()->setMultiLine(true);
    m_explanation = new fw::Label(contentArea());
    m_explanation->setObjectName(QStringLiteral("lblExplanation"));
    m_explanation->setFont(SystemLook::font(QStringLiteral("System"), 0));
    m_explanation->setMultiLine(true);
    // ^0 becomes the package's file name, shown in curly quotes.
    m_explanation->setText(GlobalLocalization::LocalizeTVX(
        QStringLiteral("It was saved as \u201C^0\u201D. Open it to install it with your system's package installer, "
                       "then quit and reopen Quillmarsh."),
        {package.name()}));
    // Placed with fixed geometry rather than anchors, inside the 500×136 content set by finish.
    m_explanation->setGeometry(104, 42, 376, 48);

    m_show = addButton(QStringLiteral("btnShowInFolder"), QStringLiteral("Show in Folder"), {104, 100, 120, 20});
    m_open = addButton(QStringLiteral("btnOpenPackage"), QStringLiteral("Open Package"), {268, 100, 112, 20});
    m_done = addButton(QStringLiteral("btnDone"), QStringLiteral("Done"), {392, 100, 88, 20});
    // Done is the default button, so Return closes the window.
    m_done->setDefault(true);
    connect(m_show, &QPushButton::clicked, this, &wndUpdateDownloaded::btnShowInFolder_Action);
    connect(m_open, &QPushButton::clicked, this, &wndUpdateDownloaded::btnOpenPackage_Action);
    // Done only closes the window; this window never deletes or moves the package.
    connect(m_done, &QPushButton::clicked, this, &QWidget::close);
    finish(QSize(500, 136));
}

void wndUpdateDownloaded::btnShowInFolder_Action()
{
    FolderItemExtension::RevealTVX(m_package);
}

// Turns the package path into a file URL, so the desktop opens it with the application registered
// for that file type. The texts passed along describe the failure if it cannot be opened.
void wndUpdateDownloaded::btnOpenPackage_Action()
{
    // The package was verified before this window opened; the desktop's
    // package installer takes it from here.
    fw::openInBrowser(QUrl::fromLocalFile(m_package.path()), QStringLiteral("The package could not be opened."),
                      QStringLiteral("the package ") + QDir::toNativeSeparators(m_package.path()),
                      QStringLiteral("package installer"));
}
