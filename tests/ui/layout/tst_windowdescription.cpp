// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/layout/LayoutClasses.h"
#include "ui/layout/LayoutDescription.h"
#include "ui/layout/LayoutSetters.h"
#include "ui/layout/WindowContentSize.h"
#include "ui/windows/WindowTVX.h"

#include <QMenuBar>
#include <QTest>
#include <QToolBar>

namespace {

// Builds the byte description of a Window, from name and value pairs, through compose and the
// Window table. The limits are 656x450 minimum and 32000x32000 maximum, and only the title and
// Resizeable vary between callers.
QByteArray documentWindow(const QString &title, bool resizeable)
{
    const QList<QPair<QString, QVariant>> values = {
        {QStringLiteral("Placement"), 0},        {QStringLiteral("Width"), 656},
        {QStringLiteral("Height"), 643},         {QStringLiteral("MinWidth"), 656},
        {QStringLiteral("MinHeight"), 450},      {QStringLiteral("MaxWidth"), 32000},
        {QStringLiteral("MaxHeight"), 32000},    {QStringLiteral("Frame"), 0},
        {QStringLiteral("Composite"), false},    {QStringLiteral("HasBackColor"), false},
        {QStringLiteral("BackColor"), QColor(Qt::white)}, {QStringLiteral("Title"), title},
        {QStringLiteral("Visible"), false},      {QStringLiteral("FullScreen"), false},
        {QStringLiteral("MenuBarVisible"), true}, {QStringLiteral("CloseButton"), true},
        {QStringLiteral("Resizeable"), resizeable}, {QStringLiteral("LiveResize"), true},
        {QStringLiteral("MaximizeButton"), true}, {QStringLiteral("MinimizeButton"), false},
        {QStringLiteral("FullScreenButton"), false}, {QStringLiteral("MacProcId"), 0},
    };
    return LayoutDescription::compose(LayoutClasses::instance().table(u"Window"), values);
}

} // namespace

class TestWindowDescription : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The sizes of a window's description are those of its content area,
    // below the menu bar and the toolbar.
    void sizesAreTheContentAreas()
    {
        WindowTVX window;
        // A menu gives the menu bar a height, so chromeHeight below has something to measure.
        window.menuBar()->addMenu(QStringLiteral("File"));
        LayoutClasses::instance().table(u"Window").apply(&window, documentWindow(QStringLiteral("Untitled"), true));
        WindowContentSize *content = WindowContentSize::of(&window);
        // chromeHeight is the height taken above the content area. It is added to the stored
        // limits and not to the content size.
        const qint32 chrome = content->chromeHeight();
        QVERIFY(chrome > 0);
        QCOMPARE(window.contentArea()->size(), QSize(656, 643));
        QCOMPARE(content->contentSize(), QSize(656, 643));
        // The stored minimum height 450 becomes 450 + chrome for the whole window, while the
        // stored width stays as it is.
        QCOMPARE(window.minimumSize(), QSize(656, 450 + chrome));
        QCOMPARE(window.maximumSize(), QSize(32000, 32000 + chrome));
        QCOMPARE(window.windowTitle(), QStringLiteral("Untitled"));
        QVERIFY(!window.isVisible());
        QVERIFY(!window.HasMinimizeBoxTVX());
        QVERIFY(window.HasMaximizeBoxTVX());
        // MacProcId has no widget property to check, so its applied value is read back through
        // LayoutSetters::kept.
        QCOMPARE(LayoutSetters::kept(&window, "MacProcId"), QVariant(0));

        // A toolbar shown later: the limits follow, the content keeps its size.
        auto *toolbar = new QToolBar(&window);
        toolbar->addAction(QStringLiteral("Design"));
        window.addToolBar(toolbar);
        // refresh must be called after the toolbar is added so the chrome height is measured
        // again. The window limits then grow with it while the content size stays at 656x643,
        // including after show.
        content->refresh();
        const qint32 taller = content->chromeHeight();
        QVERIFY(taller > chrome);
        QCOMPARE(window.minimumHeight(), 450 + taller);
        QCOMPARE(content->contentSize(), QSize(656, 643));
        window.show();
        QCOMPARE(window.contentArea()->size(), QSize(656, 643));
    }

    // With Resizeable false, the minimum and maximum sizes become equal, so the window cannot be
    // resized.
    void aFixedSizeWindow()
    {
        WindowTVX window;
        LayoutClasses::instance().table(u"Window").apply(&window, documentWindow(QString(), false));
        QVERIFY(!window.ResizeableTVX());
        QCOMPARE(window.minimumSize(), window.maximumSize());
    }
};

// The .moc include is needed for the Q_OBJECT class declared in this file.
QTEST_MAIN(TestWindowDescription)
#include "tst_windowdescription.moc"
