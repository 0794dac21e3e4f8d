#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace quillbay {

/** One entry of the settings view's list: its title and how its page is made. */
struct SettingsSection
{
    QString title;
    /** Makes a fresh page each time the section is selected. */
    std::function<QWidget *(QWidget *parent)> createPage;
};

/**
 * The fourteen sections in list order, the two separator lines included: a separator is an
 * ordinary section whose page is empty.
 */
const QList<SettingsSection> &settingsSections();

} // namespace quillbay
