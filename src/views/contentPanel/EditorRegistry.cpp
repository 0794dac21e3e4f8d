#include "views/contentPanel/EditorRegistry.h"

#include <map>

namespace quillbay::EditorRegistry {

namespace {

std::map<FileType, EditorFactory> &factories()
{
    static std::map<FileType, EditorFactory> registered;
    return registered;
}

} // namespace

void registerEditor(FileType kind, EditorFactory factory)
{
    if (factory) {
        factories()[kind] = std::move(factory);
    } else {
        factories().erase(kind);
    }
}

bool hasEditor(FileType kind)
{
    return factories().contains(kind);
}

QWidget *createEditor(FileType kind, const QString &file, QWidget *parent)
{
    const auto it = factories().find(kind);
    return it == factories().end() ? nullptr : it->second(file, parent);
}

} // namespace quillbay::EditorRegistry
