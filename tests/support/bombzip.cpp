#include "bombzip.h"

#include <QFile>

#include <zlib.h>

namespace {

void putLe(QByteArray &out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// Raw deflate of `bytes` ended by a full flush: a block that needs nothing before it, so it
// can be repeated as it is.
QByteArray deflatedBlock(z_stream &stream, const QByteArray &bytes, int flush)
{
    QByteArray out;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    char buffer[65536];
    do {
        stream.next_out = reinterpret_cast<Bytef *>(buffer);
        stream.avail_out = sizeof buffer;
        deflate(&stream, flush);
        out.append(buffer, int(sizeof buffer - stream.avail_out));
    } while (stream.avail_out == 0 || stream.avail_in > 0);
    return out;
}

// The CRC-32 of `crc`'s bytes (`length` of them) written `times` times.
uLong repeatedCrc(uLong crc, qint64 length, qint64 times)
{
    uLong result = crc32(0, nullptr, 0);
    uLong power = crc; // of 2^k copies
    qint64 powerLength = length;
    bool first = true;
    for (qint64 n = times; n > 0; n >>= 1) {
        if (n & 1) {
            result = first ? power : crc32_combine(result, power, z_off_t(powerLength));
            first = false;
        }
        if (n > 1) {
            power = crc32_combine(power, power, z_off_t(powerLength));
            powerLength *= 2;
        }
    }
    return result;
}

} // namespace

bool writeBombZip(const QString &path, const QList<BombPart> &parts)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray directory;
    for (const BombPart &part : parts) {
        z_stream stream{};
        if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        const qint64 offset = file.pos();
        const QByteArray name = part.name.toUtf8();
        QByteArray header;
        putLe(header, 0x04034b50, 4);
        putLe(header, 20, 2);
        putLe(header, 0x0800, 2); // names in UTF-8
        putLe(header, 8, 2);      // deflate
        putLe(header, 0, 4);      // time and date
        const qint64 crcAt = header.size();
        putLe(header, 0, 12); // CRC and sizes, filled in below
        putLe(header, quint64(name.size()), 2);
        putLe(header, 0, 2);
        header += name;
        file.write(header);
        uLong crc = crc32(0, nullptr, 0);
        quint64 packed = 0;
        quint64 unpacked = 0;
        // A small piece repeated goes in chunks of about a megabyte, so that the repeats
        // compress together.
        QList<ZipPiece> pieces;
        for (const ZipPiece &piece : part.pieces) {
            const qint64 perChunk = qMax<qint64>(1, (1 << 20) / qMax(1, piece.bytes.size()));
            if (piece.times >= 2 * perChunk) {
                pieces << ZipPiece{piece.bytes.repeated(int(perChunk)), piece.times / perChunk};
                if (piece.times % perChunk)
                    pieces << ZipPiece{piece.bytes.repeated(int(piece.times % perChunk)), 1};
            } else {
                pieces << ZipPiece{piece.bytes.repeated(int(piece.times)), 1};
            }
        }
        for (const ZipPiece &piece : pieces) {
            const QByteArray block = deflatedBlock(stream, piece.bytes, Z_FULL_FLUSH);
            for (qint64 i = 0; i < piece.times; ++i)
                file.write(block);
            packed += quint64(block.size()) * quint64(piece.times);
            unpacked += quint64(piece.bytes.size()) * quint64(piece.times);
            const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef *>(piece.bytes.constData()), uInt(piece.bytes.size()));
            crc = crc32_combine(crc, repeatedCrc(pieceCrc, piece.bytes.size(), piece.times),
                                z_off_t(qint64(piece.bytes.size()) * piece.times));
        }
        const QByteArray end = deflatedBlock(stream, QByteArray(), Z_FINISH);
        file.write(end);
        packed += quint64(end.size());
        deflateEnd(&stream);
        if (unpacked >= 0xffffffffu || packed >= 0xffffffffu)
            return false; // no zip64 here
        QByteArray sizes;
        putLe(sizes, crc, 4);
        putLe(sizes, packed, 4);
        putLe(sizes, unpacked, 4);
        const qint64 after = file.pos();
        file.seek(offset + crcAt);
        file.write(sizes);
        file.seek(after);
        putLe(directory, 0x02014b50, 4);
        putLe(directory, 20, 2);
        putLe(directory, 20, 2);
        putLe(directory, 0x0800, 2);
        putLe(directory, 8, 2);
        putLe(directory, 0, 4);
        directory += sizes;
        putLe(directory, quint64(name.size()), 2);
        putLe(directory, 0, 6);  // extra, comment, disk
        putLe(directory, 0, 6);  // attributes
        putLe(directory, quint64(offset), 4);
        directory += name;
    }
    const qint64 directoryAt = file.pos();
    file.write(directory);
    QByteArray end;
    putLe(end, 0x06054b50, 4);
    putLe(end, 0, 4);
    putLe(end, quint64(parts.size()), 2);
    putLe(end, quint64(parts.size()), 2);
    putLe(end, quint64(directory.size()), 4);
    putLe(end, quint64(directoryAt), 4);
    putLe(end, 0, 2);
    file.write(end);
    return file.error() == QFileDevice::NoError && file.flush();
}
