#include "widgets/contextMenu/ContextMenu.h"

#include "theme/AppTheme.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>

namespace quillbay {

namespace {

QString rgba(const QColor &color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(alpha);
}

void applyTheme(QMenu *menu)
{
    const QColor container = customColors().containerColor;
    const QColor onSurface = menu->palette().color(QPalette::WindowText);
    // Rounded corners need the window behind the popup to be see-through.
    menu->setWindowFlag(Qt::FramelessWindowHint);
    menu->setWindowFlag(Qt::NoDropShadowWindowHint);
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setStyleSheet(
        QStringLiteral("QMenu { background-color: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 4px; }"
                       "QMenu::item { height: 24px; padding: 0px 20px 0px 10px; border-radius: 5px;"
                       " font-size: 13px; }"
                       "QMenu::item:selected { background-color: %4; }"
                       "QMenu::separator { height: 1px; background-color: %3; margin: 3px 4px; }"
                       "QMenu::icon { padding-left: 6px; }")
            .arg(rgba(container, container.alpha()), rgba(onSurface, 255), rgba(onSurface, 40), rgba(onSurface, 28)));
}

} // namespace

namespace ContextMenu {

QMenu *build(QWidget *parent, const QList<ContextMenuItem> &entries)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("ContextMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    applyTheme(menu);
    for (const ContextMenuItem &entry : entries) {
        if (entry.isDivider) {
            menu->addSeparator();
            continue;
        }
        QAction *action = menu->addAction(entry.icon, entry.label);
        std::function<void()> run = entry.action;
        QObject::connect(action, &QAction::triggered, menu, [run] {
            // A copy, so the action keeps its captures even when the menu goes away meanwhile.
            const std::function<void()> work = run;
            if (work) {
                work();
            }
        });
    }
    return menu;
}

QMenu *show(QWidget *context, QPoint position, const QList<ContextMenuItem> &entries)
{
    QWidget *window = context->window();
    QMenu *menu = build(window, entries);
    menu->popup(window->mapToGlobal(position));
    return menu;
}

} // namespace ContextMenu

} // namespace quillbay
