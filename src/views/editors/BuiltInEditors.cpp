#include "views/editors/BuiltInEditors.h"

#include "views/contentPanel/EditorRegistry.h"
#include "views/editors/code/CodeEditor.h"
#include "views/editors/image/ImageViewEditor.h"
#include "views/editors/markdown/MarkdownEditor.h"
#include "views/editors/markup/mEditor.h"
#include "views/editors/notes/NoteStreamEditor.h"
#include "views/editors/text/TxtEditor.h"
#include "views/editors/video/VideoPlayerEditor.h"

#include <QWidget>

namespace quillbay {

namespace {

// Every built-in editor takes the file and its parent widget.
template<typename Editor> QWidget *makeEditor(const QString &file, QWidget *parent)
{
    return new Editor(file, parent);
}

} // namespace

void registerBuiltInEditors()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    registered = true;
    // One line per editor. A kind left out here shows a plain "(editor not built yet)" panel.
    EditorRegistry::registerEditor(FileType::text, makeEditor<TxtEditor>);
    EditorRegistry::registerEditor(FileType::image, makeEditor<ImageViewEditor>);
    EditorRegistry::registerEditor(FileType::video, makeEditor<VideoPlayerEditor>);
    EditorRegistry::registerEditor(FileType::test, makeEditor<MarkdownEditor>);
    EditorRegistry::registerEditor(FileType::code, makeEditor<CodeEditor>);
    EditorRegistry::registerEditor(FileType::notes, makeEditor<NoteStreamEditor>);
    EditorRegistry::registerEditor(FileType::markdown, makeEditor<mEditor>);
}

} // namespace quillbay
