// ZIP archives unpacked into the workspaces folder. Property: nothing an archive holds lands
// outside the folder it is unpacked into. Each input is unpacked into root/parent/target, three
// fresh temporary folders; afterwards root must hold only parent and parent only target, and
// target nothing but plain files and folders. Refusals must be our Exception.

#include "FuzzSupport.h"

#include "platform/Exception.h"
#include "services/GettingStartedArchive.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace quillbay;

namespace {

bool holdsOnly(const QString &folder, const QString &name)
{
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return entries == QStringList { name };
}

void checkOnlyPlainEntries(const QString &folder)
{
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        fuzz::require(!info.isSymLink(), "an unpacked entry is no symbolic link", info.filePath());
        fuzz::require(info.isFile() || info.isDir(), "an unpacked entry is a file or a folder", info.filePath());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QTemporaryDir root;
    fuzz::require(root.isValid(), "a temporary folder can be created");
    const QString parent = root.filePath(QStringLiteral("parent"));
    const QString target = QDir(parent).filePath(QStringLiteral("target"));
    fuzz::require(QDir().mkpath(target), "the target folder can be created");

    try {
        GettingStartedArchive::extractArchive(fuzz::bytesOf(data, size), target);
    } catch (const Exception &) {
        // Entries written before the failure stay; they must still be inside the target.
    }

    fuzz::require(holdsOnly(root.path(), QStringLiteral("parent")), "nothing lands beside the parent folder");
    fuzz::require(holdsOnly(parent, QStringLiteral("target")), "nothing lands beside the target folder");
    checkOnlyPlainEntries(target);
    return 0;
}
