#pragma once

#include "models/FileType.h"

#include <QString>

#include <functional>

class QWidget;

namespace quillbay {

/** Makes the editor widget for one file, as a child of `parent`. */
using EditorFactory = std::function<QWidget *(const QString &file, QWidget *parent)>;

/**
 * The editors the content panel can show, one factory per file kind. Editors plug in here by
 * registering their kind, so the panel needs no change when one is added.
 */
namespace EditorRegistry {

/** Makes `factory` the editor of `kind`; a later registration for the same kind replaces it. */
void registerEditor(FileType kind, EditorFactory factory);

bool hasEditor(FileType kind);

/** A new editor of `kind` for `file`, child of `parent`; null when no editor is registered. */
QWidget *createEditor(FileType kind, const QString &file, QWidget *parent);

} // namespace EditorRegistry

} // namespace quillbay
