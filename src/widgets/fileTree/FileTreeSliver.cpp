#include "widgets/fileTree/FileTreeSliver.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "widgets/fileTree/FileTreeUtils.h"

namespace quillbay {

FileTreeSliver::FileTreeSliver(QString folder, QString query, QWidget *parent)
    : TreeList(parent)
    , m_folder(std::move(folder))
    , m_query(std::move(query))
{
    setObjectName(QStringLiteral("FileTreeSliver"));
    reload();
}

void FileTreeSliver::setFolder(QString folder)
{
    if (folder != m_folder) {
        m_rows.clear();
        m_folder = std::move(folder);
    }
    reload();
}

void FileTreeSliver::setQuery(QString query)
{
    m_query = std::move(query);
    reload();
}

void FileTreeSliver::setRoot(QString folder, QString query)
{
    if (folder != m_folder) {
        m_rows.clear();
        m_folder = std::move(folder);
    }
    m_query = std::move(query);
    reload();
}

void FileTreeSliver::reload()
{
    const int generation = ++m_generation;
    if (m_folder.isEmpty()) {
        _apply({});
        return;
    }
    if (!m_query.isEmpty()) {
        launch(this, _search(m_query, generation));
        return;
    }
    m_searching = false;
    QList<FileTreeUtils::ListedEntry> entries;
    try {
        entries = FileTreeUtils::sortAndFilterListing(
            FileManager::instance().getAllWithin(m_folder), m_query, AppConfigService::instance().getShowConfigFiles());
    } catch (const std::exception &error) {
        // The body shows the folder as empty; the reason goes to the console.
        Console::log(QStringLiteral("Error listing folder: %1").arg(errorText(error)));
    }
    _apply(std::move(entries));
}

QCoro::Task<void> FileTreeSliver::_search(QString query, int generation)
{
    m_searching = true;
    const QString folder = m_folder;
    const bool showConfigFiles = AppConfigService::instance().getShowConfigFiles();
    const auto work = [folder, query, showConfigFiles] {
        return FileTreeUtils::sortAndFilterListing(
            FileManager::instance().getAllWithin(folder), query, showConfigFiles);
    };
    QList<FileTreeUtils::ListedEntry> entries;
    try {
        entries = co_await whileAlive(this, runInBackground(work));
    } catch (const Exception &error) {
        if (error.kind() == ErrorKind::Cancelled) {
            throw;
        }
        Console::log(QStringLiteral("Error listing folder: %1").arg(errorText(error)));
    } catch (const std::exception &error) {
        Console::log(QStringLiteral("Error listing folder: %1").arg(errorText(error)));
    }
    if (generation != m_generation) {
        co_return;
    }
    m_searching = false;
    _apply(std::move(entries));
}

void FileTreeSliver::_apply(QList<FileTreeUtils::ListedEntry> entries)
{
    m_files = FileTreeUtils::pathsOf(entries);
    m_rows.show(std::move(entries), m_query, [this] { Q_EMIT listed(); });
}

} // namespace quillbay
