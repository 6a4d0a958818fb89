// SPDX-License-Identifier: GPL-3.0-or-later
// The controls of the window kit side by side, each on a labelled row, so
// they can be looked at together. Sections are added by functions below;
// a new control gets a function of its own and a line in main().
#include "ui/bars/BlueSearchBar.h"
#include "ui/bars/BluebarTVX.h"
#include "ui/bars/PopupCanvasTVX.h"
#include "ui/bars/ProgressBarTVX.h"
#include "ui/bars/TexturedButtonTVX.h"
#include "ui/bars/UtilityButtonBar.h"
#include "ui/services/CoreBasicUIServices.h"
#include "ui/services/PictureAssets.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/CheckboxTVX.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/DateFieldTVX.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/text/TextAreaUndo.h"
#include "ui/text/TextFieldUndo.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A window of labelled rows in two columns of sections, and below them
// sections as wide as the window.
class ControlGallery : public QWidget
{
public:
    // The page stacks a row of two grid columns first; wide sections added later by addWideSection
    // land below it. In each grid, column 0 holds the labels and column 1 is stretched, so the
    // controls take the spare width.
    ControlGallery()
    {
        setWindowTitle(QStringLiteral("Control Gallery"));
        m_page = new QVBoxLayout(this);
        auto *columns = new QHBoxLayout;
        m_page->addLayout(columns);
        // The reference loop writes each new grid into m_columns, so addRow and addSection can
        // later find it by index.
        for (QGridLayout *&column : m_columns) {
            column = new QGridLayout;
            column->setColumnStretch(1, 1);
            column->setVerticalSpacing(6);
            columns->addLayout(column, 1);
        }
    }

    // The next rows go into the given column (0 or 1).
    void useColumn(int column) { m_current = column; }

    // The heading spans both grid columns of the current side at the next free row. Rows are only
    // ever appended, so rowCount() serves as the next free row.
    void addSection(const QString &title)
    {
        QGridLayout *grid = m_columns[m_current];
        const int row = grid->rowCount();
        grid->addWidget(sectionHeading(title), row, 0, 1, 2);
    }

    // The label goes in column 0 and the control in column 1 of the same new row of the column
    // chosen by useColumn.
    void addRow(const QString &label, QWidget *control)
    {
        QGridLayout *grid = m_columns[m_current];
        const int row = grid->rowCount();
        auto *name = new QLabel(label);
        // Beside a tall control the label stands at its top line.
        const bool tall = control->sizeHint().height() > 2 * name->sizeHint().height();
        grid->addWidget(name, row, 0, Qt::AlignRight | (tall ? Qt::AlignTop : Qt::AlignVCenter));
        grid->addWidget(control, row, 1);
    }

    // A section across both columns, below them.
    void addWideSection(const QString &title, QWidget *content)
    {
        // The heading is added with no stretch, while the content gets stretch 1, so extra window
        // height goes to the content (the sidebar lists) and not to the spacing.
        m_page->addWidget(sectionHeading(title));
        m_page->addWidget(content, 1);
    }

    // An empty stretched row after the last row of each column takes the leftover height, so rows
    // pack at the top instead of spreading out. It belongs after the last addRow; main calls it
    // before adding the wide section, which goes into the page layout instead.
    void finish()
    {
        for (QGridLayout *column : m_columns)
            column->setRowStretch(column->rowCount(), 1);
    }

protected:
    // The program's windows tell their custom-drawn controls when they
    // become active or inactive; this plain window does the same, or the
    // buttons and bars keep the inactive look they were first drawn in.
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::ActivationChange) {
            // Every descendant is repainted, not only direct children, because the custom controls
            // sit inside helper widgets and layouts.
            for (QWidget *child : findChildren<QWidget *>())
                child->update();
        }
        // The base handler still runs, so normal activation handling is kept.
        QWidget::changeEvent(event);
    }

private:
    // The heading uses the label's own font with bold set, so it follows the application style and
    // size.
    static QLabel *sectionHeading(const QString &title)
    {
        auto *heading = new QLabel(title);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        return heading;
    }

    QVBoxLayout *m_page = nullptr;
    // The two side-by-side grids, indexed by m_current; useColumn only switches which one later
    // rows go into.
    QGridLayout *m_columns[2] = {nullptr, nullptr};
    int m_current = 0;
};

// Creates a bare text field and fills in its text; each caller then sets its flags on the result.
TextFieldUndo *field(const QString &text)
{
    auto *created = new TextFieldUndo;
    created->setText(text);
    return created;
}

void addTextFields(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Text fields"));
    gallery.addRow(QStringLiteral("Plain"), field(QStringLiteral("Spring newsletter")));

    auto *number = field(QStringLiteral("1250"));
    number->NumberField = true;
    gallery.addRow(QStringLiteral("Number"), number);

    auto *currency = field(QStringLiteral("12.5"));
    currency->CurrencyField = true;
    // Runs after both the text and CurrencyField are set, so the check it makes sees the starting
    // "12.5" as a currency field.
    currency->ValidateFieldTVX();
    gallery.addRow(QStringLiteral("Currency"), currency);

    auto *link = field(QStringLiteral("www.example.com/subscribe"));
    link->URLField = true;
    gallery.addRow(QStringLiteral("URL"), link);

    auto *password = field(QStringLiteral("secret"));
    password->setPassword(true);
    gallery.addRow(QStringLiteral("Password"), password);

    auto *cue = field(QString());
    cue->setCueText(QStringLiteral("Search recipients"));
    gallery.addRow(QStringLiteral("Cue text"), cue);

    auto *readOnly = field(QStringLiteral("smtp.example.com:587"));
    readOnly->setReadOnly(true);
    gallery.addRow(QStringLiteral("Read-only"), readOnly);

    auto *right = field(QStringLiteral("42"));
    right->setAlignmentCode(3);
    // The limit of 5 matches what the row's label says.
    right->setLimitText(5);
    gallery.addRow(QStringLiteral("Right, 5 max"), right);
}

void addTextArea(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Text area"));
    auto *area = new TextAreaUndo;
    area->setMinimumHeight(150);
    // The cursor writes each run with its own character format. The two "\n" inserts break the
    // text into three paragraphs.
    QTextCursor cursor(area->document());
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat coloured;
    coloured.setForeground(QColor(0xC0, 0x30, 0x30));
    QTextCharFormat underlined;
    underlined.setFontUnderline(true);
    cursor.insertText(QStringLiteral("Dear "), plain);
    cursor.insertText(QStringLiteral("(~ Recipient->FirstName ~)"), bold);
    cursor.insertText(QStringLiteral(",\nthe "), plain);
    cursor.insertText(QStringLiteral("spring issue"), italic);
    cursor.insertText(QStringLiteral(" is out, with "), plain);
    cursor.insertText(QStringLiteral("twelve new recipes"), coloured);
    cursor.insertText(QStringLiteral(" and a "), plain);
    cursor.insertText(QStringLiteral("reader survey"), underlined);
    cursor.insertText(QStringLiteral(".\n"), plain);
    cursor.insertText(QStringLiteral("Centred closing line"), plain);
    // The list has three values, one for each paragraph the inserts above created.
    area->setParaghraphAlignments({1, 1, 2});
    // Clearing both stacks means undo cannot take the area back to empty past the sample text.
    area->document()->clearUndoRedoStacks();
    gallery.addRow(QStringLiteral("Styled"), area);
}

void addChoices(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Choices"));
    auto *combo = new ComboBoxUndo;
    // Each row carries a numeric tag beside its text; setText then shows the text of the first
    // row.
    combo->AddRowWithTagTVX(QStringLiteral("smtp.example.com"), 1);
    combo->AddRowWithTagTVX(QStringLiteral("mail.example.org"), 2);
    combo->setText(QStringLiteral("smtp.example.com"));
    gallery.addRow(QStringLiteral("Combo box"), combo);

    auto *popup = new PopupMenuTVX;
    popup->AddRowWithTagTVX(QStringLiteral("Normal"), QStringLiteral("3"), PictureAssets::Pair(QStringLiteral("picAppIcon")),
                            false);
    popup->AddRowWithTagTVX(QStringLiteral("Urgent"), QStringLiteral("1"),
                            PictureAssets::Pair(QStringLiteral("picModernAlert16px")), false);
    popup->AddRowWithTagTVX(QStringLiteral("Low"), QStringLiteral("5"), nullptr, false);
    // The first argument matches the value given with the "Urgent" row, so that row is the one
    // shown.
    popup->SetPopupSelectionTVX(QStringLiteral("1"), true, 0, false);
    gallery.addRow(QStringLiteral("Popup menu"), popup);

    auto *checked = new CheckboxTVX(QStringLiteral("Check for updates at start-up"));
    checked->setValue(true);
    gallery.addRow(QStringLiteral("Checkbox"), checked);
    auto *mixed = new CheckboxTVX(QStringLiteral("Some recipients chosen"));
    mixed->SetIndeterminate();
    gallery.addRow(QStringLiteral("Indeterminate"), mixed);
    gallery.addRow(QStringLiteral("Unchecked"), new CheckboxTVX(QStringLiteral("Include the system profile")));
}

void addDateField(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Date field"));
    auto *date = new DateFieldTVX;
    // The handler runs each time the field's Open event fires and sets the same fixed date, so the
    // control always opens on that day. It captures the field pointer, which lives as long as the
    // field does.
    date->on.Open = [date] { date->SetCurrentDate(FWDate::fromFields(2015, 3, 7)); };
    date->setMaximumWidth(120);
    gallery.addRow(QStringLiteral("Date"), date);
}

TexturedButtonTVX *texturedButton(const QString &caption, bool dark, bool pressed)
{
    auto *button = new TexturedButtonTVX;
    // The fixed size gives every textured button the same width whatever its caption.
    button->setFixedSize(150, 23);
    button->setCaption(caption);
    button->setDarkButton(dark);
    button->setDrawPressed(pressed);
    return button;
}

// Each segment draws its top, bottom and left borders only. Segments are packed with no spacing,
// so each left edge closes the segment before it, and the last segment adds its own right border.
UtilityButtonBar *barSegment(int width, const QString &caption, bool button)
{
    auto *segment = new UtilityButtonBar;
    segment->setFixedSize(width, 23);
    segment->IsButton = button;
    segment->setCaption(caption);
    segment->setBorderColor(QColor(0xB8, 0xB8, 0xB8));
    segment->HasTopBorder = true;
    segment->HasBottomBorder = true;
    segment->HasLeftBorder = true;
    return segment;
}

void addButtonsAndBars(ControlGallery &gallery)
{
    gallery.addSection(QStringLiteral("Buttons and bars"));
    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(texturedButton(QStringLiteral("Deliver Mail"), false, false));
    row->addWidget(texturedButton(QStringLiteral("Previous"), false, true));
    row->addStretch();
    gallery.addRow(QStringLiteral("Textured"), buttons);
    auto *dark = new QWidget;
    // Without autoFillBackground the dark Window colour of the palette would not be painted, and
    // the dark buttons would sit on the normal background.
    dark->setAutoFillBackground(true);
    QPalette darkPalette = dark->palette();
    darkPalette.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark->setPalette(darkPalette);
    auto *darkRow = new QHBoxLayout(dark);
    darkRow->setContentsMargins(4, 4, 4, 4);
    darkRow->addWidget(texturedButton(QStringLiteral("Check All"), true, false));
    darkRow->addWidget(texturedButton(QStringLiteral("Uncheck All"), true, true));
    darkRow->addStretch();
    gallery.addRow(QStringLiteral("Dark"), dark);

    auto *strip = new QWidget;
    auto *segments = new QHBoxLayout(strip);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    // Two icon-only button segments, each showing one toolbar picture.
    for (const QString &name : {QStringLiteral("picToolbarAddressLists"), QStringLiteral("picToolbarVariableLists")}) {
        UtilityButtonBar *add = barSegment(28, QString(), true);
        add->setIcon(PictureAssets::Pair(name));
        segments->addWidget(add);
    }
    // Shows a segment fixed in its pressed look with a bold caption.
    UtilityButtonBar *pressed = barSegment(28, QStringLiteral("B"), true);
    pressed->setTextBold(true);
    pressed->setDrawPressed(true);
    segments->addWidget(pressed);
    UtilityButtonBar *popup = barSegment(80, QStringLiteral("Insert"), true);
    popup->IsPopupButton = true;
    segments->addWidget(popup);
    UtilityButtonBar *status = barSegment(200, QStringLiteral("Record 3 of 120"), false);
    status->HasRightBorder = true;
    // Stretch 1 lets the status segment take whatever width the strip has left after the fixed
    // segments.
    segments->addWidget(status, 1);
    gallery.addRow(QStringLiteral("Utility bar"), strip);

    auto *popupCanvas = new PopupCanvasTVX;
    popupCanvas->setFixedSize(200, 18);
    popupCanvas->setCurrentText(QStringLiteral("Spring Subscribers"));
    gallery.addRow(QStringLiteral("Popup canvas"), popupCanvas);

    auto *progress = new ProgressBarTVX;
    progress->setMaximum(100);
    progress->setValue(62);
    gallery.addRow(QStringLiteral("Progress"), progress);

    auto *search = new BlueSearchBar;
    search->setFixedSize(450, 31);
    search->HasSearchMenu = true;
    search->CurrentSearchProvider = QStringLiteral("email");
    // The menu is filled on demand with three actions. Each action's data holds the scope string,
    // and the "email" entry matches CurrentSearchProvider set above.
    search->PopulateDropDown = [](QMenu *&menu) {
        for (const auto &[text, scope] : {std::pair{"All Fields", "all"}, {"E-Mail", "email"}, {"Name", "name"}})
            menu->addAction(QString::fromLatin1(text))->setData(QString::fromLatin1(scope));
        return false;
    };
    gallery.addRow(QStringLiteral("Search bar"), search);
    auto *active = new BlueSearchBar;
    active->setFixedSize(450, 31);
    active->setGraphicalStyle(1);
    active->setCustomSearchCaption(QStringLiteral("Values"));
    // The search field has text and the cancel canvas is flagged as active, so the bar shows its
    // active state.
    active->txtSearch()->setText(QStringLiteral("smith"));
    active->cvsCancel()->SearchActive = true;
    gallery.addRow(QStringLiteral("Graphite, active"), active);
}

// The list sidebar of a message window: section headers, pictures and
// count badges in the source-list style.
SidebarListbox *listSidebar()
{
    // The list is fixed at 200 pixels wide and sits to the left of the record table in
    // addSidebarLists.
    auto *sidebar = new SidebarListbox;
    sidebar->BackgroundStyle(2);
    sidebar->HasRightBorder(true);
    sidebar->SkipDefaultIndent = true;
    sidebar->SearchOnKeydown = true;
    sidebar->CustomRowPictureColumn = -1;
    sidebar->setFixedWidth(200);
    const PictureTVXPtr lists = PictureAssets::Pair(QStringLiteral("picToolbarAddressLists"));
    const PictureTVXPtr variables = PictureAssets::Pair(QStringLiteral("picToolbarVariableLists"));
    // Every row picture is scaled to 16 by 16 from the shared pair, so one asset serves all rows.
    const auto small = [](const PictureTVXPtr &picture) { return picture->ScaleTVX(16, 16, true, true, true, true); };
    sidebar->AddRowSmartTVX(QStringLiteral("ADDRESS LISTS"), true, QVariant(), nullptr, 0);
    const QList<QPair<QString, int>> addressLists{
        {QStringLiteral("Customers"), 1284}, {QStringLiteral("Newsletter"), 56}, {QStringLiteral("Staff"), 12}};
    for (const auto &[name, count] : addressLists) {
        // Each address-list row uses its own name as its tag, and its count badge is set through
        // LastIndex straight after the row is added.
        sidebar->AddRowSmartTVX(name, false, name, small(lists), 0);
        sidebar->RowShowCount(sidebar->LastIndex(), true);
        sidebar->RowCountBoxValue(sidebar->LastIndex(), count);
    }
    sidebar->AddRowSmartTVX(QStringLiteral("VARIABLE LISTS"), true, QVariant(), nullptr, 0);
    sidebar->AddRowSmartTVX(QStringLiteral("Greetings"), false, 1, small(variables), 0);
    sidebar->AddRowSmartTVX(QStringLiteral("Signatures"), false, 2, small(variables), 0);
    sidebar->RowShowCount(sidebar->LastIndex(), true);
    sidebar->RowCountBoxValue(sidebar->LastIndex(), QStringLiteral("new"));
    // Index 1 is "Customers", the first row after the header at index 0.
    sidebar->ListIndex(1);
    return sidebar;
}

// A record table: striped rows under a heading, header rows with badges,
// a checkbox in each record and a bounced record in its own colour.
SidebarListbox *recordTable()
{
    auto *records = new SidebarListbox;
    // The heading fills its five columns from one tab-separated string; the widths string lists
    // one width for each of the five columns.
    records->BackgroundStyle(1);
    records->HasHeading(true);
    records->ColumnCount(5);
    records->Heading(-1, QStringLiteral("Send\tFirst name\tLast name\tE-mail address\tStatus"));
    records->ColumnWidths(QStringLiteral("50,100,110,*,90"));
    records->SelectionType(1);
    records->EnableDrag(true);
    records->SearchOnKeydown = true;
    records->DefaultSearchColumn = 1;
    const QList<QStringList> people{
        {"Ada", "Lovelace", "ada@example.org", "Sent"},
        {"Grace", "Hopper", "grace.hopper@example.org", "Ready"},
        {"Alan", "Turing", "alan@example.net", "Bounced"},
        {"Barbara", "Liskov", "liskov@example.com", "Ready"},
        {"Edsger", "Dijkstra", "ewd@example.org", "Unsubscribe"},
        {"Katherine", "Johnson", "kj@example.org", "Ready"},
        {"Donald", "Knuth", "knuth@example.edu", "Sent"},
        {"Margaret", "Hamilton", "margaret@example.com", "Ready"},
    };
    // index runs over the whole people list across both sections: 2 sections of 4 records use all
    // 8 entries, so the list and the inner loop count have to change together.
    int index = 0;
    for (const QString &section : {QStringLiteral("Europe"), QStringLiteral("Elsewhere")}) {
        // A section header row keeps the first column empty and puts the section name in the
        // second. Its badge value of 4 matches the four records the inner loop adds under it.
        records->AddRow({QString(), section});
        records->RowIsHeader(records->LastIndex(), true);
        records->RowShowCount(records->LastIndex(), true);
        records->RowCountBoxValue(records->LastIndex(), 4);
        for (int i = 0; i < 4; ++i, ++index) {
            const QStringList &person = people.at(index);
            records->AddRow({QString(), person.at(0), person.at(1), person.at(2), person.at(3)});
            const int row = records->LastIndex();
            records->CellHasCheckBoxTVX(row, 0, true);
            // Indices 1, 4 and 7 (Grace, Edsger, Donald) are left unticked and the other five are
            // ticked, giving a mix of both states.
            records->CellCheck(row, 0, index % 3 != 1);
            if (person.at(3) == QLatin1String("Bounced")) {
                records->UseAltRowTextColor(row, true);
                records->RowTextColor(row, QColor(0xB0, 0x20, 0x20));
            }
        }
    }
    // Two ordinary records selected, the bounced one left in its colour.
    records->Selected(1, true);
    records->Selected(2, true);
    return records;
}

// Answers the record table, which takes the focus once the window shows,
// so its selection is seen as that of the list in use.
SidebarListbox *addSidebarLists(ControlGallery &gallery)
{
    auto *pair = new QWidget;
    // No margins or spacing, so the two lists touch. The fixed-width sidebar keeps 200 pixels and
    // the record table takes the rest through its stretch of 1.
    auto *layout = new QHBoxLayout(pair);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(listSidebar());
    SidebarListbox *records = recordTable();
    layout->addWidget(records, 1);
    pair->setMinimumHeight(300);
    gallery.addWideSection(QStringLiteral("Sidebar lists"), pair);
    return records;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    // The highlight colours are loaded before any control is built or painted.
    CoreBasicUI::loadHighlightColors();

    ControlGallery gallery;
    // useColumn sets the side for the sections that follow: text fields and date on the left, text
    // area and choices on the right, then buttons and bars back on the left, below the earlier
    // left sections.
    gallery.useColumn(0);
    addTextFields(gallery);
    addDateField(gallery);
    gallery.useColumn(1);
    addTextArea(gallery);
    addChoices(gallery);
    gallery.useColumn(0);
    addButtonsAndBars(gallery);
    // finish comes before the wide section, which goes into the page layout rather than into
    // either grid.
    gallery.finish();
    SidebarListbox *records = addSidebarLists(gallery);
    gallery.resize(1100, 960);
    gallery.show();
    // Controls show their active look only in the active window.
    gallery.activateWindow();
    // setFocus comes after show, once the table can take the focus.
    records->setFocus();
    // With a file name the gallery saves a picture of itself, as it looks
    // once shown and active, and ends (for displays without a window
    // manager to make it active).
    if (const QString shot = qEnvironmentVariable("QM_GALLERY_SHOT"); !shot.isEmpty()) {
        // The 500 ms delay lets the window paint and become active before grab() draws it. The
        // lambda captures the gallery by reference, which holds because the gallery lives in main
        // until exec() returns. The file suffix of the name picks the image format, and quit()
        // then ends exec().
        QTimer::singleShot(500, &gallery, [&gallery, shot] {
            gallery.grab().save(shot);
            QApplication::quit();
        });
    }
    return QApplication::exec();
}
