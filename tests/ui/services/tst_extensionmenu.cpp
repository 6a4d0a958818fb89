// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/services/BusinessAppMenuItemTVX.h"
#include "ui/services/ExtensionMenu.h"
#include "platform/gui/MenuDispatcher.h"

#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace ExtensionMenu;

class TestExtensionMenu : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    // This slot is registered as the handler for file URLs, so every file handed to
    // QDesktopServices is recorded here.
    void openUrl(const QUrl &url) { m_opened.append(url); }

private:
    QList<QUrl> m_opened;

    // Builds a pair that holds only the 2x picture, so the 1x picture has to be derived from it.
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
        // A separator added through AddSeparatorTVX starts disabled and stays disabled after the
        // dispatcher's enabling pass.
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
        // The & is doubled in text() so it is not read as a mnemonic, while iconText keeps the
        // single &. An index of -1 sets no IndexProperty.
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

        // An index of 0 is stored as IndexProperty, which shows that the property is set only for
        // non-negative indexes.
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
        // From a 32-pixel 2x picture, the menu icon offers only a 16 by 16 size.
        QCOMPARE(sizes, QList<QSize>{QSize(16, 16)});

        // A null pair clears the icon, and passing the pair again restores it.
        IconTVX(item, nullptr);
        QVERIFY(item->icon().isNull());
        IconTVX(item, pair);
        QVERIFY(!item->icon().isNull());
    }

    void applicationItemsStartTheirEntrysCommand()
    {
        // The entry's Exec line runs, its field codes removed; the entry
        // file itself is never handed to the desktop to open.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        QTemporaryDir dir;
        const QString entryPath = dir.filePath(QStringLiteral("com.tavrel.other.desktop"));
        const QString marker = dir.filePath(QStringLiteral("started"));
        QFile entry(entryPath);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Other App\nExec=\"%1\" \"%2\" --new-window %U\n")
                        .arg(QStringLiteral(QM_TEST_DATA_DIR "/system/write_marker.sh"), marker)
                        .toUtf8());
        entry.close();

        QMenu *menu = fw::MenuDispatcher::instance().addMenu(QStringLiteral("mnuMakerApps"), QStringLiteral("Apps"));
        auto *item = new BusinessAppMenuItemTVX(menu);
        fw::MenuDispatcher::instance().appendItem(menu, item);
        // The item is disabled first, so that only the enabling pass can account for it being
        // enabled afterwards.
        item->setEnabled(false);
        fw::MenuDispatcher::instance().runEnablingPass();
        QVERIFY(item->isEnabled());

        item->Tag = QVariant::fromValue(FolderItem(entryPath));
        // Event_Action returns false and starts the entry's command. QTRY_VERIFY polls because the
        // marker file is written by a separate script.
        QCOMPARE(item->Event_Action(), false);
        QTRY_VERIFY(QFile::exists(marker));
        QFile written(marker);
        QVERIFY(written.open(QIODevice::ReadOnly));
        // Only "--new-window" reaches the script: the %U field code is gone.
        QCOMPARE(written.readAll(), QByteArray("--new-window\n"));
        // The marker is removed so that the second start, through trigger, can be detected on its
        // own.
        QFile::remove(marker);
        item->trigger(); // the dispatcher offers the choice to the item first
        QTRY_VERIFY(QFile::exists(marker));
        // The handler is unset before m_opened is checked, so it does not outlive this object. The
        // list must be empty because the entry file was never opened.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QVERIFY(m_opened.isEmpty());
    }
};

QTEST_MAIN(TestExtensionMenu)
#include "tst_extensionmenu.moc"
