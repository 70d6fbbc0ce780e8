#include "forms/about/about.h"

#include "core/settings/maker.h"
#include "forms/common/startup.h"

#include <QCoreApplication>

About::About(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    ui.setupUi(this);
    // Drawn large enough for the largest form size; the label scales it to its own size.
    ui.label_Icon->setPixmap(Startup::programIcon().pixmap(QSize(256, 256)));
    showMakerLines();
}

// The maker's lines and the version are build settings, so the form cannot hold them; they still pass
// through the translator in the form's context, as its other texts do.
void About::showMakerLines()
{
    ui.label_2->setText(QCoreApplication::translate("About", Maker::copyrightLineSource()));
    ui.label_4->setText(QCoreApplication::translate("About", Maker::webAddressSource()));
    ui.label_version->setText(tr("Version %1").arg(Maker::version()));
}

void About::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange) {
        ui.retranslateUi(this);
        showMakerLines();
    }
    QDialog::changeEvent(event);
}

About::~About() = default;

void About::BTN_OK_CLICKED()
{
    close();
}
