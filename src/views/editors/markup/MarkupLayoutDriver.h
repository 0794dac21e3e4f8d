#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractTextDocumentLayout;
class QTextDocument;

namespace quillbay {

/**
 * Lays out a long document shown in a view in slices of a few milliseconds. Left to itself, Qt
 * lays out what is not on screen in background steps that double up to 200,000 characters, and
 * such a step of a styled note keeps the window from answering for about 100 ms. While it drives,
 * it holds back those steps (the layout's repeating timer) and asks for the layout of the next
 * lines itself; the layout's other timer, which reports the growing size to the scroll bar, is
 * left alone.
 */
class MarkupLayoutDriver : public QObject
{
    Q_OBJECT

public:
    explicit MarkupLayoutDriver(QObject *parent = nullptr);
    ~MarkupLayoutDriver() override;

    /** Lays out `document` (already shown in a view) from its start; ends any earlier drive. */
    void drive(QTextDocument *document);
    void stop();
    bool isDriving() const { return m_slices.isActive(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void slice();

    QPointer<QTextDocument> m_document;
    QPointer<QAbstractTextDocumentLayout> m_layout;
    int m_position = 0;
    QTimer m_slices;
};

} // namespace quillbay
