#pragma once

#include "models/Note.h"

#include <QByteArray>
#include <QList>

namespace quillbay {

/**
 * The notes of a legacy YAML note file: a sequence with one mapping per note, each mapping read
 * as a note's JSON object would be. Plain scalars take the type YAML 1.2's core schema gives
 * them ("5" a number, "~" null, "true" a boolean); quoted ones are strings. Throws `Exception`
 * (InvalidInput): "Failed to parse YAML: {reason}", "YAML must contain a list of notes",
 * "Invalid YAML format for Note", or the note's own message.
 */
QList<Note> readYamlNotes(const QByteArray &text);

} // namespace quillbay
