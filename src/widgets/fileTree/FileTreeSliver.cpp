#include "widgets/fileTree/FileTreeSliver.h"

#include "platform/Background.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "widgets/fileTree/FileTreeUtils.h"

#include <QLabel>
#include <QTimer>

#include <cstdlib>

namespace quillbay {

namespace {

// Whatever a search for `query` keeps, a search for `wider` keeps too.
bool narrows(const QString &query, const QString &wider)
{
    return !wider.isEmpty() && query.toLower().contains(wider.toLower());
}

} // namespace

FileTreeSliver::FileTreeSliver(QString folder, QString query, QWidget *parent)
    : TreeList(parent)
    , m_folder(std::move(folder))
    , m_query(std::move(query))
{
    setObjectName(QStringLiteral("FileTreeSliver"));
    m_typingPause = new QTimer(this);
    m_typingPause->setSingleShot(true);
    m_typingPause->setInterval(typingPauseMilliseconds);
    connect(m_typingPause, &QTimer::timeout, this, [this] { _refresh(true); });
    reload();
}

FileTreeSliver::~FileTreeSliver()
{
    _stopWalk();
}

void FileTreeSliver::setFolder(QString folder)
{
    setRoot(std::move(folder), m_query);
}

void FileTreeSliver::setQuery(QString query)
{
    setRoot(m_folder, std::move(query));
}

void FileTreeSliver::setRoot(QString folder, QString query)
{
    const bool otherFolder = folder != m_folder;
    if (otherFolder) {
        m_rows.clear();
        m_folder = std::move(folder);
    }
    // The same folder and query again is a reload: the disk is read again.
    const bool otherQuery = query != m_query;
    const bool typed = std::abs(query.size() - m_query.size()) == 1;
    m_query = std::move(query);
    if (!otherFolder && otherQuery && typed && !m_query.isEmpty() && !m_folder.isEmpty()) {
        ++m_generation; // what is on its way for an earlier key is not shown
        m_searching = true;
        _walkFor(true);
        m_typingPause->start();
        return;
    }
    m_typingPause->stop();
    _refresh(!otherFolder && otherQuery);
}

void FileTreeSliver::reload()
{
    _refresh(false);
}

void FileTreeSliver::_stopWalk()
{
    if (m_walk != nullptr) {
        m_walk->cancel();
        m_walk.reset();
    }
}

void FileTreeSliver::_refresh(bool mayReuse)
{
    const int generation = ++m_generation;
    if (!mayReuse) {
        m_lastSearch.reset();
    }
    if (m_folder.isEmpty() || m_query.isEmpty()) {
        _stopWalk();
        m_searching = false;
        QList<FileTreeUtils::ListedEntry> entries;
        if (!m_folder.isEmpty()) {
            try {
                entries = FileTreeUtils::sortAndFilterListing(FileManager::instance().getAllWithin(m_folder), m_query,
                    AppConfigService::instance().getShowConfigFiles());
            } catch (const std::exception &error) {
                // The body shows the folder as empty; the reason goes to the console.
                Console::log(QStringLiteral("Error listing folder: %1").arg(errorText(error)));
            }
        }
        _apply(std::move(entries));
        return;
    }
    m_searching = true;
    if (mayReuse && m_walk == nullptr && m_lastSearch != nullptr && m_lastSearchAge.elapsed() < reuseMilliseconds
        && TreeSearch::canNarrow(*m_lastSearch, m_query)) {
        launch(this, _narrowTo(m_lastSearch, generation));
        return;
    }
    // Otherwise the walk's result is shown (narrowed to the query of the moment) when it is done.
    _walkFor(mayReuse);
}

void FileTreeSliver::_walkFor(bool mayReuse)
{
    if (mayReuse && m_walk != nullptr && narrows(m_query, m_walkQuery)) {
        return; // typing on: the running walk serves this query too
    }
    _stopWalk();
    if (mayReuse && m_lastSearch != nullptr && m_lastSearchAge.elapsed() < reuseMilliseconds
        && TreeSearch::canNarrow(*m_lastSearch, m_query)) {
        return;
    }
    m_walk = std::make_shared<TreeSearch::Cancel>();
    m_walkQuery = m_query;
    launch(this, _search(m_folder, m_query, m_walk));
}

QCoro::Task<void> FileTreeSliver::_search(QString folder, QString query, std::shared_ptr<TreeSearch::Cancel> cancel)
{
    const auto work = [folder, query, cancel] { return TreeSearch::search(folder, query, *cancel); };
    std::optional<TreeSearch::Result> found;
    QString error;
    try {
        found = co_await whileAlive(this, runInBackground(work));
    } catch (const Exception &failure) {
        if (failure.kind() == ErrorKind::Cancelled) {
            throw;
        }
        error = errorText(failure);
    } catch (const std::exception &failure) {
        error = errorText(failure);
    }
    if (cancel->isCancelled()) {
        co_return; // another query, folder or reload took over
    }
    m_walk.reset();
    if (!found.has_value()) {
        Console::log(QStringLiteral("Error listing folder: %1").arg(error));
        m_typingPause->stop();
        m_searching = false;
        _apply({});
        co_return;
    }
    auto result = std::make_shared<const TreeSearch::Result>(std::move(*found));
    m_lastSearch = result;
    m_lastSearchAge.start();
    if (m_typingPause->isActive()) {
        co_return; // shown when the typing pauses
    }
    if (m_query == query) {
        _showSearch(std::move(result));
    } else {
        launch(this, _narrowTo(std::move(result), m_generation));
    }
}

QCoro::Task<void> FileTreeSliver::_narrowTo(std::shared_ptr<const TreeSearch::Result> wider, int generation)
{
    const QString query = m_query;
    const auto work = [wider, query] { return TreeSearch::narrow(*wider, query); };
    TreeSearch::Result narrowed = co_await whileAlive(this, runInBackground(work));
    if (generation != m_generation) {
        co_return;
    }
    _showSearch(std::make_shared<const TreeSearch::Result>(std::move(narrowed)));
}

void FileTreeSliver::_showSearch(std::shared_ptr<const TreeSearch::Result> search)
{
    m_searching = false;
    std::optional<QList<FileTreeUtils::ListedEntry>> entries
        = FileTreeUtils::searchedListing(*search, m_folder, AppConfigService::instance().getShowConfigFiles());
    _apply(entries.value_or(QList<FileTreeUtils::ListedEntry>()), std::move(search));
}

void FileTreeSliver::_apply(QList<FileTreeUtils::ListedEntry> entries, std::shared_ptr<const TreeSearch::Result> search)
{
    const bool noMatches = search != nullptr && entries.isEmpty();
    if (noMatches && m_noMatches == nullptr) {
        m_noMatches = new QLabel(QStringLiteral("No matches"), this);
        m_noMatches->setObjectName(QStringLiteral("NoMatchesText"));
        m_noMatches->setTextFormat(Qt::PlainText);
        m_noMatches->setContentsMargins(8, 4, 8, 4);
        m_noMatches->setStyleSheet(QStringLiteral("color: grey; font-style: italic;"));
    }
    if (m_noMatches != nullptr) {
        m_noMatches->setVisible(noMatches);
    }
    m_files = FileTreeUtils::pathsOf(entries);
    m_rows.show(
        std::move(entries), m_query, [this] { Q_EMIT listed(); }, std::move(search));
    placeColumn();
}

QList<QWidget *> FileTreeSliver::belowRows() const
{
    if (m_noMatches != nullptr && !m_noMatches->isHidden()) {
        return { m_noMatches };
    }
    return {};
}

QString FileTreeSliver::message() const
{
    return m_noMatches != nullptr && !m_noMatches->isHidden() ? m_noMatches->text() : QString();
}

} // namespace quillbay
