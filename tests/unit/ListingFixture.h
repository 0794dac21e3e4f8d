#pragma once

// The small workspace with fixed times whose listings and hash file are held as golden files
// (tests/fixtures/sync/), shared by the listing tests and the hash-file tests.

#include "common/TestSupport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

namespace quillbay::test {

inline QDateTime local(int year, int month, int day, int hour, int minute, int second, int msec)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec));
}

/** Files through QFile; folders cannot be opened by it, so they get their time from utimensat. */
inline void setModified(const QString &path, const QDateTime &time)
{
    if (QFileInfo(path).isDir()) {
        const qint64 ms = time.toMSecsSinceEpoch();
        const timespec times[2] = { { 0, UTIME_OMIT }, { static_cast<time_t>(ms / 1000), (ms % 1000) * 1000000 } };
        QVERIFY2(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0, qPrintable(path));
        return;
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadWrite), qPrintable(path));
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

/**
 * Makes the workspace at `root`: files and folders in and out of the listing, a name beyond
 * ASCII, an empty folder, an old hash file and a sync record. Its listings are
 * sync/listing.json, sync/listing-sized.json and sync/listing-hash.txt.
 */
inline QString makeFixtureWorkspace(const QString &root)
{
    makeTree(root, { "docs/sub/", "docs2/" });
    writeTestFile(root + "/a.md", "hello");
    writeTestFile(root + "/docs/a.md", "");
    writeTestFile(root + "/docs2/b.txt", "twelve bytes");
    writeTestFile(root + QStringLiteral("/Résumé.md"), "bonjour");
    writeTestFile(root + "/.config/workspace_image.png", "png");
    writeTestFile(root + "/.config/.workspace", "{\"hash\":\"old\"}");
    writeTestFile(root + "/.config/.sync-record", "{}");
    writeTestFile(root + "/x.swp", "swap");
    // Folders last: the files written into them change their times.
    setModified(root + "/a.md", local(2024, 5, 1, 9, 30, 12, 345));
    setModified(root + "/docs/a.md", local(2024, 5, 2, 10, 0, 1, 1));
    setModified(root + "/docs2/b.txt", local(2024, 12, 31, 0, 0, 0, 0));
    setModified(root + QStringLiteral("/Résumé.md"), local(2024, 6, 30, 23, 59, 59, 999));
    setModified(root + "/.config/workspace_image.png", local(2024, 1, 15, 8, 0, 0, 500));
    setModified(root + "/docs/sub", local(2024, 5, 2, 10, 0, 2, 2));
    setModified(root + "/docs", local(2024, 5, 2, 10, 0, 0, 0));
    setModified(root + "/docs2", local(2024, 5, 3, 11, 11, 11, 111));
    setModified(root + "/.config", local(2024, 1, 15, 8, 0, 0, 0));
    return root;
}

} // namespace quillbay::test
