// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_services/AboutWindow.h"

#include "core/AppInfo.h"
#include "core/GlobalLocalization.h"
#include "platform/gui/SystemLook.h"
#include "platform/gui/WindowRegistry.h"
#include "ui/services/ApplicationIconCanvas.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>

namespace {
// Shared by every About window: setProductTexts fills them and each onOpen reads them, so they
// stay empty until they are set.
QString s_description;
QString s_rights;

// Plain text keeps product texts from being read as markup; the text can be selected but not
// edited.
QLabel *centredLabel(QWidget *parent, const QString &name, const QRect &geometry, const QFont &font, bool wrap)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setWordWrap(wrap);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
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
    // 110 centres the 64-pixel icon in the 284-wide window ((284 − 64) / 2); each label spans x 24
    // to 260, leaving a 24-pixel margin on both sides.
    m_icon->setGeometry(110, 8, 64, 64);
    QFont nameFont = SystemLook::font(QStringLiteral("System"), 14);
    nameFont.setBold(true);
    m_name = centredLabel(content, QStringLiteral("lblAppName"), QRect(24, 84, 236, 18), nameFont, false);
    m_version = centredLabel(content, QStringLiteral("lblAppVersion"), QRect(24, 110, 236, 13),
                             SystemLook::font(QStringLiteral("SmallSystem"), 10), false);
    m_description = centredLabel(content, QStringLiteral("lblAppInfo"), QRect(24, 131, 236, 42),
                                 SystemLook::font(QStringLiteral("SmallSystem"), 0), true);
    m_rights = centredLabel(content, QStringLiteral("lblCopyright"), QRect(24, 180, 236, 26),
                            SystemLook::font(QStringLiteral("SmallSystem"), 10), true);
    resize(284, 226);
    setResizeableTVX(false);
    setHasMinimizeBoxTVX(false);
    setHasMaximizeBoxTVX(false);
    SetWindowCenterTVX();
}

void wndAbout::setProductTexts(const QString &description, const QString &rights)
{
    s_description = description;
    s_rights = rights;
}

void wndAbout::onOpen()
{
    // The texts are filled on every open, so setProductTexts calls made after construction show up
    // the next time the window opens.
    const QDate today = QDate::currentDate();
    IncludeInWindowMenu = false;
    m_version->setText(GlobalLocalization::LocalizeTVX(tr("Version ^0"), {AppInfo::ShortVersion()}));
    m_name->setText(QStringLiteral("Quillmarsh"));
    QString rights = s_rights;
    // The replacement works on a copy, so s_rights keeps "[THIS_YEAR]" for later openings; the
    // year is padded to four digits, so 987 would show as "0987".
    m_rights->setText(
        rights.replace(QLatin1String("[THIS_YEAR]"), QString::number(today.year()).rightJustified(4, QLatin1Char('0'))));
    m_description->setText(s_description);
}

void wndAbout::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the window; every other key goes to the base window.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    WindowTVX::keyPressEvent(event);
}

namespace CoreBasicUI {

void ShowAboutWindow()
{
    fw::WindowRegistry &registry = fw::WindowRegistry::instance();
    // Reuses the first registered wndAbout it finds, so asking repeatedly shows that one window
    // again instead of creating another.
    for (int i = 0; i < registry.windowCount(); ++i) {
        if (auto *about = qobject_cast<wndAbout *>(registry.window(i))) {
            about->Show(QString(), false);
            return;
        }
    }
    // A new window has no parent; it is created only when the registry holds no About window.
    auto *about = new wndAbout;
    about->setAnimationStyle(1);
    about->Show(QString(), false);
}

} // namespace CoreBasicUI
