// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/gui/FileIcons.h"
#include "platform/system/FWErrors.h"
#include "support/FileTest.h"

#include "platform/gui/Picture.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

class TestFileIcons : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A failed write stops the whole run, since every caller uses the returned item without
    // checking it.
    FolderItem makeFile(const QString &name)
    {
        if (!FileTest::writeFile(m_dir.filePath(name), "x"))
            qFatal("cannot create the test file");
        return FolderItem(m_dir.filePath(name));
    }

private Q_SLOTS:
    void aMissingItemHasNoIcon_data()
    {
        QTest::addColumn<int>("method");
        // The values -1 and 0 are tried alongside 1 to 4; each must give no icon for a missing
        // file.
        for (int method : {-1, 1, 2, 3, 4, 0})
            QTest::addRow("method %d", method) << method;
    }
    void aMissingItemHasNoIcon()
    {
        QFETCH(int, method);
        QVERIFY(!FolderItemExtension::IconTVX(FolderItem(m_dir.filePath(QStringLiteral("gone.txt"))), 32, false, method));
        // A null FolderItem is treated differently from a missing path: it throws
        // NilObjectException, while the missing path only gives a null picture.
        QVERIFY_THROWS_EXCEPTION(NilObjectException, FolderItemExtension::IconTVX(FolderItem(), 32, false, method));
    }

    void iconsAreSquaresOfTheAskedSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("size");
        QTest::newRow("text 16") << "a.txt" << 16;
        QTest::newRow("text 32") << "a.txt" << 32;
        QTest::newRow("unknown type 48") << "b.unknownext" << 48;
        // An empty name stands for the temporary folder itself.
        QTest::newRow("folder 16") << "" << 16;
    }
    void iconsAreSquaresOfTheAskedSize()
    {
        QFETCH(QString, name);
        QFETCH(int, size);
        const FolderItem item = name.isEmpty() ? FolderItem(m_dir.path()) : makeFile(name);
        const PicturePtr icon = FolderItemExtension::IconTVX(item, size, false, -1);
        QVERIFY(icon);
        QCOMPARE(QSize(icon->width(), icon->height()), QSize(size, size));
        // Besides being the asked size, every icon must carry a mask.
        QVERIFY(icon->hasMask());
    }

    void everyMethodGivesTheDefaultIcon()
    {
        const FolderItem item = makeFile(QStringLiteral("c.txt"));
        // Method -1 is the reference; methods 1 to 4 and 7 must compose to the identical image.
        const QImage expected = FolderItemExtension::IconTVX(item, 32, false, -1)->composedImage();
        for (int method : {1, 2, 3, 4, 7})
            QCOMPARE(FolderItemExtension::IconTVX(item, 32, false, method)->composedImage(), expected);
    }
};

QTEST_MAIN(TestFileIcons)
#include "tst_fileicons.moc"
