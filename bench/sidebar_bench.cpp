// SPDX-License-Identifier: GPL-3.0-or-later
// The sidebar list with a record table of 100,000 recipients, against
// QTableView over QStandardItemModel in the same run: filling six columns,
// painting one page at the top and one in the middle, sorting by a text and
// by a numeric column, and typing ahead to a late row. Prints milliseconds
// (the median of the runs) and the ratio list / peer for each step. When
// the list did not hold every row, or either type-ahead missed the row,
// a line says so and the exit status is 3.
//   build/bench/sidebar_bench [--rows N] [--runs N]
#include "ui/sidebar/SidebarListbox.h"

#include "BenchCheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>

namespace {

// Six columns, matching the six titles in both headings and the six strings of each record, so the
// list and the peer show the same grid.
constexpr int kColumns = 6;
// Both widgets get the same size, so a rendered page covers the same area and about the same
// number of rows in each.
constexpr int kWidth = 900;
constexpr int kHeight = 700;

// rows holds each record's six display strings; numbers holds the value of column 4 again as an
// int, index for index, so the peer can sort that column by value.
struct Records
{
    QList<QStringList> rows;
    QList<int> numbers;
};

// The fixed seed gives every run and both widgets the same records in the same order; changing the
// order of the random() calls below changes every record.
Records makeRecords(int count)
{
    static const QStringList firstNames{"Zoë", "Ada", "Grace", "Alan", "Barbara", "Edsger", "Katherine", "Donald"};
    static const QStringList statuses{"Ready", "Sent", "Bounced", "Unsubscribe", "Relay Denied"};
    std::mt19937 random(20240611);
    Records records;
    records.rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int number = int(random() % 1000000);
        // Zero-padded to six digits, so text order of last names follows the number; a draw of
        // 4217 gives "Lee-004217".
        const QString last = QStringLiteral("Lee-%1").arg(random() % 1000000, 6, 10, QLatin1Char('0'));
        records.numbers << number;
        // The row label is padded to six digits, so row 42 reads "Row 000042" and sorting the
        // labels as text restores record order for up to 1,000,000 rows.
        records.rows << QStringList{QStringLiteral("Row %1").arg(i, 6, 10, QLatin1Char('0')),
                                    firstNames.at(int(random() % firstNames.size())), last,
                                    QStringLiteral("%1.%2@example.org").arg(firstNames.at(i % 8).toLower(), last),
                                    QString::number(number), statuses.at(int(random() % statuses.size()))};
    }
    return records;
}

// Sorts its own copy and takes the element at size / 2, which for an even count is the upper of
// the two middle values: {1, 2, 3, 4} gives 3.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// Wall time of work in milliseconds, from nanoseconds: 2,500,000 ns gives 2.5.
double timed(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

// Two passes, so events posted while the first pass is handled also run before the next timing
// starts.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// SearchOnKeydown is set because the type-ahead step sends key presses to this list and then
// checks which row is selected.
std::unique_ptr<SidebarListbox> makeList()
{
    auto list = std::make_unique<SidebarListbox>();
    list->BackgroundStyle(1);
    list->HasHeading(true);
    list->ColumnCount(kColumns);
    list->Heading(-1, QStringLiteral("Row\tFirst name\tLast name\tE-mail\tNumber\tStatus"));
    list->SearchOnKeydown = true;
    list->resize(kWidth, kHeight);
    return list;
}

// The vertical header is hidden so the viewport holds only cells, as the list's does; the peer
// sorts through model->sort, not the view.
std::unique_ptr<QTableView> makeView()
{
    auto view = std::make_unique<QTableView>();
    view->resize(kWidth, kHeight);
    view->verticalHeader()->hide();
    view->setSortingEnabled(false);
    return view;
}

// One AddRow per record, in record order; this loop is the whole of the list's timed fill.
void fillList(SidebarListbox &list, const Records &records)
{
    for (const QStringList &row : records.rows)
        list.AddRow(row);
}

// Column 4 holds the int from numbers in the display role rather than its text, so sort(4) orders
// by value; every other column holds the record's text.
std::unique_ptr<QStandardItemModel> fillModel(const Records &records)
{
    auto model = std::make_unique<QStandardItemModel>(0, kColumns);
    model->setHorizontalHeaderLabels({"Row", "First name", "Last name", "E-mail", "Number", "Status"});
    for (qsizetype i = 0; i < records.rows.size(); ++i) {
        const QStringList &row = records.rows.at(i);
        QList<QStandardItem *> items;
        items.reserve(kColumns);
        for (int column = 0; column < kColumns; ++column) {
            auto *item = new QStandardItem;
            // The peer sorts numbers by value from numbers it holds.
            if (column == 4)
                item->setData(records.numbers.at(i), Qt::DisplayRole);
            else
                item->setText(row.at(column));
            items << item;
        }
        model->appendRow(items);
    }
    return model;
}

// Only the render call is timed, not the image allocation. Callers render once untimed after each
// scroll and keep the second time.
double renderOnce(QWidget *viewport)
{
    QImage image(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    return timed([&] { viewport->render(&image); });
}

// One KeyPress per character, with key code 0 and the character as text. sendEvent delivers it
// synchronously, so the search has run when this returns.
void typeInto(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

// One line of the report: list and peer each gather one time per run, and the median of each is
// printed at the end.
struct Step
{
    QString name;
    QList<double> list;
    QList<double> peer;
};

} // namespace

int main(int argc, char **argv)
{
    // Defaults to the offscreen platform so the benchmark runs without a display; a platform that
    // is already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 100000;
    int runs = 3;
    const QStringList arguments = app.arguments();
    // A flag counts only when a value follows it, so a trailing flag is ignored. A value that is
    // not a number gives 0.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments.at(i) == QLatin1String("--rows"))
            rows = arguments.at(i + 1).toInt();
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = arguments.at(i + 1).toInt();
    }
    // Built once and shared by every run and both widgets.
    const Records records = makeRecords(rows);
    // The late row the type-ahead goes to: one whose label has no letter
    // twice in a row, which a fast typist's repeat would swallow.
    QString late;
    // Walks back from the last row and keeps the first label with no character repeated next to
    // itself. With 100,000 rows, every label from "row 099999" down to "row 099000" holds "99",
    // and "row 098989" is the first one taken.
    for (int row = rows - 1; row >= 0 && late.isEmpty(); --row) {
        const QString label = records.rows.at(row).at(0).toLower();
        bool repeats = false;
        for (qsizetype i = 1; i < label.size(); ++i)
            repeats = repeats || label.at(i) == label.at(i - 1);
        if (!repeats)
            late = label;
    }

    Step fill{QStringLiteral("fill (AddRow / appendRow)"), {}, {}};
    Step renderTop{QStringLiteral("render page at top"), {}, {}};
    Step renderMiddle{QStringLiteral("render page in middle"), {}, {}};
    Step sortText{QStringLiteral("sort by text column"), {}, {}};
    Step sortNumber{QStringLiteral("sort by numeric column"), {}, {}};
    Step typeAhead{QStringLiteral("type ahead to a late row"), {}, {}};
    Step sourceRender{QStringLiteral("row source: render middle"), {}, {}};
    Step sourceSort{QStringLiteral("row source: sort by text"), {}, {}};

    // Starts as BenchCheck::some on the row count; each later check is and-ed into it.
    bool figuresHold = BenchCheck::some("sidebar_bench", "rows", rows);
    for (int run = 0; run < runs; ++run) {
        // --- the sidebar list
        std::unique_ptr<SidebarListbox> list = makeList();
        list->show();
        settle();
        fill.list << timed([&] { fillList(*list, records); });
        settle();
        // The check is written first so it still runs, and reports, in runs after an earlier
        // failure.
        figuresHold = BenchCheck::same("sidebar_bench", "rows of the list", list->ListCount(), "records", rows)
                      && figuresHold;
        // Scroll, render once untimed, then time the second render; the middle page below does the
        // same at row rows / 2.
        list->ScrollPosition(0);
        renderOnce(list->viewport());
        renderTop.list << renderOnce(list->viewport());
        list->ScrollPosition(rows / 2);
        renderOnce(list->viewport());
        renderMiddle.list << renderOnce(list->viewport());
        // The numeric sort starts from the order the text sort left, as the peer's does.
        sortText.list << timed([&] {
            list->SortedColumn(2);
            list->Sort();
        });
        sortNumber.list << timed([&] {
            list->SortedColumn(4);
            list->Sort();
        });
        // The selection is put on row 0 so the search starts from the top.
        list->SortedColumn(-1);
        list->ListIndex(0);
        typeAhead.list << timed([&] { typeInto(list.get(), late); });
        // A miss is reported and clears figuresHold, but the run goes on, so the timings are still
        // printed.
        if (list->Cell(list->ListIndex(), 0).toLower() != late) {
            QTextStream(stderr) << "type-ahead missed the row\n";
            figuresHold = false;
        }
        // The list is destroyed before the next widget is built, so no two benchmarked widgets
        // exist at once.
        list.reset();

        // --- the same list reading a row source
        std::unique_ptr<SidebarListbox> sourced = makeList();
        // The lambdas capture records by reference, so records must outlive sourced; it does, as a
        // local of main. RowTag returns the row index.
        fw::ListboxRowSource source;
        source.RowCount = [&records] { return int(records.rows.size()); };
        source.CellText = [&records](int row, int column) { return records.rows.at(row).at(column); };
        source.RowTag = [](int row) { return QVariant(row); };
        sourced->setRowSource(source);
        sourced->show();
        settle();
        // No fill is timed here: cells are read through the source when rendering and sorting.
        sourced->ScrollPosition(rows / 2);
        renderOnce(sourced->viewport());
        sourceRender.list << renderOnce(sourced->viewport());
        sourceSort.list << timed([&] {
            sourced->SortedColumn(2);
            sourced->Sort();
        });
        sourced.reset();

        // --- the peer
        std::unique_ptr<QTableView> view = makeView();
        view->show();
        settle();
        std::unique_ptr<QStandardItemModel> model;
        // The peer's fill covers both building the model and handing it to the view.
        fill.peer << timed([&] {
            model = fillModel(records);
            view->setModel(model.get());
        });
        settle();
        view->scrollToTop();
        renderOnce(view->viewport());
        renderTop.peer << renderOnce(view->viewport());
        view->scrollTo(model->index(rows / 2, 0), QAbstractItemView::PositionAtTop);
        renderOnce(view->viewport());
        // The peer has no row-source form, so its middle render and text sort times also stand as
        // the peer figures for the two row-source steps.
        const double middle = renderOnce(view->viewport());
        renderMiddle.peer << middle;
        sourceRender.peer << middle;
        const double byText = timed([&] { model->sort(2); });
        sortText.peer << byText;
        sourceSort.peer << byText;
        sortNumber.peer << timed([&] { model->sort(4); });
        // Sorting by the zero-padded row label puts the rows back in record order before the
        // search starts at row 0.
        model->sort(0);
        view->setCurrentIndex(model->index(0, 0));
        // One keyboardSearch call per character, as typeInto sends one key press per character.
        typeAhead.peer << timed([&] {
            for (const QChar c : late)
                view->keyboardSearch(QString(c));
        });
        if (view->currentIndex().siblingAtColumn(0).data().toString().toLower() != late) {
            QTextStream(stderr) << "QTableView's type-ahead missed the row\n";
            figuresHold = false;
        }
        // The model is detached from the view before the model is destroyed, so the view never
        // points at a deleted model.
        view->setModel(nullptr);
        model.reset();
        view.reset();
    }

    QTextStream out(stdout);
    out << "rows=" << rows << " runs=" << runs << " (median milliseconds)\n";
    // The ratio is list divided by peer, and 0 when the peer median is 0: 12 ms against 48 ms
    // prints 0.25.
    for (const Step *step : {&fill, &renderTop, &renderMiddle, &sortText, &sortNumber, &typeAhead, &sourceRender,
                             &sourceSort}) {
        const double mine = median(step->list);
        const double theirs = median(step->peer);
        out << qSetFieldWidth(28) << Qt::left << step->name << qSetFieldWidth(0) << " list " << qSetRealNumberPrecision(4)
            << mine << " ms  peer " << theirs << " ms  ratio " << (theirs > 0 ? mine / theirs : 0) << "\n";
    }
    return figuresHold ? 0 : BenchCheck::kFiguresDoNotHold;
}
