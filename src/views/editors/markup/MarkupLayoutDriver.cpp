#include "views/editors/markup/MarkupLayoutDriver.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimerEvent>

namespace quillbay {

namespace {
constexpr qint64 kSliceNs = 5'000'000;
// Asked for a few lines at a time, so a slice overruns its budget by little.
constexpr int kStepCharacters = 2000;
} // namespace

MarkupLayoutDriver::MarkupLayoutDriver(QObject *parent)
    : QObject(parent)
{
    m_slices.setInterval(0);
    connect(&m_slices, &QTimer::timeout, this, &MarkupLayoutDriver::slice);
}

MarkupLayoutDriver::~MarkupLayoutDriver()
{
    stop();
}

void MarkupLayoutDriver::drive(QTextDocument *document)
{
    stop();
    m_document = document;
    m_layout = document->documentLayout();
    m_position = 0;
    m_layout->installEventFilter(this);
    m_slices.start();
}

void MarkupLayoutDriver::stop()
{
    m_slices.stop();
    if (m_layout) {
        m_layout->removeEventFilter(this);
    }
    m_layout = nullptr;
    m_document = nullptr;
}

void MarkupLayoutDriver::slice()
{
    if (!m_document || !m_layout) {
        stop();
        return;
    }
    QElapsedTimer slice;
    slice.start();
    const int size = m_document->characterCount();
    while (slice.nsecsElapsed() < kSliceNs) {
        // Laying out a block lays out everything before it that is not laid out yet.
        const QTextBlock block = m_document->findBlock(std::min(m_position + kStepCharacters, size - 1));
        m_layout->blockBoundingRect(block);
        m_position = block.position() + block.length();
        if (m_position >= size) {
            stop();
            return;
        }
    }
    // The held-back steps are what would have told the view that the laid-out part grew; the
    // view asks the layout for its size itself, whatever size the signal carries.
    Q_EMIT m_layout->documentSizeChanged(QSizeF());
}

bool MarkupLayoutDriver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_layout && event->type() == QEvent::Timer) {
        // The background step repeats every few milliseconds; the size report fires at once.
        const int id = static_cast<QTimerEvent *>(event)->timerId();
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread());
        if (!dispatcher) {
            return false;
        }
        for (const QAbstractEventDispatcher::TimerInfo &timer : dispatcher->registeredTimers(watched)) {
            if (timer.timerId == id) {
                return timer.interval > 0;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillbay
