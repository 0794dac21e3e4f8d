#include "widgets/fileTree/NestedFileTree.h"

#include "platform/Background.h"
#include "platform/Exception.h"
#include "platform/Tasks.h"
#include "services/AppConfigService.h"
#include "services/FileManager.h"
#include "widgets/fileTree/FileTreeUtils.h"
#include "widgets/fileTree/TreeFillQueue.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>

namespace quillbay {

NestedFileTree::NestedFileTree(QString folder, QWidget *parent)
    : TreeList(parent)
    , m_folder(std::move(folder))
{
    setObjectName(QStringLiteral("NestedFileTree"));
}

QList<QWidget *> NestedFileTree::belowRows() const
{
    QList<QWidget *> below;
    for (QWidget *widget : { static_cast<QWidget *>(m_busy), static_cast<QWidget *>(m_message) }) {
        if (widget != nullptr) {
            below.append(widget);
        }
    }
    return below;
}

QString NestedFileTree::message() const
{
    return m_message == nullptr || m_message->isHidden() ? QString() : m_message->text();
}

void NestedFileTree::_showBusy(bool busy)
{
    if (!busy) {
        if (m_busy != nullptr) {
            delete m_busy;
            m_busy = nullptr;
            placeColumn();
        }
        return;
    }
    if (m_busy == nullptr) {
        m_busy = new QProgressBar(this);
        m_busy->setRange(0, 0); // an indicator without a known end
        m_busy->setTextVisible(false);
        m_busy->setFixedHeight(4);
    }
    m_busy->show();
    placeColumn();
}

void NestedFileTree::list(QString query, std::shared_ptr<const TreeSearch::Result> search)
{
    const int generation = ++m_generation;
    if (search != nullptr && !query.isEmpty()) {
        std::optional<QList<FileTreeUtils::ListedEntry>> entries
            = FileTreeUtils::searchedListing(*search, m_folder, AppConfigService::instance().getShowConfigFiles());
        if (entries.has_value()) {
            m_listing = true;
            TreeFillQueue::instance().enqueue(
                this, [this, generation, entries = std::move(*entries), query, search = std::move(search)] {
                    if (generation == m_generation) {
                        _apply(entries, QString(), query, search);
                    }
                });
            return;
        }
    }
    launch(this, _listFiles(std::move(query), generation));
}

QCoro::Task<void> NestedFileTree::_listFiles(QString query, int generation)
{
    m_listing = true;
    _showBusy(true);
    const QString folder = m_folder;
    const bool showConfigFiles = AppConfigService::instance().getShowConfigFiles();
    const auto work = [folder, query, showConfigFiles] {
        // The listing itself gives nothing for a folder it cannot read; say why instead.
        const QFileInfo info(folder);
        if (!info.isDir() || !info.isReadable() || !info.isExecutable()) {
            throw Exception(ErrorKind::FileSystem, QStringLiteral("Cannot list folder %1").arg(folder));
        }
        return FileTreeUtils::sortAndFilterListing(
            FileManager::instance().getAllWithin(folder), query, showConfigFiles);
    };
    QList<FileTreeUtils::ListedEntry> entries;
    QString error;
    try {
        entries = co_await whileAlive(this, runInBackground(work));
    } catch (const Exception &failure) {
        if (failure.kind() == ErrorKind::Cancelled) {
            throw;
        }
        error = errorText(failure);
    } catch (const std::exception &failure) {
        error = errorText(failure);
    }
    if (generation != m_generation) {
        co_return; // a later listing is on its way
    }
    // The rows are built when the tree's fill queue comes to them: a search finishes thousands
    // of these listings at once.
    TreeFillQueue::instance().enqueue(this, [this, generation, entries = std::move(entries), error, query] {
        if (generation == m_generation) {
            _apply(entries, error, query);
        }
    });
}

void NestedFileTree::_apply(const QList<FileTreeUtils::ListedEntry> &entries, const QString &error,
    const QString &query, const std::shared_ptr<const TreeSearch::Result> &search)
{
    const auto finished = [this] {
        m_listing = false;
        _showBusy(false);
        Q_EMIT listed();
    };
    if (!error.isEmpty()) {
        m_rows.clear();
        _showMessage(QStringLiteral("Error: %1").arg(error), true);
    } else if (entries.isEmpty()) {
        m_rows.clear();
        _showMessage(QStringLiteral("(Empty folder)"), false);
    } else {
        if (m_message != nullptr) {
            m_message->hide();
            placeColumn();
        }
        // A long listing keeps its busy bar until its last rows are in.
        m_rows.show(entries, query, finished, search);
        return;
    }
    finished();
}

void NestedFileTree::_showMessage(const QString &text, bool isError)
{
    if (m_message == nullptr) {
        m_message = new QLabel(this);
        m_message->setTextFormat(Qt::PlainText);
        m_message->setContentsMargins(8, 4, 8, 4);
    }
    m_message->setText(text);
    // Palette and font rather than a style sheet: a search can show thousands of these, and
    // every style sheet is parsed and applied on its own.
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::WindowText, isError ? QColor(0xF4, 0x43, 0x36) : QColor(Qt::gray));
    m_message->setPalette(palette);
    QFont font = m_message->font();
    font.setItalic(!isError);
    m_message->setFont(font);
    m_message->show();
    placeColumn();
}

} // namespace quillbay
