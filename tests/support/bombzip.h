#ifndef QUILLMERE_BOMBZIP_H
#define QUILLMERE_BOMBZIP_H

#include <QByteArray>
#include <QList>
#include <QString>

// A part made of pieces, each written `times` times: a zip bomb of gigabytes stays a file of
// about a thousandth of that, written in a moment (each piece is compressed once and its
// compressed block repeated).
struct ZipPiece
{
    QByteArray bytes;
    qint64 times = 1;
};
struct BombPart
{
    QString name;
    QList<ZipPiece> pieces;
};
bool writeBombZip(const QString &path, const QList<BombPart> &parts);

#endif
