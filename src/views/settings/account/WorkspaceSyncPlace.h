#pragma once

#include "services/sync/WorkspaceSyncStatus.h"

#include <QRgb>
#include <QString>
#include <QStringList>

namespace quillbay {

/** Where a workspace of the account page lives: on this computer, on the server, or both. */
using WorkspaceSyncPlace = WorkspaceLocation;

/** The texts, glyphs and colours the account page's table shows for each place. */
namespace WorkspaceSyncPlaces {

inline constexpr QRgb green = 0xFF4CAF50;
inline constexpr QRgb blue = 0xFF2196F3;
inline constexpr QRgb grey600 = 0xFF757575;

/** Both when the name is in both lists; a name in neither counts as on the server. */
WorkspaceSyncPlace of(const QString &name, const QStringList &local, const QStringList &server);

/** "Synced", "Local Only", "Server Only". */
QString statusText(WorkspaceSyncPlace place);
/** The icon font's glyph beside the status: sync, computer, cloud. */
QString statusGlyph(WorkspaceSyncPlace place);
/** "Local&Server", "Local", "Server". */
QString locationText(WorkspaceSyncPlace place);
/** Green, blue, grey: the location's text; the row's tint is the same colour at 10 %. */
QRgb color(WorkspaceSyncPlace place);
/** The row's tint: the place's colour at 10 % opacity. */
QRgb tint(WorkspaceSyncPlace place);

/**
 * The table's rows: every name of either list once, sorted by character codes (so "Zed" comes
 * before "apple").
 */
QStringList rows(const QStringList &local, const QStringList &server);

} // namespace WorkspaceSyncPlaces

} // namespace quillbay
