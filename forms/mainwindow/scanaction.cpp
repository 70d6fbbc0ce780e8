// Record, Add by ISBN: the scan window beside the main window. Its books are written
// through the record editing, so each is a step of Edit, Undo; the list shows them at once.
#include "forms/mainwindow/quillmere.h"

#include "core/store/catalogue.h"
#include "forms/scan/scanwindow.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

QString scanActionText()
{
    return QCoreApplication::translate("Quillmere", "Add by &ISBN…");
}

// The entry follows a change of language as the entries of the form do.
class ScanActionText : public QObject
{
public:
    explicit ScanActionText(QAction *action) : QObject(action), m_action(action) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::LanguageChange)
            m_action->setText(scanActionText());
        return false;
    }

private:
    QAction *m_action;
};

} // namespace

void Quillmere::setUpScanAction()
{
    auto *scan = new QAction(scanActionText(), this);
    scan->setObjectName(QStringLiteral("actionAddByIsbn"));
    scan->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    ui.menuRekord->insertAction(ui.actionZapisz, scan);
    connect(scan, &QAction::triggered, this, &Quillmere::ActionAddByIsbn);
    installEventFilter(new ScanActionText(scan));
}

void Quillmere::ActionAddByIsbn()
{
    if (!scanWindow) {
        scanWindow = new ScanWindow(session, this);
        connect(scanWindow, &ScanWindow::bookChosen, this, [this](qint64 bookId) {
            SetRecAkt(QString::number(bookId));
        });
        connect(scanWindow, &ScanWindow::bookWritten, this, &Quillmere::showScannedBook);
    }
    scanWindow->show();
    scanWindow->raise();
    scanWindow->activateWindow();
}

// The list takes in the book; the book shown, when it is the one whose Amount rose and
// holds no edit, is read again.
void Quillmere::showScannedBook(qint64 bookId)
{
    const CatalogueConnection action; // see CatalogueConnection: one opening per action
    FillBooksList();
    if (isNewRec())
        return;
    if (bookId == recAkt() && !session.editing().changed(formEdit())) {
        if (!ReadRec())
            ShowRecPos();
        return;
    }
    selectShownBook();
    ShowRecPos();
}
