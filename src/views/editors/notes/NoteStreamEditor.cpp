#include "views/editors/notes/NoteStreamEditor.h"

#include "models/FileType.h"
#include "platform/Console.h"
#include "platform/Exception.h"
#include "platform/FileIO.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "platform/Tasks.h"
#include "services/FileManager.h"
#include "services/JsonService.h"
#include "theme/AppTheme.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/editors/notes/GrowingTextEdit.h"
#include "views/editors/notes/NoteInputBar.h"
#include "views/editors/notes/NoteItem.h"
#include "views/editors/notes/NoteListView.h"
#include "views/editors/notes/NoteState.h"
#include "widgets/emoji/EmojiData.h"
#include "widgets/emoji/EmojiSelectionOverlay.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quillbay {

namespace {
constexpr int kHeaderHeight = 56;
constexpr int kMargin = 8;
constexpr int kListToInputGap = 16;

QString colorName(const QColor &color)
{
    return color.name(QColor::HexArgb);
}

// What could not be encoded (a stream too large to be opened again) is not written; the window
// says so, as the console alone would leave the person believing it was saved.
void reportSaveFailure(const std::exception &error)
{
    const QString message = QStringLiteral("Error saving notes: %1").arg(errorText(error));
    Console::log(message);
    FileManager::showSnackBar(message, true);
}

void closePicker(EmojiSelectionOverlay *picker)
{
    if (picker) {
        // Possibly called from the picker's own signal: it must outlive the call.
        picker->hide();
        picker->deleteLater();
    }
}

/** A save through the file manager, counted in `running` until it has been written. */
QCoro::Task<void> countedSave(std::shared_ptr<int> running, std::shared_ptr<bool> failed, QString file, QString text)
{
    ++*running;
    try {
        co_await FileManager::instance().saveFile(file, text);
    } catch (...) {
        --*running;
        *failed = true;
        throw;
    }
    --*running;
    *failed = false;
}

} // namespace

NoteStreamEditor::NoteStreamEditor(QString file, QWidget *parent)
    : QWidget(parent)
    , m_file(std::move(file))
    , m_chosenIcon(NoteInputBar::placeholderIcon)
{
    setObjectName(QStringLiteral("NoteStreamEditor"));
    setAttribute(Qt::WA_StyledBackground, true);

    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(saveDelayMs);
    connect(m_saveTimer, &QTimer::timeout, this, &NoteStreamEditor::saveFile);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader();
    layout->addWidget(m_header);
    m_pages = new QStackedWidget(this);
    buildBody();
    buildFailurePage();
    layout->addWidget(m_pages, 1);

    applyTheme();
    loadFile();
    // Enter must reach the editor before the input field turns it into a line break.
    qApp->installEventFilter(this);
    connectOpenAsText();
}

NoteStreamEditor::~NoteStreamEditor()
{
    qApp->removeEventFilter(this);
    // Leaving within the save delay writes the last change instead of dropping it.
    writeUnsavedText();
    closePicker(m_inputPicker);
    releaseStates();
}

void NoteStreamEditor::buildHeader()
{
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("NoteStreamHeader"));
    m_header->setAttribute(Qt::WA_StyledBackground, true);
    m_header->setFixedHeight(kHeaderHeight);
    m_title = new QLabel(Paths::lastSegment(m_file), m_header);
    m_title->setObjectName(QStringLiteral("NoteStreamTitle"));
    auto *row = new QHBoxLayout(m_header);
    row->setContentsMargins(16, 0, 16, 0);
    row->addWidget(m_title, 1);
}

void NoteStreamEditor::buildBody()
{
    m_body = new QWidget(m_pages);
    m_list = new NoteListView(m_body);
    m_list->setSource(&m_notes, &m_states);
    connect(m_list, &NoteListView::noteChanged, this, &NoteStreamEditor::_updateItem);
    connect(m_list, &NoteListView::deleteRequested, this, &NoteStreamEditor::_deleteNote);
    connect(m_list, &NoteListView::pickerRequested, this, &NoteStreamEditor::toggleCardPicker);

    m_inputBar = new NoteInputBar(m_body);
    connect(m_inputBar, &NoteInputBar::pickerButtonClicked, this, &NoteStreamEditor::toggleInputPicker);
    connect(m_inputBar, &NoteInputBar::chosenIconClicked, this, &NoteStreamEditor::toggleInputPicker);

    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    column->setSpacing(0);
    column->addWidget(m_list, 1);
    column->addSpacing(kListToInputGap);
    column->addWidget(m_inputBar);
    m_pages->addWidget(m_body);
}

void NoteStreamEditor::buildFailurePage()
{
    m_failurePage = new QWidget(m_pages);
    m_failurePage->setObjectName(QStringLiteral("NoteStreamFailure"));
    m_failureHeading = new QLabel(m_failurePage);
    m_failureHeading->setObjectName(QStringLiteral("NoteStreamFailureHeading"));
    m_failureHeading->setAlignment(Qt::AlignHCenter);
    m_failureText = new QLabel(m_failurePage);
    m_failureText->setObjectName(QStringLiteral("NoteStreamFailureText"));
    m_failureText->setAlignment(Qt::AlignHCenter);
    m_failureText->setWordWrap(true);
    m_failureText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_openAsText = new QPushButton(QStringLiteral("Open as Text"), m_failurePage);
    m_openAsText->setObjectName(QStringLiteral("NoteStreamOpenAsText"));
    m_openAsText->setCursor(Qt::PointingHandCursor);
    connect(m_openAsText, &QPushButton::clicked, this, [this] {
        // The file that could not be read: the stream itself, also when another file was
        // opened as notes.
        Q_EMIT openAsTextRequested(saveTarget(m_file));
    });

    auto *column = new QVBoxLayout(m_failurePage);
    column->setContentsMargins(32, 50, 32, 32);
    column->setSpacing(12);
    column->addWidget(m_failureHeading);
    column->addWidget(m_failureText);
    column->addWidget(m_openAsText, 0, Qt::AlignHCenter);
    column->addStretch(1);
    m_pages->addWidget(m_failurePage);
}

void NoteStreamEditor::connectOpenAsText()
{
    // The content panel is the one owner of what is open; it is reached as every panel reaches
    // another, through the service locator.
    if (!ServiceLocator::isRegistered<ContentPanel>()) {
        return;
    }
    ContentPanel *panel = ServiceLocator::get<ContentPanel>();
    connect(this, &NoteStreamEditor::openAsTextRequested, panel,
        [panel](const QString &file) { panel->loadContentAs(file, FileType::text); });
}

void NoteStreamEditor::setFile(QString file)
{
    if (m_saveTimer->isActive()) {
        m_saveTimer->stop();
        _saveFileNow();
    }
    m_file = std::move(file);
    m_title->setText(Paths::lastSegment(m_file));
    closePicker(m_inputPicker);
    setChosenIcon(NoteInputBar::placeholderIcon);
    loadFile();
    m_jumpedToBottom = false;
    if (isVisible()) {
        QTimer::singleShot(0, m_list, &NoteListView::jumpToBottom);
        m_jumpedToBottom = true;
    }
}

void NoteStreamEditor::loadFile()
{
    QList<Note> notes;
    m_readFailure = QString();
    // A file opened as notes under another kind saves into the `.ns` beside it. When that one
    // exists already, its notes are the stream shown and extended: saving an empty stream over
    // it would lose them.
    const QString target = saveTarget(m_file);
    const QString source = target != m_file && QFileInfo::exists(target) ? target : m_file;
    // A missing file is an empty stream; the first save creates it.
    if (pathTaken(source)) {
        try {
            const QByteArray bytes = readWholeFile(source);
            if (!bytes.isEmpty()) {
                notes = JsonService::instance().notesFromJson(bytes);
            }
        } catch (const std::exception &error) {
            const QString reason = errorText(error);
            Console::log(QStringLiteral("Error loading notes from %1: %2").arg(source, reason));
            // Saving would replace the file with notes that never came from it. A file of
            // another kind, read because it has no stream beside it yet, opens as an empty one.
            if (source == target) {
                m_readFailure = reason;
            }
        }
    }
    releaseStates();
    m_notes = notes;
    for (const Note &note : std::as_const(m_notes)) {
        m_states.push_back(std::make_unique<NoteState>(note.text));
    }
    m_list->reset();
    if (isReadOnly()) {
        m_failureHeading->setText(QStringLiteral("Could not read %1").arg(Paths::lastSegment(target)));
        m_failureText->setText(
            QStringLiteral("%1\n\nThe file was left as it is. Nothing is saved to it while it cannot be "
                           "read; open it as text to see or mend it.")
                .arg(m_readFailure));
        m_pages->setCurrentWidget(m_failurePage);
    } else {
        m_pages->setCurrentWidget(m_body);
    }
}

void NoteStreamEditor::releaseStates()
{
    m_notes.clear();
    m_list->reset();
    m_states.clear();
}

bool NoteStreamEditor::hasPendingSave() const
{
    return m_saveTimer->isActive();
}

EmojiSelectionOverlay *NoteStreamEditor::cardPicker(int index) const
{
    if (index < 0 || index >= int(m_states.size())) {
        return nullptr;
    }
    return m_states[size_t(index)]->picker;
}

QString NoteStreamEditor::saveTarget(const QString &file)
{
    if (file.endsWith(QLatin1String(".ns"), Qt::CaseInsensitive)) {
        return file;
    }
    const QString name = Paths::lastSegment(file);
    const QString folderPart = file.left(file.size() - name.size());
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return file + QStringLiteral(".ns");
    }
    return folderPart + name.left(dot) + QStringLiteral(".ns");
}

bool NoteStreamEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && _handleKeyPress(watched, event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool NoteStreamEditor::_handleKeyPress(QObject *watched, QEvent *event)
{
    GrowingTextEdit *field = m_inputBar->field();
    if (watched != field || !field->hasFocus()) {
        return false;
    }
    const auto *key = static_cast<QKeyEvent *>(event);
    // Only the main Enter key adds; the keypad's Enter (Key_Enter) and held-down repeats do not.
    if (key->key() != Qt::Key_Return || key->isAutoRepeat()) {
        return false;
    }
    if (key->modifiers() & Qt::ShiftModifier) {
        return false; // the field inserts the line break
    }
    _addNewItem();
    return true;
}

void NoteStreamEditor::_addNewItem()
{
    if (isReadOnly()) {
        return;
    }
    GrowingTextEdit *field = m_inputBar->field();
    const QString text = field->toPlainText();
    if (text.isEmpty()) {
        return;
    }
    const QString icon = m_chosenIcon == NoteInputBar::placeholderIcon ? QString() : m_chosenIcon;
    field->clear();
    m_notes.append(Note { text, icon });
    m_states.push_back(std::make_unique<NoteState>(text));
    m_list->rowInserted(int(m_notes.size()) - 1);
    field->setFocus(Qt::OtherFocusReason);
    _scheduleSave();
    QTimer::singleShot(0, m_list, [list = m_list] { list->animateToBottom(scrollDurationMs); });
}

void NoteStreamEditor::_updateItem(int index, const Note &replacement)
{
    if (index < 0 || index >= int(m_notes.size())) {
        return;
    }
    m_notes[index] = replacement;
    m_states[size_t(index)]->text = replacement.text;
    m_list->rowChanged(index);
    _scheduleSave();
}

void NoteStreamEditor::_deleteNote(int index)
{
    if (index < 0 || index >= int(m_notes.size())) {
        return;
    }
    m_list->rowAboutToBeRemoved(index);
    m_states.erase(m_states.begin() + index); // closes the note's picker with its state
    m_notes.removeAt(index);
    m_list->rowRemoved(index);
    _scheduleSave();
}

void NoteStreamEditor::_scheduleSave()
{
    if (!isReadOnly()) {
        m_saveTimer->start();
    }
}

void NoteStreamEditor::saveFile()
{
    if (isReadOnly()) {
        return;
    }
    QByteArray bytes;
    try {
        bytes = JsonService::instance().notesToJson(m_notes);
    } catch (const std::exception &error) {
        reportSaveFailure(error);
        return;
    }
    FileManager &files = FileManager::instance();
    launch(&files, countedSave(m_savesRunning, m_lastSaveFailed, saveTarget(m_file), QString::fromUtf8(bytes)));
}

void NoteStreamEditor::followFileTo(const QString &file)
{
    // A pending save goes to the new place when its time comes.
    m_file = file;
    m_title->setText(Paths::lastSegment(m_file));
}

void NoteStreamEditor::forgetUnsavedText()
{
    m_saveTimer->stop();
    m_writesNoMore = true;
}

bool NoteStreamEditor::writeUnsavedText()
{
    // Within the save delay, while a save is still being written, or after one failed: written
    // at once, so the editor that opens next finds the notes on disk and no older save lands
    // after them.
    if (m_writesNoMore || (!m_saveTimer->isActive() && *m_savesRunning == 0 && !*m_lastSaveFailed)) {
        return true;
    }
    m_saveTimer->stop();
    if (!_saveFileNow()) {
        return false;
    }
    m_writesNoMore = true;
    return true;
}

bool NoteStreamEditor::_saveFileNow()
{
    if (isReadOnly()) {
        return true;
    }
    try {
        FileManager::instance().saveFileNow(
            saveTarget(m_file), QString::fromUtf8(JsonService::instance().notesToJson(m_notes)));
    } catch (const std::exception &error) {
        *m_lastSaveFailed = true;
        reportSaveFailure(error);
        return false;
    }
    *m_lastSaveFailed = false;
    return true;
}

void NoteStreamEditor::setChosenIcon(const QString &icon)
{
    m_chosenIcon = icon;
    m_inputBar->setChosenIcon(icon);
}

void NoteStreamEditor::toggleInputPicker()
{
    if (m_inputPicker) {
        closePicker(m_inputPicker);
        m_inputPicker = nullptr;
        return;
    }
    auto *picker = new EmojiSelectionOverlay(m_inputBar->pickerButton(), m_chosenIcon, EmojiData::availableEmojis());
    m_inputPicker = picker;
    connect(picker, &EmojiSelectionOverlay::emojiSelected, this, [this, picker](const QString &emoji) {
        setChosenIcon(emoji);
        closePicker(picker);
        m_inputBar->field()->setFocus(Qt::OtherFocusReason);
    });
    connect(picker, &EmojiSelectionOverlay::closeRequested, this, [picker] { closePicker(picker); });
    picker->show();
}

void NoteStreamEditor::toggleCardPicker(int index)
{
    if (index < 0 || index >= int(m_states.size())) {
        return;
    }
    NoteState *state = m_states[size_t(index)].get();
    if (state->picker) {
        closePicker(state->picker);
        state->picker = nullptr;
        return;
    }
    NoteItem *card = m_list->cardAt(index);
    if (!card) {
        return;
    }
    auto *picker
        = new EmojiSelectionOverlay(card->pickerAnchor(), m_notes.at(index).icon, EmojiData::availableEmojis());
    state->picker = picker;
    connect(picker, &EmojiSelectionOverlay::emojiSelected, this, [this, state, picker](const QString &emoji) {
        closePicker(picker);
        for (int row = 0; row < int(m_states.size()); ++row) {
            if (m_states[size_t(row)].get() == state) {
                _updateItem(row, Note { m_notes.at(row).text, emoji });
                break;
            }
        }
    });
    connect(picker, &EmojiSelectionOverlay::closeRequested, this, [picker] { closePicker(picker); });
    // The card kept its end buttons for the picker; once it is gone they follow hover and focus.
    connect(picker, &QObject::destroyed, m_list, &NoteListView::refreshCards, Qt::QueuedConnection);
    picker->show();
}

void NoteStreamEditor::mousePressEvent(QMouseEvent *event)
{
    // A click on the page outside every field takes the keyboard from all of them.
    QWidget *focus = QApplication::focusWidget();
    if (focus && isAncestorOf(focus)) {
        focus->clearFocus();
    }
    QWidget::mousePressEvent(event);
}

void NoteStreamEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_jumpedToBottom) {
        m_jumpedToBottom = true;
        // After the first frame, once the list knows its height.
        QTimer::singleShot(0, m_list, &NoteListView::jumpToBottom);
    }
}

void NoteStreamEditor::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_inputBar->setMaximumFieldHeight(height() / 2);
}

void NoteStreamEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applyingTheme) {
        applyTheme();
    }
}

void NoteStreamEditor::applyTheme()
{
    // Installing the style sheet repolishes, which may send another palette change.
    const QScopedValueRollback guard(m_applyingTheme, true);
    const CustomColors colors = customColors();
    const QPalette palette = this->palette();
    const QColor text = palette.color(QPalette::WindowText);
    const QColor accent = palette.color(QPalette::Highlight);
    setStyleSheet(QStringLiteral("#NoteStreamEditor, #NoteStreamHeader { background: %1; }"
                                 "#NoteStreamTitle { color: %2; font-size: 18px; font-weight: 500; }"
                                 "#NoteStreamFailureHeading { color: %2; font-size: 16px; font-weight: 600; }"
                                 "#NoteStreamFailureText { color: %2; font-size: 13px; }"
                                 "#NoteStreamOpenAsText { background: %3; color: %4; border: none; border-radius: 8px;"
                                 " padding: 8px 18px; font-size: 14px; font-weight: 500; }")
                      .arg(colorName(colors.containerColor1), colorName(text), colorName(accent),
                          colorName(palette.color(QPalette::HighlightedText))));
}

} // namespace quillbay
