#include "views/settings/SettingsPages.h"

#include "views/settings/PlaceholderPage.h"
#include "views/settings/account/AccountSettings.h"
#include "views/settings/theme/ThemeSettingsPage.h"
#include "views/settings/workspaces/WorkspacesSettings.h"

#include <QWidget>

namespace quillbay {

namespace {

std::function<QWidget *(QWidget *)> placeholder(const QString &title, const QStringList &lines)
{
    return [title, lines](QWidget *parent) -> QWidget * { return new PlaceholderPage(title, lines, parent); };
}

QWidget *emptyPage(QWidget *parent)
{
    auto *page = new QWidget(parent);
    page->setObjectName(QStringLiteral("EmptyPage"));
    return page;
}

/** Nine box-drawing lines: the title of the two separator rows. */
QString separatorTitle()
{
    return QString(9, QChar(0x2500));
}

} // namespace

const QList<SettingsSection> &settingsSections()
{
    // One line per section: a page that is built replaces its placeholder here.
    static const QList<SettingsSection> sections {
        { QStringLiteral("General"),
            placeholder(QStringLiteral("General Settings"), { QStringLiteral("General settings ...") }) },
        { QStringLiteral("Preferences"),
            placeholder(QStringLiteral("Preferences"), { QStringLiteral("Preferences settings ...") }) },
        { QStringLiteral("Appearance"), [](QWidget *parent) -> QWidget * { return new ThemeSettingsPage(parent); } },
        { QStringLiteral("Language"),
            placeholder(QStringLiteral("Language Settings"), { QStringLiteral("Language settings ...") }) },
        { QStringLiteral("Notifications"),
            placeholder(QStringLiteral("Notification Settings"), { QStringLiteral("Notification settings ...") }) },
        { QStringLiteral("Security"),
            placeholder(QStringLiteral("Security Settings"), { QStringLiteral("Security settings ...") }) },
        { separatorTitle(), emptyPage },
        { QStringLiteral("Workspaces"), [](QWidget *parent) -> QWidget * { return new WorkspacesSettings(parent); } },
        { QStringLiteral("Sync"), [](QWidget *parent) -> QWidget * { return new AccountSettings(parent); } },
        { QStringLiteral("Devices"),
            placeholder(QStringLiteral("Device Settings"), { QStringLiteral("Device settings ...") }) },
        { separatorTitle(), emptyPage },
        { QStringLiteral("Release Notes"),
            placeholder(QStringLiteral("Release Notes"), { QStringLiteral("Release notes ...") }) },
        { QStringLiteral("Advanced"),
            placeholder(QStringLiteral("Advanced Settings"), { QStringLiteral("Advanced settings ...") }) },
        { QStringLiteral("About"),
            placeholder(QStringLiteral("About"), { QStringLiteral("Quillbay"), QStringLiteral("Version 0.2.1") }) },
    };
    return sections;
}

} // namespace quillbay
