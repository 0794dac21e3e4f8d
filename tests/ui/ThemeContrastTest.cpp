// What the built-in themes draw, measured on the pixels: every text against the fill behind it,
// every icon, control edge and selection against what surrounds it.

#include "app/Quillbay.h"
#include "app/ThemeCrossFade.h"
#include "common/TestSupport.h"
#include "platform/Paths.h"
#include "platform/ServiceLocator.h"
#include "services/FileManager.h"
#include "services/ThemeService.h"
#include "services/sync/FileTransferOverlayController.h"
#include "theme/CustomIcons.h"
#include "theme/ThemeInks.h"
#include "views/contentPanel/ContentPanel.h"
#include "views/settings/SettingsSectionList.h"
#include "views/settings/SettingsResizeHandle.h"
#include "views/settings/SettingsTabBar.h"
#include "views/settings/SettingsView.h"
#include "views/settings/theme/ColorRow.h"
#include "views/settings/theme/OutlinedField.h"
#include "views/settings/theme/ThemeEditor.h"
#include "views/settings/theme/ThemeListRow.h"
#include "views/settings/theme/ThemeSettingsPage.h"
#include "views/sideRail/BottomButtonList.h"
#include "views/sideRail/GlyphButton.h"
#include "views/sideRail/SideRail.h"
#include "views/sideRail/WorkspaceDialogs.h"
#include "views/sideRail/SideRailButtonList.h"
#include "views/sideRail/WorkspaceButton.h"
#include "widgets/colorPicker/ColorSwatch.h"
#include "widgets/contextMenu/ContextMenu.h"
#include "widgets/dialogs/BoolDialog.h"
#include "widgets/dialogs/DialogOverlay.h"
#include "widgets/dialogs/FileSystemDialog.h"
#include "widgets/dialogs/InputDialog.h"
#include "widgets/fileTree/FileTreeItem.h"
#include "widgets/fileTree/HoverableContainer.h"
#include "widgets/sync/FileTransferOverlay.h"
#include "widgets/sync/TransferCard.h"
#include "widgets/sync/TransferProgressBar.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <memory>

using namespace quillbay;
using namespace quillbay::test;

namespace {

/** The colours in an area of the picture, with how many pixels each covers. */
std::map<QRgb, int> histogram(const QImage &image, const QRect &area)
{
    std::map<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            ++counts[image.pixel(x, y) | 0xFF000000];
        }
    }
    return counts;
}

QRgb mostCommon(const std::map<QRgb, int> &counts)
{
    QRgb best = 0;
    int most = -1;
    for (const auto &[colour, count] : counts) {
        if (count > most) {
            most = count;
            best = colour;
        }
    }
    return best;
}

/** The colour around an area: the most common one in a ring `width` pixels wide just outside it. */
QRgb surroundOf(const QImage &image, const QRect &area, int width = 3)
{
    std::map<QRgb, int> ring;
    const QRect outer = area.adjusted(-width, -width, width, width).intersected(image.rect());
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            if (!area.contains(x, y)) {
                ++ring[image.pixel(x, y) | 0xFF000000];
            }
        }
    }
    return mostCommon(ring);
}

/**
 * What is drawn in an area on one fill: the fill is the most common colour, the ink the colour
 * that stands out most from it among those covering at least `minimum` pixels (antialiased
 * edges mix the two; the cores of strokes carry the ink itself).
 */
struct Ink
{
    QColor fill;
    QColor ink;
    double ratio = 0;
};

Ink inkIn(const QImage &image, const QRect &area, int minimum = 3)
{
    const std::map<QRgb, int> counts = histogram(image, area);
    Ink found;
    found.fill = QColor::fromRgb(mostCommon(counts));
    found.ink = found.fill;
    found.ratio = 1;
    for (const auto &[colour, count] : counts) {
        if (count < minimum) {
            continue;
        }
        const double ratio = contrastRatio(QColor::fromRgb(colour), found.fill);
        if (ratio > found.ratio) {
            found.ratio = ratio;
            found.ink = QColor::fromRgb(colour);
        }
    }
    return found;
}

/**
 * How an edge stands out from `against`: of the colours in the area's outer ring `depth` pixels
 * deep (the corners left out), the one that differs most from it while covering at least the
 * length of one side. A fill inside the ring, such as a swatch's colour, is not part of the edge.
 */
double edgeContrast(const QImage &image, const QRect &area, const QColor &against, int depth)
{
    std::map<QRgb, int> ring;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const int inset = std::min({ x - area.left(), area.right() - x, y - area.top(), area.bottom() - y });
            const bool corner = std::min(x - area.left(), area.right() - x) < 4
                && std::min(y - area.top(), area.bottom() - y) < 4;
            if (inset < depth && !corner) {
                ++ring[image.pixel(x, y) | 0xFF000000];
            }
        }
    }
    double best = 1;
    for (const auto &[colour, count] : ring) {
        if (count >= std::min(area.width(), area.height())) {
            best = std::max(best, contrastRatio(QColor::fromRgb(colour), against));
        }
    }
    return best;
}

QString describe(const QWidget *widget)
{
    QString name = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty()) {
        name += QLatin1Char('#') + widget->objectName();
    }
    return name;
}

QString hex(const QColor &colour)
{
    return colour.name(QColor::HexRgb).toUpper();
}

} // namespace

class ThemeContrastTest : public QObject
{
    Q_OBJECT

    TestDocuments m_documents;
    std::unique_ptr<Quillbay> m_window;
    QString m_theme;
    QStringList m_failures;
    QStringList m_findings;

    ThemeService &themes() { return ThemeService::instance(); }

    /** Where the widget lies in the window, clipped by every scrolling ancestor; empty when hidden. */
    QRect shownRect(const QWidget *widget, const QRect &local) const
    {
        QWidget *top = widget->window();
        if (!widget->isVisibleTo(top)) {
            return {};
        }
        QRect area(widget->mapTo(top, local.topLeft()), local.size());
        for (const QWidget *up = widget->parentWidget(); up && up != top; up = up->parentWidget()) {
            area &= QRect(up->mapTo(top, QPoint(0, 0)), up->size());
        }
        return area;
    }

    void expect(double ratio, double minimum, const QString &what, const QColor &ink, const QColor &fill)
    {
        const QString line = QStringLiteral("%1: %2 on %3 %4:1 in %5")
                                 .arg(what, hex(ink), hex(fill), QString::number(ratio, 'f', 2), m_theme);
        m_findings << line;
        if (ratio + 1e-6 < minimum) {
            m_failures << line + QStringLiteral(" (needs %1)").arg(minimum);
        }
    }

    /** A text box drawn at `box` (in the widget), read from the window picture. */
    void checkText(const QImage &shot, const QWidget *widget, const QRect &box, const QString &what)
    {
        const QRect area = shownRect(widget, box.adjusted(-1, -1, 1, 1));
        if (area.width() < 4 || area.height() < 4 || area.size() != box.adjusted(-1, -1, 1, 1).size()) {
            return; // scrolled away or cut: not on the screen as a whole
        }
        const Ink ink = inkIn(shot, area);
        expect(ink.ratio, textContrast, what, ink.ink, ink.fill);
    }

    void checkMark(const QImage &shot, const QWidget *widget, const QRect &box, const QString &what)
    {
        const QRect area = shownRect(widget, box);
        if (area.size() != box.size() || area.isEmpty()) {
            return;
        }
        const Ink ink = inkIn(shot, area, 2);
        expect(ink.ratio, markContrast, what, ink.ink, ink.fill);
    }

    static QRect textBox(const QFontMetrics &metrics, const QRect &within, int alignment, const QString &text)
    {
        return metrics.boundingRect(within, alignment | Qt::TextSingleLine, text).intersected(within);
    }

    /** Every text and every icon-only button below `root` that is drawn in the window picture. */
    void checkWidgets(const QImage &shot, QWidget *root)
    {
        QList<QWidget *> widgets = root->findChildren<QWidget *>();
        widgets.prepend(root);
        for (QWidget *widget : widgets) {
            if (!widget->isVisibleTo(widget->window()) || !widget->isEnabled()) {
                continue;
            }
            if (auto *label = qobject_cast<QLabel *>(widget)) {
                if (label->text().isEmpty() || label->textFormat() == Qt::RichText || label->wordWrap()
                    || Qt::mightBeRichText(label->text())) {
                    if (!label->wordWrap() || label->text().isEmpty()) {
                        continue;
                    }
                }
                const QRect box = label->wordWrap()
                    ? label->fontMetrics()
                          .boundingRect(label->contentsRect(), int(label->alignment()) | Qt::TextWordWrap, label->text())
                          .intersected(label->contentsRect())
                    : textBox(label->fontMetrics(), label->contentsRect(), int(label->alignment()), label->text());
                checkText(shot, label, box, describe(label) + QStringLiteral(" \"%1\"").arg(label->text()));
            } else if (auto *push = qobject_cast<QPushButton *>(widget)) {
                if (!push->text().isEmpty() && push->icon().isNull()) {
                    checkText(shot, push, textBox(push->fontMetrics(), push->rect(), Qt::AlignCenter, push->text()),
                        describe(push) + QStringLiteral(" \"%1\"").arg(push->text()));
                }
            } else if (auto *check = qobject_cast<QCheckBox *>(widget)) {
                if (!check->text().isEmpty()) {
                    QStyleOptionButton option;
                    option.initFrom(check);
                    const QRect contents = check->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, check);
                    checkText(shot, check,
                        textBox(check->fontMetrics(), contents, Qt::AlignLeft | Qt::AlignVCenter, check->text()),
                        describe(check) + QStringLiteral(" \"%1\"").arg(check->text()));
                }
                QStyleOptionButton option;
                option.initFrom(check);
                const QRect indicator = check->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, check);
                const QRect area = shownRect(check, indicator);
                if (!area.isEmpty()) {
                    const QColor around = QColor::fromRgb(surroundOf(shot, area));
                    const double ratio = edgeContrast(shot, area, around, 4);
                    expect(ratio, markContrast, describe(check) + QStringLiteral(" edge"), QColor(), around);
                }
            } else if (auto *radio = qobject_cast<QRadioButton *>(widget)) {
                QStyleOptionButton option;
                option.initFrom(radio);
                const QRect indicator = radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
                checkMark(shot, radio, indicator, describe(radio) + QStringLiteral(" ring"));
            } else if (auto *tool = qobject_cast<QToolButton *>(widget)) {
                if (!tool->icon().isNull() && tool->text().isEmpty()) {
                    const QSize size = tool->iconSize();
                    checkMark(shot, tool, QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, tool->rect()),
                        describe(tool) + QStringLiteral(" icon"));
                } else if (tool->icon().isNull() && !tool->text().isEmpty()) {
                    checkText(shot, tool, textBox(tool->fontMetrics(), tool->rect(), Qt::AlignCenter, tool->text()),
                        describe(tool) + QStringLiteral(" \"%1\"").arg(tool->text()));
                }
            } else if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
                const QString shown = edit->text().isEmpty() ? edit->placeholderText() : edit->text();
                if (!shown.isEmpty()) {
                    const QRect within = edit->contentsRect().adjusted(2, 0, -2, 0);
                    checkText(shot, edit,
                        textBox(edit->fontMetrics(), within, Qt::AlignLeft | Qt::AlignVCenter, shown)
                            .adjusted(0, 0, std::min(0, within.width() - 8), 0),
                        describe(edit) + QStringLiteral(" \"%1\"").arg(shown));
                }
            } else if (auto *swatch = qobject_cast<ColorSwatch *>(widget); swatch && swatch->isClickable()) {
                const QRect area = shownRect(swatch, swatch->rect());
                if (area.size() == swatch->size()) {
                    const QColor around = QColor::fromRgb(surroundOf(shot, area));
                    expect(edgeContrast(shot, area, around, 1), markContrast, QStringLiteral("swatch edge"), QColor(),
                        around);
                }
            } else if (auto *outlined = qobject_cast<OutlinedField *>(widget)) {
                const QRect area = shownRect(outlined, outlined->rect());
                if (area.size() == outlined->size()) {
                    // The outline runs a little inside the widget, below the floating label.
                    const Ink ink = inkIn(shot, QRect(area.left(), area.center().y() - 4, 4, 8), 2);
                    expect(ink.ratio, markContrast, QStringLiteral("ARGB field outline"), ink.ink, ink.fill);
                }
            } else if (auto *glyph = qobject_cast<GlyphButton *>(widget)) {
                const int size = glyph->glyphSize();
                checkMark(shot, glyph,
                    QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(size, size), glyph->rect()),
                    describe(glyph) + QStringLiteral(" glyph"));
            } else if (auto *workspace = qobject_cast<WorkspaceButton *>(widget)) {
                if (workspace->picture().isEmpty()) {
                    checkText(shot, workspace,
                        textBox(workspace->fontMetrics(), workspace->rect(), Qt::AlignCenter, workspace->initials()),
                        QStringLiteral("workspace initials \"%1\"").arg(workspace->initials()));
                }
            } else if (auto *file = qobject_cast<FileTreeItem *>(widget)) {
                const int pad = HoverableContainer::padding;
                const int icon = CustomIcons::kIconSize;
                checkMark(shot, file, QRect(pad, (file->height() - icon) / 2, icon, icon),
                    QStringLiteral("file icon %1").arg(file->shownName()));
                const QRect within(pad * 2 + icon, 0, file->width() - pad * 3 - icon, file->height());
                checkText(shot, file, textBox(file->fontMetrics(), within, Qt::AlignLeft | Qt::AlignVCenter,
                                          file->shownName()),
                    QStringLiteral("file row \"%1\"%2").arg(file->shownName(), file->isSelected() ? " (open)" : ""));
            } else if (auto *list = qobject_cast<QListWidget *>(widget)) {
                for (int row = 0; row < list->count(); ++row) {
                    const QRect item = list->visualItemRect(list->item(row));
                    const QRect box = textBox(
                        list->fontMetrics(), item.adjusted(16, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter,
                        list->item(row)->text());
                    checkText(shot, list->viewport(), box,
                        QStringLiteral("section \"%1\"%2").arg(list->item(row)->text(),
                            row == list->currentRow() ? QStringLiteral(" (selected)") : QString()));
                }
            } else if (auto *table = qobject_cast<QTableWidget *>(widget)) {
                for (int row = 0; row < table->rowCount(); ++row) {
                    for (int column = 0; column < table->columnCount(); ++column) {
                        const QTableWidgetItem *cell = table->item(row, column);
                        if (!cell || cell->text().isEmpty()) {
                            continue;
                        }
                        const QRect rect = table->visualItemRect(cell).adjusted(6, 0, -6, 0);
                        checkText(shot, table->viewport(),
                            textBox(table->fontMetrics(), rect, Qt::AlignLeft | Qt::AlignVCenter, cell->text()),
                            QStringLiteral("table cell \"%1\"").arg(cell->text()));
                    }
                }
            } else if (auto *tabs = qobject_cast<SettingsTabBar *>(widget)) {
                const QFont font = tabs->font();
                for (int i = 0; i < tabs->count(); ++i) {
                    const QRect box = tabs->titleRect(i);
                    if (!tabs->rect().contains(box)) {
                        continue;
                    }
                    QFont small = font;
                    small.setPixelSize(12);
                    const QString title = tabs->shownTitle(i, box.width());
                    checkText(shot, tabs, textBox(QFontMetrics(small), box, Qt::AlignCenter, title),
                        QStringLiteral("tab \"%1\"%2").arg(title, i == tabs->selectedIndex() ? " (selected)" : ""));
                }
            }
        }
    }

    /**
     * A selection must show: comparing the picture with the item selected and with it not
     * selected, the pixels the selection changes by at least 3:1 must add up to at least a bar
     * of 2 pixels along the item.
     */
    void checkSelection(const QImage &selected, const QImage &unselected, const QRect &area, const QString &what)
    {
        int marked = 0;
        double strongest = 1;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const double ratio
                    = contrastRatio(QColor::fromRgb(selected.pixel(x, y)), QColor::fromRgb(unselected.pixel(x, y)));
                strongest = std::max(strongest, ratio);
                marked += ratio >= markContrast ? 1 : 0;
            }
        }
        const int needed = 2 * std::min(area.width(), area.height());
        const QString line = QStringLiteral("%1: %2 pixels changed by 3:1 or more (needs %3), strongest %4:1 in %5")
                                 .arg(what)
                                 .arg(marked)
                                 .arg(needed)
                                 .arg(QString::number(strongest, 'f', 2), m_theme);
        m_findings << line;
        if (marked < needed) {
            m_failures << line;
        }
    }

    /** A selection drawn as a fill: the fill against what surrounds the item. */
    void checkFillAgainstSurround(const QImage &image, const QWidget *item, const QString &what)
    {
        const QRect area = shownRect(item, item->rect());
        QVERIFY2(!area.isEmpty(), qPrintable(what));
        const QColor fill = QColor::fromRgb(mostCommon(histogram(image, area)));
        const QColor around = QColor::fromRgb(surroundOf(image, area, 2));
        expect(contrastRatio(fill, around), markContrast, what, fill, around);
    }

    void saveShot(const QImage &image, const QString &name)
    {
        const QString folder = qEnvironmentVariable("QUILLBAY_SCREENSHOTS");
        if (!folder.isEmpty()) {
            image.save(Paths::join(folder, m_theme + QLatin1Char('-') + name));
        }
    }

    /** Lets the theme's cross-fade end and every pending layout run, as the event loop would. */
    void settle()
    {
        auto *fade = m_window->findChild<ThemeCrossFade *>();
        QVERIFY(QTest::qWaitFor([fade] { return !fade || !fade->isVisible(); }, 2000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }

    QImage shot()
    {
        settle();
        return m_window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    DialogOverlay *openOverlay()
    {
        for (DialogOverlay *overlay : m_window->findChildren<DialogOverlay *>()) {
            if (overlay->isVisible()) {
                return overlay;
            }
        }
        return nullptr;
    }

    /** The page at every scroll position, so rows below the first screen are measured too. */
    void checkPageScrolled(SettingsView *view)
    {
        auto *scroll = view->findChild<QScrollArea *>("SettingsPageScroll");
        QVERIFY(scroll);
        QScrollBar *bar = scroll->verticalScrollBar();
        settle();
        for (int position = 0;; position += std::max(40, scroll->viewport()->height() - 40)) {
            bar->setValue(std::min(position, bar->maximum()));
            checkWidgets(shot(), view->dialog());
            if (position >= bar->maximum()) {
                break;
            }
        }
        bar->setValue(0);
    }

    void checkOverlay(const QString &what)
    {
        QPointer<DialogOverlay> overlay = openOverlay();
        QVERIFY2(overlay, qPrintable(what));
        checkWidgets(shot(), overlay->card());
        overlay->close();
        QTRY_VERIFY(!overlay);
    }

    SettingsView *openSettings()
    {
        return SettingsView::open(m_window.get());
    }

    void pressRow(SettingsView *view, int index)
    {
        SettingsSectionList *list = view->sectionList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(index)).center());
    }

    void checkRailTreeMenusAndDialogs()
    {
        const QImage window = shot();
        saveShot(window, QStringLiteral("window.png"));
        checkWidgets(window, m_window.get());
        // The open row against the same row once another file is open.
        const QRect open = shownRect(treeRow("budget"), treeRow("budget")->rect());
        QTest::mouseClick(treeRow("ideas"), Qt::LeftButton);
        QTRY_VERIFY(!treeRow("budget")->isSelected());
        checkSelection(window, shot(), open, QStringLiteral("open file row"));
        QTest::mouseClick(treeRow("budget"), Qt::LeftButton);
        QTRY_VERIFY(treeRow("budget")->isSelected());
        // Each editor's header, toolbar and status line, drawn on the content panel.
        for (const QString name : { "plan", "script", "ideas", "draft" }) {
            QVERIFY2(treeRow(name), qPrintable(name));
            QTest::mouseClick(treeRow(name), Qt::LeftButton);
            QTRY_VERIFY(treeRow(name)->isSelected());
            settle();
            checkWidgets(shot(), m_window->findChild<ContentPanel *>());
        }
        QTest::mouseClick(treeRow("budget"), Qt::LeftButton);
        QTRY_VERIFY(treeRow("budget")->isSelected());

        QMenu *menu = ContextMenu::show(m_window.get(), QPoint(300, 200),
            { ContextMenuItem("New File"), ContextMenuItem("New Folder"), ContextMenuDivider(),
                ContextMenuItem("Rename"), ContextMenuItem("Delete") });
        QPointer<QMenu> guard = menu;
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        menu->setActiveAction(menu->actions().at(1));
        const QImage image = menu->grab().toImage().convertToFormat(QImage::Format_RGB32);
        for (QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                continue;
            }
            const QRect item = menu->actionGeometry(action);
            const QRect box = textBox(menu->fontMetrics(), item.adjusted(12, 0, -12, 0),
                Qt::AlignLeft | Qt::AlignVCenter, action->text());
            const Ink ink = inkIn(image, box.adjusted(-1, -1, 1, 1));
            expect(ink.ratio, textContrast,
                QStringLiteral("menu \"%1\"%2").arg(action->text(), action == menu->activeAction() ? " (hovered)" : ""),
                ink.ink, ink.fill);
        }
        menu->close();
        QTRY_VERIFY(!guard || !guard->isVisible());

        InputDialog *input = InputDialog::show(m_window.get(), "New Folder", "Folder name");
        QTest::keyClicks(input->findChild<QLineEdit *>(), "Notes");
        checkOverlay("the name dialog");
        BoolDialog::show(m_window.get(), "Delete \"Notes\"?", "Delete");
        checkOverlay("the question");
        FileSystemDialog::Options options;
        options.title = "New File";
        options.withType = true;
        FileSystemDialog *file = FileSystemDialog::show(m_window.get(), options);
        QTest::keyClicks(file->findChild<QLineEdit *>(), "todo");
        checkOverlay("the file dialog");
        DeleteWorkspaceDialog::show(m_window.get());
        checkOverlay("the rail's delete question");
        NewWorkspaceDialog *workspace = NewWorkspaceDialog::show(m_window.get());
        QTest::keyClicks(workspace->findChild<QLineEdit *>(), "Travel");
        checkOverlay("the new workspace dialog");
        AddWorkspaceDialog::show(m_window.get());
        checkOverlay("the add workspace choice");
    }

    /** Two transfer cards in the corner, as the transfer channel shows them while it works. */
    void checkTransferCards()
    {
        FileTransferOverlayController::addTransfer(
            "Research notes/Recordings/interview-2026-11-03.mp4", "upload_interview", "upload", 48234496);
        FileTransferOverlayController::updateProgress(31457280, "upload_interview", 48234496);
        FileTransferOverlayController::addTransfer(
            "Research notes/Scans/field-survey-archive.zip", "download_survey", "download", 20000000);
        FileTransferOverlayController::updateProgress(4521984, "download_survey", 20000000);
        const QImage window = shot();
        saveShot(window, QStringLiteral("transfers.png"));
        FileTransferOverlay *overlay = m_window->transferOverlay();
        QVERIFY(overlay->isVisible());
        checkWidgets(window, overlay);
        for (TransferCard *card : overlay->findChildren<TransferCard *>()) {
            // The filled part of the bar against the card around it.
            const auto *bar = card->findChild<TransferProgressBar *>();
            const QRect filled(0, 0, bar->width() * bar->progress() / 100, bar->height());
            const Ink ink = inkIn(window, shownRect(bar, filled).adjusted(0, -3, 0, 3), 2);
            expect(ink.ratio, markContrast, describe(card) + QStringLiteral(" progress"), ink.ink, ink.fill);
        }
        FileTransferOverlayController::clearAllTransfers();
        QTRY_VERIFY(overlay->findChildren<TransferCard *>().isEmpty());
    }

    void checkSettings()
    {
        QPointer<SettingsView> view = openSettings();
        QVERIFY(view);
        for (int index = 0; index < view->sectionList()->count(); ++index) {
            pressRow(view, index);
            QTRY_VERIFY(view->currentPage());
            checkPageScrolled(view);
        }

        // The selected section shows against the others.
        SettingsSectionList *list = view->sectionList();
        pressRow(view, 3);
        const QImage third = shot();
        pressRow(view, 4);
        const QImage fourth = shot();
        const QRect row = shownRect(list->viewport(), list->visualItemRect(list->item(3)));
        checkSelection(third, fourth, row, QStringLiteral("selected section"));

        checkThemePage(view);

        // The tab layout: titles and the selected tab.
        view->resizeDialogBy(QPoint(500 - view->dialogSize().width(), 0));
        QVERIFY(!view->isDesktopLayout());
        SettingsTabBar *tabs = view->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QTRY_COMPARE(view->selectedIndex(), 1);
        const QImage first = shot();
        checkWidgets(first, view->dialog());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        QTRY_COMPARE(view->selectedIndex(), 0);
        checkSelection(first, shot(), shownRect(tabs, tabs->tabRect(1)), QStringLiteral("selected tab"));

        view->close();
        QTRY_VERIFY(!view);
    }

    void checkThemePage(SettingsView *view)
    {
        pressRow(view, 2);
        auto *page = qobject_cast<ThemeSettingsPage *>(view->currentPage());
        QVERIFY(page);
        ThemeListRow *current = page->rowFor(m_theme);
        QVERIFY(current);
        // The selected theme's row: its fill against the page around it.
        checkFillAgainstSurround(shot(), current, QStringLiteral("selected theme row"));

        QTest::mouseClick(page->rowFor(m_theme)->editButton(), Qt::LeftButton);
        QVERIFY(page->editor());
        checkPageScrolled(view);
        saveShot(shot(), QStringLiteral("theme-editor.png"));

        QTest::mouseClick(page->createButton(), Qt::LeftButton);
        checkOverlay("the create dialog");
        ColorSwatch *swatch = page->editor()->rowLabelled("Background")->swatch();
        QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
        checkOverlay("the colour dialog");
        QTest::mouseClick(page->rowFor(m_theme)->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!page->editor());
        QCOMPARE(themes().currentTheme(), themes().loadTheme(m_theme));
    }

    /** A window started in the current theme, its first workspace open and one file open in it. */
    void openWindow()
    {
        m_window = std::make_unique<Quillbay>();
        m_window->resize(1280, 800);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        auto *rail = m_window->findChild<SideRail *>();
        QVERIFY(rail);
        QTRY_VERIFY(!rail->buttonList()->workspaceButtons().isEmpty());
        QTest::mouseClick(rail->buttonList()->workspaceButtons().first(), Qt::LeftButton);
        QTRY_VERIFY(m_window->findChildren<FileTreeItem *>().size() >= 4);
        QVERIFY(treeRow("budget") && treeRow("ideas"));
        QTest::mouseClick(treeRow("budget"), Qt::LeftButton);
        QTRY_VERIFY(treeRow("budget")->isSelected());
    }

    FileTreeItem *treeRow(const QString &name) const
    {
        for (FileTreeItem *item : m_window->findChildren<FileTreeItem *>()) {
            if (item->shownName() == name) {
                return item;
            }
        }
        return nullptr;
    }

private Q_SLOTS:
    void initTestCase()
    {
        const QString workspace = Paths::join(m_documents.workspacesFolder(), "Research notes");
        QVERIFY(QDir().mkpath(Paths::join(workspace, "Drafts")));
        for (const char *name : { "plan.md", "budget.txt", "main.cpp", "ideas.ns", "draft.test", "script.js" }) {
            writeTestFile(Paths::join(workspace, QString::fromLatin1(name)),
                QByteArray(name).endsWith(".ns") ? "[{\"text\":\"text\",\"icon\":\"\",\"id\":\"1\"}]" : "text");
        }
        QCoro::waitFor(FileManager::instance().initialize());
        themes().initialize();
        if (!ServiceLocator::isRegistered<ThemeService>()) {
            ServiceLocator::registerInstance<ThemeService>(&themes());
        }
    }

    void everythingDrawnReads_data()
    {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QString>("startedIn");
        QTest::newRow("Dark") << "Dark"
                              << "Dark";
        QTest::newRow("Light") << "Light"
                               << "Light";
        QTest::newRow("Light, chosen while the window runs") << "Light"
                                                             << "Dark";
        QTest::newRow("Dark, chosen while the window runs") << "Dark"
                                                            << "Light";
    }
    void everythingDrawnReads()
    {
        QFETCH(QString, theme);
        QFETCH(QString, startedIn);
        m_theme = theme;
        m_failures.clear();
        m_findings.clear();
        m_window.reset();
        themes().setCurrentTheme(themes().loadTheme(startedIn));
        openWindow();
        // What was drawn before the switch must follow it too.
        themes().setCurrentTheme(themes().loadTheme(theme));
        QCOMPARE(m_window->theme().name, theme);

        checkRailTreeMenusAndDialogs();
        checkTransferCards();
        checkSettings();

        if (qEnvironmentVariableIsSet("QUILLBAY_CONTRAST_REPORT")) {
            for (const QString &line : std::as_const(m_findings)) {
                qInfo().noquote() << line;
            }
        }
        QVERIFY(m_findings.size() > 100);
        QVERIFY2(m_failures.isEmpty(), qPrintable(m_failures.join(QLatin1Char('\n'))));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        themes().setCurrentTheme(themes().loadTheme("Dark"));
    }
};

QTEST_MAIN(ThemeContrastTest)
#include "ThemeContrastTest.moc"
