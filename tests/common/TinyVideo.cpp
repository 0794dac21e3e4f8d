#include "common/TinyVideo.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace quillbay::test {

namespace {

void putU32(QByteArray &out, quint32 value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(char((value >> shift) & 0xFF));
    }
}

void putU16(QByteArray &out, quint16 value)
{
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}

QByteArray chunk(const char *fourcc, const QByteArray &body)
{
    QByteArray out(fourcc, 4);
    putU32(out, quint32(body.size()));
    out += body;
    if (body.size() % 2) {
        out.append('\0');
    }
    return out;
}

QByteArray list(const char *type, const QByteArray &body)
{
    return chunk("LIST", QByteArray(type, 4) + body);
}

QByteArray jpegFrame(QSize size, int index, int frames)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x1E, 0x3A, 0x5F));
    QPainter painter(&image);
    const int band = size.width() / 4;
    const int x = (size.width() - band) * index / std::max(1, frames - 1);
    painter.fillRect(x, 0, band, size.height(), QColor(0xF5, 0xA6, 0x23));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return bytes;
}

QByteArray headers(QSize size, int frames, int fps, quint32 largest)
{
    QByteArray avih;
    for (quint32 value : { quint32(1000000 / fps), largest * quint32(fps), 0u, 0x10u, quint32(frames), 0u, 1u, largest,
             quint32(size.width()), quint32(size.height()), 0u, 0u, 0u, 0u }) {
        putU32(avih, value);
    }
    QByteArray strh("vidsMJPG", 8);
    putU32(strh, 0);
    putU16(strh, 0);
    putU16(strh, 0);
    for (quint32 value : { 0u, 1u, quint32(fps), 0u, quint32(frames), largest, 0xFFFFFFFFu, 0u }) {
        putU32(strh, value);
    }
    for (int value : { 0, 0, size.width(), size.height() }) {
        putU16(strh, quint16(value));
    }
    QByteArray strf;
    putU32(strf, 40);
    putU32(strf, quint32(size.width()));
    putU32(strf, quint32(size.height()));
    putU16(strf, 1);
    putU16(strf, 24);
    strf += QByteArray("MJPG", 4);
    for (quint32 value : { quint32(size.width() * size.height() * 3), 0u, 0u, 0u, 0u }) {
        putU32(strf, value);
    }
    return list("hdrl", chunk("avih", avih) + list("strl", chunk("strh", strh) + chunk("strf", strf)));
}

} // namespace

bool writeTinyVideo(const QString &path, QSize size, int frames, int fps)
{
    QByteArray movi;
    QByteArray index;
    quint32 largest = 0;
    for (int i = 0; i < frames; ++i) {
        const QByteArray frame = jpegFrame(size, i, frames);
        largest = std::max(largest, quint32(frame.size()));
        // Offsets count from the "movi" type that starts the list's body.
        index += QByteArray("00dc", 4);
        putU32(index, 0x10);
        putU32(index, quint32(4 + movi.size()));
        putU32(index, quint32(frame.size()));
        movi += chunk("00dc", frame);
    }
    const QByteArray body
        = QByteArray("AVI ", 4) + headers(size, frames, fps, largest) + list("movi", movi) + chunk("idx1", index);
    const QByteArray riff = chunk("RIFF", body);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(riff) == riff.size();
}

} // namespace quillbay::test
