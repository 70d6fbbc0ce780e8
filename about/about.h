#ifndef QUILLMERE_ABOUT_H
#define QUILLMERE_ABOUT_H

#include <QDialog>

// Placeholder until the About box lands.
class About : public QDialog
{
    Q_OBJECT
public:
    explicit About(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QDialog(parent, flags)
    {
    }
};

#endif
