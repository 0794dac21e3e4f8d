#include "widgets/dialogs/FileSystemDialog.h"

#include "platform/Paths.h"
#include "services/FileManager.h"
#include "widgets/common/IconGlyph.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "widgets/dialogs/DialogResult.h"

namespace quillbay {

namespace {

/**
 * The drop-down of file types. The dialog's style sheet gives it a frame, and a styled frame
 * loses the base style's arrow, which leaves nothing to show that it opens: it draws its own.
 */
class TypeChoice : public QComboBox
{
public:
    static constexpr int arrowSize = 20;

    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QComboBox::paintEvent(event);
        const QRect arrow(width() - arrowSize - 4, (height() - arrowSize) / 2, arrowSize, arrowSize);
        QPainter(this).drawPixmap(
            arrow, glyphPixmap(QStringLiteral("arrow_drop_down"), palette().color(QPalette::Text), arrowSize));
    }
};

} // namespace

FileSystemDialog::FileSystemDialog(QWidget *host, const Options &options)
    : DialogOverlay(host, options.title, QStringLiteral("OK"))
    , m_withType(options.withType)
{
    setObjectName(QStringLiteral("FileSystemDialog"));
    QString name = options.initialName.value_or(QString());
    if (m_withType && !name.isEmpty()) {
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot > 0) {
            m_type = FileTypeExtension::fromExtension(name.mid(dot));
            name.truncate(dot);
        }
    }

    m_field = new QLineEdit(card());
    m_field->setPlaceholderText(options.hint.value_or(QStringLiteral("Name")));
    m_field->setText(name);
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(m_field, 1);
    if (m_withType) {
        buildTypeChoice();
        row->addWidget(m_types);
    }
    contentLayout()->addLayout(row);
    m_error = new QLabel(card());
    m_error->setObjectName(QStringLiteral("DialogError"));
    m_error->hide();
    contentLayout()->addWidget(m_error);

    connect(m_field, &QLineEdit::textChanged, this, &FileSystemDialog::validate);
    connect(m_field, &QLineEdit::returnPressed, this, [this] {
        if (m_valid) {
            confirm();
        }
    });
}

void FileSystemDialog::buildTypeChoice()
{
    m_types = new TypeChoice(card());
    for (FileType type : FileTypeExtension::selectableTypes()) {
        m_types->addItem(FileTypeExtension::displayName(type), QVariant::fromValue(static_cast<int>(type)));
    }
    // An extension of no selectable type leaves the drop-down without a selection.
    m_types->setCurrentIndex(m_types->findData(static_cast<int>(m_type)));
    connect(m_types, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            m_type = static_cast<FileType>(m_types->itemData(index).toInt());
        }
    });
}

FileSystemDialog::~FileSystemDialog()
{
    if (takeFinish()) {
        Q_EMIT finished(std::nullopt);
    }
}

FileSystemDialog *FileSystemDialog::show(QWidget *host, const Options &options)
{
    auto *dialog = new FileSystemDialog(host, options);
    dialog->open(dialog->m_field);
    return dialog;
}

QCoro::Task<std::optional<QString>> FileSystemDialog::ask(QWidget *host, Options options)
{
    FileSystemDialog *dialog = show(host, options);
    std::optional<QString> result = co_await dialogResult(dialog, &FileSystemDialog::finished);
    co_return result;
}

QString FileSystemDialog::errorText() const
{
    return m_error->isHidden() ? QString() : m_error->text();
}

void FileSystemDialog::validate(const QString &text)
{
    QString error;
    if (text.isEmpty()) {
        error = QStringLiteral("Name cannot be empty");
    } else if (FileManager::hasSpecialCharacters(text)) {
        error = QStringLiteral("Name contains special characters which are not allowed");
    } else if (!text.trimmed().isEmpty() && !Paths::isPlainName(text.trimmed())) {
        // "." and ".." pass the character rule but name the folder itself or its parent.
        error = QStringLiteral("Name cannot be \".\" or \"..\"");
    }
    m_valid = error.isEmpty();
    m_error->setText(error);
    m_error->setVisible(!m_valid);
    m_field->setProperty("invalid", !m_valid);
    m_field->style()->unpolish(m_field);
    m_field->style()->polish(m_field);
    confirmButton()->setEnabled(m_valid);
    placeCard();
}

void FileSystemDialog::confirm()
{
    QString name = m_field->text().trimmed();
    if (name.isEmpty()) {
        return;
    }
    // Before the first change nothing was validated; "." or ".." is still never handed on.
    if (!Paths::isPlainName(name)) {
        validate(m_field->text());
        return;
    }
    if (m_withType) {
        const QString extension = FileTypeExtension::defaultExtension(m_type);
        if (!name.endsWith(extension)) {
            name += extension;
        }
    }
    finish(name);
}

void FileSystemDialog::finish(std::optional<QString> result)
{
    if (!takeFinish()) {
        return;
    }
    Q_EMIT finished(result);
    close();
}

} // namespace quillbay
