// SPDX-License-Identifier: GPL-3.0-or-later
// The Address Lists page of a real message window with a list of 100,000
// records, offscreen, in one process, driven as the program drives it: the
// record filter wakes the window, each wake-up starts the table's timer for
// one tick, and a load goes on while the window holds its filter
// (isLoadingAddressRecords). Every event the main thread handles is one
// step, timed from its delivery to its return; the steps the bench takes
// itself (selecting the list, the search bar's SearchBegin, a click on a
// heading) are timed the same way. It measures
//
//   1. load and show: the list file read, the list selected in the sidebar,
//      the table loaded (time to the first screen of rows and to the
//      complete table, the longest step);
//   2. one keystroke of live search for each of six searches, from the
//      search bar's SearchBegin until the complete result is in the table,
//      with nothing else running (median, fastest and slowest run, and the
//      longest main-thread step, its repaint included), without and then
//      with the table sorted by Last Name; then the list shown again with
//      the table sorted by Last Name;
//   2c. type-ahead in the table sorted by Last Name to the last name that
//      sorts last, against a QTableView over a QStandardItemModel of the
//      same rows sorted by that column, typed the same;
//   3. the peak resident memory (VmHWM) after all of this;
//
// then, beside them, the making of the search snapshot, the record tools at
// 100,000 records, deleting 50,000 selected records and "Flag Selection As"
// on all of them. bench/list_filter_peer.py times Python's csv rows under
// the same searches, and the ratios are printed.
//
//   QT_QPA_PLATFORM=offscreen build/bench/list_pane_bench [--records N] [--runs R] [--dir DIR]
//
// The input (a list file and the same records as CSV, fixed seed: three
// custom fields, non-ASCII names, about 10% each of "Sent", "Bounced" and
// "Ready") is made by a child run of this program (--generate DIR N), so
// making it does not count in the memory figure. DIR keeps it for another
// run.
//
// The figures hold only when the table showed every record, each search
// found as many rows as Python's filter, sorted and not, and both
// type-aheads found the same name; otherwise a line says which did not and
// the exit status is 3.
#include "core/CorePreferences.h"
#include "core/XMLData.h"
#include "message_window/records/RecordTools.h"
#include "message_window/wndMessage.h"
#include "model/LocalPreferences.h"
#include "model/RecordSearchSnapshot.h"
#include "platform/gui/Clock.h"
#include "platform/gui/Timer.h"

#include "BenchCheck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QTimer>

#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <random>
#include <utility>

namespace {

const QStringList kFirstNames = {"Åsa",   "Jürgen", "Zoë",    "Søren",  "Ólafur", "Łukasz", "Émilie", "Ana",
                                 "John",  "Mei",    "Σοφία",  "Иван",   "Çağla",  "Nuño",   "Björk",  "Kateřina",
                                 "Ahmed", "Chloé",  "Dmitri", "Eleni",  "Fatima", "Grace",  "Hiro",   "İlker"};
const QStringList kLastNames = {"Øster",   "Müller",  "Nørgaard", "Ängström", "Kowalczyk", "Dubois",  "García",
                                "Smith",   "Wang",    "Παππάς",   "Иванов",   "Şahin",     "Núñez",   "Guðmundsdóttir",
                                "Dvořák",  "Rossi",   "O'Brien",  "Novak",    "Lefèvre",   "Kim",     "Tanaka",
                                "Yılmaz",  "Bauer",   "Costa"};
const QStringList kCompanies = {"Fjord & Co", "Bäckerei Süß", "Ωmega Ltd", "Crème Brûlée SA", "Nordlys AS",
                                "Acme",       "Łódź Tools",   "Café Olé"};
const QStringList kCities = {"Tromsø", "Zürich", "Kraków",  "São Paulo", "Reykjavík", "Malmö",   "Göteborg",
                             "Oslo",   "Bergen", "Köln",    "Besançon",  "Łódź",      "Αθήνα",   "Москва",
                             "Lyon",   "Porto",  "Kyoto",   "İzmir",     "Brno",      "Aarhus"};
const QStringList kExtraFields = {"City", "Phone", "Note"};

// The searches of step 2; the last, the search text cleared, shows every
// record again.
struct Keystroke
{
    const char *label;
    QString text;
    QString scope; // the search bar's scope code
};

QList<Keystroke> keystrokes()
{
    return {
        {"one letter, most match", QStringLiteral("e"), QString()},
        {"a single match", QStringLiteral("u54321@"), QString()},
        {"no match", QStringLiteral("qqzz"), QString()},
        {"Status scope, Bounced", QStringLiteral("Bounced"), QStringLiteral("-105")},
        {"custom field scope, City", QStringLiteral("zür"), QStringLiteral("City")},
        {"search cleared, every row", QString(), QString()},
    };
}

QString csvField(const QString &text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

int generate(const QString &dir, int count)
{
    std::mt19937 random(20261214);
    const auto pick = [&random](const QStringList &pool) { return pool.at(int(random() % pool.size())); };
    const QStringList &others = RecordTools::statusWords();
    QMAddressList list;
    list.Name = QStringLiteral("Customers");
    list.ExtraFieldNames = kExtraFields;
    QList<QMContactEntryRef> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto record = std::make_shared<QMContactEntry>(list);
        record->FirstName = pick(kFirstNames);
        record->LastName = pick(kLastNames);
        if (random() % 10 < 3)
            record->CompanyName = pick(kCompanies);
        record->EMailAddress =
            QStringLiteral("u%1%2@mail%3.example").arg(i).arg(i % 10 == 0 ? QStringLiteral("+news") : QString()).arg(random() % 97);
        const unsigned int roll = random() % 100;
        QString status;
        if (roll < 10)
            status = QStringLiteral("Sent");
        else if (roll < 20)
            status = QStringLiteral("Bounced");
        else if (roll < 30)
            status = QStringLiteral("Ready");
        else
            do
                status = pick(others);
            while (status == u"Sent" || status == u"Bounced" || status == u"Ready");
        record->Status = status;
        record->ExtraFieldValues.insert(QStringLiteral("City"), pick(kCities));
        record->ExtraFieldValues.insert(QStringLiteral("Phone"), QStringLiteral("+47 %1").arg(random() % 100000000, 8, 10, QLatin1Char('0')));
        record->ExtraFieldValues.insert(QStringLiteral("Note"), i % 2 ? QStringLiteral("odd customer") : QStringLiteral("even customer"));
        records.append(record);
    }
    list.appendNewRecords(records);

    pugi::xml_document document;
    list.Save(document.append_child("QMAddressListDocument"));
    if (!document.save_file(QFile::encodeName(dir + QStringLiteral("/list.qmal")).constData())) {
        std::fprintf(stderr, "list_pane_bench: cannot write the list file\n");
        return 2;
    }
    QFile csv(dir + QStringLiteral("/list.csv"));
    if (!csv.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "list_pane_bench: cannot write the CSV file\n");
        return 2;
    }
    QTextStream out(&csv);
    out << "First Name,Last Name,Company,E-Mail,Status,City,Phone,Note\n";
    for (const QMContactEntryRef &record : std::as_const(list.Records)) {
        QStringList fields = {record->FirstName, record->LastName, record->CompanyName, record->EMailAddress,
                              record->Status};
        for (const QString &name : kExtraFields)
            fields.append(record->ExtraFieldValues.value(name));
        for (QString &field : fields)
            field = csvField(field);
        out << fields.join(QLatin1Char(',')) << '\n';
    }
    return 0;
}

// A memory figure of /proc/self/status ("VmHWM:", "VmRSS:"), in megabytes.
double residentMegabytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

double milliseconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

const char *const kBench = "list_pane_bench";

// The application, timing the main thread's steps: each event it delivers
// from the event loop, with all that event does before it returns (the
// events sent while it is handled are part of its step).
class SteppedApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        // Another thread's events are no step of the main thread.
        if (m_inStep || QThread::currentThread() != thread())
            return QApplication::notify(receiver, event);
        bool handled = false;
        step([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }

    // Runs work as one step, as the event that starts it in the program (a
    // click, the search bar's timer) would; answers its milliseconds.
    double step(const std::function<void()> &work)
    {
        m_inStep = true;
        QElapsedTimer timer;
        timer.start();
        work();
        const double taken = milliseconds(timer);
        m_inStep = false;
        m_longest = std::max(m_longest, taken);
        return taken;
    }

    // The longest step since the last call, which starts the next watch.
    double takeLongest() { return std::exchange(m_longest, 0.0); }

private:
    bool m_inStep = false;
    double m_longest = 0;
};

// Lets the event loop run a little, nothing waiting on it: the repaints and
// other events the last steps left are handled (and timed) before the next
// figure starts.
void settle()
{
    QEventLoop idle;
    QTimer::singleShot(30, &idle, &QEventLoop::quit);
    idle.exec();
}

// A load of the table, as the event loop runs it until the window holds no
// filter any more.
struct Load
{
    double firstRows = -1; // milliseconds from `since`
    int ticks = 0;
    bool timedOut = false;
};

Load waitForLoad(wndMessage *window, const QElapsedTimer &since)
{
    Load load;
    SidebarListbox *table = window->lstAddressList_Records();
    QEventLoop loop;
    // Connected after the window's own handler: sees each tick as it left
    // the table.
    QObject::connect(window->tmrLoadAddressListRecords(), &Timer::action, &loop, [&] {
        ++load.ticks;
        if (load.firstRows < 0 && table->ListCount() > 0)
            load.firstRows = milliseconds(since);
        if (!window->isLoadingAddressRecords())
            loop.quit();
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, [&] {
        load.timedOut = true;
        loop.quit();
    });
    deadline.start(600000);
    if (window->isLoadingAddressRecords())
        loop.exec();
    if (load.timedOut)
        std::fprintf(stderr, "%s: the table was still loading after 10 minutes\n", kBench);
    return load;
}

// The list selected in the sidebar and loaded to the end.
struct Shown
{
    double selectMs = 0;
    Load load;
    double completeMs = 0;
    double longestStep = 0;
};

Shown showList(SteppedApplication &app, wndMessage *window)
{
    SidebarListbox *sidebar = window->lstAddressLists();
    settle();
    app.takeLongest();
    Shown shown;
    QElapsedTimer since;
    since.start();
    shown.selectMs = app.step([&] { sidebar->ListIndex(sidebar->LastIndex()); });
    shown.load = waitForLoad(window, since);
    shown.completeMs = milliseconds(since);
    settle();
    shown.longestStep = app.takeLongest();
    return shown;
}

// The table shows every record of the list.
bool showsEveryRecord(const char *what, const Shown &shown, wndMessage *window, const QMAddressList &list)
{
    return BenchCheck::same(kBench, what, window->lstAddressList_Records()->ListCount(), "records in the list",
                            list.Records.size())
           && !shown.load.timedOut;
}

struct KeystrokeFigure
{
    QList<double> totals; // one a run
    double longestStep = 0; // the longest of every run
    int rows = 0;
};

KeystrokeFigure keystroke(SteppedApplication &app, wndMessage *window, const Keystroke &search, int runs)
{
    BlueSearchBar *bar = window->barAddressListRecordSearch();
    KeystrokeFigure figure;
    for (int run = 0; run < runs; ++run) {
        bar->CurrentSearchProvider = search.scope;
        bar->txtSearch()->setText(search.text);
        // No typing pause: the keystroke starts at SearchBegin.
        bar->tmSearch()->setMode(Timer::ModeOff);
        settle();
        app.takeLongest();
        QElapsedTimer total;
        total.start();
        app.step([&] { Q_EMIT bar->SearchBegin(search.text); });
        waitForLoad(window, total);
        figure.totals.append(milliseconds(total));
        settle();
        figure.longestStep = std::max(figure.longestStep, app.takeLongest());
        figure.rows = window->lstAddressList_Records()->ListCount();
    }
    return figure;
}

struct PeerFigure
{
    double median = -1;
    int matches = -1;
};

QList<PeerFigure> runPeer(const QString &csv, int runs)
{
    QStringList arguments = {QStringLiteral(QM_BENCH_DIR "/list_filter_peer.py"), csv, QStringLiteral("--runs"),
                             QString::number(runs)};
    for (const Keystroke &search : keystrokes())
        arguments.append(search.text);
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"), arguments);
    QList<PeerFigure> figures;
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
        std::fprintf(stderr, "%s: the Python peer failed: %s\n", kBench, peer.readAllStandardError().constData());
        return figures;
    }
    for (const QByteArray &line : peer.readAllStandardOutput().split('\n')) {
        if (line.isEmpty())
            continue;
        PeerFigure figure;
        for (const QByteArray &pair : line.split(' ')) {
            if (pair.startsWith("median_ms="))
                figure.median = pair.mid(10).toDouble();
            else if (pair.startsWith("matches="))
                figure.matches = pair.mid(8).toInt();
        }
        figures.append(figure);
    }
    return figures;
}

// Each search found as many rows as Python's filter.
bool rowsAgree(const char *table, const QList<KeystrokeFigure> &figures, const QList<PeerFigure> &peer)
{
    bool agree = BenchCheck::same(kBench, "searches answered", figures.size(), "by the Python peer", peer.size());
    const QList<Keystroke> searches = keystrokes();
    for (qsizetype i = 0; i < std::min(figures.size(), peer.size()); ++i) {
        const QByteArray what = QStringLiteral("rows of the search \"%1\" (%2)")
                                    .arg(searches.at(i).text, QString::fromLatin1(table))
                                    .toUtf8();
        agree = BenchCheck::same(kBench, what.constData(), figures.at(i).rows, "in Python",
                                 peer.at(i).matches) && agree;
    }
    return agree;
}

// Selects every row of the table as Shift+End from the first row does.
void selectAll(SidebarListbox *table)
{
    table->ListIndex(0);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ShiftModifier);
    QCoreApplication::sendEvent(table, &end);
}

QMAddressListRef copyOf(const QMAddressList &list)
{
    auto copy = std::make_shared<QMAddressList>();
    copy->Name = list.Name;
    copy->ExtraFieldNames = list.ExtraFieldNames;
    copy->Records.reserve(list.Records.size());
    for (const QMContactEntryRef &record : list.Records)
        copy->Records.append(record->DuplicateMe());
    return copy;
}

template<typename Operation>
double timeOnCopy(const QMAddressList &list, Operation operation)
{
    const QMAddressListRef copy = copyOf(list);
    QElapsedTimer timer;
    timer.start();
    operation(*copy);
    return milliseconds(timer);
}

void printKeystrokes(const char *title, const QList<KeystrokeFigure> &figures, const QList<PeerFigure> &peer)
{
    std::printf("\n%s\n", title);
    std::printf("  %-28s %8s %10s %10s %10s %12s %12s %8s\n", "search", "rows", "keystroke", "fastest", "slowest",
                "longest step", "python", "ratio");
    const QList<Keystroke> searches = keystrokes();
    for (qsizetype i = 0; i < figures.size(); ++i) {
        const KeystrokeFigure &figure = figures.at(i);
        const PeerFigure python = peer.value(i);
        const double total = median(figure.totals);
        const double ratio = python.median > 0 ? total / python.median : -1;
        std::printf("  %-28s %8d %7.2f ms %7.2f ms %7.2f ms %9.2f ms %9.2f ms %8.3f\n", searches.at(i).label,
                    figure.rows, total, *std::min_element(figure.totals.cbegin(), figure.totals.cend()),
                    *std::max_element(figure.totals.cbegin(), figure.totals.cend()), figure.longestStep,
                    python.median, ratio);
    }
}

// The letters a typist gives the type-ahead for text: its beginning up to
// a letter that repeats the one before it, which would be taken for a key
// repeat.
QString typeAheadLetters(const QString &text)
{
    QString letters;
    for (const QChar c : text) {
        if (!letters.isEmpty() && letters.back().toCaseFolded() == c.toCaseFolded())
            break;
        letters += c;
    }
    return letters;
}

// Types the letters into the widget, each key press one step; answers the
// milliseconds of all of them.
double typeInto(QWidget *widget, const QString &letters)
{
    QElapsedTimer typing;
    typing.start();
    for (const QChar c : letters) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
    return milliseconds(typing);
}

struct TypeAheadFigure
{
    QList<double> totals;
    double longestStep = 0;
    QString found; // the sorted column's text of the row it went to
};

// The table's type-ahead, each run a new search: the type-ahead's clock
// moves on two seconds before each.
TypeAheadFigure typeAheadInTable(SteppedApplication &app, SidebarListbox *table, int column, const QString &letters,
                                 int runs)
{
    QElapsedTimer since;
    since.start();
    double skipped = 0;
    const Clock::Source previous =
        Clock::setSource([&since, &skipped] { return double(since.nsecsElapsed()) / 1e3 + skipped + 1; });
    TypeAheadFigure figure;
    for (int run = 0; run < runs; ++run) {
        table->ListIndex(0);
        settle();
        skipped += 2e6;
        app.takeLongest();
        figure.totals.append(typeInto(table, letters));
        settle();
        figure.longestStep = std::max(figure.longestStep, app.takeLongest());
        figure.found = table->ListIndex() >= 0 ? table->Cell(table->ListIndex(), column) : QString();
    }
    Clock::setSource(previous);
    return figure;
}

// QTableView's type-ahead over the table's rows, in a QStandardItemModel
// sorted by the same column; a fresh view each run, as each run is a new
// search.
TypeAheadFigure typeAheadInTableView(SteppedApplication &app, SidebarListbox *table, int column,
                                     const QString &letters, int runs)
{
    QStandardItemModel model(0, table->ColumnCount());
    for (int row = 0; row < table->ListCount(); ++row) {
        QList<QStandardItem *> items;
        for (int cell = 0; cell < table->ColumnCount(); ++cell)
            items.append(new QStandardItem(table->Cell(row, cell)));
        model.appendRow(items);
    }
    model.sort(column);
    TypeAheadFigure figure;
    for (int run = 0; run < runs; ++run) {
        QTableView view;
        view.resize(table->size());
        view.verticalHeader()->hide();
        // Typing in a table view edits the cell unless told otherwise.
        view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setModel(&model);
        view.show();
        view.setCurrentIndex(model.index(0, column));
        settle();
        app.takeLongest();
        figure.totals.append(typeInto(&view, letters));
        settle();
        figure.longestStep = std::max(figure.longestStep, app.takeLongest());
        figure.found = view.currentIndex().data().toString();
    }
    return figure;
}

// Both type-aheads went to a row of the letters' name.
bool typeAheadsAgree(const QString &letters, const TypeAheadFigure &mine, const TypeAheadFigure &theirs)
{
    if (mine.found.startsWith(letters, Qt::CaseInsensitive)
        && mine.found.compare(theirs.found, Qt::CaseInsensitive) == 0)
        return true;
    std::fflush(stdout);
    std::fprintf(stderr, "%s: type-ahead to \"%s\" went to \"%s\" here, \"%s\" in QTableView\n", kBench,
                 qPrintable(letters), qPrintable(mine.found), qPrintable(theirs.found));
    return false;
}

void printTypeAhead(const QString &letters, const TypeAheadFigure &mine, const TypeAheadFigure &theirs)
{
    const double list = median(mine.totals);
    const double view = median(theirs.totals);
    std::printf("\n2c. type-ahead of \"%s\" (%lld keys) in the table sorted by Last Name\n", qPrintable(letters),
                static_cast<long long>(letters.size()));
    std::printf("  %-28s %10s %10s %10s %12s\n", "", "median", "fastest", "slowest", "longest step");
    for (const auto &[label, figure] : {std::pair{"the table", &mine}, std::pair{"QTableView", &theirs}}) {
        std::printf("  %-28s %7.3f ms %7.3f ms %7.3f ms %9.3f ms\n", label, median(figure->totals),
                    *std::min_element(figure->totals.cbegin(), figure->totals.cend()),
                    *std::max_element(figure->totals.cbegin(), figure->totals.cend()), figure->longestStep);
    }
    std::printf("  ratio table / QTableView: %.3f\n", view > 0 ? list / view : -1);
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.value(0) == u"--generate") {
        QCoreApplication app(argc, argv);
        return generate(args.value(1), args.value(2).toInt());
    }
    int count = 100000;
    int runs = 5;
    QString dir;
    for (qsizetype i = 0; i + 1 < args.size(); i += 2) {
        if (args.at(i) == u"--records")
            count = args.at(i + 1).toInt();
        else if (args.at(i) == u"--runs")
            runs = std::max(1, args.at(i + 1).toInt());
        else if (args.at(i) == u"--dir")
            dir = args.at(i + 1);
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The bench's own preferences, never the user's.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QTemporaryDir scratch;
    if (dir.isEmpty())
        dir = scratch.path();
    QDir().mkpath(dir);
    const QString listFile = dir + QStringLiteral("/list.qmal");
    const QString csvFile = dir + QStringLiteral("/list.csv");
    if (!QFile::exists(listFile) || !QFile::exists(csvFile)) {
        const int made = QProcess::execute(QString::fromLocal8Bit(argv[0]),
                                           {QStringLiteral("--generate"), dir, QString::number(count)});
        if (made != 0)
            return 2;
    }

    SteppedApplication app(argc, argv);
    LocalPreferences::install();
    CorePreferences::Load();
    std::printf("list_pane_bench: %d records, %d runs per search\n", count, runs);
    bool figuresHold = true;

    // ---- 1. load and show
    QElapsedTimer reading;
    reading.start();
    auto list = std::make_shared<QMAddressList>();
    {
        const XMLData root = XMLData::CreateFromFile(FolderItem(listFile));
        list->Load(root.GetXMLData(QStringLiteral("//List")));
    }
    const double readMs = milliseconds(reading);
    const double peakAfterReading = residentMegabytes("VmHWM:");
    const double residentAfterReading = residentMegabytes("VmRSS:");
    // A second peak, of the pane alone: the reader's document is gone, its
    // memory is given back, and the kernel's peak starts again from here.
    malloc_trim(0);
    const double residentAfterTrim = residentMegabytes("VmRSS:");
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
    }

    auto *window = new wndMessage;
    window->SetupToolbar();
    window->ConfigureControls(FolderItem());
    while (window->isBeingPlaced())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // The Address Lists page in front, so the table paints as it would.
    window->xToolbar()->ButtonPressed(QStringLiteral("btnAddressLists"));
    QElapsedTimer turning;
    turning.start();
    while (window->panMain()->Value() != 4 && turning.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    wndMessage::setDeleteQuestionHook([](QMessageBox *) { return true; });
    list->UniqueID = window->ReturnNewAddressListUID();
    window->AddressLists.append(list);
    SidebarListbox *sidebar = window->lstAddressLists();
    sidebar->AddRowSmartTVX(list->Name, false, list->UniqueID, nullptr, 0);
    SidebarListbox *table = window->lstAddressList_Records();
    const Shown first = showList(app, window);
    std::printf("\n1. load and show\n");
    std::printf("  reading the list file          %9.2f ms (%lld records)\n", readMs,
                static_cast<long long>(list->Records.size()));
    std::printf("  memory after reading: %.1f MB resident, %.1f MB at the peak; %.1f MB once the reader's "
                "memory is given back\n",
                residentAfterReading, peakAfterReading, residentAfterTrim);
    std::printf("  selecting it (search texts)    %9.2f ms\n", first.selectMs);
    std::printf("  first screen of rows           %9.2f ms\n", first.load.firstRows);
    std::printf("  complete table                 %9.2f ms (%d rows, %d ticks, longest main-thread step %.2f ms "
                "incl. the column fitting)\n",
                first.completeMs, table->ListCount(), first.load.ticks, first.longestStep);
    figuresHold = BenchCheck::some(kBench, "records in the list", list->Records.size()) && figuresHold;
    figuresHold = showsEveryRecord("rows of the complete table", first, window, *list) && figuresHold;

    // ---- 2. keystrokes, without a sort column, then sorted by last name
    QList<KeystrokeFigure> unsorted;
    for (const Keystroke &search : keystrokes())
        unsorted.append(keystroke(app, window, search, runs));
    // The keystrokes ended on the cleared search: every row is shown.
    settle();
    app.takeLongest();
    QElapsedTimer sorting;
    sorting.start();
    const double sortMs = app.step([&] { table->PressHeader(2); });
    waitForLoad(window, sorting);
    settle();
    const double sortLongest = app.takeLongest();
    const double fitMs = app.step([&] { table->AdjustColumnWidths(); });
    settle();
    QList<KeystrokeFigure> sorted;
    for (const Keystroke &search : keystrokes())
        sorted.append(keystroke(app, window, search, runs));

    // ---- the list shown anew, the table sorted by Last Name: its search
    // texts made again and its order by that column taken from the filter
    app.step([&] { sidebar->ListIndex(-1); });
    const Shown again = showList(app, window);
    figuresHold = showsEveryRecord("rows of the table shown again", again, window, *list) && figuresHold;

    // ---- 3. memory
    const double panePeak = residentMegabytes("VmHWM:");
    const double resident = residentMegabytes("VmRSS:");
    const double peak = std::max(peakAfterReading, panePeak);

    const QList<PeerFigure> peer = runPeer(csvFile, runs);
    printKeystrokes("2. one keystroke of live search (the runs' median, fastest and slowest; python: the same "
                    "filter, median)",
                    unsorted, peer);
    std::printf("\n  sorting the complete table by Last Name: %.2f ms (longest main-thread step %.2f ms); fitting "
                "its columns: %.2f ms\n",
                sortMs, sortLongest, fitMs);
    printKeystrokes("2b. the same keystrokes with the table sorted by Last Name", sorted, peer);
    std::printf("\n  the list shown again, sorted by Last Name: selecting it %.2f ms, first screen of rows %.2f ms, "
                "complete table %.2f ms (%d ticks, longest main-thread step %.2f ms)\n",
                again.selectMs, again.load.firstRows, again.completeMs, again.load.ticks, again.longestStep);
    figuresHold = rowsAgree("unsorted", unsorted, peer) && figuresHold;
    figuresHold = rowsAgree("sorted by Last Name", sorted, peer) && figuresHold;

    // ---- 2c. type-ahead, sorted by Last Name, every row shown
    const QString letters = typeAheadLetters(table->Cell(table->ListCount() - 1, 2));
    const TypeAheadFigure tableTypeAhead = typeAheadInTable(app, table, 2, letters, runs);
    const TypeAheadFigure viewTypeAhead = typeAheadInTableView(app, table, 2, letters, runs);
    printTypeAhead(letters, tableTypeAhead, viewTypeAhead);
    figuresHold = typeAheadsAgree(letters, tableTypeAhead, viewTypeAhead) && figuresHold;

    std::printf("\n3. peak resident memory (VmHWM) after load, show and the keystrokes: %.1f MB\n", peak);
    std::printf("  of which reading the list file (the document tree and the list at once): %.1f MB\n",
                peakAfterReading);
    std::printf("  peak from showing the list through the keystrokes: %.1f MB (resident now %.1f MB)\n", panePeak,
                resident);

    // ---- beside them: the snapshot and the one-pass operations
    std::printf("\n4. one-pass work at %lld records\n", static_cast<long long>(list->Records.size()));
    QList<double> snapshots;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const RecordSearchSnapshotRef snapshot = RecordSearchSnapshot::ofAddressList(*list);
        snapshots.append(milliseconds(timer));
    }
    std::printf("  making the search snapshot          %9.2f ms (median)\n", median(snapshots));
    QList<qint32> allIds;
    for (const QMContactEntryRef &record : std::as_const(list->Records))
        allIds.append(record->UniqueID);
    const QList<qint32> halfIds = allIds.mid(0, allIds.size() / 2);
    const Engine::NameChoice choice = Engine::NameChoice::fromPreferences();
    const QList<std::pair<const char *, std::function<void(QMAddressList &)>>> tools = {
        {"Clean Sub-Addressing", [](QMAddressList &l) { RecordTools::cleanSubAddressing(l); }},
        {"Clean Whitespace", [](QMAddressList &l) { RecordTools::cleanWhitespace(l); }},
        {"Flag Duplicate E-Mails", [](QMAddressList &l) { RecordTools::flagDuplicateEMails(l); }},
        {"Flag Duplicate Names", [&choice](QMAddressList &l) { RecordTools::flagDuplicateNames(l, choice); }},
        {"Flag Invalid E-Mails", [](QMAddressList &l) { RecordTools::flagInvalidEMails(l); }},
        {"Flag by status (Bounced)", [](QMAddressList &l) { RecordTools::flagByStatus(l, QStringLiteral("Bounced")); }},
        {"Delete by status (Bounced)",
         [](QMAddressList &l) { RecordTools::deleteByStatus(l, QStringLiteral("Bounced")); }},
        {"Flag Selection As, all records",
         [&allIds](QMAddressList &l) { RecordTools::flagSelectionAs(l, allIds, QStringLiteral("Sent")); }},
        {"deleting 50,000 records by id", [&halfIds](QMAddressList &l) { RecordTools::deleteRecords(l, halfIds); }},
    };
    for (const auto &[name, tool] : tools)
        std::printf("  %-35s %9.2f ms\n", name, timeOnCopy(*list, tool));

    // Through the window: the selection read from the table, the change,
    // and the reload that follows it, loaded to the end.
    BlueSearchBar *bar = window->barAddressListRecordSearch();
    bar->CurrentSearchProvider.clear();
    bar->txtSearch()->setText(QString());
    window->AddressList_ReloadRecords();
    waitForLoad(window, sorting);
    selectAll(table);
    wndMessage::setMenuChooser([](QMenu *menu, const QPoint &) -> QAction * {
        for (QAction *entry : menu->actions()) {
            if (entry->menu() && entry->text() == u"Flag Selection As")
                return entry->menu()->actions().at(14); // "Sent"
        }
        return nullptr;
    });
    const int flagged = table->SelCount();
    QElapsedTimer flagging;
    flagging.start();
    window->btnAddressListRecord_Menu()->Push();
    const double flagMs = milliseconds(flagging);
    waitForLoad(window, flagging);
    std::printf("  window: Flag Selection As on %d     %9.2f ms (+ reload to the end %.2f ms)\n", flagged, flagMs,
                milliseconds(flagging) - flagMs);
    figuresHold = BenchCheck::same(kBench, "rows selected to flag", flagged, "records in the list",
                                   list->Records.size())
                  && figuresHold;

    bar->CurrentSearchProvider = QStringLiteral("Note");
    bar->txtSearch()->setText(QStringLiteral("even"));
    window->AddressList_ReloadRecords();
    waitForLoad(window, sorting);
    selectAll(table);
    const int selected = table->SelCount();
    const qsizetype before = list->Records.size();
    QElapsedTimer deleting;
    deleting.start();
    window->AddressList_RecordDelete();
    const double deleteMs = milliseconds(deleting);
    waitForLoad(window, deleting);
    std::printf("  window: deleting %d selected records %9.2f ms (+ reload to the end %.2f ms; %lld left)\n",
                selected, deleteMs, milliseconds(deleting) - deleteMs, static_cast<long long>(list->Records.size()));
    figuresHold = BenchCheck::some(kBench, "rows selected to delete", selected) && figuresHold;
    figuresHold = BenchCheck::same(kBench, "records left after the delete", list->Records.size(), "expected",
                                   before - selected)
                  && figuresHold;

    std::fflush(stdout);
    // The run changed the list; the figures are all this program keeps.
    wndMessage::setSaveQuestionHook([](QMessageBox *) { return QMessageBox::Discard; });
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->close();
    delete window;
    return figuresHold ? 0 : BenchCheck::kFiguresDoNotHold;
}
