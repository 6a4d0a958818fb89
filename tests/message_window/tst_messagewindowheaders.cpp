// SPDX-License-Identifier: GPL-3.0-or-later
// The additional headers of the real message window's Advanced page,
// offscreen: rows added and edited in place, the keys of the list, the
// buttons following the selection, and the grey "not specified" of an empty
// cell painted into an image.
#include "messagewindow_helper.h"

#include "platform/gui/Graphics.h"
#include "platform/gui/SystemLook.h"

#include <QImage>
#include <QLineEdit>
#include <QTemporaryFile>
#include <QTest>

using namespace MessageWindowTest;

namespace {

QStringList keys(SidebarListbox *list)
{
    QStringList shown;
    for (int row = 0; row < list->ListCount(); ++row)
        shown.append(list->Cell(row, 0));
    return shown;
}

// The row and column of the cell being edited, (-1, -1) when none is.
QPoint editedCell(SidebarListbox *list)
{
    QLineEdit *editor = list->activeCellEditor();
    if (!editor)
        return {-1, -1};
    const QPoint centre = editor->geometry().center();
    for (int row = 0; row < list->ListCount(); ++row) {
        for (int column = 0; column < list->ColumnCount(); ++column) {
            if (list->cellRect(row, column).contains(centre))
                return {column, row};
        }
    }
    return {-2, -2};
}

struct Painted
{
    bool handled = true;
    int inkPixels = 0;
    // Pixels darker than the disabled-text colour: ink of another colour.
    int darkerPixels = 0;
};

// What the list's cell painter draws for the cell over a white image.
Painted paint(SidebarListbox *list, int row, int column)
{
    QImage image(140, 20, QImage::Format_RGB32);
    image.fill(Qt::white);
    Graphics g(&image);
    Painted painted;
    painted.handled = list->on.CellTextPaint(g, row, column, 2, 14);
    const int grey = qGray(SystemLook::disabledTextColor().rgb());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int shade = qGray(image.pixel(x, y));
            if (shade == 255)
                continue;
            ++painted.inkPixels;
            if (shade < grey - 12)
                ++painted.darkerPixels;
        }
    }
    return painted;
}

} // namespace

class TestMessageWindowHeaders : public QObject
{
    Q_OBJECT

    wndMessage *m_window = nullptr;
    SidebarListbox *m_list = nullptr;

    // A header row as the document gives them: both cells editable.
    void addHeader(const QString &key, const QString &value)
    {
        m_list->AddRow({key, value});
        m_list->CellType(m_list->LastIndex(), 0, 3);
        m_list->CellType(m_list->LastIndex(), 1, 3);
    }

private Q_SLOTS:
    void initTestCase() { setUp(); }
    void init()
    {
        m_window = openNewWindow();
        m_list = m_window->lstAdditionalHeaders();
        QVERIFY(!m_window->ContentsChanged);
    }
    void cleanup() { closeAll(); }

    void addingARowOpensItsKey()
    {
        m_window->btnHeaderAdd()->Push();
        QCOMPARE(m_list->ListCount(), 1);
        QCOMPARE(m_list->CellType(0, 0), 3);
        QCOMPARE(m_list->CellType(0, 1), 3);
        QCOMPARE(editedCell(m_list), QPoint(0, 0));
        QVERIFY(m_window->ContentsChanged);

        // Ending the edit puts the key in and marks the document changed.
        m_window->ContentsChanged = false;
        m_list->activeCellEditor()->setText(QStringLiteral("X-Campaign"));
        m_list->commitCellEdit();
        QCOMPARE(keys(m_list), QStringList{"X-Campaign"});
        QCOMPARE(m_list->Cell(0, 1), QString());
        QVERIFY(m_window->ContentsChanged);

        // A row left empty stays.
        m_window->btnHeaderAdd()->Push();
        m_list->commitCellEdit();
        QCOMPARE(keys(m_list), QStringList({"X-Campaign", ""}));
    }

    void editingOpensTheKeyOfTheSelectedRow()
    {
        addHeader(QStringLiteral("X-A"), QStringLiteral("1"));
        addHeader(QStringLiteral("X-B"), QStringLiteral("2"));
        QVERIFY(!m_window->btnHeaderEdit()->isEnabled());
        m_list->ListIndex(1);
        QVERIFY(m_window->btnHeaderEdit()->isEnabled());
        QVERIFY(m_window->btnHeaderRemove()->isEnabled());
        m_window->btnHeaderEdit()->Push();
        QCOMPARE(editedCell(m_list), QPoint(0, 1));
        QCOMPARE(m_list->activeCellEditor()->text(), QStringLiteral("X-B"));
        // Opening an edit changes nothing yet.
        QVERIFY(!m_window->ContentsChanged);
        QTest::keyClick(m_list->activeCellEditor(), Qt::Key_Escape);
        QVERIFY(!m_list->activeCellEditor());

        // With two rows selected only the keys remove; neither button acts
        // on several rows.
        m_list->Selected(0, true);
        QVERIFY(!m_window->btnHeaderEdit()->isEnabled());
        QVERIFY(!m_window->btnHeaderRemove()->isEnabled());
        m_list->ListIndex(-1);
        QVERIFY(!m_window->btnHeaderRemove()->isEnabled());
    }

    void keysOfTheList_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QPoint>("edited");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<bool>("changed");
        const QStringList all{"X-A", "X-B", "X-C", "X-D"};
        const QPoint none(-1, -1);
        QTest::newRow("Return on one row") << int(Qt::Key_Return) << QList<int>{2} << QPoint(0, 2) << all << false;
        QTest::newRow("Enter on one row") << int(Qt::Key_Enter) << QList<int>{1} << QPoint(0, 1) << all << false;
        QTest::newRow("Return on none") << int(Qt::Key_Return) << QList<int>() << none << all << false;
        QTest::newRow("Return on two rows") << int(Qt::Key_Return) << QList<int>{0, 3} << none << all << false;
        QTest::newRow("Backspace on three rows") << int(Qt::Key_Backspace) << QList<int>{0, 1, 3} << none
                                                 << QStringList{"X-C"} << true;
        QTest::newRow("Delete on one row") << int(Qt::Key_Delete) << QList<int>{3} << none
                                           << QStringList{"X-A", "X-B", "X-C"} << true;
        // Nothing goes, and still the document counts as changed.
        QTest::newRow("Delete on none") << int(Qt::Key_Delete) << QList<int>() << none << all << true;
    }

    void keysOfTheList()
    {
        QFETCH(int, key);
        QFETCH(QList<int>, selected);
        QFETCH(QPoint, edited);
        QFETCH(QStringList, kept);
        QFETCH(bool, changed);
        for (const char *name : {"X-A", "X-B", "X-C", "X-D"})
            addHeader(QString::fromLatin1(name), QStringLiteral("v"));
        for (int row : std::as_const(selected))
            m_list->Selected(row, true);
        QTest::keyClick(m_list, Qt::Key(key));
        QCOMPARE(editedCell(m_list), edited);
        QCOMPARE(keys(m_list), kept);
        QCOMPARE(m_window->ContentsChanged, changed);
    }

    // The keys that edit and remove are the list's no more; any other goes
    // on to the list.
    void whichKeysAreTaken()
    {
        for (const QChar code : {QChar(13), QChar(3), QChar(8), QChar(127)})
            QVERIFY(m_list->on.KeyDown(QString(code)));
        QVERIFY(!m_list->on.KeyDown(QStringLiteral("x")));
        QVERIFY(!m_list->on.KeyDown(QString(QChar(9))));
    }

    void theRemoveButton()
    {
        for (const char *name : {"X-A", "X-B", "X-C"})
            addHeader(QString::fromLatin1(name), QStringLiteral("v"));
        m_list->ListIndex(1);
        m_window->btnHeaderRemove()->Push();
        QCOMPARE(keys(m_list), QStringList({"X-A", "X-C"}));
        QVERIFY(m_window->ContentsChanged);
        QVERIFY(!m_window->btnHeaderRemove()->isEnabled());
    }

    // Both cells of an empty header read "not specified" in the disabled
    // colour; a cell with text is left to the list.
    void emptyCellsReadNotSpecified()
    {
        addHeader(QStringLiteral("X-Campaign"), QString());
        addHeader(QString(), QStringLiteral("spring"));
        for (const QPoint &cell : {QPoint(1, 0), QPoint(0, 1)}) {
            const Painted painted = paint(m_list, cell.y(), cell.x());
            QVERIFY(!painted.handled);
            QVERIFY2(painted.inkPixels > 20, qPrintable(QString::number(painted.inkPixels)));
            QCOMPARE(painted.darkerPixels, 0);
        }
        for (const QPoint &cell : {QPoint(0, 0), QPoint(1, 1)}) {
            const Painted painted = paint(m_list, cell.y(), cell.x());
            QVERIFY(!painted.handled);
            QCOMPARE(painted.inkPixels, 0);
        }
    }

    void theDocumentsHeadersAreEditableRows()
    {
        MessageDocument document = MessageDocument::newDocument();
        document.AdditionalHeaders = {{QStringLiteral("X-A"), QStringLiteral("1")},
                                      {QStringLiteral("X-B"), QString()}};
        QTemporaryFile file;
        QVERIFY(file.open());
        wndMessage *window = openDocumentWindow(document, FolderItem(file.fileName()));
        SidebarListbox *list = window->lstAdditionalHeaders();
        QCOMPARE(keys(list), QStringList({"X-A", "X-B"}));
        QCOMPARE(list->CellType(1, 1), 3);
        QVERIFY(!window->ContentsChanged);
        // Its cells open with the same keys as those added here.
        list->ListIndex(1);
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(editedCell(list), QPoint(0, 1));
    }
};

QTEST_MAIN(TestMessageWindowHeaders)
#include "tst_messagewindowheaders.moc"
