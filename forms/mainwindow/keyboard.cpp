#include "forms/mainwindow/quillmere.h"

#include "forms/common/rowfollower.h"
#include "forms/common/wholevaluetips.h"
#include "forms/mainwindow/tablekeys.h"
#include "core/list/bookrowsmodel.h"
#include "core/store/catalogue.h"

#include <QKeyEvent>

namespace {

// A menu action that clicks a button is enabled exactly when the button is, so the menu
// shows what can be done now (New is off between New and Save).
class EnabledLikeButton : public QObject
{
public:
    EnabledLikeButton(QAction *action, QWidget *button) : QObject(button), m_action(action)
    {
        action->setEnabled(button->isEnabled());
        button->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::EnabledChange)
            m_action->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
        return false;
    }

private:
    QAction *m_action;
};

// While the user types in a field, its word-deleting keys (Ctrl+Delete, Ctrl+Backspace)
// stay with the field; without this the window's Ctrl+Delete would delete the book.
class FieldKeepsWordKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::DeleteEndOfWord)
            || key->matches(QKeySequence::DeleteStartOfWord)) {
            key->accept();
            return true;
        }
        return false;
    }
};

} // namespace

// The keyboard's ways through the window that the form itself cannot set up.
void Quillmere::setUpKeyboard()
{
    const QList<QPair<QAction *, QWidget *>> buttonActions = {
        {ui.actionNowy, ui.pushButton_NEW},         {ui.actionZapisz, ui.pushButton_SAVE},
        {ui.actionUsun, ui.pushButton_DEL},         {ui.actionPierwszy, ui.pushButton_FIRST},
        {ui.actionPoprzedni, ui.pushButton_PREV},   {ui.actionNastepny, ui.pushButton_NEXT},
        {ui.actionOstatni, ui.pushButton_LAST}};
    for (const auto &pair : buttonActions)
        new EnabledLikeButton(pair.first, pair.second);

    new TableButtonKeys(ui.tableWidget_Autorzy, ui.pushButton_AUT_NOWY, ui.pushButton,
                        ui.pushButton_AUT_USUN);
    new TableButtonKeys(ui.tableWidget_Wydania, ui.pushButton_WYD_NOWY, ui.pushButton_PUB_SAVE,
                        ui.pushButton_WYD_USUN);
    new TableButtonKeys(ui.tableWidget_BIBLIO_WypoIN, ui.pushButton_BIBLIO_Nowy,
                        ui.pushButton_B_SAVE, ui.pushButton_BIBLIO_USUN);

    auto *fieldKeys = new FieldKeepsWordKeys(this);
    for (QLineEdit *field : findChildren<QLineEdit *>())
        field->installEventFilter(fieldKeys);
    ui.textEdit_Opis->installEventFilter(fieldKeys);

    auto *follower = new KeyboardRowFollower(ui.tableWidget_BooksList);
    connect(follower, &KeyboardRowFollower::rowChosen, this, [this](int row) {
        openKeyedBook(row);
    });

    WholeValueTips::install(this);
}

// A book reached in the list by the keyboard opens as a move does: the fields shown are
// stored first (an entry typed since New as a new book), then the book is loaded.
void Quillmere::openKeyedBook(int row)
{
    const qint64 id = booksModel->idAt(row);
    if (id <= 0)
        return;
    if (!isNewRec() && id == recAkt())
        return;
    SetRecAkt(QString::number(id));
}
