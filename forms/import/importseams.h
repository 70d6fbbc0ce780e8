#ifndef QUILLMERE_IMPORTSEAMS_H
#define QUILLMERE_IMPORTSEAMS_H

#include <QString>

#include <functional>

class ImportPreview;
class QProgressDialog;
class QWidget;

// Where the import meets the user through modal windows: the file chooser, the preview,
// the progress dialog and the summary box. Tests put their own in place, so no modal
// window waits for a click; an empty function restores the real one.
namespace ImportSeams {

using FileChooser = std::function<QString(QWidget *parent)>;
QString chooseFile(QWidget *parent);
void setFileChooser(FileChooser chooser);

// Runs the preview; true when the user chose to import.
using PreviewRunner = std::function<bool(ImportPreview &preview)>;
bool runPreview(ImportPreview &preview);
void setPreviewRunner(PreviewRunner runner);

// The box at the end of an import (or when a file cannot be imported at all).
using SummaryBox = std::function<void(QWidget *parent, const QString &title, const QString &text)>;
void showSummary(QWidget *parent, const QString &title, const QString &text);
void setSummaryBox(SummaryBox box);

// Told of every progress step with the dialog (hidden until the work has taken about half
// a second), so a test can press its Cancel.
using ProgressObserver = std::function<void(QProgressDialog &dialog, qint64 done, qint64 total)>;
void observeProgress(QProgressDialog &dialog, qint64 done, qint64 total);
void setProgressObserver(ProgressObserver observer);

} // namespace ImportSeams

#endif
