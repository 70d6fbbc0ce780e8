#ifndef QUILLMERE_WYSZUKAJ_H
#define QUILLMERE_WYSZUKAJ_H

#include <QDialog>

// Placeholder until the search dialog lands.
class Wyszukaj : public QDialog
{
    Q_OBJECT
public:
    explicit Wyszukaj(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags())
        : QDialog(parent, flags)
    {
        setModal(true);
    }
signals:
    void ustaw_rec(QString id);
};

#endif
