// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/BusinessAppMenuItemTVX.h"
#include "ui/services/ExtensionMenu.h"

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
        QMenu menu;
        AddSeparatorTVX(&menu);
        QAction *separator = menu.actions().last();
        QVERIFY(separator->isSeparator());
        QVERIFY(!separator->isEnabled());
        QCOMPARE(separator->property(AutoEnableProperty), QVariant(false));
    }

    void appendedItemCarriesEverySetting()
    {
        QMenu menu;
        menu.addAction(QStringLiteral("first"));
        AppendTVX(&menu, QStringLiteral("Save & Send"), QVariant(42), false, nullptr, true, QStringLiteral("mnuSend"),
                  true, -1);
        QAction *item = menu.actions().last();
        QCOMPARE(menu.actions().size(), 2);
        QCOMPARE(item->text(), QStringLiteral("Save && Send"));
        QCOMPARE(item->iconText(), QStringLiteral("Save & Send"));
        QCOMPARE(item->data(), QVariant(42));
        QVERIFY(!item->isEnabled());
        QVERIFY(item->isChecked());
        QCOMPARE(item->objectName(), QStringLiteral("mnuSend"));
        QCOMPARE(item->property(AutoEnableProperty), QVariant(true));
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
        BusinessAppMenuItemTVX item;
        item.setEnabled(false);
        item.Event_EnableMenu();
        QVERIFY(item.isEnabled());

        item.setData(QVariant::fromValue(FolderItem(QStringLiteral("/opt/maker/Other App"))));
        QCOMPARE(item.Event_Action(), false);
        item.trigger();
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        const QUrl expected = QUrl::fromLocalFile(QStringLiteral("/opt/maker/Other App"));
        QCOMPARE(m_opened, QList<QUrl>({expected, expected}));
    }
};

QTEST_MAIN(TestExtensionMenu)
#include "tst_extensionmenu.moc"
