#pragma once

#include "models/Note.h"
#include "views/contentPanel/FollowsItsFile.h"
#include "widgets/emoji/EmojiSelectionOverlay.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace quillbay {

class NoteInputBar;
class NoteListView;
struct NoteState;

/**
 * The editor of a note stream: its notes as a scrolling list of editable cards, each with an
 * optional emoji icon, and an input bar where new notes are typed and added with Enter
 * (Shift+Enter starts a new line). Every change is saved through the file manager half a second
 * after the last one, into the file itself when its name ends in ".ns" and otherwise into the
 * `.ns` file beside it, so a file opened as notes is never overwritten.
 *
 * A change still waiting when the editor goes away is written then, not dropped. A `.ns` file
 * that cannot be read or decoded is never written: the editor says so, stays read-only and
 * offers to open the file as text.
 */
class NoteStreamEditor : public QWidget, public FollowsItsFile
{
    Q_OBJECT

public:
    static constexpr int saveDelayMs = 500;
    static constexpr int scrollDurationMs = 300;

    explicit NoteStreamEditor(QString file, QWidget *parent = nullptr);
    ~NoteStreamEditor() override;

    QString file() const { return m_file; }
    /** Releases every note's state and opens `file` instead. */
    void setFile(QString file);

    QList<Note> notes() const { return m_notes; }
    QString chosenIcon() const { return m_chosenIcon; }
    /** True when the file could not be read: nothing is shown to edit and nothing is saved. */
    bool isReadOnly() const { return !m_readFailure.isNull(); }
    /** Why the file could not be read; empty while it could. */
    QString readFailure() const { return m_readFailure; }
    bool hasPendingSave() const;

    /**
     * Where the notes of `file` are saved: the file itself when its path ends in ".ns" (in any
     * letter case), otherwise the same path with the file name's extension replaced by ".ns",
     * or ".ns" appended when the name has no dot.
     */
    static QString saveTarget(const QString &file);

    NoteListView *list() const { return m_list; }
    NoteInputBar *inputBar() const { return m_inputBar; }
    QLabel *title() const { return m_title; }
    /** The input bar's picker while it is open. */
    EmojiSelectionOverlay *inputPicker() const { return m_inputPicker; }
    /** The picker of the card of note `index` while it is open. */
    EmojiSelectionOverlay *cardPicker(int index) const;

    /** Adds the input field's text as a note with the chosen icon, as Enter does. */
    void _addNewItem();
    /** Puts `replacement` at `index` (a card's text or icon changed) and schedules a save. */
    void _updateItem(int index, const Note &replacement);
    /** Removes the note at `index` at once and schedules a save. */
    void _deleteNote(int index);
    /** Cancels a pending save and schedules one `saveDelayMs` from now. */
    void _scheduleSave();
    /** Hands the encoded notes to the file manager for `saveTarget(file())`, not waiting for it. */
    void saveFile();

    void followFileTo(const QString &file) override;
    void forgetUnsavedText() override;
    bool writeUnsavedText() override;

Q_SIGNALS:
    /** The user asked to see the unreadable file as plain text. */
    void openAsTextRequested(const QString &file);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    /** Writes the notes at once; for leaving the file with a save still pending. */
    /** False when the notes could not be written (the failure is shown). */
    bool _saveFileNow();
    void buildHeader();
    void buildBody();
    void buildFailurePage();
    void applyTheme();
    void loadFile();
    void releaseStates();
    bool _handleKeyPress(QObject *watched, QEvent *event);
    void toggleInputPicker();
    void toggleCardPicker(int index);
    void setChosenIcon(const QString &icon);
    void connectOpenAsText();

    QString m_file;
    QList<Note> m_notes;
    std::vector<std::unique_ptr<NoteState>> m_states;
    QString m_chosenIcon;
    QString m_readFailure;
    QPointer<EmojiSelectionOverlay> m_inputPicker;
    QTimer *m_saveTimer = nullptr;
    /** How many saves handed to the file manager are still being written; shared with them. */
    std::shared_ptr<int> m_savesRunning = std::make_shared<int>(0);
    /** The last save that ended failed: the notes on screen are not on disk. */
    std::shared_ptr<bool> m_lastSaveFailed = std::make_shared<bool>(false);
    /** The file was deleted, or the editor wrote on closing: nothing more is written. */
    bool m_writesNoMore = false;
    QWidget *m_header = nullptr;
    QLabel *m_title = nullptr;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_body = nullptr;
    NoteListView *m_list = nullptr;
    NoteInputBar *m_inputBar = nullptr;
    QWidget *m_failurePage = nullptr;
    QLabel *m_failureHeading = nullptr;
    QLabel *m_failureText = nullptr;
    QPushButton *m_openAsText = nullptr;
    bool m_jumpedToBottom = false;
    bool m_applyingTheme = false;
};

} // namespace quillbay
