#include "views/settings/PlaceholderPage.h"

#include "views/settings/SettingsText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace quillbay {

PlaceholderPage::PlaceholderPage(const QString &title, const QStringList &lines, QWidget *parent)
    : QWidget(parent)
    , m_title(title)
    , m_lines(lines)
{
    setObjectName(QStringLiteral("PlaceholderPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QLabel *heading = SettingsText::label(title, SettingsText::Style::TitleLarge, this);
    heading->setObjectName(QStringLiteral("PageTitle"));
    column->addWidget(heading);
    column->addSpacing(16);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            column->addSpacing(8);
        }
        auto *line = new QLabel(lines.at(i), this);
        line->setObjectName(QStringLiteral("PageText"));
        column->addWidget(line);
    }
}

NotBuiltPage::NotBuiltPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("NotBuiltPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto *message = new QLabel(QStringLiteral("(not built yet)"), this);
    message->setObjectName(QStringLiteral("PageText"));
    message->setAlignment(Qt::AlignCenter);
    column->addWidget(message);
}

} // namespace quillbay
