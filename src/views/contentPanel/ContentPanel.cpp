#include "views/contentPanel/ContentPanel.h"

#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/EditorRegistry.h"
#include "views/contentPanel/FollowsItsFile.h"
#include "widgets/common/PanelPainting.h"

#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QSizePolicy>
#include <QVBoxLayout>

namespace quillbay {

namespace {

constexpr int kMessageTopSpace = 50;

/** Holds the editor and clips it to the panel's rounded shape, so its corners stay round. */
class RoundedHost : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), ContentPanel::cornerRadius, ContentPanel::cornerRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
};

} // namespace

ContentPanel::ContentPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ContentPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_editorHost = new RoundedHost(this);
    m_editorHost->setObjectName(QStringLiteral("ContentPanelEditorHost"));
    auto *hostLayout = new QVBoxLayout(m_editorHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    layout->addWidget(m_editorHost);

    m_messagePanel = new QWidget(this);
    m_messagePanel->setObjectName(QStringLiteral("ContentPanelMessage"));
    auto *messageLayout = new QVBoxLayout(m_messagePanel);
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(0);
    messageLayout->addSpacing(kMessageTopSpace);
    m_messageLabel = new QLabel(m_messagePanel);
    m_messageLabel->setObjectName(QStringLiteral("ContentPanelMessageText"));
    m_messageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_messageLabel->setWordWrap(true);
    messageLayout->addWidget(m_messageLabel);
    messageLayout->addStretch(1);
    layout->addWidget(m_messagePanel);

    _redraw();
    ServiceLocator::registerInstance<ContentPanel>(this);

    // An editor left on a path that was renamed, moved or deleted would save its text to the old
    // place and make the file appear there again. Editors that can follow their file do; the
    // others are closed.
    FileManager &files = FileManager::instance();
    connect(&files, &FileManager::fileRenamed, this, &ContentPanel::_followRename);
    connect(&files, &FileManager::fileDeleted, this, &ContentPanel::_closeIfWithin);
}

bool ContentPanel::_openFileIsWithin(const QString &entity) const
{
    return !m_openFile.isEmpty() && !entity.isEmpty() && Paths::isSameOrInside(m_openFile, entity);
}

void ContentPanel::_followRename(const QString &from, const QString &to)
{
    if (!_openFileIsWithin(from)) {
        return;
    }
    auto *follower = dynamic_cast<FollowsItsFile *>(m_editor.data());
    if (follower == nullptr || m_editorFile != m_openFile) {
        clearContent();
        return;
    }
    const QString moved = to + m_openFile.mid(from.size());
    follower->followFileTo(moved);
    m_openFile = moved;
    m_editorFile = moved;
    Q_EMIT contentChanged();
}

void ContentPanel::_closeIfWithin(const QString &entity)
{
    if (!_openFileIsWithin(entity)) {
        return;
    }
    if (auto *follower = dynamic_cast<FollowsItsFile *>(m_editor.data())) {
        follower->forgetUnsavedText();
    }
    clearContent();
}

void ContentPanel::loadContent(QString file)
{
    m_openFile = std::move(file);
    m_chosenKind.reset();
    _redraw();
    Q_EMIT contentChanged();
}

void ContentPanel::loadContentAs(QString file, FileType kind)
{
    m_openFile = std::move(file);
    m_chosenKind = kind;
    _redraw();
    Q_EMIT contentChanged();
}

void ContentPanel::clearContent()
{
    m_openFile.clear();
    m_chosenKind.reset();
    _redraw();
    Q_EMIT contentChanged();
}

std::optional<FileType> ContentPanel::shownKind() const
{
    if (m_openFile.isEmpty()) {
        return std::nullopt;
    }
    return m_chosenKind ? *m_chosenKind : FileTypeExtension::fromFileName(m_openFile);
}

QString ContentPanel::message() const
{
    return m_messagePanel->isHidden() ? QString() : m_messageLabel->text();
}

void ContentPanel::_redraw()
{
    const std::optional<FileType> kind = shownKind();
    if (!kind) {
        _showMessage(QString());
        return;
    }
    if (*kind == FileType::unsupported) {
        _showMessage(QStringLiteral("Unsupported/Unknown File Type: %1").arg(FileTypeExtension::displayName(*kind)));
        return;
    }
    if (!EditorRegistry::hasEditor(*kind)) {
        _showMessage(QStringLiteral("(editor not built yet)"));
        return;
    }
    if (m_editor && m_editorFile == m_openFile && m_editorKind == *kind) {
        return; // the same file in the same editor: keep it and whatever the user has not saved
    }
    if (!_dropEditor()) {
        _keepTheEditorsFile();
        return;
    }
    m_editor = EditorRegistry::createEditor(*kind, m_openFile, m_editorHost);
    if (!m_editor) {
        _showMessage(QStringLiteral("(editor not built yet)"));
        return;
    }
    m_editorFile = m_openFile;
    m_editorChosenKind = m_chosenKind;
    m_editorKind = *kind;
    m_editorHost->layout()->addWidget(m_editor);
    m_messagePanel->hide();
    m_editorHost->show();
    m_editor->show();
}

bool ContentPanel::_dropEditor()
{
    if (!m_editor) {
        return true;
    }
    // Written now, not when it is destroyed: the editor made next may read the same file at once.
    // An editor that could not write is the only place its text still lives: it is not let go.
    if (auto *holder = dynamic_cast<FollowsItsFile *>(m_editor.data())) {
        if (!holder->writeUnsavedText()) {
            return false;
        }
    }
    // Deleted later, not now: the call that replaces it may come from one of the editor's own
    // event handlers, which must not return into a destroyed object.
    QWidget *old = m_editor;
    m_editor = nullptr;
    old->hide();
    old->deleteLater();
    m_editorFile.clear();
    m_editorChosenKind.reset();
    return true;
}

void ContentPanel::_keepTheEditorsFile()
{
    // The callers notify after the redraw, so the tree marks the row of the file still shown.
    m_openFile = m_editorFile;
    m_chosenKind = m_editorChosenKind;
}

void ContentPanel::_showMessage(const QString &text)
{
    if (!_dropEditor()) {
        _keepTheEditorsFile();
        return;
    }
    m_messageLabel->setText(text);
    m_editorHost->hide();
    m_messagePanel->show();
}

void ContentPanel::paintEvent(QPaintEvent *)
{
    paintRoundedPanel(this, customColors().containerColor1, cornerRadius);
}

} // namespace quillbay
