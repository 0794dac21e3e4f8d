#include "views/sideRail/BottomButtonList.h"

#include "views/sideRail/GlyphButton.h"
#include "views/sideRail/WorkspaceButton.h"

#include <QHBoxLayout>

namespace quillbay {

BottomButtonList::BottomButtonList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("BottomButtonList"));
    m_settings = new GlyphButton(Glyph::settings, iconSize, this);
    m_settings->setObjectName(QStringLiteral("SettingsButton"));
    m_settings->setToolTip(QStringLiteral("Settings"));
    auto *row = new QHBoxLayout(this);
    // Centred under the column of workspace buttons.
    row->setContentsMargins((WorkspaceButton::diameter - m_settings->width()) / 2, 0, 0, 0);
    row->addWidget(m_settings, 0, Qt::AlignLeft);
    connect(m_settings, &QAbstractButton::clicked, this, &BottomButtonList::settingsRequested);
}

} // namespace quillbay
