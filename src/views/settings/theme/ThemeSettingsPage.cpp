#include "views/settings/theme/ThemeSettingsPage.h"

#include "platform/Tasks.h"
#include "services/ThemeService.h"
#include "views/settings/theme/ColorRow.h"
#include "views/settings/theme/ThemeColors.h"
#include "views/settings/theme/ThemeEditor.h"
#include "views/settings/theme/ThemeListRow.h"
#include "views/settings/theme/ThemePageLook.h"
#include "views/sideRail/FilePickers.h"
#include "widgets/colorPicker/ColorPickerDialog.h"
#include "widgets/common/IconGlyph.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace quillbay {

ThemeSettingsPage::ThemeSettingsPage(QWidget *parent)
    : QWidget(parent)
    , m_pickers(std::make_shared<DesktopFilePickers>())
{
    setObjectName(QStringLiteral("ThemeSettingsPage"));
    // Every colour the store takes is written to the configuration and fades the whole window
    // over; a drag in the colour dialog gives one per mouse move, far more than either needs.
    m_liveApply = new QTimer(this);
    m_liveApply->setSingleShot(true);
    m_liveApply->setInterval(liveApplyIntervalMs);
    connect(m_liveApply, &QTimer::timeout, this, &ThemeSettingsPage::applyPendingLive);
    buildFrame();
    connect(&ThemeService::instance(), &ThemeService::currentThemeChanged, this, &ThemeSettingsPage::applyLook);
    applyLook();
    _loadThemes();
}

ThemeSettingsPage::~ThemeSettingsPage()
{
    // The dialog answers as it goes away; by then this page is no longer whole.
    if (m_colorDialog) {
        disconnect(m_colorDialog, nullptr, this, nullptr);
    }
}

void ThemeSettingsPage::closeEvent(QCloseEvent *event)
{
    // Live colours nobody saved would otherwise stay on the window with no editor left to keep
    // or undo them; the close icon's undo brings back what is stored.
    _cancelEdit();
    QWidget::closeEvent(event);
}

void ThemeSettingsPage::setFilePickers(std::shared_ptr<FilePickers> pickers)
{
    m_pickers = std::move(pickers);
}

void ThemeSettingsPage::buildFrame()
{
    m_title = new QLabel(QStringLiteral("Theme Settings"), this);
    m_title->setObjectName(QStringLiteral("ThemeSettingsTitle"));
    m_create = new QPushButton(QStringLiteral("Create New Theme"), this);
    m_create->setObjectName(QStringLiteral("CreateNewTheme"));
    m_create->setProperty("variant", QStringLiteral("text"));
    m_create->setCursor(Qt::PointingHandCursor);
    m_create->setAutoDefault(false);
    m_create->setIconSize(QSize(20, 20));
    m_divider = new QFrame(this);
    m_divider->setFixedHeight(1);

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("ThemeList"));
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(0, 4, 4, 4);
    m_list->setSpacing(2);
    m_list->addStretch(1);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(content);
    // The scroll area fills its page with the window colour; the list lies on the page's card.
    content->setAutoFillBackground(false);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_title);
    column->addSpacing(8);
    column->addWidget(m_create, 0, Qt::AlignLeft);
    column->addSpacing(4);
    column->addWidget(m_divider);
    column->addWidget(m_scroll, 1);

    connect(m_create, &QPushButton::clicked, this, [this] { launch(this, _createNewTheme()); });
}

ThemeListRow *ThemeSettingsPage::rowFor(const QString &name) const
{
    for (ThemeListRow *row : m_rows) {
        if (row->name() == name) {
            return row;
        }
    }
    return nullptr;
}

void ThemeSettingsPage::rebuildList()
{
    // A row may be the one whose click led here: let it finish its signal before it goes.
    for (ThemeListRow *row : std::as_const(m_rows)) {
        m_list->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const ThemePageLook look = ThemePageLook::current();
    for (const QString &name : std::as_const(m_availableThemes)) {
        auto *row = new ThemeListRow(name, m_list->parentWidget());
        row->applyLook(look);
        m_list->insertWidget(m_list->count() - 1, row);
        m_rows << row;
        connect(row, &ThemeListRow::selectRequested, this, [this, name] { launch(this, _handleThemeSelection(name)); });
        connect(row, &ThemeListRow::editRequested, this, [this, name] { _editTheme(name); });
        connect(row, &ThemeListRow::deleteRequested, this, [this, name] { launch(this, _deleteTheme(name)); });
        connect(row, &ThemeListRow::saveRequested, this, [this] { _saveTheme(); });
        connect(row, &ThemeListRow::cancelRequested, this, [this] { _cancelEdit(); });
    }
    redraw();
}

void ThemeSettingsPage::redraw()
{
    const bool editing = !m_editedName.isEmpty() && m_workingCopy.has_value();
    for (ThemeListRow *row : std::as_const(m_rows)) {
        row->setState(row->name() == m_selectedName, editing && row->name() == m_editedName);
    }
    ThemeListRow *editedRow = editing ? rowFor(m_editedName) : nullptr;
    if (!editedRow) {
        closeEditor();
        return;
    }
    if (!m_editor) {
        m_editor = new ThemeEditor(m_list->parentWidget());
        m_editor->applyLook(ThemePageLook::current());
        connect(m_editor, &ThemeEditor::colorTyped, this, &ThemeSettingsPage::_updateThemeColor);
        connect(m_editor, &ThemeEditor::swatchClicked, this, &ThemeSettingsPage::openColorDialog);
        connect(m_editor, &ThemeEditor::setImageRequested, this, [this] { launch(this, _pickBackgroundImage()); });
        connect(m_editor, &ThemeEditor::removeImageRequested, this, &ThemeSettingsPage::_removeBackgroundImage);
    }
    // Directly under the row of the theme it edits.
    const int wanted = m_list->indexOf(editedRow) + 1;
    if (m_list->indexOf(m_editor) != wanted) {
        m_list->removeWidget(m_editor);
        m_list->insertWidget(m_list->indexOf(editedRow) + 1, m_editor);
    }
    m_editor->show();
    m_editor->refresh(*m_workingCopy, ThemeService::instance().getBackgroundImageFile(*m_workingCopy));
}

void ThemeSettingsPage::closeEditor()
{
    if (!m_editor) {
        return;
    }
    m_list->removeWidget(m_editor);
    m_editor->hide();
    m_editor->deleteLater();
    m_editor = nullptr;
}

void ThemeSettingsPage::applyLook()
{
    const ThemePageLook look = ThemePageLook::current();
    m_title->setStyleSheet(QStringLiteral("color: %1; font-size: 22px;").arg(cssColor(look.textPrimary)));
    m_create->setIcon(glyphIcon(QStringLiteral("add"), look.primary, 20));
    m_create->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
    m_divider->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(cssColor(look.divider)));
    for (ThemeListRow *row : std::as_const(m_rows)) {
        row->applyLook(look);
    }
    if (m_editor) {
        m_editor->applyLook(look);
    }
}

void ThemeSettingsPage::openColorDialog(const QString &key)
{
    if (!m_workingCopy || !m_editor || m_colorDialog) {
        return;
    }
    const std::optional<Argb> original = ThemeColors::color(*m_workingCopy, key);
    ColorRow *row = m_editor->rowFor(key);
    if (!original || !row) {
        return;
    }
    const QString originalText = row->field()->text();
    m_colorDialog = ColorPickerDialog::show(this, QColor::fromRgba(*original));
    connect(m_colorDialog, &ColorPickerDialog::colorChanged, this,
        [this, key](const QColor &color) { pickColor(key, color.rgba()); });
    connect(m_colorDialog, &ColorPickerDialog::finished, this, [this, key, original, originalText](bool kept) {
        if (kept) {
            // The last colour of a drag reaches the window even when the dialog closes first.
            applyPendingLive();
            m_liveApply->stop();
            return;
        }
        _updateThemeColor(key, *original);
        // The field gets back what it showed, even text that was not a colour yet.
        if (ColorRow *shown = m_editor ? m_editor->rowFor(key) : nullptr) {
            shown->field()->setText(originalText);
        }
    });
}

void ThemeSettingsPage::pickColor(const QString &key, Argb color)
{
    if (!m_workingCopy) {
        return;
    }
    m_workingCopy = ThemeColors::withColor(*m_workingCopy, key, color);
    redraw();
    // The first colour goes to the window at once; those that follow within the interval are
    // gathered, and only the latest is handed on when it ends.
    if (m_liveApply->isActive()) {
        m_livePending = true;
        return;
    }
    makeCurrent(*m_workingCopy);
    m_liveApply->start();
}

void ThemeSettingsPage::applyPendingLive()
{
    if (!m_livePending || !m_workingCopy) {
        return;
    }
    makeCurrent(*m_workingCopy);
    // Still dragging, perhaps: keep gathering.
    m_liveApply->start();
}

} // namespace quillbay
