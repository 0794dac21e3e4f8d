#include "views/editors/image/ImageViewEditor.h"

#include "platform/Background.h"
#include "platform/Tasks.h"
#include "widgets/common/IconGlyph.h"

#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr QRgb kErrorFill = 0xFFE0E0E0;
constexpr QRgb kErrorIcon = 0xFF9E9E9E;
constexpr QRgb kErrorText = 0xFF757575;
constexpr int kErrorIconSize = 50;
constexpr int kErrorFontSize = 12;

QWidget *makeErrorView(QWidget *parent)
{
    auto *view = new QWidget(parent);
    view->setObjectName(QStringLiteral("ImageErrorView"));
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor::fromRgba(kErrorFill));
    view->setPalette(palette);

    auto *icon = new QLabel(view);
    icon->setObjectName(QStringLiteral("ImageErrorIcon"));
    icon->setPixmap(glyphPixmap(QStringLiteral("broken_image"), QColor::fromRgba(kErrorIcon), kErrorIconSize));
    icon->setAlignment(Qt::AlignCenter);

    auto *text = new QLabel(QStringLiteral("Unable to load image"), view);
    text->setObjectName(QStringLiteral("ImageErrorText"));
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                            .arg(QColor::fromRgba(kErrorText).name())
                            .arg(kErrorFontSize));

    auto *layout = new QVBoxLayout(view);
    layout->addStretch(1);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    return view;
}
} // namespace

ImageViewEditor::ImageViewEditor(QString file, QWidget *parent)
    : QWidget(parent)
    , m_file(std::move(file))
{
    setObjectName(QStringLiteral("ImageViewEditor"));
    m_errorView = makeErrorView(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_errorView);
    reload();
}

void ImageViewEditor::reload()
{
    m_image = QImage();
    m_loaded = false;
    m_errorView->show();
    update();
    launch(this, load());
}

QCoro::Task<bool> ImageViewEditor::_checkFileExists()
{
    const auto work = [file = m_file] { return QFileInfo(file).isFile(); };
    co_return co_await whileAlive(this, runInBackground(work));
}

QCoro::Task<void> ImageViewEditor::load()
{
    // A later reload supersedes this one; its answer must not be overwritten by a slower one.
    const int generation = ++m_generation;
    const bool exists = co_await _checkFileExists();
    QImage image;
    if (exists) {
        const auto decode = [file = m_file] {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            return reader.read();
        };
        const QImage decoded = co_await whileAlive(this, runInBackground(decode));
        image = decoded;
    }
    if (generation != m_generation) {
        co_return;
    }
    m_image = image;
    m_loaded = true;
    m_errorView->setVisible(m_image.isNull());
    update();
    Q_EMIT loaded(!m_image.isNull());
}

QRect ImageViewEditor::imageRect() const
{
    if (m_image.isNull()) {
        return {};
    }
    const QRect area = rect().adjusted(padding, padding, -padding, -padding);
    if (area.isEmpty()) {
        return {};
    }
    const QSize fitted = m_image.size().scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), fitted);
    target.moveCenter(area.center());
    return target;
}

void ImageViewEditor::paintEvent(QPaintEvent *)
{
    const QRect target = imageRect();
    if (target.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}

} // namespace quillbay
