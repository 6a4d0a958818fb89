// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/AboutWindow.h"

#include "core/AppInfo.h"
#include "core/GlobalLocalization.h"
#include "core/GlobalMethods.h"
#include "ui/services/ApplicationIconCanvas.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>

namespace {
// These are shared by every About window. setProductTexts fills them and onOpen reads them, so
// texts set at any time before a window opens show in it.
QString s_description;
QString s_rights;

QLabel *centredLabel(QWidget *parent, const QString &name, int top, int height)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // 20 + 244 = 264 leaves a 20-pixel margin on each side of the 284-wide window. The icon at 110
    // with width 64 likewise has its middle at 142, half of 284.
    label->setGeometry(20, top, 244, height);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}
} // namespace

wndAbout::wndAbout(QWidget *parent)
    : WindowTVX(parent, fw::FrameType::Document, false)
{
    setWindowTitle(QString());
    QWidget *content = contentArea();
    m_icon = new ApplicationIconCanvas(content);
    m_icon->setObjectName(QStringLiteral("cvsAppIcon"));
    m_icon->setGeometry(110, 14, 64, 64);
    m_name = centredLabel(content, QStringLiteral("lblName"), 90, 20);
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    m_version = centredLabel(content, QStringLiteral("lblVersion"), 112, 17);
    m_description = centredLabel(content, QStringLiteral("lblDescription"), 134, 40);
    m_rights = centredLabel(content, QStringLiteral("lblRights"), 180, 34);
    resize(284, 226);
    setResizeableTVX(false);
    setHasMinimizeBoxTVX(false);
    setHasMaximizeBoxTVX(false);
}

void wndAbout::setProductTexts(const QString &description, const QString &rights)
{
    s_description = description;
    s_rights = rights;
}

void wndAbout::onOpen()
{
    IncludeInWindowMenu = false;
    m_name->setText(GlobalMethods::GetBundleName());
    // All label texts are filled on each open, not in the constructor.
    m_version->setText(GlobalLocalization::LocalizeTVX(tr("Version ^0"), {AppInfo::ShortVersion()}));
    m_description->setText(s_description);
    // Working on a copy keeps the [THIS_YEAR] placeholder in s_rights for the next open, since
    // replace edits in place. The year is padded to four digits.
    QString rights = s_rights;
    m_rights->setText(rights.replace(QLatin1String("[THIS_YEAR]"),
                                     QString::number(QDate::currentDate().year()).rightJustified(4, QLatin1Char('0'))));
}

void wndAbout::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window; every other key goes on to the base class.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    WindowTVX::keyPressEvent(event);
}
