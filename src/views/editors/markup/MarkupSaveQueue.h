#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace quillbay {

/**
 * The saves of one inline-markup editor's file, one at a time and in the order they were asked
 * for, through `FileManager::saveFile`. A save asked for while one runs waits for it (only the
 * newest waits), so an older text can never land on disk after a newer one.
 *
 * The queue is shared with the saves it runs and outlives the editor; a failure after the editor
 * closed is shown in the window's message bar since the editor is gone.
 */
class MarkupSaveQueue
{
public:
    /** Called with the failure's text (null on success), only while `receiver` still exists. */
    using Done = std::function<void(const QString &failure)>;

    explicit MarkupSaveQueue(QString file);

    /** Saves `text` as the file's content, now or after the running save. */
    void save(QString text, const QObject *receiver, Done done);
    /**
     * For an editor that is closing: writes `text` at once, in place of any waiting save, so the
     * editor that opens the file next reads it. A save being written is waited for. A failure
     * is shown; false then.
     */
    bool saveOnClose(QString text);
    bool isSaving() const;
    /** The file moved: saves not yet begun are written to `file`. */
    void setFile(QString file);
    /** The file was deleted: a save waiting behind the running one is dropped. */
    void dropWaiting();

    /** What the queue shares with the saves it runs. */
    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace quillbay
