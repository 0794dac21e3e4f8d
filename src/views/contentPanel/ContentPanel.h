#pragma once

#include "models/FileType.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace quillbay {

/**
 * The right-hand box in which the open file's editor shows; takes all the remaining width. It is
 * the one owner of the open file: rows ask it to open or close files and listen to
 * `contentChanged` to mark the open one. The editor comes from the editor registry and is keyed
 * by the file's path and kind: the same pair keeps the editor and its state, another pair makes a
 * fresh one. An editor that holds text writes it before the panel lets it go, so the next editor
 * reads the file with that text; when that write fails, the editor stays with its file and text,
 * whatever was asked for, so nothing typed is lost. When the file manager renames or moves the
 * open file (or a folder holding it), such an editor follows it; other editors, and every editor
 * of a deleted file, are closed.
 */
class ContentPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cornerRadius = 8;

    explicit ContentPanel(QWidget *parent = nullptr);

    /** Opens the file in the editor of its extension's kind, forgetting any chosen kind. */
    void loadContent(QString file);
    /** Opens the file in the editor of `kind`, whatever its extension ("Open As:"). */
    void loadContentAs(QString file, FileType kind);
    /** Closes the open file and shows the empty panel. */
    void clearContent();

    /** The open file's path; empty when no file is open. */
    QString openFile() const { return m_openFile; }
    /** The kind chosen with "Open As:"; none when the extension decides. */
    std::optional<FileType> chosenKind() const { return m_chosenKind; }
    /** The kind the open file is shown as; none when no file is open. */
    std::optional<FileType> shownKind() const;
    /** The editor now shown; null when the panel shows a message instead. */
    QWidget *currentEditor() const { return m_editor; }
    /** The message the panel shows instead of an editor; empty while an editor shows. */
    QString message() const;

Q_SIGNALS:
    /** After every open and close, also when nothing changed. */
    void contentChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void _redraw();
    /** False when the editor could not write what it holds: it stays, and so does its file. */
    bool _dropEditor();
    /** The open file and kind become those of the editor kept on screen. */
    void _keepTheEditorsFile();
    void _showMessage(const QString &text);
    bool _openFileIsWithin(const QString &entity) const;
    /** A deleted entity: closes the open file when it is `entity` or lies inside it. */
    void _closeIfWithin(const QString &entity);
    /** A renamed or moved entity: the open file inside it moves with it, or is closed. */
    void _followRename(const QString &from, const QString &to);

    QString m_openFile;
    std::optional<FileType> m_chosenKind;
    QWidget *m_editorHost = nullptr;
    QWidget *m_messagePanel = nullptr;
    QLabel *m_messageLabel = nullptr;
    QPointer<QWidget> m_editor;
    QString m_editorFile;
    std::optional<FileType> m_editorChosenKind;
    FileType m_editorKind = FileType::unsupported;
};

} // namespace quillbay
