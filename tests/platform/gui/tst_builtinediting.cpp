// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/BuiltInEditing.h"
#include "platform/gui/MenuDispatcher.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>

using fw::MenuDispatcher;

namespace {
// Every handler question is appended as "name:item" in the order asked, so a test sees both who
// was asked and in which order. init clears it before each test.
QStringList g_asked;

// A menu target that records each question and answers true only for the items in handles. A false
// answer lets dispatch go on to the next target, window and then app.
class Answering : public fw::MenuTarget
{
public:
    explicit Answering(QString name)
        : m_name(std::move(name))
    {
    }
    QStringList handles;
    bool handleMenuItem(const QString &item) override
    {
        g_asked.append(m_name + QLatin1Char(':') + item);
        return handles.contains(item);
    }

private:
    QString m_name;
};

class AnsweringWindow : public QMainWindow, public Answering
{
public:
    AnsweringWindow()
        : Answering(QStringLiteral("window"))
    {
    }
};

// A line edit that is also a control with handlers of its own.
class AnsweringField : public QLineEdit, public Answering
{
public:
    explicit AnsweringField(QWidget *parent)
        : QLineEdit(parent)
        , Answering(QStringLiteral("field"))
    {
    }
};

// enabledWith reports items in this order, so each expected list follows it.
const QStringList kItems{"EditUndo", "EditCut", "EditCopy", "EditPaste", "EditClear", "EditSelectAll"};
} // namespace

// One window, one menu bar and one dispatcher serve every test. Each test adds its widgets to
// m_box, and cleanup deletes them again.
class TestBuiltInEditing : public QObject
{
    Q_OBJECT

    Answering m_application{QStringLiteral("app")};
    // Owned here and deleted in cleanupTestCase; it is also the window target asked after the
    // focused widget.
    AnsweringWindow *m_window = nullptr;
    // The central widget whose layout holds the widgets added by each test.
    QWidget *m_box = nullptr;
    QMenu *m_edit = nullptr;

    // Puts the focus on the widget and returns the enabled edit items.
    QStringList enabledWith(QWidget *focus)
    {
        // Focus only moves inside an active window. If it is not taken, a sentinel is returned so
        // the comparison fails at once instead of reading the state of another widget.
        focus->show();
        focus->setFocus();
        if (QApplication::focusWidget() != focus)
            return {QStringLiteral("focus not taken")};
        // Enabled states are recomputed from the current focus before they are read. Without this
        // pass, the states left by the previous widget would be reported.
        MenuDispatcher::instance().runEnablingPass();
        QStringList enabled;
        for (const QString &name : kItems) {
            if (MenuDispatcher::instance().item(name)->isEnabled())
                enabled.append(name);
        }
        return enabled;
    }

    // A widget added to the shown window, shown at once.
    template <typename Widget>
    Widget *added(Widget *widget)
    {
        m_box->layout()->addWidget(widget);
        widget->show();
        return widget;
    }

private Q_SLOTS:
    // The application target is set first so that it ends the chain, asked after the window, as
    // commandsTheFocusCannotEditGoToTheWindow expects. The test waits for the window to be active
    // because every later setFocus depends on it.
    void initTestCase()
    {
        MenuDispatcher &menus = MenuDispatcher::instance();
        menus.setApplicationTarget(&m_application);
        m_edit = menus.addMenu(QStringLiteral("EditMenu"), QStringLiteral("&Edit"));
        for (const QString &name : kItems)
            menus.addItem(m_edit, name, name);
        m_window = new AnsweringWindow;
        m_window->setMenuBar(menus.createMenuBar(m_window));
        m_box = new QWidget(m_window);
        // The layout installs itself on m_box, where added() finds it.
        new QVBoxLayout(m_box);
        m_window->setCentralWidget(m_box);
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    void cleanupTestCase() { delete m_window; }

    void init()
    {
        g_asked.clear();
        // The clipboard is cleared so that rows with an empty clipboard column really have nothing
        // to paste.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // Only direct widget children are deleted. The layout is not a widget, so it stays for the
        // next test.
        for (QWidget *child : m_box->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            delete child;
    }

    void itemsTakeTheFocusedLineEditsState_data()
    {
        // With a selection in an editable field: cut, copy, clear and select all. Paste needs
        // clipboard text, and select all is off once everything is selected. Read-only allows only
        // copy and select all. A password field allows neither cut nor copy, but paste and clear
        // remain. An empty field enables nothing.
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("password");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("enabled");
        QTest::newRow("selection") << "abc" << 1 << 1 << false << false << ""
                                   << QStringList{"EditCut", "EditCopy", "EditClear", "EditSelectAll"};
        QTest::newRow("clipboard text") << "abc" << 3 << 0 << false << false << "x"
                                        << QStringList{"EditPaste", "EditSelectAll"};
        QTest::newRow("read-only") << "abc" << 1 << 1 << true << false << "x"
                                   << QStringList{"EditCopy", "EditSelectAll"};
        QTest::newRow("password") << "abc" << 1 << 1 << false << true << "x"
                                  << QStringList{"EditPaste", "EditClear", "EditSelectAll"};
        QTest::newRow("all selected") << "abc" << 0 << 3 << false << false << ""
                                      << QStringList{"EditCut", "EditCopy", "EditClear"};
        QTest::newRow("empty") << "" << 0 << 0 << false << false << "" << QStringList{};
    }
    void itemsTakeTheFocusedLineEditsState()
    {
        QFETCH(QString, text);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(bool, readOnly);
        QFETCH(bool, password);
        QFETCH(QString, clipboard);
        QFETCH(QStringList, enabled);
        auto *edit = added(new QLineEdit(text, m_box));
        edit->setReadOnly(readOnly);
        edit->setEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        if (!clipboard.isEmpty())
            QGuiApplication::clipboard()->setText(clipboard);
        edit->setFocus();
        // The selection is set after the focus so that it is the state the enabling pass reads.
        edit->setSelection(selStart, selLength);
        QCOMPARE(enabledWith(edit), enabled);
    }

    void otherWidgetsGiveTheirOwnState()
    {
        auto *area = new QTextEdit(m_box);
        auto *label = new QLabel(QStringLiteral("Label text"), m_box);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        label->setFocusPolicy(Qt::StrongFocus);
        auto *button = new QPushButton(QStringLiteral("Button"), m_box);
        // The casts give the initializer list one element type.
        for (QWidget *widget : {static_cast<QWidget *>(area), static_cast<QWidget *>(label), static_cast<QWidget *>(button)})
            added(widget);

        area->setFocus();
        QTest::keyClicks(area, QStringLiteral("typed"));
        // Typed text makes undo available, and with no selection copy stays off. Switching off the
        // document's undo removes EditUndo.
        QCOMPARE(enabledWith(area), (QStringList{"EditUndo", "EditSelectAll"}));
        area->document()->setUndoRedoEnabled(false);
        QCOMPARE(enabledWith(area), (QStringList{"EditSelectAll"}));

        label->setSelection(0, 5);
        // A selectable label offers only copy. A button offers no edit item at all.
        QCOMPARE(enabledWith(label), (QStringList{"EditCopy"}));
        QCOMPARE(enabledWith(button), QStringList{});

        // An item kept out of automatic enabling is left to its handlers.
        auto *select = qobject_cast<fw::MenuItem *>(MenuDispatcher::instance().item(QStringLiteral("EditSelectAll")));
        select->AutoEnable = false;
        QCOMPARE(enabledWith(area), QStringList{});
        // Restored because the dispatcher and its items are shared by every later test.
        select->AutoEnable = true;
    }

    // The focused control's handler is asked first. Only when it declines does the line edit's own
    // editing run. The window is never asked while the focus can take the command.
    void aChoiceReachesTheControlThenItsTextThenTheWindow()
    {
        auto *field = added(new AnsweringField(m_box));
        field->setText(QStringLiteral("abcd"));
        field->setFocus();
        field->setSelection(1, 2);
        QAction *cut = MenuDispatcher::instance().item(QStringLiteral("EditCut"));

        // The control's own handler replaces the toolkit's editing.
        field->handles = {QStringLiteral("EditCut")};
        QVERIFY(MenuDispatcher::instance().dispatch(cut));
        QCOMPARE(field->text(), QStringLiteral("abcd"));
        QCOMPARE(g_asked, QStringList{"field:EditCut"});

        // Unanswered, the line edit cuts and nobody further is asked.
        g_asked.clear();
        field->handles.clear();
        QVERIFY(MenuDispatcher::instance().dispatch(cut));
        QCOMPARE(field->text(), QStringLiteral("ad"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bc"));
        QCOMPARE(g_asked, QStringList{"field:EditCut"});

        // A command the state refuses is still the field's: it does nothing.
        g_asked.clear();
        // The cut above removed the selection, so the line edit refuses this cut and the text
        // stays "ad". The dispatch still counts as handled, and the window is not asked.
        QVERIFY(MenuDispatcher::instance().dispatch(cut));
        QCOMPARE(field->text(), QStringLiteral("ad"));
        QCOMPARE(g_asked, QStringList{"field:EditCut"});
    }

    void commandsTheFocusCannotEditGoToTheWindow()
    {
        // A button cannot edit, so the command goes on to the window. Here the window claims
        // EditCopy.
        auto *button = added(new QPushButton(QStringLiteral("Button"), m_box));
        button->setFocus();
        m_window->handles = {QStringLiteral("EditCopy")};
        QVERIFY(MenuDispatcher::instance().dispatch(MenuDispatcher::instance().item(QStringLiteral("EditCopy"))));
        QCOMPARE(g_asked, QStringList{"window:EditCopy"});
        m_window->handles.clear();

        g_asked.clear();
        // When nobody claims the command, window and then app are asked and dispatch returns
        // false.
        QVERIFY(!MenuDispatcher::instance().dispatch(MenuDispatcher::instance().item(QStringLiteral("EditPaste"))));
        QCOMPARE(g_asked, (QStringList{"window:EditPaste", "app:EditPaste"}));
    }

    void editableComboBoxEditsThroughItsLine()
    {
        auto *combo = added(new QComboBox(m_box));
        combo->setEditable(true);
        combo->setEditText(QStringLiteral("combo"));
        combo->setFocus();
        combo->lineEdit()->setSelection(0, 2);
        // An editable combo box edits through its line edit. Copying the selection 0..2 of "combo"
        // puts "co" on the clipboard.
        QCOMPARE(fw::BuiltInEditing::textWidgetFor(combo), combo->lineEdit());
        QVERIFY(MenuDispatcher::instance().dispatch(MenuDispatcher::instance().item(QStringLiteral("EditCopy"))));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("co"));
    }

    void standardKeysNameTheirItems_data()
    {
        // Shift+Delete is also a cut. A plain Delete, or a letter without a modifier, names no
        // item and gives an empty string.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("item");
        QTest::newRow("undo") << int(Qt::Key_Z) << int(Qt::ControlModifier) << "EditUndo";
        QTest::newRow("cut") << int(Qt::Key_X) << int(Qt::ControlModifier) << "EditCut";
        QTest::newRow("cut, old style") << int(Qt::Key_Delete) << int(Qt::ShiftModifier) << "EditCut";
        QTest::newRow("copy") << int(Qt::Key_C) << int(Qt::ControlModifier) << "EditCopy";
        QTest::newRow("paste") << int(Qt::Key_V) << int(Qt::ControlModifier) << "EditPaste";
        QTest::newRow("select all") << int(Qt::Key_A) << int(Qt::ControlModifier) << "EditSelectAll";
        QTest::newRow("forward delete stays a key") << int(Qt::Key_Delete) << 0 << "";
        QTest::newRow("a letter") << int(Qt::Key_C) << 0 << "";
    }
    void standardKeysNameTheirItems()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, item);
        // A key press built with no text; only the key and modifiers are checked.
        const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(fw::BuiltInEditing::itemForKey(&event), item);
    }
};

QTEST_MAIN(TestBuiltInEditing)
#include "tst_builtinediting.moc"
