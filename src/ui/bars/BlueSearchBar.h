// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

class BluebarTVX;
class QAction;
class QMenu;
class TextFieldUndo;
class Timer;

// The search field above a list: a caption, a rounded field with a
// borderless text field, a scope menu at the field's left end (optional)
// and a cancel button at its right end. It tells its holder what to search
// for with SearchBegin: on Return or Enter, half a second after the user
// stops typing (live search, unless switched off), when a scope is chosen
// and when the search is cancelled (with an empty text). The holder reads
// the scope from CurrentSearchProvider.
class BlueSearchBar : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString CustomSearchCaption READ CustomSearchCaption WRITE setCustomSearchCaption)

public:
    explicit BlueSearchBar(QWidget *parent = nullptr);

    // The tag text of the scope chosen last.
    QString CurrentSearchProvider;
    // The bar offers a scope menu; read when the bar opens.
    bool HasSearchMenu = false;
    // No search while typing, whatever the preference says.
    bool DisableLiveSearch = false;

    // 1 draws the pieces graphite; read from and written to all five.
    qint32 GraphicalStyle() const;
    void setGraphicalStyle(qint32 style);
    // Shown instead of "Search".
    QString CustomSearchCaption() const { return mCustomSearchCaption; }
    void setCustomSearchCaption(const QString &caption);

    BluebarTVX *cvsCancel() const { return m_cancel; }
    BluebarTVX *cvsSearchBoxBottom() const { return m_boxBottom; }
    TextFieldUndo *txtSearch() const { return m_search; }
    BluebarTVX *cvsSearchBoxTop() const { return m_boxTop; }
    BluebarTVX *cvsDrop() const { return m_drop; }
    BluebarTVX *cvsSearchLeftEmpty() const { return m_caption; }
    Timer *tmSearch() const { return m_timer; }

    // The holder fills the scope menu, each item with its scope as data; it
    // may replace the menu. True keeps the bar from showing it. Whatever
    // menu the holder leaves is the bar's, deleted once it has been shown
    // or refused: a replacement is a new menu, never one the holder keeps.
    std::function<bool(QMenu *&menu)> PopulateDropDown;

    // Runs the bar's opening the first time (it runs by itself when the bar
    // is first shown).
    void raiseOpen();

    // Shows the scope menu at a screen point and gives the chosen item, or
    // nullptr. Tests choose instead; returns the previous chooser.
    using MenuChooser = std::function<QAction *(QMenu *menu, const QPoint &at)>;
    static MenuChooser setMenuChooser(MenuChooser chooser);

Q_SIGNALS:
    // What to search for; empty means no filter.
    void SearchBegin(const QString &text);
    // The bar has opened and set up its scope cap.
    void Open();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();
    void txtSearch_TextChange();
    bool txtSearch_KeyDown(const QString &key);
    void tmSearch_Action();
    void cvsCancel_StopSearch();
    void cvsDrop_ShowSearchMenu(qint32 x, qint32 y);
    void showSearchState();

    BluebarTVX *m_cancel = nullptr;
    BluebarTVX *m_boxBottom = nullptr;
    TextFieldUndo *m_search = nullptr;
    BluebarTVX *m_boxTop = nullptr;
    BluebarTVX *m_drop = nullptr;
    BluebarTVX *m_caption = nullptr;
    Timer *m_timer = nullptr;
    QString mCustomSearchCaption;
    bool m_opened = false;
};
