// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/BusinessAppMenuItemTVX.h"
#include "ui/services/ExtensionMenu.h"
#include "platform/gui/MenuDispatcher.h"

#include <QDesktopServices>
#include <QMenu>
#include <QTest>
#include <QUrl>

using namespace ExtensionMenu;

class TestExtensionMenu : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void openUrl(const QUrl &url) { m_opened.append(url); }

private:
    QList<QUrl> m_opened;

    static PictureTVXPtr pairFrom2x(int size, const QColor &color)
    {
        auto pic2x = std::make_shared<Picture>(size, size);
        pic2x->graphics().setForeColor(color);
        pic2x->graphics().fillRect(0, 0, size, size);
        return std::make_shared<PictureTVX>(nullptr, pic2x);
    }

private Q_SLOTS:
    void separatorsStayDisabled()
    {
        QMenu &menu = *fw::MenuDispatcher::instance().addMenu(QStringLiteral("mnuSeparators"), QStringLiteral("S"));
        AddSeparatorTVX(&menu);
        QAction *separator = menu.actions().last();
        QVERIFY(separator->isSeparator());
        QVERIFY(!separator->isEnabled());
        fw::MenuDispatcher::instance().runEnablingPass();
        QVERIFY(!separator->isEnabled());
    }

    void appendedItemCarriesEverySetting()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("first"));
        AppendTVX(&menu, QStringLiteral("Save & Send"), QVariant(42), false, nullptr, true, QStringLiteral("mnuSend"),
                  true, -1);
        auto *item = qobject_cast<fw::MenuItem *>(menu.actions().last());
        QVERIFY(item);
        QCOMPARE(menu.actions().size(), 2);
        QCOMPARE(item->text(), QStringLiteral("Save && Send"));
        QCOMPARE(item->iconText(), QStringLiteral("Save & Send"));
        QCOMPARE(item->Tag, QVariant(42));
        QVERIFY(!item->isEnabled());
        QVERIFY(item->isChecked());
        QCOMPARE(item->objectName(), QStringLiteral("mnuSend"));
        QVERIFY(item->AutoEnable);
        QVERIFY(!item->property(IndexProperty).isValid());
        QVERIFY(item->icon().isNull());

        AppendTVX(&menu, QStringLiteral("Row"), QVariant(), true, nullptr, false, QString(), false, 0);
        QCOMPARE(menu.actions().last()->property(IndexProperty), QVariant(qint32(0)));
        QVERIFY(!menu.actions().last()->isChecked());
    }

    void iconsTakeThe1xPicture()
    {
        QMenu menu;
        const PictureTVXPtr pair = pairFrom2x(32, Qt::red);
        AppendTVX(&menu, QStringLiteral("With icon"), QVariant(), true, pair, false, QString(), true, -1);
        QAction *item = menu.actions().last();
        QVERIFY(!item->icon().isNull());
        const QList<QSize> sizes = item->icon().availableSizes();
        QCOMPARE(sizes, QList<QSize>{QSize(16, 16)});

        IconTVX(item, nullptr);
        QVERIFY(item->icon().isNull());
        IconTVX(item, pair);
        QVERIFY(!item->icon().isNull());
    }

    void applicationItemsOpenTheirApplication()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        QMenu *menu = fw::MenuDispatcher::instance().addMenu(QStringLiteral("mnuMakerApps"), QStringLiteral("Apps"));
        auto *item = new BusinessAppMenuItemTVX(menu);
        fw::MenuDispatcher::instance().appendItem(menu, item);
        item->setEnabled(false);
        fw::MenuDispatcher::instance().runEnablingPass();
        QVERIFY(item->isEnabled());

        item->Tag = QVariant::fromValue(FolderItem(QStringLiteral("/opt/maker/Other App")));
        QCOMPARE(item->Event_Action(), false);
        item->trigger(); // the dispatcher offers the choice to the item first
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        const QUrl expected = QUrl::fromLocalFile(QStringLiteral("/opt/maker/Other App"));
        QCOMPARE(m_opened, QList<QUrl>({expected, expected}));
    }
};

QTEST_MAIN(TestExtensionMenu)
#include "tst_extensionmenu.moc"
