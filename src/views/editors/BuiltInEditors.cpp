#include "views/editors/BuiltInEditors.h"

#include "views/contentPanel/EditorRegistry.h"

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
    // One line per editor, for example:
    //   EditorRegistry::registerEditor(FileType::text, makeEditor<TxtEditor>);
    // A kind left out here shows a plain "(editor not built yet)" panel.
}

} // namespace quillbay
