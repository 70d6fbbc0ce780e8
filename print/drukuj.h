#ifndef QUILLMERE_DRUKUJ_H
#define QUILLMERE_DRUKUJ_H

#include <QDialog>

// Placeholder until the print options dialog lands.
class Drukuj : public QDialog
{
    Q_OBJECT
public:
    Drukuj(QWidget *parent, Qt::WindowFlags flags, int recId) : QDialog(parent, flags), recId(recId) {}
    int recId;
};

#endif
