#include "views/editors/markup/MarkupSaveQueue.h"

#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/Tasks.h"
#include "services/FileManager.h"

#include <optional>

namespace quillbay {

namespace {

struct Request
{
    QString text;
    QPointer<const QObject> receiver;
    MarkupSaveQueue::Done done;
};

void reportLostSave(const QString &failure)
{
    const QString message = QStringLiteral("Error saving file: %1").arg(failure);
    Console::log(message);
    FileManager::showSnackBar(message, true);
}

} // namespace

struct MarkupSaveQueue::State
{
    QString file;
    bool running = false;
    std::optional<Request> waiting;
};

namespace {

QCoro::Task<void> drain(std::shared_ptr<MarkupSaveQueue::State> state, Request request);

} // namespace

MarkupSaveQueue::MarkupSaveQueue(QString file)
    : m_state(std::make_shared<State>())
{
    m_state->file = std::move(file);
}

bool MarkupSaveQueue::isSaving() const
{
    return m_state->running;
}

void MarkupSaveQueue::setFile(QString file)
{
    m_state->file = std::move(file);
}

void MarkupSaveQueue::dropWaiting()
{
    m_state->waiting.reset();
}

void MarkupSaveQueue::save(QString text, const QObject *receiver, Done done)
{
    Request request { std::move(text), receiver, std::move(done) };
    if (m_state->running) {
        m_state->waiting = std::move(request);
        return;
    }
    m_state->running = true;
    // Started for the file manager, which is never destroyed: the saves go on without the editor.
    launch(&FileManager::instance(), drain(m_state, std::move(request)));
}

bool MarkupSaveQueue::saveOnClose(QString text)
{
    // The text on screen is newer than a save still waiting, so it takes that one's place. The
    // file manager's immediate save waits for a save being written and makes older ones give
    // way, so this text is on disk when the call returns, whatever runs.
    m_state->waiting.reset();
    try {
        FileManager::instance().saveFileNow(m_state->file, text);
    } catch (const std::exception &error) {
        reportLostSave(errorText(error));
        return false;
    }
    return true;
}

namespace {

QCoro::Task<void> drain(std::shared_ptr<MarkupSaveQueue::State> state, Request request)
{
    for (;;) {
        QString failure;
        try {
            co_await FileManager::instance().saveFile(state->file, request.text);
        } catch (const std::exception &error) {
            failure = errorText(error);
        }
        if (request.receiver) {
            request.done(failure);
        } else if (!failure.isNull()) {
            reportLostSave(failure);
        }
        if (!state->waiting) {
            break;
        }
        request = std::move(*state->waiting);
        state->waiting.reset();
    }
    state->running = false;
}

} // namespace

} // namespace quillbay
