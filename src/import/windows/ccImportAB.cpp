// SPDX-License-Identifier: GPL-3.0-or-later
#include "import/windows/ccImportAB.h"

#include "files/gui/FileDialogs.h"
#include "import/AddressBookChoices.h"
#include "import/windows/wndImport.h"
#include "message_window/wndMessage.h"
#include "platform/gui/SystemLook.h"
#include "platform/gui/Timer.h"
#include "platform/system/PlainAlert.h"
#include "ui/bars/ProgressBarTVX.h"
#include "ui/layout/CheckBox.h"
#include "ui/layout/Label.h"
#include "ui/layout/PagePanel.h"
#include "ui/layout/RadioButton.h"
#include "ui/layout/Separator.h"
#include "ui/sidebar/SidebarListbox.h"
#include "ui/text/ComboBoxUndo.h"
#include "ui/text/PopupMenuTVX.h"
#include "ui/window_services/CoreBasicUIMessageBox.h"
#include "ui/windows/ControlRegistry.h"
#include "ui/windows/ControlSetMember.h"

#include <QPushButton>

namespace {

// The pane's fixed size. The page panel covers all of it, and the progress page centres its
// controls on its 443-pixel width.
constexpr QSize kPaneSize(443, 426);
// Control index the headline gets in the lblBigInfo set, which lblBigInfo(index) looks up through
// controlSetMember.
constexpr qint32 kHeadlineIndex = 5;

// The SmallSystem or System face from SystemLook, made bold on request; label() uses it for every
// label it creates.
QFont systemFont(bool small = false, bool bold = false)
{
    QFont font = SystemLook::font(small ? QStringLiteral("SmallSystem") : QStringLiteral("System"), 0);
    font.setBold(bold);
    return font;
}

// Sets the object name and geometry and hands the same control back, so one expression creates,
// places and stores it. Names such as lblBigInfo and sepMain are what controlSetMember looks
// controls up by.
template<typename Control>
Control *placed(Control *control, const QString &name, const QRect &rect)
{
    control->setObjectName(name);
    control->setGeometry(rect);
    return control;
}

// With autoDefault off, giving this button the focus inside a dialog does not make it the default
// button for Return.
QPushButton *pushButton(QWidget *page, const QString &name, const QString &caption, const QRect &rect)
{
    auto *button = placed(new QPushButton(caption, page), name, rect);
    button->setAutoDefault(false);
    return button;
}

// The align value goes to setTextAlign unchanged. This pane passes 0 for the headline and the
// source line, and 1 for the single-line messages on the other pages.
fw::Label *label(QWidget *page, const QString &name, const QString &text, const QRect &rect, qint32 align,
                 bool bold, bool small = false)
{
    auto *control = placed(new fw::Label(page), name, rect);
    control->setFont(systemFont(small, bold));
    control->setText(text);
    control->setTextAlign(align);
    return control;
}

fw::CheckBox *checkBox(QWidget *page, const QString &name, const QString &caption, const QRect &rect)
{
    auto *box = placed(new fw::CheckBox(page), name, rect);
    box->setCaption(caption);
    return box;
}

} // namespace

// Every control is built here. ConfigureControls, called later by the import window, reads the
// address book and fills the choices.
ccImportAB::ccImportAB(QWidget *parent)
    : ContainerTVX(parent)
{
    setObjectName(QStringLiteral("myImportAB"));
    resize(kPaneSize);
    CreateControls();
}

ccImportAB::~ccImportAB() = default;

void ccImportAB::CreateControls()
{
    // Four pages indexed by the Page enum. The page shown is m_pages' value, which
    // pageDefaultButton and pageCancelButton read each time they are asked.
    m_pages = placed(new fw::PagePanel(this), QStringLiteral("panMain"), QRect(QPoint(0, 0), kPaneSize));
    m_pages->setPanelCount(4);
    createOptionsPage(m_pages->page(OptionsPage));
    createProgressPage(m_pages->page(ProgressPage));
    m_macOnly = label(m_pages->page(MacOnlyPage), QStringLiteral("lblMacOSXOnly"),
                      tr("Address Book Support is Mac OS X Only"), QRect(20, 200, 403, 20), 1, true);
    m_unavailable = label(m_pages->page(UnavailablePage), QStringLiteral("lblCannotABVars"),
                          tr("Cannot Import from Address Book"), QRect(20, 200, 403, 20), 1, true);
    // Starts on the options page. ConfigureControls may switch to UnavailablePage, and
    // btnImport_Action switches to ProgressPage.
    m_pages->setValue(OptionsPage);

    m_timer = new Timer(this);
    m_timer->setObjectName(QStringLiteral("tmrCheckThreadFinished"));
    // Never polls: each wake-up of the worker starts it for one early tick.
    m_timer->setPeriod(0);
    m_timer->setMode(Timer::ModeOff);
    connect(m_timer, &Timer::action, this, &ccImportAB::tmrCheckThreadFinished_Action);
    // A wake that arrives while no run is going is ignored, so the timer is only armed for a run
    // in progress.
    m_run.setWake(this, [this] {
        if (m_run.isRunning())
            m_timer->setMode(Timer::ModeSingle);
    });
}

void ccImportAB::createOptionsPage(QWidget *page)
{
    // The headline text comes from AddressBookChoices. Its kChooseFiles constant also gives the
    // file dialog's title in btnChooseVCards_Action.
    auto *headline = label(page, QStringLiteral("lblBigInfo"), AddressBookChoices::kHeadline,
                           QRect(20, 14, 403, 34), 0, true);
    headline->setMultiLine(true);
    ControlRegistry::setControlIndex(headline, kHeadlineIndex);
    // The source line and the choice of files stand in for the system
    // address book of other platforms: the desktop's cards, or files.
    m_chooseFiles = pushButton(page, QStringLiteral("btnChooseVCards"), AddressBookChoices::kChooseFiles,
                               QRect(20, 52, 160, 22));
    m_source = label(page, QStringLiteral("lblSource"), QString(), QRect(20, 80, 403, 17), 0, false, true);

    m_onlyGroup = checkBox(page, QStringLiteral("chkImportOnlyFromGroup"), tr("Only import from group:"),
                           QRect(20, 110, 190, 20));
    // The group popup stays disabled until the group box is checked and groups exist. readSources
    // and chkImportOnlyFromGroup_Action both apply that same rule.
    m_group = placed(new PopupMenuTVX(page), QStringLiteral("popABGroup"), QRect(213, 110, 210, 20));
    m_group->setEnabled(false);
    m_updateOnly = checkBox(page, QStringLiteral("chkUpdateExistingContactsOnly"), tr("Only update existing contacts"),
                            QRect(20, 138, 403, 20));
    m_erase = checkBox(page, QStringLiteral("chkSyncEraseNonExistant"),
                       tr("Erase contacts that do not exist in the Address Book"), QRect(40, 162, 383, 20));
    // Starts disabled. chkUpdateExistingContactsOnly_Action enables it from the update-only box's
    // value.
    m_erase->setEnabled(false);
    auto *middle = placed(new fw::Separator(page), QStringLiteral("sepMain"), QRect(20, 192, 403, 4));
    ControlRegistry::setControlIndex(middle, 1);

    // Each caption's position in this list becomes its button's control index and its place in
    // m_emailModes. emailMode() returns that position, so this order is the mode numbering the run
    // receives.
    const QStringList modes{tr("Import first e-mail per contact only"),
                            tr("Import all e-mails per contact matching the label:"),
                            tr("Import all contact e-mails")};
    // The gap between the second and third button, y 230 to 286, leaves room for the label filter
    // combo at y 256.
    const QList<QRect> places{QRect(20, 206, 403, 20), QRect(20, 230, 403, 20), QRect(20, 286, 403, 20)};
    for (qsizetype i = 0; i < modes.size(); ++i) {
        auto *button = placed(new fw::RadioButton(page), QStringLiteral("radEMailMode"), places.at(i));
        button->setCaption(modes.at(i));
        ControlRegistry::setControlIndex(button, qint32(i));
        // All three buttons join one set under the shared name, so checking one unchecks the
        // others.
        fw::RadioButton::joinSet(button, this, QStringLiteral("radEMailMode"));
        connect(button, &fw::RadioButton::action, this, &ccImportAB::radEMailMode_Action);
        m_emailModes.append(button);
    }
    // Auto-complete is off: the text in the combo is passed unchanged as the label filter in
    // btnImport_Action.
    m_labels = placed(new ComboBoxUndo(page), QStringLiteral("cmbABLabelFilter"), QRect(40, 256, 220, 22));
    m_labels->setAutoComplete(false);
    // The first mode starts checked. The label filter therefore starts disabled, matching
    // radEMailMode_Action, which enables it only for mode 1.
    m_emailModes.first()->setValue(true);
    m_labels->setEnabled(false);

    auto *bottom = placed(new fw::Separator(page), QStringLiteral("sepMain"), QRect(20, 370, 403, 4));
    ControlRegistry::setControlIndex(bottom, 0);
    m_cancel = pushButton(page, QStringLiteral("btnCancel"), tr("Cancel"), QRect(20, 386, 80, 20));
    m_import = pushButton(page, QStringLiteral("btnImport"), tr("Import"), QRect(343, 386, 80, 20));
    // Import stays disabled until readSources finds that the opened book can be imported.
    m_import->setEnabled(false);

    // The tab order follows the layout from top to bottom. The label combo sits between the second
    // and third mode buttons, where it appears on screen.
    setTabOrder(m_chooseFiles, m_onlyGroup);
    setTabOrder(m_onlyGroup, m_group);
    setTabOrder(m_group, m_updateOnly);
    setTabOrder(m_updateOnly, m_erase);
    setTabOrder(m_erase, m_emailModes.at(0));
    setTabOrder(m_emailModes.at(0), m_emailModes.at(1));
    setTabOrder(m_emailModes.at(1), m_labels);
    setTabOrder(m_labels, m_emailModes.at(2));
    setTabOrder(m_emailModes.at(2), m_cancel);
    setTabOrder(m_cancel, m_import);

    connect(m_chooseFiles, &QPushButton::clicked, this, &ccImportAB::btnChooseVCards_Action);
    connect(m_onlyGroup, &fw::CheckBox::action, this, &ccImportAB::chkImportOnlyFromGroup_Action);
    connect(m_updateOnly, &fw::CheckBox::action, this, &ccImportAB::chkUpdateExistingContactsOnly_Action);
    connect(m_cancel, &QPushButton::clicked, this, &ccImportAB::btnCancel_Action);
    connect(m_import, &QPushButton::clicked, this, &ccImportAB::btnImport_Action);
}

void ccImportAB::createProgressPage(QWidget *page)
{
    constexpr qint32 width = 342;
    // Centres the 342-pixel controls in the pane: (443 - 342) / 2 gives 50 by integer division.
    // The Stop button uses the same formula: (443 - 80) / 2 gives 181.
    const qint32 left = (kPaneSize.width() - width) / 2;
    m_status = label(page, QStringLiteral("lblBigStatusText"), tr("Importing records..."),
                     QRect(left, 170, width, 20), 1, true);
    m_progress = placed(new ProgressBarTVX(page), QStringLiteral("progImporting"), QRect(left, 196, width, 20));
    // The starting values; btnImport_Action sets them again for each run.
    m_progress->setMaximum(0);
    m_progress->setValue(0);
    m_stop = pushButton(page, QStringLiteral("btnImportStop"), tr("Stop"),
                        QRect((kPaneSize.width() - 80) / 2, 232, 80, 20));
    connect(m_stop, &QPushButton::clicked, this, &ccImportAB::btnImportStop_Action);
}

// Looks the label up by name and control index. The headline, made with index kHeadlineIndex, is
// the only lblBigInfo this pane creates.
fw::Label *ccImportAB::lblBigInfo(qint32 index) const
{
    return controlSetMember<fw::Label>(this, QStringLiteral("lblBigInfo"), index);
}

// This pane has two sepMain separators: index 1 between the options and the e-mail modes, and
// index 0 above the buttons.
fw::Separator *ccImportAB::sepMain(qint32 index) const
{
    return controlSetMember<fw::Separator>(this, QStringLiteral("sepMain"), index);
}

// qobject_cast gives null when the top-level widget is anything other than a wndImport.
wndImport *ccImportAB::wParentImport() const
{
    return qobject_cast<wndImport *>(window());
}

// Null when there is no import window or when its wParent gives null; every caller checks the
// result.
wndMessage *ccImportAB::messageWindow() const
{
    wndImport *window = wParentImport();
    return window ? window->wParent.data() : nullptr;
}

// The page is checked on each call, so the answer follows every showPage.
QPushButton *ccImportAB::pageDefaultButton() const
{
    return m_pages->Value() == OptionsPage ? m_import : nullptr;
}

QPushButton *ccImportAB::pageCancelButton() const
{
    return m_pages->Value() == OptionsPage ? m_cancel : nullptr;
}

// The page is set before pageChanged runs, so anything the window reads from the pane there, such
// as pageDefaultButton, already sees the new page.
void ccImportAB::showPage(qint32 page)
{
    m_pages->setValue(page);
    if (wndImport *window = wParentImport())
        window->pageChanged();
}

// ---- choices

void ccImportAB::ConfigureControls()
{
    wndImport *window = wParentImport();
    // A pane with no import window is treated like variable-list mode and gets the unavailable
    // page.
    if (!window || !window->AddressListMode) {
        showPage(UnavailablePage);
        return;
    }
    // The desktop sources are read with the default, empty CardsRead, since no cards have been
    // read beforehand.
    readSources(AddressBook::desktopSources());
}

void ccImportAB::readSources(const QList<AddressBookSource> &sources, const AddressBook::CardsRead &cardsRead)
{
    // Kept for btnImport_Action, which passes these sources to the run.
    m_sources = sources;
    const AddressBook book = AddressBookChoices::open(sources, cardsRead);
    m_source->setText(AddressBookChoices::sourceLine(sources, book));

    m_group->clear();
    m_group->addItems(AddressBookChoices::groupNames(book));
    // With groups, the first one is preselected and the box can be used. Without groups, the box
    // is unchecked and locked, so a group choice left from an earlier source cannot reach the
    // options.
    if (m_group->count() > 0) {
        m_group->setListIndex(0);
        m_onlyGroup->setEnabled(true);
    } else {
        m_onlyGroup->setValue(false);
        m_onlyGroup->setEnabled(false);
    }
    // The same rule as chkImportOnlyFromGroup_Action: the popup follows the box only when there
    // are groups to choose.
    m_group->setEnabled(m_onlyGroup->Value() && m_group->count() > 0);

    // The text typed or chosen stays: new choices do not undo the user's.
    const QString label = m_labels->Text();
    m_labels->clear();
    for (const QString &name : AddressBookChoices::labels(book))
        m_labels->AddRowWithTagTVX(name, QVariant());
    // The selection is cleared and the saved text put back. For example, a typed "work" stays even
    // when the new book has no label of that name.
    m_labels->setListIndex(-1);
    m_labels->setText(label);
    // Import is enabled or disabled afresh for each source read, so choosing files can turn it on
    // or off.
    m_import->setEnabled(AddressBookChoices::canImport(book));
}

void ccImportAB::btnChooseVCards_Action()
{
    FolderDialogOptionsTVX options;
    // The dialog title is the button's caption without its last three characters.
    options.Title = AddressBookChoices::kChooseFiles.chopped(3);
    options.AllowMultipleSelection = true;
    options.AllowFolderSelection = false;
    QList<FolderItem> chosen;
    // The check reads each file once; the address book is made from the
    // cards it read. The reader thread reads the files again, on its own.
    AddressBook::CardsRead cardsRead;
    // Each chosen file is checked in turn and shares one CardsRead. A file that fails is left out;
    // its message is shown, unless the failure has no text, in which case it is dropped silently.
    for (const FolderItem &file : FolderItemExtension::GetOpenMasterDialogTVX(options)) {
        if (const Failure failure = AddressBookChoices::checkChosenFile(file, &cardsRead); failure.ok())
            chosen.append(file);
        else if (!failure.text().isEmpty())
            CoreBasicUI::MsgBoxTVX(failure.text(), false, true, false, nullptr);
    }
    // Files that are all left out change nothing: the source stays.
    if (!chosen.isEmpty())
        readSources(AddressBookChoices::fileSources(chosen), cardsRead);
}

void ccImportAB::chkImportOnlyFromGroup_Action()
{
    // Reads both conditions again on every click, so unchecking disables the popup whatever groups
    // exist.
    m_group->setEnabled(m_onlyGroup->Value() && m_group->count() > 0);
}

void ccImportAB::chkUpdateExistingContactsOnly_Action()
{
    // The erase box keeps its mark: the finish reads it only together with
    // update-only.
    m_erase->setEnabled(m_updateOnly->Value());
}

void ccImportAB::radEMailMode_Action()
{
    // Mode 1 is the second button, the one whose caption mentions a label; only in that mode is
    // the label filter enabled.
    m_labels->setEnabled(emailMode() == 1);
}

// Returns the position of the first checked button, or 0, the first mode, when none is checked.
qint32 ccImportAB::emailMode() const
{
    for (qsizetype i = 0; i < m_emailModes.size(); ++i) {
        if (m_emailModes.at(i)->Value())
            return qint32(i);
    }
    return 0;
}

// ---- the run

void ccImportAB::btnCancel_Action()
{
    if (wndImport *window = wParentImport())
        window->close();
}

void ccImportAB::btnImport_Action()
{
    wndImport *window = wParentImport();
    wndMessage *message = messageWindow();
    // An import window, a message window and its current address list are all needed; otherwise
    // the click does nothing and the options page stays.
    if (!window || !message || !message->xCurrentAddressListRef)
        return;
    // Navigation is locked and ThreadBusy set before the run starts. finishImport releases both on
    // failure, or closes the window on success.
    window->lstNavigation()->setEnabled(false);
    window->ThreadBusy = true;
    AddressBookImportRun::Options options;
    options.importOnlyFromGroup = m_onlyGroup->Value();
    options.groupName = m_group->currentText();
    options.emailMode = emailMode();
    // The filter text is passed even when the e-mail mode is not 1 and the combo is disabled.
    options.labelFilter = m_labels->Text();
    options.sources = m_sources;
    // The run receives the current address list reference; the pane keeps no list of its own.
    options.list = message->xCurrentAddressListRef;
    m_run.start(options);
    // The progress controls are reset for each run, because a failed run returns to the options
    // page and the import can be started again.
    m_status->setText(tr("Importing records..."));
    m_progress->setMaximum(0);
    m_progress->setValue(0);
    m_stop->setEnabled(true);
    showPage(ProgressPage);
}

void ccImportAB::btnImportStop_Action()
{
    // Stop is disabled at once. The pane leaves the progress page only when a tick reports an
    // outcome and finishImport runs.
    m_stop->setEnabled(false);
    m_run.stop();
}

void ccImportAB::tmrCheckThreadFinished_Action()
{
    const auto show = [this](const AddressBookImportRun::Progress &progress) {
        m_status->setText(progress.status);
        m_progress->setMaximum(progress.maximum);
        m_progress->setValue(progress.value);
    };
    wndMessage *message = messageWindow();
    // The confirmation adds "This action cannot be undone." itself: it asks
    // the question alone.
    const auto confirm = [message](const QString &question) {
        // section keeps the text before the first blank line: "Erase 3 contacts?\n\nThis action
        // cannot be undone." becomes "Erase 3 contacts?". Without a message window the answer is
        // no.
        return message && message->askToDelete(question.section(QStringLiteral("\n\n"), 0, 0));
    };
    const std::optional<AddressBookImportRun::Outcome> outcome =
        m_run.tick(show, &PlainAlert::showEach, {m_updateOnly->Value(), m_erase->Value()}, confirm);
    if (outcome) {
        // The timer is turned off before finishing, so no further tick reaches a run whose outcome
        // has been handled.
        m_timer->setMode(Timer::ModeOff);
        finishImport(*outcome);
    }
}

void ccImportAB::finishImport(const AddressBookImportRun::Outcome &outcome)
{
    if (wndMessage *message = messageWindow()) {
        // The reload and ContentsChanged happen for every outcome, failed or not, as long as the
        // message window exists.
        message->AddressList_ReloadRecords();
        message->ContentsChanged = true;
    }
    if (outcome.failure.failed())
        CoreBasicUI::MsgBoxTVX(outcome.failure.text(), false, true, false, nullptr);
    wndImport *window = wParentImport();
    // Without an import window there is nothing to unlock or close; the error message has already
    // been shown.
    if (!window)
        return;
    window->ThreadBusy = false;
    // A failed run unlocks navigation and returns to the options page with its choices as they
    // were; a successful one closes the window.
    if (outcome.failure.failed()) {
        window->lstNavigation()->setEnabled(true);
        showPage(OptionsPage);
        return;
    }
    window->close();
}
