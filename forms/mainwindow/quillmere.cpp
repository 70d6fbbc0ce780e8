#include "forms/mainwindow/quillmere.h"

#include "forms/about/about.h"
#include "forms/common/cataloguetitle.h"
#include "forms/common/failurebox.h"
#include "forms/common/longvalues.h"
#include "forms/help/helpwindow.h"
#include "forms/loans/loandateedit.h"
#include "forms/common/formlook.h"
#include "forms/common/statusnotes.h"
#include "forms/mainwindow/detailcolumns.h"
#include "forms/mainwindow/detailtables.h"
#include "forms/mainwindow/isbnfieldcheck.h"
#include "core/model/bookfields.h"
#include "forms/print/drukuj.h"
#include "forms/search/wyszukaj.h"
#include "forms/settings/settingsdialog.h"
#include "core/lookup/lookupclient.h"
#include "core/store/catalogue.h"
#include "core/guard/catalogueupgrade.h"
#include "core/settings/backupsettings.h"

#include <QPointer>
#include <QSettings>
#include <QTextDocument>

Quillmere::Quillmere(QWidget *parent, Qt::WindowFlags flags) : QMainWindow(parent, flags)
{
    ui.setupUi(this);
    collectionTab = new CollectionTab({ui.lineEdit_Seria, ui.lineEdit_Tom, ui.lineEdit_Polka,
                                       ui.comboBox_Status, ui.ratingStars_Ocena,
                                       ui.checkBox_Chciane, ui.lineEdit_Dodano},
                                      this);
    CatalogueTitle::addFolder(this);
    for (QTableWidget *table : {ui.tableWidget_Autorzy, ui.tableWidget_Wydania,
                                ui.tableWidget_BIBLIO_WypoIN}) {
        allowLongCellTexts(table);
        showTextColumnsOnly(table);
        FormLook::widenHeaderSections(table->horizontalHeader());
    }
    setUpBooksList();
    // The loans' date cells: date lent and date returned.
    LoanDateEdit::install(ui.tableWidget_BIBLIO_WypoIN, {3, 4});
    setUpKeyboard();
    setUpScanAction();
    IsbnFieldCheck::install(ui.lineEdit_ISBN);
    // The session starts with no book (0) in browse mode; it asks and reports through the
    // window.
    session.setAsker([this](RecordEditing::Question question, int table, const QString &name,
                            const RecordEditing::Clashes &clashes) {
        return askAbout(question, table, name, clashes);
    });
    session.setReporter([this](const CatalogueFailure &failure) { showFailure(failure); });
    session.setOnHistoryChange([this] { updateUndoActions(); });
    lookupClient = new LookupClient(this);
    lookupClient->setObjectName(QStringLiteral("lookupClient"));
    // Ctrl+Y besides the desktop's Ctrl+Shift+Z. A line or text edit keeps both keys and
    // Ctrl+Z for its own typing (it claims them before a window shortcut).
    ui.actionRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                 QKeySequence(Qt::CTRL | Qt::Key_Y)});
    CatalogueUpgrade::Result upgrade;
    if (!DatabaseFileExists()) {
        for (const CatalogueFailure &failure : CreateDatabase())
            FailureBox::show(this, failure.title, failure.text);
    } else {
        QSettings settings(BackupSettings::userSettingsFile(), QSettings::IniFormat);
        upgrade = CatalogueUpgrade::atOpening(BackupSettings::load(settings).folderPath());
    }
    ReadStartRec();
    FillBooksList();
    // Said once the window holds the catalogue, so no note of the reading covers it.
    if (upgrade.outcome == CatalogueUpgrade::Result::Newer)
        FailureBox::show(this, tr("A catalogue of a newer version"), upgrade.text());
    else if (!upgrade.text().isEmpty())
        StatusNotes::show(statusBar(), upgrade.text());
}

Quillmere::~Quillmere()
{
    delete lookupWindow;
}

// Which editor of the form shows which column: the seventeen line edits in the order of
// BookFields; the description (a text edit) stands at its place as a null pointer. The
// core knows the columns and their captions only.
std::array<QLineEdit *, BookFieldCount> Quillmere::fieldEdits() const
{
    return {ui.lineEdit_Tytul,       ui.lineEdit_TytulOryg,      ui.lineEdit_Gatunek,
            ui.lineEdit_Count,       ui.lineEdit_DatePub,        ui.lineEdit_Publisher,
            ui.lineEdit_PubLang,     nullptr,                    ui.lineEdit_WL_Imienazw,
            ui.lineEdit_WL_Adres,    ui.lineEdit_MZ_Nazwa,       ui.lineEdit__MZ_Adres,
            ui.lineEdit_MZ_WWW,      ui.lineEdit_INFO_PageCount, ui.lineEdit_INFO_Format,
            ui.lineEdit_INFO_Oprawa, ui.lineEdit_INFO_Cena,      ui.lineEdit_ISBN};
}

QStringList Quillmere::formValues() const
{
    QStringList values;
    for (const QLineEdit *edit : fieldEdits())
        values << (edit ? LongValues::value(edit) : descriptionValue());
    return values;
}

void Quillmere::setFormValues(const QStringList &values)
{
    const auto edits = fieldEdits();
    for (int i = 0; i < BookFieldCount; ++i) {
        const QString value = values.value(i);
        if (edits[i]) {
            LongValues::show(edits[i], value);
            // A long value shows its start, which is how a book is recognised.
            edits[i]->setCursorPosition(0);
        } else
            setDescription(value);
    }
}

// The text edit shows a description with every \r, \r\n and paragraph separator as a line
// break, and its plain text would also turn non-breaking spaces and line separators into
// blanks and line breaks. So its raw text is read, with only the breaks between paragraphs
// made line breaks, and a description the user has not touched since it was loaded is
// written back exactly as it was stored.
void Quillmere::setDescription(const QString &value)
{
    // A long one shows its start, read-only, and stands for the whole value.
    LongValues::show(ui.textEdit_Opis, value);
    loadedDescription = value;
    shownDescription = descriptionShown();
}

QString Quillmere::descriptionShown() const
{
    QString text = ui.textEdit_Opis->document()->toRawText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QString Quillmere::descriptionValue() const
{
    const QString shown = descriptionShown();
    return shown == shownDescription ? loadedDescription : shown;
}

void Quillmere::ActionKoniec()
{
    close();
}

void Quillmere::ActionSettings()
{
    SettingsDialog::openOver(this);
}

void Quillmere::ActionHelp()
{
    HelpWindow::showManual(this);
}

void Quillmere::ActionSearch()
{
    auto *dialog = new Wyszukaj(nullptr, Qt::WindowFlags());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, SIGNAL(ustaw_rec(QString)), this, SLOT(SetRecAkt(QString)));
    dialog->setSearchedHook([window = QPointer<Quillmere>(this)](int count) {
        if (window)
            StatusNotes::searchResult(window->statusBar(), count);
    });
    dialog->show();
}

// The report reads the catalogue, so the edit goes into it first.
void Quillmere::ActionPrint()
{
    {
        const CatalogueConnection action; // see CatalogueConnection: one opening per action
        if (!leaveBook(RecordEditing::Way::Move, true).goOn)
            return;
    }
    auto *dialog = new Drukuj(nullptr, Qt::WindowFlags(), recAkt());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}

void Quillmere::ActionAbout()
{
    auto *dialog = new About(nullptr, Qt::WindowFlags());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
}
