#include "forms/about/about.h"

#include "core/settings/maker.h"
#include "forms/common/formlook.h"
#include "forms/common/startup.h"

#include <QFontInfo>

#include <QCoreApplication>

About::About(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
    ui.setupUi(this);
    // The name twice as large as the other texts, at every form size.
    constexpr qreal NameScale = 2.0;
    ui.label->setProperty(FormLook::TextScaleProperty, NameScale);
    QFont name = ui.label->font();
    name.setPixelSize(qRound(QFontInfo(name).pixelSize() * NameScale));
    ui.label->setFont(name);
    // Drawn large enough for the largest form size; the label scales it to its own size.
    ui.label_Icon->setPixmap(Startup::programIcon().pixmap(QSize(512, 512)));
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
