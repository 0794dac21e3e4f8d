#pragma once

#include <QString>

#include <initializer_list>

class QTableWidget;
class QWidget;

namespace quillbay {

/**
 * The workspaces table's frame: the five headed columns ("Workspace", "Location", "Size",
 * "Last Modified" and an unnamed one for the row's button), no grid, rows tall enough for the
 * avatars, scrolling sideways when it is wider than the page. Rows are filled by the page.
 */
QTableWidget *createWorkspaceTable(QWidget *parent);

/** Gives the table the current theme's colours. */
void styleWorkspaceTable(QTableWidget *table);

/**
 * Sizes every column to what it shows. The columns named hold widgets, whose own size hints
 * decide their width (the table's measure of them can come before they are styled).
 */
void fitWorkspaceTableColumns(QTableWidget *table, std::initializer_list<int> widgetColumns);

/** A read-only text cell. */
void setWorkspaceTableText(QTableWidget *table, int row, int column, const QString &text);

/** The row's button with the horizontal three-dots glyph; it has no action yet. */
QWidget *createMoreButton(QWidget *parent);

} // namespace quillbay
